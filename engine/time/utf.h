// Conversions between the engine's 8-bit UTF-8 text and the UTF-16 text of the
// user interface and the settings file. Input is read up to its first NUL;
// invalid sequences (bad UTF-8, unpaired surrogates) become U+FFFD.
#pragma once

#include <string>
#include <string_view>

namespace horavel {

std::string ToUtf8(std::u16string_view text);
std::u16string FromUtf8(std::string_view text);

// The character at text[i], with i moved past it. Overlong forms, surrogates
// and values past U+10FFFF are invalid; an invalid lead byte or a truncated
// sequence consumes one byte and yields U+FFFD. Precondition: i < text.size().
char32_t DecodeUtf8(std::string_view text, std::size_t& i);
// Appends c in UTF-8. Precondition: c is at most U+10FFFF.
void AppendUtf8(std::string& out, char32_t c);

// The longest prefix of at most maxBytes bytes that does not cut a UTF-8
// character in the middle.
std::string_view Utf8Prefix(std::string_view text, std::size_t maxBytes);

}  // namespace horavel
