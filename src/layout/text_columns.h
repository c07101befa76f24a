#pragma once

#include <QString>
#include <string>
#include <string_view>
#include <vector>

#include "platform/text_cluster.h"

// Columns of a line of text, as text printers count them for their tab stops.
namespace layout {

// The columns a character takes: none for a combining mark or a format character (it joins
// the one before), two for a wide East Asian character, one for any other.
int CharacterColumns(char32_t c);

// Replaces each tab of a UTF-8 line by blanks up to the next stop, one every `tab_size`
// columns from the line's start. For a piece of a longer line, `start_column` is the column it
// begins at, and becomes the column after it.
void ExpandTabs(std::string& utf8, int tab_size, long* start_column = nullptr);

// The columns a UTF-8 text takes from its start: its characters' columns together, as the tab
// stops count them.
long TextColumns(std::string_view utf8);

// The clusters of a line (after its tabs are expanded) with the columns each takes: a cluster is a
// grapheme (a base character and what joins it: marks, joiners, variation selectors) and takes
// its characters' columns together, so that the columns of a line's clusters add up to the
// columns its tab stops were counted in. A fixed-pitch font draws each cluster in its columns.
std::vector<platform::TextCluster> TextClusters(const QString& text);
// The same of valid UTF-8 text.
std::vector<platform::TextCluster> TextClusters(std::string_view utf8);

// The code point at `at` of valid UTF-8 text, and how many bytes it takes.
char32_t CodePointAt(std::string_view utf8, size_t at, size_t* length);

}  // namespace layout
