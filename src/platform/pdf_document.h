#pragma once

#include <QFont>
#include <QPointF>
#include <QRawFont>
#include <QString>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// A PDF document of text pages, written as it is drawn: a batch of pages goes out as soon as it
// is complete, so memory does not grow with the document, and each batch's contents are
// compressed on every core at once.
//
// Text is drawn with the fonts themselves, embedded whole (TrueType), so that it can be searched
// and copied. Printable ASCII, the great majority of every text file, goes out as it is, in a
// simple font of the standard encoding, without any shaping; any other text is shaped by Qt
// (combining marks, right-to-left and complex scripts, fallback fonts) and placed glyph by glyph
// where Qt places them, in a font of glyph codes with a map back to the text. A glyph of a font
// that is not TrueType is drawn as its outline.
class PdfDocument {
 public:
  // Writes to `fd` (left open) from its start.
  PdfDocument(int fd, const QString& title, const QString& creator);
  ~PdfDocument();
  PdfDocument(const PdfDocument&) = delete;
  PdfDocument& operator=(const PdfDocument&) = delete;

  // Begins a page of the given whole size, points; the page before is ended.
  void BeginPage(double width, double height);
  // `text` with its baseline's left end at (x, baseline), points from the page's top-left
  // corner, in `font` at `size` points (the QFont's own size is not used).
  void DrawText(const QFont& font, double size, double x, double baseline, const QString& text);
  // The fonts, the page tree and the cross-reference table, after the last page; "" when the
  // whole document is written, else why not (the text of the errno of the write that failed).
  std::string Finish();
  int Pages() const { return pages_; }

 private:
  struct Font;
  struct Page {
    int id = 0, content_id = 0;
    std::string box;      // its MediaBox entry
    std::string content;  // compressed when its batch goes out
    std::vector<const Font*> fonts;
  };

  int NewObject();
  void BeginObject(int id);
  void Write(std::string_view bytes);
  void Flush();
  void WriteStream(int id, std::string_view extra, std::string_view data, bool compressed);
  void EndPage();
  void WriteBatch();
  void WriteFont(const Font& font);
  Font& FontFor(const QRawFont& raw);
  void UseFont(const Font& font);
  void DrawShaped(const QFont& font, double size, double x, double baseline, const QString& text);

  int fd_;
  std::string buffer_;
  uint64_t offset_ = 0;
  int write_error_ = 0;
  std::vector<uint64_t> offsets_;  // of each object, by its number less one
  std::vector<int> kids_;
  std::vector<Page> batch_;
  std::unique_ptr<Page> page_;
  double page_width_ = 0, page_height_ = 0;
  int pages_ = 0;
  std::vector<std::unique_ptr<Font>> fonts_;
  std::map<QString, Font*> fonts_by_key_;
  std::map<QString, Font*> primary_;  // by the QFont's key: the font its ASCII goes in
  int catalog_id_ = 0, pages_id_ = 0, info_id_ = 0;
  QString title_, creator_;
};

}  // namespace platform
