#pragma once

#include <QString>
#include <string>
#include <string_view>

namespace platform {

// Bytes from a file or a name, decoded for showing: UTF-8 when they are valid UTF-8, else
// Windows-1252, so that today's files and old 8-bit files both show right.
QString DecodeText(std::string_view bytes);

// The same decoding, to UTF-8: the bytes as they are when they are valid UTF-8, else their
// Windows-1252 characters.
std::string DecodeToUtf8(std::string_view bytes);

// Text from a widget back to the UTF-8 bytes that names and settings are kept in.
std::string EncodeText(const QString& text);

}  // namespace platform
