#pragma once

#include <QDateTime>
#include <QLocale>
#include <cstdint>
#include <string>
#include <string_view>

#include "layout/page_spec.h"

// The words of a header text that are filled in on every page: {file}, {path}, {page}, {pages},
// {date}, {time} and {modified}. Any other text, braces included, prints as it stands.
namespace layout {

// The header text (bytes as the settings hold them: UTF-8, else Windows-1252) as page
// `page_number` prints it, in UTF-8. {pages} is the count, or while it is not known the count so
// far followed by "+". A form feed never shows.
std::string FillInHeader(std::string_view text, const DocumentFacts& facts, int32_t page_number);

// Whether the header text asks for the page count, which is then to be known before the first
// page goes out.
bool UsesPageCount(std::string_view text);

// The facts of the text file at `path` (its full path, bytes as the file system has them),
// modified at `modified` (invalid: not known), printed, exported or paginated at `moment`:
// dates and times in the locale's short formats; the page count not known yet.
DocumentFacts FactsOf(const std::string& path, const QDateTime& modified, const QDateTime& moment,
                      const QLocale& locale);

}  // namespace layout
