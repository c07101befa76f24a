// The whole export over arbitrary text and layout settings: text from every plane of Unicode
// (combining marks, right-to-left text and its controls, emoji and their joiners, scripts no font
// has, controls, tabs, form feeds) or bytes as a file has them, read in whole lines or in pieces,
// laid out by the layout at paper scale with its paper measure under random settings (paper and
// orientation, printable area, body font, margins, tab size, wrapping, header line and its size,
// page numbers), and drawn page by page by the PDF writer into memory, as the printer device
// draws them (a fixed-pitch font's text on its grid, each font subset at the end). Nothing may
// crash; the writer reports no error; and libqpdf finds the document sound: every object parses
// without a warning, every stream decodes, every page's contents parse, and it has as many pages as
// were drawn.
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFont>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QPageLayout>
#include <QPageSize>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <exception>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "layout/layout_state.h"
#include "layout/page_layout.h"
#include "layout/paper_measure.h"
#include "layout/text_columns.h"
#include "pdf_check.h"
#include "platform/font_size.h"
#include "platform/pdf_document.h"
#include "platform/settings_access.h"
#include "platform/text_decode.h"
#include "platform/utf8_encode.h"

namespace {

constexpr double kPaperDpi = 1200;   // the printer device's resolution
constexpr int32_t kMostPages = 200;  // so that one input stays quick

[[noreturn]] void Fail(const std::string& what) {
  std::fprintf(stderr, "export fuzz: %s\n", what.c_str());
  __builtin_trap();
}

// The input, byte by byte; zeros once it is used up.
class Bytes {
 public:
  Bytes(const uint8_t* data, size_t size) : data_(data), size_(size) {}
  uint8_t Next() { return at_ < size_ ? data_[at_++] : 0; }
  bool Left() const { return at_ < size_; }

 private:
  const uint8_t* data_;
  size_t size_, at_ = 0;
};

// A character of one of the kinds that text brings, or a line's structure.
char32_t CharacterFrom(Bytes& in) {
  const uint8_t kind = in.Next();
  const uint8_t v = in.Next();
  switch (kind % 10) {
    case 0:
    case 1:
      return 0x20 + v % 95;  // printable ASCII
    case 2: {
      static const char32_t kLines[] = {'\t', '\f', '\n', '\r', ' ', 0x2028, 0x2029, 0x0B, 0x85};
      return kLines[v % std::size(kLines)];
    }
    case 3: {  // combining marks of several blocks
      static const char32_t kMarks[] = {0x0300, 0x0483, 0x0591, 0x064B, 0x0900,
                                        0x1AB0, 0x1DC0, 0x20D0, 0xFE20, 0x1D165};
      return kMarks[v % std::size(kMarks)] + v / std::size(kMarks) % 16;
    }
    case 4: {  // right to left, and the controls of direction
      static const char32_t kRtl[] = {0x05D0,  0x0627, 0x0710, 0x07C0, 0x0800, 0x10900,
                                      0x1E900, 0x202A, 0x2066, 0x200E, 0x061C, 0xFB50};
      return kRtl[v % std::size(kRtl)] + v / std::size(kRtl) % 5;
    }
    case 5: {  // emoji, their modifiers, joiners and flags
      static const char32_t kEmoji[] = {0x1F600, 0x1F468, 0x1F3FB, 0x200D,  0xFE0F,
                                        0x1F1E6, 0x2764,  0x1FAF0, 0xE0067, 0x20E3};
      return kEmoji[v % std::size(kEmoji)] + v / std::size(kEmoji) % 8;
    }
    case 6: {  // controls and other characters that show nothing
      static const char32_t kControls[] = {0x00,   0x01,   0x1B,   0x7F,   0x80,   0x9F, 0xAD,
                                           0x200B, 0xFEFF, 0xFFFD, 0xFFFE, 0xFFFF, 0x1A, 0xE000};
      return kControls[v % std::size(kControls)];
    }
    case 7: {  // scripts with fonts and without: Indic, South-East Asian, CJK, Hangul
      static const char32_t kScripts[] = {0x0915, 0x0980, 0x0B95, 0x0C15, 0x0D15, 0x1780, 0x0E01,
                                          0x0F40, 0x1000, 0x4E00, 0xAC00, 0x3042, 0x0391, 0x0410};
      return kScripts[v % std::size(kScripts)] + v / std::size(kScripts) % 12;
    }
    default: {  // anywhere in the code space, the surrogates made whole
      const char32_t c = ((char32_t{kind} << 16) | (char32_t{v} << 8) | in.Next()) % 0x110000;
      return c >= 0xD800 && c < 0xE000 ? c + 0x800 : c;
    }
  }
}

// The settings file of the run, as far as the header block reads it.
class HeaderSizeSetting : public platform::SettingsAccess {
 public:
  explicit HeaderSizeSetting(std::string size) : size_(std::move(size)) {}
  std::string Read(const std::string& section, const std::string& key,
                   const std::string& fallback) override {
    return section == "Setup" && key == "HeaderSize" ? size_ : fallback;
  }
  void Write(const std::string&, const std::string&, const std::string&) override {}
  void RestoreWhenMissing() override {}

