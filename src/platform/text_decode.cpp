#include "platform/text_decode.h"

#include <QStringDecoder>
#include <cstdint>
#include <cstring>

namespace platform {
namespace {

// Windows-1252 for 0x80..0x9F; the undefined five map to the C1 controls like the system does.
constexpr char16_t kCp1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

// Eight bytes at a time: every line read is asked.
bool IsAscii(std::string_view bytes) {
  const char* at = bytes.data();
  const char* const end = at + bytes.size();
  for (; end - at >= 8; at += 8) {
    uint64_t word;
    std::memcpy(&word, at, sizeof word);
    if (word & 0x8080808080808080ULL) return false;
  }
  for (; at < end; ++at)
    if (static_cast<unsigned char>(*at) >= 0x80) return false;
  return true;
}

// Valid UTF-8 as Qt's decoder has it: no overlong form, no surrogate, nothing past U+10FFFF.
bool IsUtf8(std::string_view bytes) {
  const auto* at = reinterpret_cast<const unsigned char*>(bytes.data());
  const auto* const end = at + bytes.size();
  while (at < end) {
    if (end - at >= 8) {
      uint64_t word;
      std::memcpy(&word, at, sizeof word);
      if (!(word & 0x8080808080808080ULL)) {
        at += 8;
        continue;
      }
    }
    const unsigned char lead = *at;
    if (lead < 0x80) {
      ++at;
      continue;
    }
    size_t n = 0;
    unsigned char low = 0x80, high = 0xBF;  // the bounds of the second byte
    if (lead >= 0xC2 && lead <= 0xDF) {
      n = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
      n = 3;
      if (lead == 0xE0) low = 0xA0;   // overlong below
      if (lead == 0xED) high = 0x9F;  // surrogates above
    } else if (lead >= 0xF0 && lead <= 0xF4) {
      n = 4;
      if (lead == 0xF0) low = 0x90;   // overlong below
      if (lead == 0xF4) high = 0x8F;  // past U+10FFFF above
    } else {
      return false;
    }
    if (static_cast<size_t>(end - at) < n || at[1] < low || at[1] > high) return false;
    for (size_t i = 2; i < n; ++i)
      if ((at[i] & 0xC0) != 0x80) return false;
    at += n;
  }
  return true;
}

}  // namespace

QString DecodeText(std::string_view bytes) {
  if (IsAscii(bytes)) return QString::fromLatin1(bytes.data(), static_cast<qsizetype>(bytes.size()));
  QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
  QString text = utf8.decode(QByteArrayView(bytes.data(), static_cast<qsizetype>(bytes.size())));
  if (!utf8.hasError()) return text;
  text.resize(static_cast<qsizetype>(bytes.size()));
  QChar* out = text.data();
  for (unsigned char c : bytes)
    *out++ = (c >= 0x80 && c < 0xA0) ? QChar(kCp1252High[c - 0x80]) : QChar(c);
  return text;
}

std::string DecodeToUtf8(std::string_view bytes, bool continues) {
  // Valid UTF-8 decodes to itself, without a round trip through UTF-16 (every line of a text
  // beyond ASCII comes here), but for a byte order mark at its start, which the decoder drops.
  if (IsUtf8(bytes) && (continues || !bytes.starts_with("\xEF\xBB\xBF"))) return std::string(bytes);
  return DecodeText(bytes).toStdString();
}

QString Utf8Text(std::string_view utf8) {
  const QByteArrayView bytes(utf8.data(), static_cast<qsizetype>(utf8.size()));
  if (!utf8.starts_with("\xEF\xBB\xBF")) return QString::fromUtf8(bytes);
  QStringDecoder keep(QStringDecoder::Utf8,
                      QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
  return keep.decode(bytes);
}

std::string EncodeText(const QString& text) { return text.toStdString(); }

}  // namespace platform
