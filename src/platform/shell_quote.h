#pragma once

#include <string>
#include <string_view>

namespace platform {

// A file name as the command line's messages, summary lines and progress line show it: as it
// is, unless it holds a control character (a line break, a tab, an escape that a terminal acts
// on); then quoted for the shell as `ls --quoting-style=shell-escape` quotes it, so that it
// stays on its line and pastes back as the same name: 'new'$'\n''line.txt'. Within such a
// name, bytes that are not UTF-8 are escaped too, as ls does.
std::string QuotedName(std::string_view name);

}  // namespace platform
