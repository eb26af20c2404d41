// Builds displayable text from a console program's output bytes. A carriage
// return without a line feed starts the line over, as it does on a console,
// so progress lines ("10 percent complete.\r") show their latest state.
#pragma once

#include <string>
#include <vector>

namespace tessmoor
{
class ConsoleOutputText
{
public:
    // Bytes in the console's code page (OEM), in pieces of any size.
    void Append(const std::string& bytes);
    // Everything so far, lines joined with CRLF.
    std::wstring Text() const;

private:
    void AddSegment();

    std::vector<std::wstring> m_lines;
    std::wstring m_currentLine;
    std::string m_pendingBytes; // undecoded bytes since the last line end
    bool m_carriageReturn = false;
};
} // namespace tessmoor