 private:
  std::string size_;
};

// The page's fonts as the printer device realises them: whole pixels at its resolution.
struct Realised {
  layout::FontSpec spec;
  QFont font;
  double points = 0;     // the size obtained
  double ascent = 0;     // points
  bool on_grid = false;  // fixed pitch: the page printer draws its text on the grid
};

const Realised& RealisedFont(std::vector<Realised>& fonts, const layout::FontSpec& spec) {
  for (const Realised& known : fonts)
    if (known.spec == spec) return known;
  const platform::RealisedFontSize size = platform::RealiseFontSize(spec.size, kPaperDpi);
  Realised realised{spec, QFont(platform::DecodeText(spec.name)), 0, 0};
  realised.font.setPixelSize(size.pixels);
  realised.font.setBold(spec.bold);
  realised.font.setItalic(spec.italic);
  realised.points = size.pixels * 72.0 / kPaperDpi;
  realised.ascent = QFontMetricsF(realised.font).ascent() * 72.0 / kPaperDpi;
  realised.on_grid = layout::FixedPitch(spec);
  fonts.push_back(realised);
  return fonts.back();
}

}  // namespace

// What fontconfig keeps of its lookups of fallback fonts for Qt is never given back; it is
// theirs, not a leak of the export.
extern "C" const char* __lsan_default_suppressions() {
  return "leak:libfontconfig.so\n";
}

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  // The fonts' machinery, for the whole run (kept where the leak checker sees it).
  static QGuiApplication* const application = new QGuiApplication(*argc, *argv);
  (void)application;
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Bytes in(data, size);
  static const QPageSize::PageSizeId kPapers[] = {
      QPageSize::A4, QPageSize::Letter, QPageSize::Legal,      QPageSize::A5,
      QPageSize::A3, QPageSize::B5,     QPageSize::Executive,  QPageSize::Tabloid,
      QPageSize::A6, QPageSize::DLE,    QPageSize::Envelope10, QPageSize::A0};
  static const char* const kFonts[] = {"Courier New",    "Times New Roman",
                                       "DejaVu Sans",    "Liberation Mono",
                                       "Nimbus Mono PS", "C059",
                                       "No Such Font",   ""};
  static const char* const kHeaderSizes[] = {"11", "6",   "0.5", "72",   "1e9",
                                             "-3", "abc", "nan", "2160", "4,5"};

  // The settings.
  const uint8_t paper_byte = in.Next();
  QPageSize paper(kPapers[paper_byte % std::size(kPapers)]);
  if (paper_byte >= 0xF0)
    paper = QPageSize(QSizeF(36 + in.Next() * 8.0, 36 + in.Next() * 8.0), QPageSize::Point);
  const bool landscape = in.Next() & 1;
  const QRectF full =
      QPageLayout(paper, landscape ? QPageLayout::Landscape : QPageLayout::Portrait, QMarginsF())
          .fullRectPoints();
  const double inset_x = in.Next() % 40, inset_y = in.Next() % 40;  // the printer's own margins
  const QRectF area = full.adjusted(inset_x, inset_y, -inset_x, -inset_y);
  if (!(area.width() > 0) || !(area.height() > 0)) return 0;

  layout::LayoutState state;
  const uint8_t font_byte = in.Next();
  state.FontName = kFonts[font_byte % std::size(kFonts)];
  state.FontBold = font_byte & 0x40;
  state.FontItalic = font_byte & 0x80;
  const uint8_t size_byte = in.Next();
  state.FontSize = size_byte < 0xF8 ? 4 + size_byte % 40 : 0.25f * (size_byte - 0xF7) * 300;
  const uint8_t switches = in.Next();
  state.TabSize = static_cast<int16_t>(1 + switches % 16);
  state.WrapLines = switches & 0x10;
  state.ShowPageNumbers = switches & 0x20;
  const bool header = switches & 0x40;
  const bool raw_bytes = switches & 0x80;
  state.MarginLeftRight = in.Next() / 20.0f;
  state.MarginRight = in.Next() / 20.0f;
  state.MarginTopBottom = in.Next() / 20.0f;
  state.MarginBottom = in.Next() / 20.0f;
  HeaderSizeSetting settings(kHeaderSizes[in.Next() % std::size(kHeaderSizes)]);
  // Lines are read whole, or as the reader hands out a long line: in pieces that do not split a
  // character.
  const uint8_t piece_byte = in.Next();
  const size_t piece = piece_byte < 0x80 ? std::string::npos : 1 + piece_byte % 97;

  // The text, its first line the header's when there is one.
  std::string text;
  if (raw_bytes) {
    while (in.Left()) text += static_cast<char>(in.Next());
  } else {
    while (in.Left()) platform::AppendUtf8(text, CharacterFrom(in));
  }
  if (header) {
    const size_t end = text.find('\n');
    state.HeaderText = text.substr(0, std::min<size_t>(end, 249));
    text.erase(0, end == std::string::npos ? text.size() : end + 1);
  }

  layout::PaperMeasure measure;
  std::optional<layout::PageLayout> laid;
  try {
    layout::SetPaperGeometry(state, area.width(), area.height(),
                             measure.LineHeight(state.BodyFont()));
    layout::PageSpec spec = layout::PaperPage(state, area.width());
    spec.max_pages = kMostPages;
    laid.emplace(
        spec, measure,
        [&](layout::PageCursor& page, int32_t number, int32_t& lines) {
          layout::LayOutPageHeader(page, layout::CurrentHeader(state, settings, number), number,
                                   lines);
        },
        &measure);
  } catch (const std::exception&) {
    return 0;  // settings the program refuses with a message
  }

  const int fd = memfd_create("export", MFD_CLOEXEC);
  if (fd < 0) Fail("memfd_create");
  int pages = 0;
  {
    platform::PdfDocument document(fd, "export", "Text Folvane");
    std::vector<Realised> fonts;
    auto draw = [&] {
      while (std::optional<layout::Page> page = laid->TakeFinishedPage()) {
        document.BeginPage(full.width(), full.height());
        ++pages;
        for (const layout::Run& run : page->runs) {
          const std::string_view shown = page->RunText(run);
          const Realised& font = RealisedFont(fonts, page->RunFont(run));
          const QString text =
              QString::fromUtf8(shown.data(), static_cast<qsizetype>(shown.size()));
          const std::vector<platform::TextCluster> clusters =
              font.on_grid ? layout::TextClusters(text) : std::vector<platform::TextCluster>();
          document.DrawText(font.font, font.points, area.left() + run.x,
                            area.top() + run.y + font.ascent, text,
                            font.on_grid ? &clusters : nullptr);
        }
      }
    };
    try {
      bool room = true;
      for (size_t from = 0; room;) {
        const size_t end = text.find('\n', from);
        const bool more = end != std::string::npos;
        std::string_view line =
            std::string_view(text).substr(from, more ? end - from : std::string::npos);
        do {
          size_t cut = std::min(piece, line.size());
          for (int back = 0; back < 3 && cut > 1 && cut < line.size() &&
                             (static_cast<uint8_t>(line[cut]) & 0xC0) == 0x80;
               ++back)
            --cut;
          const bool goes_on = cut < line.size();
          room = laid->AddLine(line.substr(0, cut), false, goes_on || more, goes_on);
          draw();
          line.remove_prefix(cut);
        } while (room && !line.empty());
        if (!more) break;
        from = end + 1;
      }
      laid->Finish();
      draw();
    } catch (const std::exception&) {
      close(fd);
      return 0;  // a layout the program refuses (a font size it cannot realise, an overflow)
    }
    const std::string written = document.Finish();
    if (!written.empty()) Fail("the writer: " + written);
    if (document.Pages() != pages) Fail("the writer counts another number of pages");
  }
  struct stat st {};
  if (fstat(fd, &st) != 0) Fail("fstat");
  std::string pdf(static_cast<size_t>(st.st_size), '\0');
  if (pread(fd, pdf.data(), pdf.size(), 0) != static_cast<ssize_t>(pdf.size())) Fail("pread");
  close(fd);
  if (const std::string findings = PdfCheckFindings(pdf, pages); !findings.empty()) Fail(findings);
  return 0;
}
