#!/usr/bin/python3
"""tools/wine-run, which runs every test program: when its output goes to a
pipe, it passes on what the program writes and its exit code, and it ends
with the program, although a process the program started still holds the
program's output (a console host or Wine's services started on demand do):
ctest would otherwise wait for that process. Argument: tools/wine-run."""
import subprocess
import sys

wine_run = sys.argv[1]
# cmd writes a line, leaves a ping running that inherited its standard error,
# and ends with 3.
command = [wine_run, "cmd", "/c", "echo started& start /b ping -n 60 127.0.0.1 >nul& exit 3"]
try:
    run = subprocess.run(command, capture_output=True, text=True, stdin=subprocess.DEVNULL, timeout=40)
except subprocess.TimeoutExpired:
    sys.exit("wine-run waited for the process that cmd left running")
finally:
    left = subprocess.run(["pgrep", "-f", "ping.exe -n 60 127.0.0.1"], capture_output=True, text=True)
    subprocess.run(["pkill", "-f", "ping.exe -n 60 127.0.0.1"])
failures = []
if run.returncode != 3:
    failures.append("exit code %d, not cmd's 3" % run.returncode)
if "started" not in run.stdout:
    failures.append("cmd's output was not passed on: %r" % run.stdout)
if not left.stdout.strip():
    failures.append("the ping had already ended, so the test shows nothing")
if failures:
    sys.exit("\n".join(failures))
print("wine-run ended with the program and passed on its output and exit code")
