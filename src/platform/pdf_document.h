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
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/device_font.h"
#include "platform/page_sink.h"
#include "platform/shaped_text.h"
#include "platform/text_cluster.h"

namespace platform {

// A PDF document of text pages, written as it is drawn: a batch of pages goes out as soon as it
// is complete, so memory does not grow with the document, and each batch's contents are
// compressed on every core at once. Nothing of a page stays in memory once its batch is out:
// objects are numbered so that the page tree follows from the count of pages, the pages share
// one dictionary of the fonts and images, and where each object lies in the file (for the
// cross-reference table) goes to a file without a name in the user's runtime or temporary
// directory. A document of millions of pages holds no more memory than one of a few.
//
// Text is drawn with the fonts themselves so that it can be searched and copied: each face and
// style is one font of glyph codes (Type 0), embedded as what it is (TrueType outlines as
// TrueType, CFF outlines as CFF) and subset to the glyphs used, which the document keeps a map of
// as it goes and subsets once at its end. Each run of text is one text object. Printable ASCII
// in a fixed-pitch font, the great majority of every text file, goes out as its glyph codes
// without any shaping; any other text is shaped by Qt (combining marks, both directions, complex
// scripts, fallback fonts), and every cluster of it carries its text: through the font's map
// from glyph codes back to text, or as the text a marked stretch stands for where a glyph stands
// for more than one text. Colour glyphs (emoji) are drawn as their pictures, and the glyphs of
// a font whose embedding bits forbid embedding as their outlines, their text kept all the same.
// A character that no font has a glyph for, for which Qt draws a box, is drawn as the body font's
// own missing-glyph box, with its text.
class PdfDocument : public PageSink {
 public:
  // Writes to `fd` (left open) from its start.
  PdfDocument(int fd, const QString& title, const QString& creator);
  ~PdfDocument();
  PdfDocument(const PdfDocument&) = delete;
  PdfDocument& operator=(const PdfDocument&) = delete;

  // Begins a page of the given whole size, points; the page before is ended.
  void BeginPage(double width, double height);
  // `text` with its baseline's left end at (x, baseline), points from the page's top-left
  // corner, in `font` at `size` points (the QFont's own size is not used). With `grid` (the
  // text's clusters and their columns), each cluster stands in its columns on the grid of the
  // font's advance, as a fixed-pitch font's text on the screen does.
  void DrawText(const QFont& font, double size, double x, double baseline, const QString& text,
                const std::vector<TextCluster>* grid = nullptr);
  // Where the runs a page sink is handed stand on the page and how their fonts are realised:
  // the printable area's top-left corner (points from the page's) and the device's resolution,
  // at which each font is a whole number of dots, as the layout measured it.
  struct SinkFrame {
    double left = 0, top = 0;
    double dpi = 1200;
  };
  void SetSinkFrame(const SinkFrame& frame) { frame_ = frame; }
  // The runs of a laid-out page, on the page begun last: each with its top-left corner at its
  // place in the frame and its baseline the font's ascent below (RealiseDeviceFont).
  void PutPage(const TextPage& page, const RunGrids& grids) override;
  // With what MakePreparer's preparer made of the page, on its own thread: the shapes of its
  // text that is not printable ASCII, which are drawn without shaping it again.
  void TakePage(TextPage&& page, RunGrids&& grids,
                std::shared_ptr<const PagePreparation> prepared = nullptr) override;
  // Shapes pages ahead as the document shapes them, for a device of `dpi` (SinkFrame's).
  static std::unique_ptr<PagePreparer> MakePreparer(double dpi);
  // The fonts, the page tree and the cross-reference table, after the last page; "" when the
  // whole document is written, else why not (the text of the errno of the write that failed).
  std::string Finish();
  int Pages() const { return pages_; }
  // The most memory the document has held at once for what it writes, bytes: its output
  // buffer, the batch of pages, the objects' places, the fonts' tables.
  size_t PeakHeldBytes() const { return peak_held_; }

 private:
  struct Face;
  struct FontUse;
  struct Image;
  struct Flight;
  struct PreparedRun;
  class Preparer;
  class Deflater;
  class Compressors;
  class TextWriter;
  // A line of printable ASCII in a fixed-pitch font, whose face is known: drawn into its page's
  // content by the compressor that takes the page, so that the text of most pages is written on
  // every core at once.
  struct AsciiLine {
    const Face* face = nullptr;
    double size = 0;
    double x = 0, y = 0;              // where it begins, points from the page's bottom-left corner
    uint32_t offset = 0, length = 0;  // into the page's `ascii`
  };
  // A run shaped ahead whose every glyph is drawn as text and stands for its own text (no
  // marks, pictures or outlines): decided in the order of the pages, and written by the
  // compressor that takes the page straight from its shapes, which the page holds till then.
  struct DeferredRun {
    const PreparedRun* run = nullptr;
    double x = 0, y = 0;  // its origin, y before the page is moved under its ASCII lines
    double size = 0;
    size_t faces_at = 0;  // its fonts' faces in the page's `run_faces`
  };
  // What a page has still to draw after its `content`, in its order.
  struct Piece {
    enum class Kind : uint8_t { Ascii, Deferred, Written };
    Kind kind = Kind::Ascii;
    uint32_t index = 0;  // into `lines`, `deferred` or `written`
  };
  // Its lines of ASCII begin at one place, the page moved under them, so that the content
  // repeats itself from line to line and compresses to little more than the text.
  struct PageState {
    bool placed = false;
    double start_x = 0, start_y = 0;  // where they begin
    double shift = 0;                 // how far the page is moved down so far
    const Face* font = nullptr;       // the font set, when known
    double font_size = 0;
  };
  struct Page {
    std::string box;      // its MediaBox entry
    std::string content;  // compressed when its batch goes out
    // Drawn after `content`, by the compressor: lines with their text, runs shaped ahead, and
    // runs written here in full.
    std::vector<Piece> pieces;
    std::vector<AsciiLine> lines;
    std::string ascii;
    std::vector<DeferredRun> deferred;
    std::vector<const Face*> run_faces;
    std::vector<std::string> written;
    std::vector<std::shared_ptr<const PagePreparation>> held;  // the deferred runs' shapes
    PageState state;                                           // as `content` leaves it
    PageState planned;  // as the pieces up to `planned_pieces` will leave it
    size_t planned_pieces = 0;
    size_t held_bytes = 0;  // HeldBy, once ended
  };

