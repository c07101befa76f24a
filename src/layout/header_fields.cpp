/*
 * Prepares the facts of a document as printable strings and puts them into header texts page by
 * page. FactsOf does the locale and file name work once; FillInHeader then only looks names up,
 * with the page number as the one value that changes by page. Texts are decoded before they are
 * searched, in UsesPageCount as well, so both see the same characters.
 */
#include "layout/header_fields.h"

#include <optional>

#include "platform/text_decode.h"

namespace layout {
namespace {

constexpr std::string_view kPageCount = "{pages}";

// No value means an unknown name, whose braces stay in the text; an empty value is still a value,
// so the field vanishes. With 12 pages counted so far, "pages" gives "12+".
std::optional<std::string> Field(std::string_view name, const DocumentFacts& facts,
                                 int32_t page_number) {
  if (name == "file") return facts.file;
  if (name == "path") return facts.path;
  if (name == "page") return std::to_string(page_number);
  if (name == "pages") return std::to_string(facts.pages) + (facts.pages_known ? "" : "+");
  if (name == "date") return facts.date;
  if (name == "time") return facts.time;
  if (name == "modified") return facts.modified;
  return std::nullopt;
}

// A name from the file system as a header shows it: decoded as any text is, and a control
// character (a name may hold a line break or an escape) as the replacement character, since a
// header is one line of text.
std::string Printable(std::string_view bytes) {
  const std::string text = platform::DecodeToUtf8(bytes);
  std::string shown;
  shown.reserve(text.size());
  for (const char c : text) {
    // The cast matters where char is signed: bytes from 0x80 up would be negative and be taken for
    // control characters, breaking UTF-8 sequences.
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F)
      shown += "\xEF\xBF\xBD";
    else
      shown += c;
  }
  return shown;
}

std::string Utf8(const QString& text) {
  return text.toStdString();
}

}  // namespace

std::string FillInHeader(std::string_view text, const DocumentFacts& facts, int32_t page_number) {
  const std::string decoded = platform::DecodeToUtf8(text);
  std::string filled;
  filled.reserve(decoded.size());
  for (size_t at = 0; at < decoded.size();) {
    if (decoded[at] == '{') {
      const size_t close = decoded.find('}', at + 1);
      if (close != std::string::npos) {
        const std::string_view name = std::string_view(decoded).substr(at + 1, close - at - 1);
        if (const std::optional<std::string> value = Field(name, facts, page_number)) {
          // The value is appended without being scanned again, so a file named "{page}" prints
          // under that name.
          filled += *value;
          at = close + 1;
          continue;
        }
      }
    }
    // An unknown field loses only its brace to this step and the scan resumes right behind it: on
    // page 3, "{x{page}" fails as "x{page" and ends as "{x3".
    if (decoded[at] != '\f') filled += decoded[at];
    ++at;
  }
  return filled;
}

bool UsesPageCount(std::string_view text) {
  return platform::DecodeToUtf8(text).find(kPageCount) != std::string::npos;
}

DocumentFacts FactsOf(const std::string& path, const QDateTime& modified, const QDateTime& moment,
                      const QLocale& locale) {
  DocumentFacts facts;
  const size_t slash = path.rfind('/');
  facts.file = Printable(slash == std::string::npos ? path : path.substr(slash + 1));
  facts.path = Printable(path);
  facts.date = Utf8(locale.toString(moment.date(), QLocale::ShortFormat));
  facts.time = Utf8(locale.toString(moment.time(), QLocale::ShortFormat));
  if (modified.isValid())
    facts.modified = Utf8(locale.toString(modified.date(), QLocale::ShortFormat) + u' ' +
                          locale.toString(modified.time(), QLocale::ShortFormat));
  return facts;
}

}  // namespace layout
