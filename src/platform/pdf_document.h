#pragma once

#include <QFont>
#include <QGlyphRun>
#include <QPainterPath>
#include <QPointF>
#include <QRawFont>
#include <QString>
#include <array>
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// A PDF document of text pages, written as it is drawn: a batch of pages goes out as soon as it
// is complete, so memory does not grow with the document, and each batch's contents are
// compressed on every core at once. Nothing of a page stays in memory once its batch is out:
// objects are numbered so that the page tree follows from the count of pages, the pages share
// one dictionary of the fonts, and where each object lies in the file (for the cross-reference
// table) goes to a file without a name in the user's runtime or temporary directory. A document
// of millions of pages holds no more memory than one of a few.
//
// Text is drawn with the fonts themselves, embedded whole (TrueType), so that it can be searched
// and copied. Printable ASCII, the great majority of every text file, goes out as it is, in a
// simple font of the standard encoding, without any shaping; any other text is shaped by Qt
// (combining marks, right-to-left and complex scripts, fallback fonts) and placed glyph by glyph
// where Qt places them, in a font of glyph codes with a map back to the text. A glyph of a font
// that is not TrueType is drawn as its outline. A character that no font has a glyph for, for
// which Qt draws a box, is drawn as the body font's own missing-glyph box, with its text.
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
  // The most memory the document has held at once for what it writes, bytes: its output
  // buffer, the batch of pages, the objects' places, the fonts' tables.
  size_t PeakHeldBytes() const { return peak_held_; }

 private:
  struct Font;
  class Deflater;
  struct Page {
    std::string box;      // its MediaBox entry
    std::string content;  // compressed when its batch goes out
  };

  int BeginObject();
  void BeginReserved(int id);
  void Write(std::string_view bytes);
  void Flush();
  void NoteHeld();
  void KeepOffset(uint64_t offset);
  void SpillOffsets();
  void WriteOffsets();
  int WriteStream(std::string_view extra, std::string_view data, bool compressed);
  void EndPage();
  void WriteBatch();
  void WriteFont(Font& font);
  Font& FontFor(const QRawFont& raw);
  void DrawShaped(const QFont& font, Font* primary, double size, double x, double baseline,
                  const QString& text);
  qsizetype DrawRun(Font* font, Font* primary, const QGlyphRun& run, bool missing, double scale,
                    double x, double top);

  int fd_;
  std::string buffer_;
  uint64_t offset_ = 0;
  int write_error_ = 0;
  std::array<uint64_t, 4> reserved_offsets_{};  // of the objects made before the pages
  int objects_ = 0;                             // made so far, numbered from 1
  std::vector<uint64_t> offsets_;               // of the latest objects, in their order
  int spill_fd_ = -1;                           // the earlier ones' offsets
  bool spill_unavailable_ = false;              // no file for them: they stay in memory
  uint64_t spilled_ = 0;                        // how many
  std::vector<Page> batch_;
  std::vector<std::unique_ptr<Deflater>> deflaters_;  // one for each core, kept for every batch
  std::unique_ptr<Page> page_;
  double page_width_ = 0, page_height_ = 0;
  int pages_ = 0;
  std::vector<std::unique_ptr<Font>> fonts_;
  std::map<QString, Font*> fonts_by_key_;
  std::map<QString, Font*> primary_;  // by the QFont's key: the font its ASCII goes in, or none
  // The outline of Qt's box, which Qt traces from its picture at every call: traced once.
  uint32_t box_glyph_ = 0;
  QPainterPath box_outline_;
  QString title_, creator_;
  size_t peak_held_ = 0;
};

}  // namespace platform
