#include "platform/pdf_document.h"

#include "platform/posix_files.h"
#include "platform/system_error.h"

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>
#include <zlib.h>

#include <QPainterPath>
#include <QTextLayout>
#include <algorithm>
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>
#include <thread>

namespace platform {
namespace {

// Fonts are measured at this pixel size: their advances are then in PDF text space units.
constexpr int kUnits = 1000;
constexpr char16_t kFirstAscii = 0x20, kLastAscii = 0x7E;
constexpr size_t kAsciiCount = kLastAscii - kFirstAscii + 1;
constexpr size_t kPagesPerBatch = 64;
constexpr size_t kFlushBytes = 1 << 20;
// Offsets of this many objects are held before they go to the spill file.
constexpr size_t kOffsetsHeld = 8192;
// The objects made before any page, written at the end: their numbers are fixed, so that the
// pages can refer to them, and every later object is numbered in the order it is written.
constexpr int kCatalog = 1, kPageTree = 2, kInfo = 3, kResources = 4, kReserved = 4;
// Parts of a text searched for the characters its missing glyphs stand for, at most; what is
// left unsearched counts as a whole.
constexpr int kMaxSearches = 512;

// The page object of the page `index` (from 0): each page is its content stream and then its
// page object, and nothing else is written between the pages.
int PageObject(int index) {
  return kReserved + 2 * index + 2;
}

// A number as PDF writes it: up to three decimals, no exponent, no trailing zeros. A number
// beyond any page (or none at all) is held to what a reader takes.
std::string Num(double value) {
  constexpr double kMost = 1e9;
  if (!std::isfinite(value)) value = 0;
  value = std::clamp(value, -kMost, kMost);
  long long thousandths = std::llround(value * 1000);
  std::string s;
  if (thousandths < 0) {
    s += '-';
    thousandths = -thousandths;
  }
  s += std::to_string(thousandths / 1000);
  if (const long long rest = thousandths % 1000) {
    char digits[4] = {static_cast<char>('0' + rest / 100), static_cast<char>('0' + rest / 10 % 10),
                      static_cast<char>('0' + rest % 10), '\0'};
    std::string fraction(digits);
    while (fraction.back() == '0') fraction.pop_back();
    s += '.' + fraction;
  }
  return s == "-0" ? "0" : s;
}

std::string Hex4(uint32_t value) {
  char text[8];
  std::snprintf(text, sizeof text, "%04X", value & 0xFFFF);
  return text;
}

// A text string: UTF-16BE with its mark, in hex.
std::string TextString(const QString& text) {
  std::string out = "<FEFF";
  for (const QChar c : text) out += Hex4(c.unicode());
  return out + ">";
}

// A PDF name from a font's name: letters, digits and dashes.
std::string PdfName(const QString& text) {
  std::string out;
  for (const QChar c : text) {
    const char16_t u = c.unicode();
    out += (u < 0x80 && std::isalnum(static_cast<int>(u))) ? static_cast<char>(u) : '-';
  }
  return out.empty() ? "Font" : out;
}

uint32_t Be32(const QByteArray& data, int at) {
  if (at + 4 > data.size()) return 0;
  const auto* p = reinterpret_cast<const unsigned char*>(data.constData() + at);
  return (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | p[3];
}

uint16_t Be16(const QByteArray& data, int at) {
  if (at + 2 > data.size()) return 0;
  const auto* p = reinterpret_cast<const unsigned char*>(data.constData() + at);
  return static_cast<uint16_t>((p[0] << 8) | p[1]);
}

int16_t Be16s(const QByteArray& data, int at) {
  return static_cast<int16_t>(Be16(data, at));
}

void PutBe32(std::string& out, uint32_t v) {
  for (int shift = 24; shift >= 0; shift -= 8) out += static_cast<char>((v >> shift) & 0xFF);
}
void PutBe16(std::string& out, uint16_t v) {
  out += static_cast<char>(v >> 8);
  out += static_cast<char>(v & 0xFF);
}

// A font of Qt's that can be written. For a character that no font has, Qt draws a box of a
// font engine of its own that stands for every character (even the non-character U+FFFF) and has
// no file, no size and no names (asking for its family crashes): its glyphs are drawn otherwise.
bool IsFont(const QRawFont& raw) {
  return raw.isValid() && raw.pixelSize() > 0 && !raw.supportsCharacter(0xFFFFu);
}

// The code point at `at` of `text` and how many UTF-16 units it takes.
char32_t CodePointAt(const QString& text, qsizetype at, int* units) {
  const QChar c = text[at];
  if (c.isHighSurrogate() && at + 1 < text.size() && text[at + 1].isLowSurrogate()) {
    *units = 2;
    return QChar::surrogateToUcs4(c, text[at + 1]);
  }
  *units = 1;
  return c.unicode();
}

// The font file again, from the tables a PDF viewer needs: a TrueType font as its own file.
std::string SfntOf(const QRawFont& raw) {
  static const char* const kTags[] = {"OS/2", "cmap", "cvt ", "fpgm", "gasp", "glyf", "head",
                                      "hhea", "hmtx", "loca", "maxp", "name", "post", "prep"};
  std::vector<std::pair<const char*, QByteArray>> tables;
  for (const char* tag : kTags) {
    QByteArray table = raw.fontTable(tag);
    if (!table.isEmpty()) tables.emplace_back(tag, std::move(table));
  }
  const auto count = static_cast<uint16_t>(tables.size());
  uint16_t entry_selector = 0;
  while ((2u << entry_selector) <= count) ++entry_selector;
  const uint16_t search_range = static_cast<uint16_t>((1u << entry_selector) * 16);
  std::string out;
  PutBe32(out, 0x00010000);
  PutBe16(out, count);
  PutBe16(out, search_range);
  PutBe16(out, entry_selector);
  PutBe16(out, static_cast<uint16_t>(count * 16 - search_range));
  uint32_t at = 12 + 16u * count;
  std::string body;
  for (const auto& [tag, table] : tables) {
    const QByteArray padded = table + QByteArray(3, '\0');
    uint32_t sum = 0;
    for (int i = 0; i < table.size(); i += 4) sum += Be32(padded, i);
    out.append(tag, 4);
    PutBe32(out, sum);
    PutBe32(out, at);
    PutBe32(out, static_cast<uint32_t>(table.size()));
    body.append(table.constData(), static_cast<size_t>(table.size()));
    while (body.size() % 4) body += '\0';
    at = 12 + 16u * count + static_cast<uint32_t>(body.size());
  }
  return out + body;
}

// A glyph's outline, filled, with its origin at (x, y) on the page, scaled from font units.
void AppendOutline(std::string& out, const QPainterPath& path, double x, double y, double scale) {
  for (int e = 0; e < path.elementCount(); ++e) {
    const QPainterPath::Element el = path.elementAt(e);
    const std::string p = Num(x + el.x * scale) + ' ' + Num(y - el.y * scale);
    if (el.type == QPainterPath::MoveToElement) {
      out += p + " m\n";
    } else if (el.type == QPainterPath::LineToElement) {
      out += p + " l\n";
    } else if (el.type == QPainterPath::CurveToElement && e + 2 < path.elementCount()) {
      const QPainterPath::Element b = path.elementAt(e + 1), c = path.elementAt(e + 2);
      out += p + ' ' + Num(x + b.x * scale) + ' ' + Num(y - b.y * scale) + ' ' +
             Num(x + c.x * scale) + ' ' + Num(y - c.y * scale) + " c\n";
      e += 2;
    }
  }
  if (path.elementCount() > 0) out += "f\n";
}

// A file without a name for what the document sets aside: in the user's own runtime
// directory, else the temporary directory. -1 when there is none.
int OpenSpillFile() {
  std::string dir = UserRuntimeDirectory(true);
  if (dir.empty()) {
    const char* tmp = getenv("TMPDIR");
    dir = tmp && *tmp ? tmp : "/tmp";
  }
  int fd = open(dir.c_str(), O_TMPFILE | O_RDWR | O_EXCL | O_CLOEXEC, 0600);
  if (fd < 0 && (errno == EOPNOTSUPP || errno == EISDIR || errno == EINVAL)) {
    std::string pattern = dir + "/folvane-pdf-XXXXXX";
    fd = mkostemp(pattern.data(), O_CLOEXEC);
    if (fd >= 0) unlink(pattern.c_str());
  }
  return fd;
}

}  // namespace

// zlib's compression, one stream for many pieces: its state is made once for the document, not
// for each page.
class PdfDocument::Deflater {
 public:
  Deflater() { ok_ = deflateInit(&stream_, Z_DEFAULT_COMPRESSION) == Z_OK; }
  ~Deflater() {
    if (ok_) deflateEnd(&stream_);
  }
  Deflater(const Deflater&) = delete;
  Deflater& operator=(const Deflater&) = delete;

