#pragma once

#include <string>

// libqpdf's reading of a whole PDF document: every object parses without a warning, every stream
// decodes, every page's contents parse, and it has `pages` pages. "" when it is sound, else what
// libqpdf found.
std::string PdfCheckFindings(const std::string& pdf, int pages);
