#include "plugins/common/ConsoleOutputText.h"

#include <windows.h>

namespace tessmoor
{
void ConsoleOutputText::Append(const std::string& bytes)
{
    for (char byte : bytes)
    {
        if (byte == '\r' || byte == '\n')
        {
            AddSegment();
            if (byte == '\r')
            {
                m_carriageReturn = true;
            }
            else
            {
                m_lines.push_back(m_currentLine);
                m_currentLine.clear();
                m_carriageReturn = false;
            }
        }
        else
        {
            m_pendingBytes += byte;
        }
    }
}

// Bytes are decoded only up to a line end: a multi-byte character is never
// split, and CR and LF never occur inside one in the console code pages.
namespace
{
std::wstring DecodeConsoleBytes(const std::string& bytes)
{
    if (bytes.empty())
        return std::wstring();
    int length = MultiByteToWideChar(CP_OEMCP, 0, bytes.data(), static_cast<int>(bytes.size()), nullptr, 0);
    std::wstring text(static_cast<size_t>(length), L'\0');
    MultiByteToWideChar(CP_OEMCP, 0, bytes.data(), static_cast<int>(bytes.size()), &text[0], length);
    return text;
}
} // namespace

void ConsoleOutputText::AddSegment()
{
    if (m_pendingBytes.empty())
        return;
    std::wstring text = DecodeConsoleBytes(m_pendingBytes);
    m_pendingBytes.clear();
    if (m_carriageReturn)
    {
        m_currentLine.clear();
        m_carriageReturn = false;
    }
    m_currentLine += text;
}

std::wstring ConsoleOutputText::Text() const
{
    std::wstring text;
    for (const std::wstring& line : m_lines)
        text += line + L"\r\n";
    // The line in progress, with what has come of it since its last line end.
    if (m_pendingBytes.empty())
        return text + m_currentLine;
    return text + (m_carriageReturn ? std::wstring() : m_currentLine) + DecodeConsoleBytes(m_pendingBytes);
}
} // namespace tessmoor
