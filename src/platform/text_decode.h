#pragma once

#include <QString>
#include <string>
#include <string_view>

namespace platform {

// Bytes from a file or a name, decoded for showing: UTF-8 when they are valid UTF-8, else
// Windows-1252, so that today's files and old 8-bit files both show right.
QString DecodeText(std::string_view bytes);

// The same decoding, to UTF-8: the bytes as they are when they are valid UTF-8, else their
// Windows-1252 characters. A byte order mark at their start is dropped, as DecodeText drops it,
// unless they go on from bytes before them (`continues`: a piece of a longer line after its
// first), where it is a character of the text.
std::string DecodeToUtf8(std::string_view bytes, bool continues = false);

// Text of the layout (UTF-8, any part of a line) in Qt's strings, every character kept: Qt's own
// conversion drops a U+FEFF at the start, as it drops a byte order mark, which would shift every
// offset after it against the bytes it came from.
QString Utf8Text(std::string_view utf8);

// Text from a widget back to the UTF-8 bytes that names and settings are kept in.
std::string EncodeText(const QString& text);

}  // namespace platform
