#include "platform/pdf_document.h"

#include "platform/posix_files.h"
#include "platform/system_error.h"

#include <unistd.h>
#include <zlib.h>

#include <QGlyphRun>
#include <QPainterPath>
#include <QTextLayout>
#include <algorithm>
#include <array>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <thread>

namespace platform {
namespace {

// Fonts are measured at this pixel size: their advances are then in PDF text space units.
constexpr int kUnits = 1000;
constexpr char16_t kFirstAscii = 0x20, kLastAscii = 0x7E;
constexpr size_t kAsciiCount = kLastAscii - kFirstAscii + 1;
constexpr size_t kPagesPerBatch = 64;
constexpr size_t kFlushBytes = 1 << 20;

// A number as PDF writes it: up to three decimals, no exponent, no trailing zeros.
std::string Num(double value) {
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

// A text string of the document's information: UTF-16BE with its mark, in hex.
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

std::string Deflate(std::string_view data) {
  uLongf size = compressBound(static_cast<uLong>(data.size()));
  std::string out(size, '\0');
  if (compress2(reinterpret_cast<Bytef*>(out.data()), &size,
                reinterpret_cast<const Bytef*>(data.data()), static_cast<uLong>(data.size()),
                Z_DEFAULT_COMPRESSION) != Z_OK)
    return {};
  out.resize(size);
  return out;
}

uint32_t Be32(const QByteArray& data, int at) {
  if (at + 4 > data.size()) return 0;
  const auto* p = reinterpret_cast<const unsigned char*>(data.constData() + at);
  return (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | p[3];
}

int16_t Be16s(const QByteArray& data, int at) {
  if (at + 2 > data.size()) return 0;
  const auto* p = reinterpret_cast<const unsigned char*>(data.constData() + at);
  return static_cast<int16_t>((p[0] << 8) | p[1]);
}

void PutBe32(std::string& out, uint32_t v) {
  for (int shift = 24; shift >= 0; shift -= 8) out += static_cast<char>((v >> shift) & 0xFF);
}
void PutBe16(std::string& out, uint16_t v) {
  out += static_cast<char>(v >> 8);
  out += static_cast<char>(v & 0xFF);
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

}  // namespace

struct PdfDocument::Font {
  QRawFont raw;      // at kUnits pixels, so that advances are in text space units
  int simple_id = 0;  // the ASCII font: codes as characters, the standard encoding
  int glyph_id = 0;   // the font of glyph codes, for everything else
  std::string simple_name, glyph_name;
  bool embeddable = false;  // TrueType outlines: embedded; else drawn as outlines
  std::array<uint32_t, kAsciiCount> ascii_glyph{};
  std::array<double, kAsciiCount> ascii_advance{};
  bool ascii_complete = false;  // every printable ASCII character has a glyph
  bool simple_used = false;
  std::map<uint32_t, double> widths;    // glyph codes used, their advances
  std::map<uint32_t, QString> unicode;  // what each stands for
};

PdfDocument::PdfDocument(int fd, const QString& title, const QString& creator)
    : fd_(fd), title_(title), creator_(creator) {
  Write("%PDF-1.4\n%\xE2\xE3\xCF\xD3\n");
  catalog_id_ = NewObject();
  pages_id_ = NewObject();
  info_id_ = NewObject();
}

PdfDocument::~PdfDocument() = default;

int PdfDocument::NewObject() {
  offsets_.push_back(0);
  return static_cast<int>(offsets_.size());
}

void PdfDocument::BeginObject(int id) {
  offsets_[static_cast<size_t>(id - 1)] = offset_;
  Write(std::to_string(id) + " 0 obj\n");
}

void PdfDocument::Write(std::string_view bytes) {
  buffer_.append(bytes);
  offset_ += bytes.size();
  if (buffer_.size() >= kFlushBytes) Flush();
}

void PdfDocument::Flush() {
  if (!write_error_ && !WriteAll(fd_, buffer_)) write_error_ = errno ? errno : EIO;
  buffer_.clear();
}

void PdfDocument::WriteStream(int id, std::string_view extra, std::string_view data,
                              bool compressed) {
  BeginObject(id);
  Write("<< /Length " + std::to_string(data.size()) + (compressed ? " /Filter /FlateDecode" : "") +
        std::string(extra) + " >>\nstream\n");
  Write(data);
  Write("\nendstream\nendobj\n");
}

PdfDocument::Font& PdfDocument::FontFor(const QRawFont& raw) {
  const QString key = raw.familyName() + '|' + raw.styleName() + '|' +
                      QString::number(raw.weight()) + '|' + QString::number(raw.style());
  if (const auto found = fonts_by_key_.find(key); found != fonts_by_key_.end()) return *found->second;
  auto font = std::make_unique<Font>();
  font->raw = raw;
  font->raw.setPixelSize(kUnits);
  font->embeddable = !raw.fontTable("glyf").isEmpty() && !raw.fontTable("loca").isEmpty() &&
                     !raw.fontTable("head").isEmpty();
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
                         glyphs.size() == static_cast<qsizetype>(kAsciiCount);
  for (size_t i = 0; i < kAsciiCount && i < static_cast<size_t>(glyphs.size()); ++i) {
    font->ascii_glyph[i] = glyphs[static_cast<qsizetype>(i)];
    font->ascii_advance[i] = advances[static_cast<qsizetype>(i)].x();
    if (glyphs[static_cast<qsizetype>(i)] == 0) font->ascii_complete = false;
  }
  const size_t index = fonts_.size() + 1;
  font->simple_name = "A" + std::to_string(index);
  font->glyph_name = "G" + std::to_string(index);
  font->simple_id = NewObject();
  font->glyph_id = NewObject();
  Font& made = *font;
  fonts_by_key_[key] = font.get();
  fonts_.push_back(std::move(font));
  return made;
}

void PdfDocument::UseFont(const Font& font) {
  if (std::find(page_->fonts.begin(), page_->fonts.end(), &font) == page_->fonts.end())
    page_->fonts.push_back(&font);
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
    primary = &FontFor(QRawFont::fromFont(measured));
    primary_[key] = primary;
  }
  const bool plain_ascii = primary->ascii_complete &&
                           std::all_of(text.begin(), text.end(), [](QChar c) {
                             return c.unicode() >= kFirstAscii && c.unicode() <= kLastAscii;
                           });
  if (!plain_ascii) {
    DrawShaped(qfont, size, x, baseline, text);
    return;
  }
  primary->simple_used = true;
  UseFont(*primary);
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

void PdfDocument::DrawShaped(const QFont& qfont, double size, double x, double baseline,
                             const QString& text) {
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
  const double line_ascent = line.ascent();
  std::string& out = page_->content;
  for (const QGlyphRun& run : layout.glyphRuns()) {
    Font& font = FontFor(run.rawFont());
    const QList<quint32> glyphs = run.glyphIndexes();
    const QList<QPointF> positions = run.positions();
    // What each glyph stands for, as far as one character maps to one glyph.
    for (const QChar c : text) {
      const QList<quint32> own = font.raw.glyphIndexesForString(QString(c));
      if (!own.isEmpty() && own[0] != 0 && !font.unicode.count(own[0])) font.unicode[own[0]] = QString(c);
    }
    const QList<QPointF> advances =
        font.raw.advancesForGlyphIndexes(glyphs, QRawFont::UseDesignMetrics);
    for (qsizetype i = 0; i < glyphs.size(); ++i) {
      const double gx = x + positions[i].x() * scale;
      const double gy = page_height_ - (baseline + (positions[i].y() - line_ascent) * scale);
      if (!font.embeddable) {
        // A font that cannot be embedded: the glyph's outline, filled.
        const QPainterPath path = font.raw.pathForGlyph(glyphs[i]);
        for (int e = 0; e < path.elementCount(); ++e) {
          const QPainterPath::Element el = path.elementAt(e);
          const std::string p = Num(gx + el.x * scale) + ' ' + Num(gy - el.y * scale);
          if (el.type == QPainterPath::MoveToElement) {
            out += p + " m\n";
          } else if (el.type == QPainterPath::LineToElement) {
            out += p + " l\n";
          } else if (el.type == QPainterPath::CurveToElement && e + 2 < path.elementCount()) {
            const QPainterPath::Element b = path.elementAt(e + 1), c = path.elementAt(e + 2);
            out += p + ' ' + Num(gx + b.x * scale) + ' ' + Num(gy - b.y * scale) + ' ' +
                   Num(gx + c.x * scale) + ' ' + Num(gy - c.y * scale) + " c\n";
            e += 2;
          }
        }
        if (path.elementCount() > 0) out += "f\n";
        continue;
      }
      UseFont(font);
      // The advance shaping gave it (none for a combining mark), so that the glyph's box is where
      // Qt's would be.
      font.widths[glyphs[i]] =
          i + 1 < glyphs.size() ? positions[i + 1].x() - positions[i].x() : advances[i].x();
      out += "BT /" + font.glyph_name + ' ' + Num(size) + " Tf " + Num(gx) + ' ' + Num(gy) +
             " Td <" + Hex4(glyphs[i]) + "> Tj ET\n";
    }
  }
}

void PdfDocument::EndPage() {
  if (!page_) return;
  Page& page = batch_.emplace_back(std::move(*page_));
  page_.reset();
  page.id = NewObject();
  page.content_id = NewObject();
  kids_.push_back(page.id);
  ++pages_;
  page.box = "/MediaBox [0 0 " + Num(page_width_) + ' ' + Num(page_height_) + "]";
  if (batch_.size() >= kPagesPerBatch) WriteBatch();
}

void PdfDocument::WriteBatch() {
  if (batch_.empty()) return;
  const size_t workers =
      std::min<size_t>(batch_.size(), std::max(1u, std::thread::hardware_concurrency()));
  std::vector<std::thread> threads;
  for (size_t w = 0; w < workers; ++w)
    threads.emplace_back([this, w, workers] {
      for (size_t i = w; i < batch_.size(); i += workers)
        batch_[i].content = Deflate(batch_[i].content);
    });
  for (std::thread& t : threads) t.join();
  // A page that could not be compressed fails the whole document: none goes out half written.
  for (const Page& page : batch_)
    if (page.content.empty() && !write_error_) write_error_ = ENOMEM;
  for (size_t i = 0; i < batch_.size(); ++i) {
    const Page& page = batch_[i];
    WriteStream(page.content_id, "", page.content, true);
    BeginObject(page.id);
    std::string fonts;
    for (const Font* font : page.fonts) {
      if (font->simple_used) fonts += " /" + font->simple_name + ' ' + std::to_string(font->simple_id) + " 0 R";
      fonts += " /" + font->glyph_name + ' ' + std::to_string(font->glyph_id) + " 0 R";
    }
    Write("<< /Type /Page /Parent " + std::to_string(pages_id_) + " 0 R " + page.box +
          " /Resources << /Font <<" + fonts + " >> >> /Contents " +
          std::to_string(page.content_id) + " 0 R >>\nendobj\n");
  }
  batch_.clear();
}

void PdfDocument::WriteFont(const Font& font) {
  const QByteArray head = font.raw.fontTable("head");
  const double units_per_em = font.raw.unitsPerEm() > 0 ? font.raw.unitsPerEm() : 1000;
  auto em = [&](double v) { return Num(v * 1000 / units_per_em); };
  const std::string base = PdfName(font.raw.familyName() + '-' + font.raw.styleName());
  const QByteArray post = font.raw.fontTable("post");
  const bool fixed = post.size() >= 16 && Be32(post, 12) != 0;
  const int descriptor = NewObject();
  const int file = NewObject();
  const std::string sfnt = SfntOf(font.raw);
  WriteStream(file, " /Length1 " + std::to_string(sfnt.size()), Deflate(sfnt), true);
  BeginObject(descriptor);
  Write("<< /Type /FontDescriptor /FontName /" + base + " /Flags " + std::to_string(fixed ? 33 : 32) +
        " /FontBBox [" + em(Be16s(head, 36)) + ' ' + em(Be16s(head, 38)) + ' ' + em(Be16s(head, 40)) +
        ' ' + em(Be16s(head, 42)) + "] /ItalicAngle 0 /Ascent " + Num(font.raw.ascent()) +
        " /Descent " + Num(-font.raw.descent()) + " /CapHeight " + Num(font.raw.capHeight()) +
        " /StemV 80 /FontFile2 " + std::to_string(file) + " 0 R >>\nendobj\n");

  // The ASCII font: characters as codes, widths from the table.
  BeginObject(font.simple_id);
  std::string widths;
  for (size_t i = 0; i < kAsciiCount; ++i) widths += Num(font.ascii_advance[i]) + ' ';
  Write("<< /Type /Font /Subtype /TrueType /BaseFont /" + base + " /FirstChar " +
        std::to_string(kFirstAscii) + " /LastChar " + std::to_string(kLastAscii) + " /Widths [" +
        widths + "] /Encoding /WinAnsiEncoding /FontDescriptor " + std::to_string(descriptor) +
        " 0 R >>\nendobj\n");

  // The font of glyph codes, with the map back to the text.
  const int cid = NewObject();
  const int to_unicode = NewObject();
  BeginObject(font.glyph_id);
  Write("<< /Type /Font /Subtype /Type0 /BaseFont /" + base +
        " /Encoding /Identity-H /DescendantFonts [" + std::to_string(cid) + " 0 R] /ToUnicode " +
        std::to_string(to_unicode) + " 0 R >>\nendobj\n");
  std::string w;
  for (const auto& [glyph, advance] : font.widths) w += std::to_string(glyph) + " [" + Num(advance) + "] ";
  BeginObject(cid);
  Write("<< /Type /Font /Subtype /CIDFontType2 /BaseFont /" + base +
        " /CIDSystemInfo << /Registry (Adobe) /Ordering (Identity) /Supplement 0 >> /FontDescriptor " +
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
  WriteStream(to_unicode, "", cmap, false);
}

std::string PdfDocument::Finish() {
  EndPage();
  WriteBatch();
  for (const auto& font : fonts_) WriteFont(*font);
  BeginObject(pages_id_);
  std::string kids;
  for (const int id : kids_) kids += std::to_string(id) + " 0 R ";
  Write("<< /Type /Pages /Kids [" + kids + "] /Count " + std::to_string(kids_.size()) +
        " >>\nendobj\n");
  BeginObject(catalog_id_);
  Write("<< /Type /Catalog /Pages " + std::to_string(pages_id_) + " 0 R >>\nendobj\n");
  BeginObject(info_id_);
  Write("<< /Title " + TextString(title_) + " /Creator " + TextString(creator_) +
        " /Producer " + TextString(creator_) + " >>\nendobj\n");
  const uint64_t xref = offset_;
  std::string table = "xref\n0 " + std::to_string(offsets_.size() + 1) + "\n0000000000 65535 f \n";
  for (const uint64_t at : offsets_) {
    char entry[24];
    std::snprintf(entry, sizeof entry, "%010llu 00000 n \n", static_cast<unsigned long long>(at));
    table += entry;
  }
  Write(table);
  Write("trailer\n<< /Size " + std::to_string(offsets_.size() + 1) + " /Root " +
        std::to_string(catalog_id_) + " 0 R /Info " + std::to_string(info_id_) +
        " 0 R >>\nstartxref\n" + std::to_string(xref) + "\n%%EOF\n");
  Flush();
  return write_error_ ? ErrnoText(write_error_) : std::string();
}

}  // namespace platform