  int BeginObject();
  void BeginReserved(int id);
  void Write(std::string_view bytes);
  void Flush();
  void NoteHeld();
  static size_t HeldBy(const Page& page);
  void KeepOffset(uint64_t offset);
  void SpillOffsets();
  void WriteOffsets();
  int WriteStream(std::string_view extra, std::string_view data, bool compressed);
  void EndPage();
  void WriteBatch();
  void WriteFlight();
  std::string Deflate(std::string_view data);
  void WriteFont(Face& face);
  void WriteImage(Image& image);
  Face& FaceFor(const QRawFont& raw);
  FontUse& UseFont(const QFont& font);
  void DrawShaped(FontUse& use, double size, double x, double baseline, const QString& text,
                  const std::vector<TextCluster>* grid);
  // A run shaped ahead; false, with nothing drawn, where it is to be shaped here. `held` owns
  // it, which its page may keep to write from.
  bool DrawPrepared(FontUse& use, double size, double x, double baseline, const QString& text,
                    const PreparedRun& run, const std::shared_ptr<const PagePreparation>& held);
  // The glyphs of a shaped run in their faces (null: none of the document's); `fonts`, Qt's
  // fonts of the shaping, where they are at hand; `ahead`, the run shaped ahead that they are,
  // and `held` its owner, for the page to keep where the compressor can write the run.
  void DrawGlyphs(FontUse& use, double size, double x, double baseline, const QString& text,
                  const std::vector<ShapedText::Glyph>& glyphs,
                  const std::vector<ShapedText::Cluster>& clusters, const std::vector<Face*>& faces,
                  const std::vector<QRawFont>* fonts, const PreparedRun* ahead = nullptr,
                  const std::shared_ptr<const PagePreparation>* held = nullptr);
  static void AddAsciiLine(Page& page, const Face& face, double size, double x, double y,
                           std::string_view ascii);
  // `planned` brought up to every piece of the page.
  static void Plan(Page& page);
  // `text` is `page`'s own text, which may be moved away, or null; `prepared`, what a preparer
  // made of it, which the page may hold on to, or null.
  void Put(const TextPage& page, const RunGrids& grids, std::string* text,
           const std::shared_ptr<const PagePreparation>* prepared);
  static void DrawPieces(Page& page);
  static void DrawDeferred(Page& page, const DeferredRun& run);
  // Into `out` where given; `state` follows either way.
  static void DrawAscii(PageState& state, std::string* out, const Face& face, double size, double x,
                        double y, std::string_view ascii);
  // The fonts of the last page put, as realised, and the document's use of each: a page's
  // fonts are most often the page before's.
  struct PutFont {
    FontSpec spec;
    std::optional<DeviceFont> device;
    FontUse* use = nullptr;
  };
  std::vector<PutFont> put_fonts_;
  std::vector<uint8_t> put_fonts_checked_;  // of the page being put
  // The faces of the runs shaped ahead, by their keys, as found so far: one entry for each copy
  // of a key's text that the preparers give (held here, so that no other text takes its place).
  std::vector<std::pair<QString, Face*>> prepared_faces_;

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
  size_t batch_bytes_ = 0;  // held by its pages
  // Batches handed to the compressors, in their order, and the compressors themselves (which
  // go first: they work on the batches).
  std::vector<std::unique_ptr<Flight>> flights_;
  std::vector<std::vector<Piece>> spare_pieces_;  // of pages written, emptied
  std::vector<std::vector<AsciiLine>> spare_lines_;
  std::unique_ptr<Compressors> compressors_;
  std::unique_ptr<Deflater> deflater_;  // for the fonts and images, at the end
  std::unique_ptr<Page> page_;
  double page_width_ = 0, page_height_ = 0;
  std::string first_box_;  // the first page's MediaBox, which the page tree holds for all
  int pages_ = 0;
  std::vector<std::unique_ptr<Face>> faces_;
  std::map<QString, Face*> faces_by_key_;
  // Qt's fonts as drawn, by their keys, and the one drawn last, which the next text most often
  // is in again.
  std::map<QString, std::unique_ptr<FontUse>> font_uses_;
  FontUse* font_use_ = nullptr;
  std::vector<std::pair<QRawFont, Face*>> faces_by_raw_;  // the faces of the fonts Qt shaped in
  // By their faces' numbers and their glyphs: the order they are written in, whatever the
  // addresses of the faces.
  std::map<std::pair<size_t, uint32_t>, std::unique_ptr<Image>> images_;
  // The outline of Qt's box, which Qt traces from its picture at every call: traced once.
  uint32_t box_glyph_ = 0;
  QPainterPath box_outline_;
  QString title_, creator_;
  SinkFrame frame_;
  size_t peak_held_ = 0;
};

}  // namespace platform
