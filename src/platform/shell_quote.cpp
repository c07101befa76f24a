#include "platform/shell_quote.h"

#include <algorithm>
#include <cstdint>

namespace platform {
namespace {

bool IsControl(unsigned char c) {
  return c < 0x20 || c == 0x7F;
}

// The length of the UTF-8 character at the start of `text`, 0 when it is no valid one.
size_t Utf8Length(std::string_view text) {
  const auto byte = [&text](size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned char lead = byte(0);
  size_t length = 0;
  uint32_t code = 0;
  if (lead < 0x80) return 1;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
    code = lead & 0x1F;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    code = lead & 0x0F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    code = lead & 0x07;
  } else {
    return 0;
  }
  if (text.size() < length) return 0;
  for (size_t i = 1; i < length; ++i) {
    if ((byte(i) & 0xC0) != 0x80) return 0;
    code = (code << 6) | (byte(i) & 0x3F);
  }
  constexpr uint32_t kLeast[] = {0, 0, 0x80, 0x800, 0x10000};
  if (code < kLeast[length] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return 0;
  return length;
}

// U+0080 to U+009F: controls that some terminals act on as they act on ESC sequences.
bool IsC1Control(std::string_view character) {
  return character.size() == 2 && static_cast<unsigned char>(character[0]) == 0xC2 &&
         static_cast<unsigned char>(character[1]) < 0xA0;
}

bool NeedsQuotes(std::string_view name) {
  for (size_t at = 0; at < name.size();) {
    if (IsControl(static_cast<unsigned char>(name[at]))) return true;
    const size_t length = std::max<size_t>(Utf8Length(name.substr(at)), 1);
    if (IsC1Control(name.substr(at, length))) return true;
    at += length;
  }
  return false;
}

// A byte as $'...' writes it: the C escape where there is one, else three octal digits.
void AppendEscape(std::string& out, unsigned char c) {
  out += '\\';
  switch (c) {
    case '\a':
      out += 'a';
      return;
    case '\b':
      out += 'b';
      return;
    case '\t':
      out += 't';
      return;
    case '\n':
      out += 'n';
      return;
    case '\v':
      out += 'v';
      return;
    case '\f':
      out += 'f';
      return;
    case '\r':
      out += 'r';
      return;
    default:
      out += static_cast<char>('0' + (c >> 6));
      out += static_cast<char>('0' + ((c >> 3) & 7));
      out += static_cast<char>('0' + (c & 7));
  }
}

}  // namespace

std::string QuotedName(std::string_view name) {
  if (!NeedsQuotes(name)) return std::string(name);
  // Single quotes around it all; a quote is closed, escaped and opened again ('\''), and a run
  // of bytes to escape goes into a $'...' of its own, after which the plain quotes open again.
  std::string out = "'";
  bool escaping = false;
  for (size_t at = 0; at < name.size();) {
    const unsigned char c = static_cast<unsigned char>(name[at]);
    const size_t length = Utf8Length(name.substr(at));
    if (length == 0 || IsControl(c) || IsC1Control(name.substr(at, length))) {
      if (!escaping) out += "'$'";
      escaping = true;
      const size_t bytes = std::max<size_t>(length, 1);
      for (size_t i = 0; i < bytes; ++i)
        AppendEscape(out, static_cast<unsigned char>(name[at + i]));
      at += bytes;
      continue;
    }
    if (c == '\'') {
      out += "'\\''";
    } else {
      if (escaping) out += "''";
      out.append(name.substr(at, length));
    }
    escaping = false;
    at += length;
  }
  out += '\'';
  return out;
}

}  // namespace platform
