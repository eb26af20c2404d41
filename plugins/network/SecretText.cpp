#include "plugins/network/SecretText.h"

namespace tessmoor
{
SecretText::~SecretText()
{
    Wipe();
}

void SecretText::TakeFrom(HWND edit)
{
    Wipe();
    const int length = GetWindowTextLengthW(edit);
    // Sized once, so that the buffer never moves and leaves a copy behind.
    m_buffer.assign(static_cast<size_t>(length) + 1, L'\0');
    GetWindowTextW(edit, m_buffer.data(), length + 1);
    SetWindowTextW(edit, L"");
}

const wchar_t* SecretText::Text() const
{
    return m_buffer.empty() ? L"" : m_buffer.data();
}

void SecretText::Wipe()
{
    if (!m_buffer.empty())
        SecureZeroMemory(m_buffer.data(), m_buffer.size() * sizeof(wchar_t));
}
} // namespace tessmoor