  // `data` compressed whole; empty when it could not be.
  std::string operator()(std::string_view data) {
    if (!ok_ || data.size() > UINT_MAX || deflateReset(&stream_) != Z_OK) return {};
    std::string out(deflateBound(&stream_, static_cast<uLong>(data.size())), '\0');
    stream_.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
    stream_.avail_in = static_cast<uInt>(data.size());
    stream_.next_out = reinterpret_cast<Bytef*>(out.data());
    stream_.avail_out = static_cast<uInt>(out.size());
    if (deflate(&stream_, Z_FINISH) != Z_STREAM_END) return {};
    out.resize(stream_.total_out);
    return out;
  }

 private:
  z_stream stream_{};
  bool ok_ = false;
};

struct PdfDocument::Font {
  QRawFont raw;       // at kUnits pixels, so that advances are in text space units
  int simple_id = 0;  // the ASCII font: codes as characters, the standard encoding
  int glyph_id = 0;   // the font of glyph codes, for everything else
  std::string simple_name, glyph_name;
  bool embeddable = false;   // TrueType outlines: embedded; else drawn as outlines
  uint32_t glyph_count = 0;  // glyphs in the font; a glyph number beyond is its missing glyph
  std::array<uint32_t, kAsciiCount> ascii_glyph{};
  std::array<double, kAsciiCount> ascii_advance{};
  bool ascii_complete = false;  // every printable ASCII character has a glyph
  bool simple_used = false, glyph_used = false;
  std::map<uint32_t, double> widths;    // glyph codes used, their advances
  std::map<uint32_t, QString> unicode;  // what each stands for
};

PdfDocument::PdfDocument(int fd, const QString& title, const QString& creator)
    : fd_(fd), title_(title), creator_(creator) {
  buffer_.reserve(kFlushBytes);
  offsets_.reserve(kOffsetsHeld);
  objects_ = kReserved;
  Write("%PDF-1.4\n%\xE2\xE3\xCF\xD3\n");
}

PdfDocument::~PdfDocument() {
  if (spill_fd_ >= 0) close(spill_fd_);
}

// A new object, begun at once: its number is the next one.
int PdfDocument::BeginObject() {
  const int id = ++objects_;
  KeepOffset(offset_);
  Write(std::to_string(id) + " 0 obj\n");
  return id;
}

void PdfDocument::BeginReserved(int id) {
  reserved_offsets_[static_cast<size_t>(id - 1)] = offset_;
  Write(std::to_string(id) + " 0 obj\n");
}

void PdfDocument::KeepOffset(uint64_t offset) {
  offsets_.push_back(offset);
  if (offsets_.size() >= kOffsetsHeld) SpillOffsets();
}

// The offsets held go to the spill file; without one they stay where they are.
void PdfDocument::SpillOffsets() {
  if (spill_unavailable_) return;
  if (spill_fd_ < 0 && (spill_fd_ = OpenSpillFile()) < 0) {
    spill_unavailable_ = true;
    return;
  }
  const std::string_view bytes(reinterpret_cast<const char*>(offsets_.data()),
                               offsets_.size() * sizeof(uint64_t));
  if (!write_error_ && !WriteAll(spill_fd_, bytes)) write_error_ = errno ? errno : EIO;
  spilled_ += offsets_.size();
  offsets_.clear();
}

// Through a buffer of a fixed size; what would not fit in it goes out as it is.
void PdfDocument::Write(std::string_view bytes) {
  offset_ += bytes.size();
  if (buffer_.size() + bytes.size() > kFlushBytes) Flush();
  if (bytes.size() < kFlushBytes) {
    buffer_.append(bytes);
  } else if (!write_error_ && !WriteAll(fd_, bytes)) {
    write_error_ = errno ? errno : EIO;
  }
}

void PdfDocument::Flush() {
  NoteHeld();
  if (!write_error_ && !WriteAll(fd_, buffer_)) write_error_ = errno ? errno : EIO;
  buffer_.clear();
}

void PdfDocument::NoteHeld() {
  size_t held = buffer_.capacity() + offsets_.capacity() * sizeof(uint64_t) +
                batch_.capacity() * sizeof(Page);
  for (const Page& page : batch_) held += page.box.capacity() + page.content.capacity();
  if (page_) held += page_->content.capacity();
  for (const auto& font : fonts_)
    held +=
        (font->widths.size() + font->unicode.size()) * (sizeof(uint32_t) + sizeof(QString) + 32);
  peak_held_ = std::max(peak_held_, held);
}

int PdfDocument::WriteStream(std::string_view extra, std::string_view data, bool compressed) {
  const int id = BeginObject();
  Write("<< /Length " + std::to_string(data.size()) + (compressed ? " /Filter /FlateDecode" : "") +
        std::string(extra) + " >>\nstream\n");
  Write(data);
  Write("\nendstream\nendobj\n");
  return id;
}

PdfDocument::Font& PdfDocument::FontFor(const QRawFont& raw) {
  const QString key = raw.familyName() + '|' + raw.styleName() + '|' +
                      QString::number(raw.weight()) + '|' + QString::number(raw.style());
  if (const auto found = fonts_by_key_.find(key); found != fonts_by_key_.end())
    return *found->second;
  auto font = std::make_unique<Font>();
  QRawFont sized = raw;
  sized.setPixelSize(kUnits);
  font->raw = IsFont(sized) ? sized : raw;
  font->embeddable = !raw.fontTable("glyf").isEmpty() && !raw.fontTable("loca").isEmpty() &&
                     !raw.fontTable("head").isEmpty();
  const QByteArray maxp = font->raw.fontTable("maxp");
  font->glyph_count = maxp.size() >= 6 ? Be16(maxp, 4) : 0x10000;
  QString ascii;
  for (char16_t c = kFirstAscii; c <= kLastAscii; ++c) ascii += QChar(c);
  const QList<quint32> glyphs = font->raw.glyphIndexesForString(ascii);
  const QList<QPointF> advances =
      font->raw.advancesForGlyphIndexes(glyphs, QRawFont::UseDesignMetrics);
  // Only a fixed-pitch font has no kerning: its ASCII text is placed by the advances alone, as
  // Qt places it; any other font's text goes through Qt's shaping and its kerning.
  const QByteArray post = font->raw.fontTable("post");
  const bool fixed_pitch = post.size() >= 16 && Be32(post, 12) != 0;
  font->ascii_complete = font->embeddable && fixed_pitch &&
                         glyphs.size() == static_cast<qsizetype>(kAsciiCount) &&
                         advances.size() == glyphs.size();
  for (size_t i = 0; i < kAsciiCount && i < static_cast<size_t>(glyphs.size()); ++i) {
    const quint32 glyph = glyphs[static_cast<qsizetype>(i)];
    font->ascii_glyph[i] = glyph;
    if (i < static_cast<size_t>(advances.size()))
      font->ascii_advance[i] = advances[static_cast<qsizetype>(i)].x();
    if (glyph == 0 || glyph >= font->glyph_count) font->ascii_complete = false;
  }
  const size_t index = fonts_.size() + 1;
  font->simple_name = "A" + std::to_string(index);
  font->glyph_name = "G" + std::to_string(index);
  Font& made = *font;
  fonts_by_key_[key] = font.get();
  fonts_.push_back(std::move(font));
  return made;
}

void PdfDocument::BeginPage(double width, double height) {
  EndPage();
  page_ = std::make_unique<Page>();
  page_width_ = width;
  page_height_ = height;
}

void PdfDocument::DrawText(const QFont& qfont, double size, double x, double baseline,
                           const QString& text) {
  if (!page_ || text.isEmpty()) return;
  const QString key = qfont.key();
  Font* primary = nullptr;
  if (const auto found = primary_.find(key); found != primary_.end()) {
    primary = found->second;
  } else {
    QFont measured(qfont);
    measured.setPixelSize(kUnits);
    measured.setHintingPreference(QFont::PreferNoHinting);
    const QRawFont raw = QRawFont::fromFont(measured);
    primary = IsFont(raw) ? &FontFor(raw) : nullptr;  // none: no font on the machine at all
    primary_[key] = primary;
  }
  const bool plain_ascii =
      primary && primary->ascii_complete && std::all_of(text.begin(), text.end(), [](QChar c) {
        return c.unicode() >= kFirstAscii && c.unicode() <= kLastAscii;
      });
  if (!plain_ascii) {
    DrawShaped(qfont, primary, size, x, baseline, text);
    return;
  }
  primary->simple_used = true;
  std::string& out = page_->content;
  out += "BT /" + primary->simple_name + ' ' + Num(size) + " Tf " + Num(x) + ' ' +
         Num(page_height_ - baseline) + " Td (";
  for (const QChar c : text) {
    const char ch = static_cast<char>(c.unicode());
    if (ch == '(' || ch == ')' || ch == '\\') out += '\\';
    out += ch;
  }
  out += ") Tj ET\n";
}

void PdfDocument::DrawShaped(const QFont& qfont, Font* primary, double size, double x,
                             double baseline, const QString& text) {
  QFont measured(qfont);
  measured.setPixelSize(kUnits);
  measured.setHintingPreference(QFont::PreferNoHinting);
  QTextLayout layout(text, measured);
  QTextOption option;
  option.setUseDesignMetrics(true);
  option.setWrapMode(QTextOption::NoWrap);
  layout.setTextOption(option);
  layout.beginLayout();
  QTextLine line = layout.createLine();
  layout.endLayout();
  if (!line.isValid()) return;
  const double scale = size / kUnits;
  const double top = baseline - line.ascent() * scale;  // of the line, from the page's top
  const QList<QGlyphRun> runs = layout.glyphRuns();
  qsizetype missing = 0;
  for (const QGlyphRun& run : runs) {
    const QRawFont raw = run.rawFont();
    if (!IsFont(raw)) {
      missing += DrawRun(nullptr, primary, run, true, 0, 0, 0);  // counted only
      continue;
    }
    Font& font = FontFor(raw);
    // What each glyph stands for, as far as one character maps to one glyph.
    for (qsizetype at = 0; at < text.size();) {
      int units = 1;
      CodePointAt(text, at, &units);
      const QString character = text.mid(at, units);
      at += units;
      const QList<quint32> own = font.raw.glyphIndexesForString(character);
      if (!own.isEmpty() && own[0] != 0 && own[0] < font.glyph_count && !font.unicode.count(own[0]))
        font.unicode[own[0]] = character;
    }
    DrawRun(&font, primary, run, false, scale, x, top);
    missing += DrawRun(&font, primary, run, true, 0, 0, 0);
  }
  if (missing == 0) return;

  // Qt does not say which characters its missing glyphs stand for (it is one glyph for all of
  // them): the text is searched for them, halved down to single characters. Each stretch of such
  // characters is drawn with its own text as what it stands for, so that the text can be found
  // and copied.
  auto font_of = [this](const QGlyphRun& run) {
    return IsFont(run.rawFont()) ? &FontFor(run.rawFont()) : nullptr;
  };
  auto missing_in = [&](int from, int length) {
    qsizetype n = 0;
    for (const QGlyphRun& run : layout.glyphRuns(from, length))
      n += DrawRun(font_of(run), primary, run, true, 0, 0, 0);
    return n;
  };
  std::vector<bool> shown_missing(static_cast<size_t>(text.size()));
  int queries = 0;
  std::function<void(int, int)> search = [&](int from, int length) {
    if (++queries > kMaxSearches) {
      // Searched long enough: the rest of this part goes as one.
      std::fill_n(shown_missing.begin() + from, length, true);
      return;
    }
    if (missing_in(from, length) == 0) return;
    int units = 1;
    CodePointAt(text, from, &units);
    if (length <= units) {
      std::fill_n(shown_missing.begin() + from, length, true);
      return;
    }
    int half = length / 2;
    if (text[from + half].isLowSurrogate() && text[from + half - 1].isHighSurrogate()) ++half;
    search(from, half);
    if (half < length) search(from + half, length - half);
  };
  search(0, static_cast<int>(text.size()));
  std::string& out = page_->content;
  const size_t before = out.size();
  qsizetype drawn = 0;
  QString all;  // the text of every stretch
  for (int at = 0; at < static_cast<int>(text.size());) {
    if (!shown_missing[static_cast<size_t>(at)]) {
      ++at;
      continue;
    }
    int end = at;
    while (end < static_cast<int>(text.size()) && shown_missing[static_cast<size_t>(end)]) ++end;
    const QString stretch = text.mid(at, end - at);
    all += stretch;
    out += "/Span << /ActualText " + TextString(stretch) + " >> BDC\n";
    for (const QGlyphRun& run : layout.glyphRuns(at, end - at))
      drawn += DrawRun(font_of(run), primary, run, true, scale, x, top);
    out += "EMC\n";
    at = end;
  }
  if (drawn == missing) return;
  // Missing glyphs that the stretches do not account for (a cluster across two of them): all of
  // them as one, with all their text.
  out.resize(before);
  if (!all.isEmpty()) out += "/Span << /ActualText " + TextString(all) + " >> BDC\n";
  for (const QGlyphRun& run : runs) DrawRun(font_of(run), primary, run, true, scale, x, top);
  if (!all.isEmpty()) out += "EMC\n";
}

// The glyphs of a run that its font has, or with `missing` those it has not (Qt's boxes, a
// font's missing glyph, a glyph number beyond the font), with the line's top-left corner at
// (x, top); their number. A scale of 0 only counts them. `font` is none for Qt's boxes, which
// are drawn as the body font's own missing glyph where it can be embedded, else as the outline
// of Qt's box.
qsizetype PdfDocument::DrawRun(Font* font, Font* primary, const QGlyphRun& run, bool missing,
                               double scale, double x, double top) {
  const QList<quint32> glyphs = run.glyphIndexes();
  const QList<QPointF> positions = run.positions();
  const qsizetype count = std::min(glyphs.size(), positions.size());
  QList<QPointF> advances;
  if (scale > 0) {
    const QRawFont measure = font ? font->raw : run.rawFont();
    if (measure.isValid())
      advances = measure.advancesForGlyphIndexes(glyphs, QRawFont::UseDesignMetrics);
  }
  std::string& out = page_->content;
  qsizetype drawn = 0;
  for (qsizetype i = 0; i < count; ++i) {
    const uint32_t glyph = font && glyphs[i] < font->glyph_count ? glyphs[i] : 0;
    if ((!font || glyph == 0) != missing) continue;
    ++drawn;
    if (!(scale > 0)) continue;
    const double gx = x + positions[i].x() * scale;
    const double gy = page_height_ - (top + positions[i].y() * scale);
    Font* const in = font ? font : primary;
    if (font && !font->embeddable) {
      // A font that cannot be embedded: the glyph's outline, filled.
      AppendOutline(out, font->raw.pathForGlyph(glyph), gx, gy, scale);
      continue;
    }
    if (!in || !in->embeddable) {
      // Qt's box, as Qt draws it where there is no font to embed.
      if (box_outline_.isEmpty() || box_glyph_ != glyphs[i]) {
        box_glyph_ = glyphs[i];
        box_outline_ =
            run.rawFont().isValid() ? run.rawFont().pathForGlyph(glyphs[i]) : QPainterPath();
      }
      AppendOutline(out, box_outline_, gx, gy, scale);
      continue;
    }
    in->glyph_used = true;
    // The advance shaping gave it (none for a combining mark), so that the glyph's box is where
    // Qt's would be.
    if (i + 1 < count)
      in->widths[glyph] = positions[i + 1].x() - positions[i].x();
    else if (i < advances.size())
      in->widths[glyph] = advances[i].x();
    else
      in->widths.try_emplace(glyph, 0);
    out += "BT /" + in->glyph_name + ' ' + Num(scale * kUnits) + " Tf " + Num(gx) + ' ' + Num(gy) +
           " Td <" + Hex4(glyph) + "> Tj ET\n";
  }
  return drawn;
}

void PdfDocument::EndPage() {
  if (!page_) return;
  Page& page = batch_.emplace_back(std::move(*page_));
  page_.reset();
  ++pages_;
  page.box = "/MediaBox [0 0 " + Num(page_width_) + ' ' + Num(page_height_) + "]";
  if (batch_.size() >= kPagesPerBatch) WriteBatch();
}

void PdfDocument::WriteBatch() {
  if (batch_.empty()) return;
  const size_t workers =
      std::min<size_t>(batch_.size(), std::max(1u, std::thread::hardware_concurrency()));
  while (deflaters_.size() < workers) deflaters_.push_back(std::make_unique<Deflater>());
  std::vector<std::thread> threads;
  for (size_t w = 0; w < workers; ++w)
    threads.emplace_back([this, w, workers] {
      Deflater& deflate = *deflaters_[w];
      for (size_t i = w; i < batch_.size(); i += workers)
        batch_[i].content = deflate(batch_[i].content);
    });
  for (std::thread& t : threads) t.join();
  // A page that could not be compressed fails the whole document: none goes out half written.
  for (const Page& page : batch_)
    if (page.content.empty() && !write_error_) write_error_ = ENOMEM;
  for (const Page& page : batch_) {
    const int content = WriteStream("", page.content, true);
    BeginObject();  // PageObject() of this page
    Write("<< /Type /Page /Parent " + std::to_string(kPageTree) + " 0 R " + page.box +
          " /Resources " + std::to_string(kResources) + " 0 R /Contents " +
          std::to_string(content) + " 0 R >>\nendobj\n");
  }
  NoteHeld();
  batch_.clear();
}

void PdfDocument::WriteFont(Font& font) {
  const QByteArray head = font.raw.fontTable("head");
  const double units_per_em = font.raw.unitsPerEm() > 0 ? font.raw.unitsPerEm() : 1000;
  auto em = [&](double v) { return Num(v * 1000 / units_per_em); };
  const std::string base = PdfName(font.raw.familyName() + '-' + font.raw.styleName());
  const QByteArray post = font.raw.fontTable("post");
  const bool fixed = post.size() >= 16 && Be32(post, 12) != 0;
  const std::string sfnt = SfntOf(font.raw);
  const int file = WriteStream(" /Length1 " + std::to_string(sfnt.size()), Deflater()(sfnt), true);
  const int descriptor = BeginObject();
  Write("<< /Type /FontDescriptor /FontName /" + base + " /Flags " +
        std::to_string(fixed ? 33 : 32) + " /FontBBox [" + em(Be16s(head, 36)) + ' ' +
        em(Be16s(head, 38)) + ' ' + em(Be16s(head, 40)) + ' ' + em(Be16s(head, 42)) +
        "] /ItalicAngle 0 /Ascent " + Num(font.raw.ascent()) + " /Descent " +
        Num(-font.raw.descent()) + " /CapHeight " + Num(font.raw.capHeight()) +
        " /StemV 80 /FontFile2 " + std::to_string(file) + " 0 R >>\nendobj\n");

  if (font.simple_used) {
    // The ASCII font: characters as codes, widths from the table.
    font.simple_id = BeginObject();
    std::string widths;
    for (size_t i = 0; i < kAsciiCount; ++i) widths += Num(font.ascii_advance[i]) + ' ';
    Write("<< /Type /Font /Subtype /TrueType /BaseFont /" + base + " /FirstChar " +
          std::to_string(kFirstAscii) + " /LastChar " + std::to_string(kLastAscii) + " /Widths [" +
          widths + "] /Encoding /WinAnsiEncoding /FontDescriptor " + std::to_string(descriptor) +
          " 0 R >>\nendobj\n");
  }
  if (!font.glyph_used) return;

  // The font of glyph codes, with the map back to the text.
  std::string w;
  for (const auto& [glyph, advance] : font.widths)
    w += std::to_string(glyph) + " [" + Num(advance) + "] ";
  const int cid = BeginObject();
  Write("<< /Type /Font /Subtype /CIDFontType2 /BaseFont /" + base +
        " /CIDSystemInfo << /Registry (Adobe) /Ordering (Identity) /Supplement 0 >> "
        "/FontDescriptor " +
        std::to_string(descriptor) + " 0 R /CIDToGIDMap /Identity /W [" + w + "] >>\nendobj\n");
  std::string cmap =
      "/CIDInit /ProcSet findresource begin 12 dict begin begincmap /CIDSystemInfo << /Registry "
      "(Adobe) /Ordering (UCS) /Supplement 0 >> def /CMapName /Adobe-Identity-UCS def /CMapType 2 "
      "def 1 begincodespacerange <0000> <FFFF> endcodespacerange\n";
  std::vector<std::pair<uint32_t, QString>> entries(font.unicode.begin(), font.unicode.end());
  for (size_t at = 0; at < entries.size(); at += 100) {
    const size_t n = std::min<size_t>(100, entries.size() - at);
    cmap += std::to_string(n) + " beginbfchar\n";
    for (size_t i = at; i < at + n; ++i) {
      cmap += '<' + Hex4(entries[i].first) + "> <";
      for (const QChar c : entries[i].second) cmap += Hex4(c.unicode());
      cmap += ">\n";
    }
    cmap += "endbfchar\n";
  }
  cmap += "endcmap CMapName currentdict /CMap defineresource pop end end\n";
  const int to_unicode = WriteStream("", cmap, false);
  font.glyph_id = BeginObject();
  Write("<< /Type /Font /Subtype /Type0 /BaseFont /" + base +
        " /Encoding /Identity-H /DescendantFonts [" + std::to_string(cid) + " 0 R] /ToUnicode " +
        std::to_string(to_unicode) + " 0 R >>\nendobj\n");
}

// The cross-reference table: the reserved objects' offsets, then the others' in their order,
// read back from the spill file piece by piece where it holds them.
void PdfDocument::WriteOffsets() {
  Write("xref\n0 " + std::to_string(objects_ + 1) + "\n0000000000 65535 f \n");
  auto entries = [this](const std::vector<uint64_t>& offsets) {
    char text[32];
    for (const uint64_t at : offsets) {
      std::snprintf(text, sizeof text, "%010llu 00000 n \n", static_cast<unsigned long long>(at));
      Write(text);
    }
  };
  entries(std::vector<uint64_t>(reserved_offsets_.begin(), reserved_offsets_.end()));
  if (spilled_ > 0) SpillOffsets();  // all of them in the file, the memory free to read them
  for (uint64_t done = 0; done < spilled_ && spill_fd_ >= 0;) {
    const size_t n = static_cast<size_t>(std::min<uint64_t>(spilled_ - done, kOffsetsHeld));
    offsets_.resize(n);
    const size_t bytes = n * sizeof(uint64_t);
    for (size_t got = 0; got < bytes;) {
      const ssize_t r = pread(spill_fd_, reinterpret_cast<char*>(offsets_.data()) + got,
                              bytes - got, static_cast<off_t>(done * sizeof(uint64_t) + got));
      if (r < 0 && errno == EINTR) continue;
      if (r <= 0) {
        if (!write_error_) write_error_ = r < 0 ? errno : EIO;
        return;
      }
      got += static_cast<size_t>(r);
    }
    entries(offsets_);
    done += n;
  }
  if (spilled_ == 0) entries(offsets_);
}

std::string PdfDocument::Finish() {
  EndPage();
  WriteBatch();
  for (const auto& font : fonts_)
    if (font->simple_used || font->glyph_used) WriteFont(*font);
  BeginReserved(kResources);
  std::string fonts;
  for (const auto& font : fonts_) {
    if (font->simple_used)
      fonts += " /" + font->simple_name + ' ' + std::to_string(font->simple_id) + " 0 R";
    if (font->glyph_used)
      fonts += " /" + font->glyph_name + ' ' + std::to_string(font->glyph_id) + " 0 R";
  }
  Write("<< /Font <<" + fonts + " >> >>\nendobj\n");
  BeginReserved(kPageTree);
  Write("<< /Type /Pages /Kids [");
  std::string kids;
  for (int index = 0; index < pages_; ++index) {
    kids += std::to_string(PageObject(index)) + " 0 R ";
    if (kids.size() >= kFlushBytes / 4) {
      Write(kids);
      kids.clear();
    }
  }
  Write(kids + "] /Count " + std::to_string(pages_) + " >>\nendobj\n");
  BeginReserved(kCatalog);
  Write("<< /Type /Catalog /Pages " + std::to_string(kPageTree) + " 0 R >>\nendobj\n");
  BeginReserved(kInfo);
  Write("<< /Title " + TextString(title_) + " /Creator " + TextString(creator_) + " /Producer " +
        TextString(creator_) + " >>\nendobj\n");
  const uint64_t xref = offset_;
  WriteOffsets();
  Write("trailer\n<< /Size " + std::to_string(objects_ + 1) + " /Root " + std::to_string(kCatalog) +
        " 0 R /Info " + std::to_string(kInfo) + " 0 R >>\nstartxref\n" + std::to_string(xref) +
        "\n%%EOF\n");
  Flush();
  return write_error_ ? ErrnoText(write_error_) : std::string();
}

}  // namespace platform
