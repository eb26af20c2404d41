// A password as the user typed it: held in one buffer of its own that is
// never copied, and overwritten with zeros when it is no longer needed.
#pragma once

#include <windows.h>

#include <vector>

namespace tessmoor
{
class SecretText
{
public:
    SecretText() = default;
    ~SecretText();
    SecretText(const SecretText&) = delete;
    SecretText& operator=(const SecretText&) = delete;

    // Takes the text of an edit control and empties the control.
    void TakeFrom(HWND edit);
    const wchar_t* Text() const;
    // Overwrites the text with zeros.
    void Wipe();

private:
    std::vector<wchar_t> m_buffer;
};
} // namespace tessmoor
