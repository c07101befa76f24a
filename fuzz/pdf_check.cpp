// Built as C++17: libqpdf's headers hold a vector of a class not yet complete, which C++20's
// constexpr vector does not take under clang.
#include "pdf_check.h"

#include <qpdf/QPDF.hh>
#include <qpdf/QPDFObjectHandle.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFPageObjectHelper.hh>

#include <exception>
#include <vector>

namespace {

class ContentTokens : public QPDFObjectHandle::ParserCallbacks {
 public:
  void handleObject(QPDFObjectHandle) override {}
  void handleEOF() override {}
};

}  // namespace

std::string PdfCheckFindings(const std::string& pdf, int pages) {
  try {
    QPDF document;
    document.setSuppressWarnings(true);
    document.setAttemptRecovery(false);  // a broken cross-reference table is an error
    document.processMemoryFile("export", pdf.data(), pdf.size());
    for (QPDFObjectHandle& object : document.getAllObjects())
      if (object.isStream()) object.getStreamData(qpdf_dl_all);
    std::vector<QPDFPageObjectHelper> all = QPDFPageDocumentHelper(document).getAllPages();
    if (static_cast<int>(all.size()) != pages)
      return "qpdf finds " + std::to_string(all.size()) + " pages of " + std::to_string(pages);
    ContentTokens tokens;
    for (QPDFPageObjectHelper& page : all) page.parseContents(&tokens);
    std::string warnings;
    for (const QPDFExc& warning : document.getWarnings())
      warnings += warning.what() + std::string("\n");
    return warnings.empty() ? std::string() : "qpdf warns:\n" + warnings;
  } catch (const std::exception& e) {
    return std::string("qpdf: ") + e.what();
  }
}
