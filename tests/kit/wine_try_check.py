#!/usr/bin/python3
"""tessmoor-wine of the SDK kit as an OEM on Linux runs it: it makes a Wine
prefix of its own at the DPI asked for (here in a scratch folder), with the
dialog font's stand-in, and hosts a sample with the kit's runner in the
language asked for; --smoke gives the runner's exit code and log, also when
there is no display. Wrong command lines are refused with the usage."""
import argparse
import os
import subprocess
import sys
import tempfile

parser = argparse.ArgumentParser()
parser.add_argument("--build", required=True)
args = parser.parse_args()

tool = os.path.join(args.build, "sdk", "TessmoorSDK", "linux-x64", "tessmoor-wine")
sample = os.path.join(args.build, "bin", "sdk-example", "example")
failures = []


def expect(condition, message):
    if not condition:
        failures.append(message)
    return condition


with tempfile.TemporaryDirectory(prefix="tessmoor-wine-") as scratch:
    prefix = os.path.join(scratch, "prefix")
    env = dict(os.environ, TESSMOOR_WINE_PREFIX=prefix)
    for name in ("WINEPREFIX", "TESSMOOR_WINEPREFIX"):
        env.pop(name, None)
    # Output to a file, not a pipe: the prefix's wineserver outlives the run.
    log_path = os.path.join(scratch, "out.txt")
    try:
        with open(log_path, "w") as log:
            run = subprocess.run([tool, "--dpi", "144", "--language", "de", "--smoke", sample], env=env,
                                 stdout=log, stderr=subprocess.STDOUT, stdin=subprocess.DEVNULL, timeout=240)
        output = open(log_path, encoding="utf-8", errors="replace").read()
        expect(run.returncode == 0, f"exit {run.returncode}:\n{output}")
        expect("wurde geladen" in output, f"the runner did not host the sample in German:\n{output}")
        with open(os.path.join(prefix, "user.reg"), encoding="utf-8", errors="replace") as reg:
            user = reg.read()
        expect('"LogPixels"=dword:00000090' in user, "the prefix is not at 144 dpi")
        with open(os.path.join(prefix, "system.reg"), encoding="utf-8", errors="replace") as reg:
            system = reg.read()
        expect('"MS Shell Dlg"="FreeSans"' in system, "the dialog font's stand-in is not set")
    finally:
        subprocess.run(["wineserver", "-k"], env=dict(env, WINEPREFIX=prefix), stdout=subprocess.DEVNULL,
                       stderr=subprocess.DEVNULL)

    # Without a display no window can be made: the runner says so with
    # Windows' error and ends with 1 (its window object had been deleted
    # twice, and it crashed after the sentence).
    no_display = {key: value for key, value in env.items() if key != "DISPLAY"}
    try:
        with open(log_path, "w") as log:
            run = subprocess.run([tool, "--smoke", sample], env=no_display, stdout=log, stderr=subprocess.STDOUT,
                                 stdin=subprocess.DEVNULL, timeout=240)
        output = open(log_path, encoding="utf-8", errors="replace").read()
        expect(run.returncode == 1 and "The runner's window could not be made (error " in output
               and "Unhandled" not in output, f"no display: exit {run.returncode}:\n{output}")
    finally:
        subprocess.run(["wineserver", "-k"], env=dict(env, WINEPREFIX=prefix), stdout=subprocess.DEVNULL,
                       stderr=subprocess.DEVNULL)

    for arguments in ([], ["--dpi", "12", sample], [scratch], ["--bogus", sample]):
        run = subprocess.run([tool, *arguments], env=env, capture_output=True, text=True)
        expect(run.returncode == 2 and ("usage" in run.stderr or "must" in run.stderr or "plug-in folder" in run.stderr),
               f"{arguments}: exit {run.returncode}: {run.stderr}")
    help_run = subprocess.run([tool, "--help"], capture_output=True, text=True)
    expect(help_run.returncode == 0 and "--dpi" in help_run.stdout, f"--help: {help_run.stdout}")

for failure in failures:
    print("FAIL:", failure)
print(f"{len(failures)} failures")
sys.exit(1 if failures else 0)
