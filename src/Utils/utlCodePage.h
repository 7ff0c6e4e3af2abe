#pragma once
// Windows-1252 ("ANSI") is the code page of plan files, ini files, exported
// CSV and password digests; in memory every text is UTF-8. Convert at the
// stream boundary with these.

#include <string>
#include <string_view>

namespace sy
{

// Every byte maps to a character; the five bytes Windows-1252 leaves
// undefined (0x81, 0x8D, 0x8F, 0x90, 0x9D) map to the C1 controls of the
// same value, so that no byte is lost on the way in.
std::string AnsiToUtf8(std::string_view ansi);

// Characters without a Windows-1252 byte become '?'; so do malformed UTF-8
// sequences (one '?' per bad byte).
std::string Utf8ToAnsi(std::string_view utf8);

// The number of characters of a UTF-8 text, as a length in characters of
// the plan file's code page counts them: every byte that does not continue
// a sequence starts a character.
size_t Utf8CharCount(std::string_view utf8) noexcept;

} // namespace sy
