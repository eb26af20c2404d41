/*
 * Takes pictures of the running program and counts what goes wrong, so that a missing window or an
 * unsaved picture is reported on stderr and remembered for the exit code while the caller can
 * carry on.
 */
#include "tests/e2e/Tour.h"

#include <cstdio>

#include "tests/e2e/ShellProcess.h"

namespace e2e
{
namespace
{
void WaitForStillPicture(HWND window)
{
    Picture last;
    testsupport::PumpUntil(
        [&] {
            Sleep(200);
            Picture current = CaptureScreen(WindowRectOf(window));
            // The first capture is compared with a default Picture, so at least two captures are
            // needed. The 5000 ms limit is not reported: the picture is then taken anyway.
            const bool still = !current.pixels.empty() && current == last;
            last = std::move(current);
            return still;
        },
        5000);
}
} // namespace

HWND Tour::Start(ShellProcess& shell, const std::wstring& dist)
{
    if (!Step(shell.Start(dist), L"start Tessmoor.exe"))
        return nullptr;
    HWND main = shell.WaitForMainWindow();
    Step(main != nullptr, L"main window");
    return main;
}

bool Tour::Step(bool ok, const wchar_t* what)
{
    if (!ok)
    {
        fwprintf(stderr, L"%ls step failed: %ls\n", m_label.c_str(), what);
        ++m_failures;
    }
    return ok;
}

void Tour::Picture(HWND window, const std::wstring& fileName)
{
    WaitForStillPicture(window);
    const std::wstring path = m_folder + L"\\" + fileName + L".bmp";
    if (SaveWindowPicture(window, path))
    {
        wprintf(L"%ls\n", path.c_str());
    }
    else
    {
        fwprintf(stderr, L"could not save %ls\n", path.c_str());
        ++m_failures;
    }
}
} // namespace e2e
