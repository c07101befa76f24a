#include "platform/pdf_document.h"

#include "platform/application_info.h"
#include "platform/ascii_advances.h"
#include "platform/font_embedding.h"
#include "platform/font_tables.h"
#include "platform/posix_files.h"
#include "platform/shaped_text.h"
#include "platform/system_error.h"
#include "platform/text_decode.h"
#include "platform/thread_count.h"

#include <fcntl.h>
#include <sched.h>
#include <stdlib.h>
#include <unistd.h>
#include <zlib.h>

#include <QDateTime>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QTimeZone>
#include <algorithm>
#include <atomic>
#include <cerrno>
#include <charconv>
#include <climits>
#include <cmath>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <deque>
#include <mutex>
#include <optional>
#include <set>
#include <span>
#include <thread>

namespace platform {
namespace {

// Fonts are measured at this pixel size: their advances are then in PDF text space units.
constexpr int kUnits = 1000;
constexpr char16_t kFirstAscii = AsciiAdvances::kFirst;
constexpr size_t kAsciiCount = AsciiAdvances::kCount;
constexpr size_t kPagesPerBatch = 64;
// A batch goes out sooner when its pages hold this much: pages of shaped scripts keep their
// shapes until compressed (some 120 KB a page of mixed scripts, against 10 KB of ASCII), and
// three batches of them are held at once.
constexpr size_t kBatchBytes = size_t{4} << 20;
// Batches compressed while the next one is drawn, beside the one being written.
constexpr size_t kFlightsHeld = 2;
// Pages' lists kept empty for the pages to come: a batch's.
constexpr size_t kSparePages = kPagesPerBatch;
constexpr size_t kFlushBytes = 1 << 20;
// Offsets of this many objects are held before they go to the spill file.
constexpr size_t kOffsetsHeld = 8192;
// The objects made before any page, written at the end: their numbers are fixed, so that the
// pages can refer to them, and every later object is numbered in the order it is written.
constexpr int kCatalog = 1, kPageTree = 2, kInfo = 3, kResources = 4, kReserved = 4;
// Colour glyphs are pictures at the printer's resolution, or at their font's own where it is
// smaller (enlarged they would gain no detail, only bytes).
constexpr double kImageDpi = 1200;
constexpr int kMostImagePixels = 512;
// The words a thread that shapes pages ahead keeps for each font, bytes.
constexpr size_t kPreparerWordBytes = GridShaper::kMostKept / 8;

// The page object of the page `index` (from 0): each page is its content stream and then its
// page object, and nothing else is written between the pages.
int PageObject(int index) {
  return kReserved + 2 * index + 2;
}

// A number as PDF writes it: up to three decimals, no exponent, no trailing zeros. A number
// beyond any page (or none at all) is held to what a reader takes.
// Written at `text`, which has room for 24 characters; where it ends.
char* NumChars(char* text, double value) {
  constexpr double kMost = 1e9;
  if (!std::isfinite(value)) value = 0;
  value = std::clamp(value, -kMost, kMost);
  long long thousandths = std::llround(value * 1000);
  char* at = text;
  if (thousandths < 0) {
    thousandths = -thousandths;
    *at++ = '-';
  }
  at = std::to_chars(at, text + 24, thousandths / 1000).ptr;
  if (long long rest = thousandths % 1000) {
    *at++ = '.';
    char digits[3] = {static_cast<char>('0' + rest / 100), static_cast<char>('0' + rest / 10 % 10),
                      static_cast<char>('0' + rest % 10)};
    int n = 3;
    while (digits[n - 1] == '0') --n;
    at = std::copy(digits, digits + n, at);
  } else if (at - text == 2 && text[0] == '-' && text[1] == '0') {
    at = text;  // -0
    *at++ = '0';
  }
  return at;
}

void AppendNum(std::string& out, double value) {
  char text[24];
  out.append(text, static_cast<size_t>(NumChars(text, value) - text));
}

void AppendInt(std::string& out, long long value) {
  char text[24];
  out.append(text, static_cast<size_t>(std::to_chars(text, text + sizeof text, value).ptr - text));
}

std::string Num(double value) {
  std::string out;
  AppendNum(out, value);
  return out;
}

char* Hex4Chars(char* text, uint32_t value) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  text[0] = kDigits[(value >> 12) & 0xF];
  text[1] = kDigits[(value >> 8) & 0xF];
  text[2] = kDigits[(value >> 4) & 0xF];
  text[3] = kDigits[value & 0xF];
  return text + 4;
}

void AppendHex4(std::string& out, uint32_t value) {
  char text[4];
  out.append(text, static_cast<size_t>(Hex4Chars(text, value) - text));
}

std::string Hex4(uint32_t value) {
  std::string out;
  AppendHex4(out, value);
  return out;
}

// A text string: UTF-16BE with its mark, in hex.
std::string TextString(const QString& text) {
  std::string out = "<FEFF";
  for (const QChar c : text) AppendHex4(out, c.unicode());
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

// A PDF date: D:YYYYMMDDHHmmSS and the offset from UTC.
std::string PdfDate(const QDateTime& when) {
  const int offset = when.offsetFromUtc() / 60;
  char zone[16];
  if (offset == 0) {
    std::snprintf(zone, sizeof zone, "Z");
  } else {
    std::snprintf(zone, sizeof zone, "%c%02d'%02d'", offset < 0 ? '-' : '+', std::abs(offset) / 60,
                  std::abs(offset) % 60);
  }
  return "(D:" + when.toString("yyyyMMddHHmmss").toStdString() + zone + ")";
}

// A character that draws no glyph of its own where a font shapes it: joiners, direction marks,
// variation selectors.
bool Ignorable(char32_t c) {
  return QChar::category(c) == QChar::Other_Format || (c >= 0xFE00 && c <= 0xFE0F) ||
         (c >= 0xE0100 && c <= 0xE01EF);
}

// Rows of 8-bit samples for PNG's predictors (Flate's /Predictor 15): each row after its filter
// byte, here Paeth's, which leaves little but zeros of a picture's flat areas.
std::string PaethRows(const std::vector<uint8_t>& samples, int width, int channels, int height) {
  const size_t row = static_cast<size_t>(width) * channels;
  std::string out;
  out.reserve((row + 1) * static_cast<size_t>(height));
  for (int y = 0; y < height; ++y) {
    out += '\x04';
    const uint8_t* line = samples.data() + row * static_cast<size_t>(y);
    const uint8_t* above = y > 0 ? line - row : nullptr;
    for (size_t i = 0; i < row; ++i) {
      const size_t back = static_cast<size_t>(channels);
      const int a = i >= back ? line[i - back] : 0;
      const int b = above ? above[i] : 0;
      const int c = above && i >= back ? above[i - back] : 0;
      const int p = a + b - c, pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
      const int predicted = pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
      out += static_cast<char>((line[i] - predicted) & 0xFF);
    }
  }
  return out;
}

// Six capital letters that tell one subset of a font from another, from what it holds.
std::string SubsetTag(const std::set<uint32_t>& glyphs, size_t face) {
  uint64_t hash = 1469598103934665603ull ^ face;
  for (const uint32_t glyph : glyphs) hash = (hash ^ glyph) * 1099511628211ull;
  std::string tag;
  for (int i = 0; i < 6; ++i, hash /= 26) tag += static_cast<char>('A' + hash % 26);
  return tag;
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

// What names a face among the document's fonts, whichever of its sizes Qt hands.
QString FaceKey(const QRawFont& raw) {
  return raw.familyName() + '|' + raw.styleName() + '|' + QString::number(raw.weight()) + '|' +
         QString::number(raw.style());
}

// The advances of printable ASCII in a font at kUnits pixels, the blank's first.
QList<QPointF> AsciiGlyphAdvances(const QRawFont& raw, QList<quint32>* glyphs = nullptr) {
  const QList<quint32> own = raw.glyphIndexesForString(AsciiAdvances::Characters());
  if (glyphs) *glyphs = own;
  return raw.advancesForGlyphIndexes(own, QRawFont::UseDesignMetrics);
}

// A font as the document measures and shapes it: at kUnits pixels, unhinted, so that its
// advances are in text space units.
QFont MeasuredFont(const QFont& font) {
  QFont measured = font;
  measured.setPixelSize(kUnits);
  measured.setHintingPreference(QFont::PreferNoHinting);
  return measured;
}

// A shaped run's text object begun, its origin at (x, y).
void BeginText(std::string& out, double x, double y) {
  out += "BT ";
  AppendNum(out, x);
  out += ' ';
  AppendNum(out, y);
  out += " Td\n";
}

// Memory about to be read, asked for ahead, a cache line at a time.
void PrefetchBytes(const void* data, size_t bytes) {
  constexpr size_t kLine = 64;
  const auto* at = static_cast<const char*>(data);
  for (size_t i = 0; i < bytes; i += kLine) __builtin_prefetch(at + i);
}

// Qt's glyph numbers from this one on are a font's missing glyph.
uint32_t GlyphCountOf(const QRawFont& raw) {
  const QByteArray maxp = raw.fontTable("maxp");
  return maxp.size() >= 6 ? Be16(maxp, 4) : 0x10000;
}

// A face at kUnits pixels, where it has sizes (Qt's box has none).
QRawFont AtUnits(const QRawFont& raw) {
  QRawFont sized = raw;
  sized.setPixelSize(kUnits);
  return IsRealFont(sized) ? sized : raw;
}

}  // namespace

// zlib's compression, one stream for many pieces: its state is made once for the document, not
// for each page. Its best level: a page of text costs it little more time (the pages of a batch
// are compressed on every core), and the file less room.
class PdfDocument::Deflater {
 public:
  Deflater() { ok_ = deflateInit(&stream_, Z_BEST_COMPRESSION) == Z_OK; }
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

// A batch of pages whose contents are being compressed.
struct PdfDocument::Flight {
  std::vector<Page> pages;
  size_t taken = 0, done = 0;  // pages, under the compressors' lock
  size_t held = 0;             // bytes, as it was handed over (its pages are the compressors')
};

// Threads that compress the pages' contents for the whole document, each with a zlib stream of
// its own: made as pages wait for them, up to `count`, they take the pages of each batch as it
// comes, while the document goes on with the next. A short document starts only the few it
// needs.
class PdfDocument::Compressors {
 public:
  explicit Compressors(size_t count) : count_(std::max<size_t>(count, 1)) {
    threads_.reserve(count_);
  }
  ~Compressors() {
    {
      const std::lock_guard<std::mutex> lock(mutex_);
      stop_ = true;
    }
    work_.notify_all();
    for (std::thread& thread : threads_) thread.join();
  }
  Compressors(const Compressors&) = delete;
  Compressors& operator=(const Compressors&) = delete;

  void Add(Flight& flight) {
    bool wake = false;
    {
      const std::lock_guard<std::mutex> lock(mutex_);
      queue_.push_back(&flight);
      waiting_ += flight.pages.size();
      // One thread woken here; each that takes a page wakes the next while pages wait, so the
      // document's own thread pays for one wakeup a batch, not one a core.
      wake = idle_ > 0;
      while (threads_.size() < count_ && free_ < waiting_) {
        ++free_;
        threads_.emplace_back([this] { Work(); });
      }
    }
    if (wake) work_.notify_one();
  }
  void Wait(const Flight& flight) {
    std::unique_lock<std::mutex> lock(mutex_);
    done_.wait(lock, [&flight] { return flight.done == flight.pages.size(); });
  }
  // A batch written: freed by a compressor, whose memory its contents are in, and not by the
  // document's thread, which every page waits for.
  void Discard(std::unique_ptr<Flight> flight) {
    const std::lock_guard<std::mutex> lock(mutex_);
    spent_.push_back(std::move(flight));
  }

 private:
  void Work() {
    Deflater deflate;
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
      if (!spent_.empty()) {
        std::vector<std::unique_ptr<Flight>> spent;
        spent.swap(spent_);
        lock.unlock();
        spent.clear();
        lock.lock();
        continue;
      }
      if (queue_.empty()) {
        if (stop_) return;
        ++idle_;
        work_.wait(lock, [this] { return stop_ || !queue_.empty(); });
        --idle_;
        continue;
      }
      Flight& flight = *queue_.front();
      Page& page = flight.pages[flight.taken++];
      if (flight.taken == flight.pages.size()) queue_.pop_front();
      --waiting_;
      --free_;
      const bool more = waiting_ > 0 && idle_ > 0;
      lock.unlock();
      if (more) work_.notify_one();
      DrawPieces(page);
      page.content = deflate(page.content);
      lock.lock();
      ++free_;
      if (++flight.done == flight.pages.size()) done_.notify_all();
    }
  }

  const size_t count_;
  std::mutex mutex_;
  std::condition_variable work_, done_;
  std::deque<Flight*> queue_;  // with pages still to take
  std::vector<std::unique_ptr<Flight>> spent_;
  size_t waiting_ = 0;         // pages not yet taken
  size_t idle_ = 0;            // threads asleep for want of pages
  size_t free_ = 0;            // threads holding no page: asleep, about to be, or just made
  bool stop_ = false;
  std::vector<std::thread> threads_;
};

// One face and style: one font of the document.
struct PdfDocument::Face {
  enum class Kind { TrueType, Cff, Colour, Outlines };
  QRawFont raw;     // at kUnits pixels: Qt's glyph numbers are this font's
  QRawFont source;  // the font embedded: `raw`, or its OpenType twin where Qt took a Type 1 font
  QString file;     // the twin's file; empty for `raw`
  std::unique_ptr<FontTables> tables;  // of `source`
  bool twin = false;                   // Qt's glyphs are mapped to the twin's by their characters
  Kind kind = Kind::Outlines;
  bool whole = false;           // embedded whole: its embedding bits forbid a subset
  std::optional<CffKeys> keys;  // of a CID-keyed CFF font: its glyphs' codes are their CIDs
  uint32_t glyph_count = 0;     // Qt's glyph numbers beyond are its missing glyph
  size_t number = 0;            // from 1, in the order of first use
  std::string name;             // in the resources
  int id = 0;                   // its font object
  struct Used {
    uint32_t glyph;  // of `source`
    double width;    // its advance, text space units
  };
  // The text's codes, by the font's encoding of our own: printable ASCII as its own bytes, in a
  // fixed-pitch font as much of the text as a file has (so a page's text compresses as the text
  // itself does), every other glyph as two bytes from 0x8000 on, given out as glyphs come.
  std::map<uint16_t, Used> codes;     // the CIDs used
  std::map<uint16_t, uint16_t> wide;  // the two-byte code of each CID shaped text uses
  uint32_t next_wide = 0x8000;
  std::map<uint16_t, QString> unicode;  // what each CID stands for
  // Whether `cid` stands for `text` or for nothing yet, and the same, noting `text` where it
  // stands for nothing yet.
  bool Agrees(uint16_t cid, QStringView text) const {
    const uint32_t known = meaning_of.empty() ? kNoMeaning : meaning_of[cid];
    if (known == kNoMeaning) return true;
    if (known != kLongerMeaning) return known == OneCharacter(text);
    return unicode.at(cid) == text;
  }
  bool Mean(uint16_t cid, QStringView text) {
    if (!Agrees(cid, text)) return false;
    if (meaning_of.empty()) meaning_of.assign(0x10000, kNoMeaning);
    if (meaning_of[cid] == kNoMeaning) {
      unicode.emplace(cid, text.toString());
      const uint32_t one = OneCharacter(text);
      meaning_of[cid] = one != kNoMeaning ? one : kLongerMeaning;
    }
    return true;
  }
  // `unicode` as the drawing asks for it, glyph by glyph: for each CID the one character it
  // stands for, or kLongerMeaning (it is in `unicode`), or kNoMeaning.
  static constexpr uint32_t kNoMeaning = 0xFFFFFFFF, kLongerMeaning = 0xFFFFFFFE;
  static uint32_t OneCharacter(QStringView text) {
    if (text.size() == 1 && !text[0].isSurrogate()) return text[0].unicode();
    if (text.size() == 2 && text[0].isHighSurrogate() && text[1].isLowSurrogate())
      return QChar::surrogateToUcs4(text[0], text[1]);
    return kNoMeaning;
  }
  std::vector<uint32_t> meaning_of;
  // Printable ASCII of a fixed-pitch font goes out without shaping: its codes, as literal-string
  // bytes, and which of them were drawn.
  bool ascii_ready = false;
  std::array<uint16_t, kAsciiCount> ascii_code{};
  std::array<uint32_t, kAsciiCount> ascii_glyph{};
  std::array<std::string, kAsciiCount> ascii_bytes;
  // Set by the compressors too, which draw ASCII lines on every core.
  std::array<std::atomic<bool>, kAsciiCount> ascii_used{};
  double ascii_width = 0;
  double space = 0;  // the advance of a blank: the grid's cell, text space units

  bool Embedded() const { return kind == Kind::TrueType || kind == Kind::Cff; }
  uint16_t CodeOf(uint32_t glyph) const {
    if (keys && glyph < keys->cid_of_glyph.size()) return keys->cid_of_glyph[glyph];
    return static_cast<uint16_t>(glyph);
  }
  // The CID of a glyph of `source`, noted as used, with a code of two bytes in the text where
  // there is room left for one.
  uint16_t Use(uint32_t glyph) {
    const uint16_t cid = CodeOf(glyph);
    if (!wide_of.empty() && wide_of[cid] != 0) return cid;  // used before, and coded
    if (wide_of.empty()) {
      wide_of.assign(0x10000, 0);
      width_of.assign(0x10000, -1);
    }
    if (width_of[cid] < 0) {
      const QList<QPointF> advances =
          source.advancesForGlyphIndexes(QList<quint32>{glyph}, QRawFont::UseDesignMetrics);
      const double width = advances.isEmpty() ? 0 : advances[0].x();
      codes.emplace(cid, Used{glyph, width});
      width_of[cid] = width;
    }
    if (wide_of[cid] == 0 && next_wide <= 0xFFFF) {
      wide.emplace(cid, static_cast<uint16_t>(next_wide));
      wide_of[cid] = static_cast<uint16_t>(next_wide++);
    }
    return cid;
  }
  bool Codable(uint16_t cid) const { return !wide_of.empty() && wide_of[cid] != 0; }
  double Width(uint16_t code) const {
    return width_of.empty() || width_of[code] < 0 ? 0 : width_of[code];
  }
  // `codes` and `wide` by CID, for the drawing, which asks for them glyph by glyph: made at the
  // first glyph used. No two-byte code is 0, and no width below 0.
  std::vector<uint16_t> wide_of;
  std::vector<double> width_of;
};

// A font of Qt's as the document draws it, resolved once: its face, the font it is shaped in, and
// the words shaped in it so far.
struct PdfDocument::FontUse {
  QFont font;               // as given
  QFont measured;           // at kUnits pixels, unhinted: advances in text space units
  Face* primary = nullptr;  // its own face; none where it has no font at all
  std::unique_ptr<GridShaper> shaper;
};

// A colour glyph drawn as its picture: an image of the document.
struct PdfDocument::Image {
  const Face* face = nullptr;
  uint32_t glyph = 0;
  std::string name;  // in the resources
  int pixels = 0;    // the largest pixel size it is drawn at
  int id = 0;
  QRectF box;  // the glyph's bounds at kUnits pixels, asked of its font once
};

// The glyphs of one text object: the font, the rise and the render mode set as they change,
// each glyph moved to its place by the adjustment of a TJ array.
class PdfDocument::TextWriter {
 public:
  TextWriter(std::string& out, double size) : out_(out), size_(size) {}
  ~TextWriter() { Flush(); }
  TextWriter(const TextWriter&) = delete;
  TextWriter& operator=(const TextWriter&) = delete;

  // A glyph with its origin at (x, y) from the run's origin, text space units of the font at
  // kUnits pixels (y down).
  void Show(const Face& face, uint16_t code, double x, double y, bool invisible = false) {
    if (&face != face_) {
      Close();
      Put("/");
      Put(face.name);
      Put(" ");
      PutNum(size_);
      Put(" Tf\n");
      face_ = &face;
    }
    // Most glyphs stand on the baseline: no division for them.
    const double rise = y == 0 ? 0.0 : -y * size_ / kUnits;
    if (std::abs(rise - rise_) > 0.0005) {
      Close();
      PutNum(rise);
      Put(" Ts\n");
      rise_ = rise;
    }
    if (invisible != invisible_) {
      Close();
      Put(invisible ? "3 Tr\n" : "0 Tr\n");
      invisible_ = invisible;
    }
    if (!open_) {
      Put("[");
      open_ = true;
    }
    // Written straight into the buffer: this is done for every glyph of every line that is not
    // plain ASCII.
    if (used_ + kGlyphBytes > sizeof buffer_) Flush();
    char* at = buffer_ + used_;
    const double adjustment = pen_ - x;
    if (std::abs(adjustment) >= 0.0005) at = NumChars(at, adjustment);
    *at++ = '<';
    at = Hex4Chars(at, face.wide_of[code]);
    *at++ = '>';
    used_ = static_cast<size_t>(at - buffer_);
    pen_ = x + face.Width(code);
  }
  void Mark(const QString& actual) {
    Close();
    Put("/Span << /ActualText " + TextString(actual) + " >> BDC\n");
  }
  void EndMark() {
    Close();
    Put("EMC\n");
  }
  // The text state back as every run expects it, all of it in the content.
  void End() {
    Close();
    if (std::abs(rise_) > 0.0005) Put("0 Ts\n");
    if (invisible_) Put("0 Tr\n");
    Flush();
  }

 private:
  // The most one glyph writes: an adjustment (NumChars' room) and its code.
  static constexpr size_t kGlyphBytes = 24 + 6;

  void Close() {
    if (open_) Put("] TJ\n");
    open_ = false;
  }
  void Put(std::string_view bytes) {
    if (used_ + bytes.size() > sizeof buffer_) Flush();
    if (bytes.size() > sizeof buffer_) {
      out_.append(bytes);
      return;
    }
    std::memcpy(buffer_ + used_, bytes.data(), bytes.size());
    used_ += bytes.size();
  }
  void PutNum(double value) {
    char text[24];
    Put(std::string_view(text, static_cast<size_t>(NumChars(text, value) - text)));
  }
  void Flush() {
    out_.append(buffer_, used_);
    used_ = 0;
  }

  std::string& out_;
  double size_;
  const Face* face_ = nullptr;
  double pen_ = 0, rise_ = 0;
  bool open_ = false, invisible_ = false;
  char buffer_[4096];  // what is not yet in `out_`
  size_t used_ = 0;
};

PdfDocument::PdfDocument(int fd, const QString& title, const QString& creator)
    : fd_(fd), title_(title), creator_(creator) {
  buffer_.reserve(kFlushBytes);
  offsets_.reserve(kOffsetsHeld);
  objects_ = kReserved;
  Write("%PDF-1.4\n%\xE2\xE3\xCF\xD3\n");
}

PdfDocument::~PdfDocument() {
  compressors_.reset();  // done with the batches in flight, if any
  if (spill_fd_ >= 0) close(spill_fd_);
}

// A new object, begun at once: its number is the next one.
int PdfDocument::BeginObject() {
  const int id = ++objects_;
  KeepOffset(offset_);
  std::string head;
  AppendInt(head, id);
  head += " 0 obj\n";
  Write(head);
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
  // The disk starts on what is written while the rest is made, so the sync the finished file
  // waits for has little left to do. Only a hint: where it cannot be given, nothing changes.
  if (!write_error_) sync_file_range(fd_, 0, 0, SYNC_FILE_RANGE_WRITE);
  buffer_.clear();
}

void PdfDocument::NoteHeld() {
  size_t held = buffer_.capacity() + offsets_.capacity() * sizeof(uint64_t) +
                batch_.capacity() * sizeof(Page) + batch_bytes_;
  for (const auto& flight : flights_) held += flight->held;
  for (const auto& spare : spare_pieces_) held += spare.capacity() * sizeof(Piece);
  for (const auto& spare : spare_lines_) held += spare.capacity() * sizeof(AsciiLine);
  if (page_) held += HeldBy(*page_);
  for (const auto& face : faces_)
    held += face->codes.size() * (sizeof(Face::Used) + 40) +
            face->wide_of.capacity() * sizeof(uint16_t) +
            face->width_of.capacity() * sizeof(double) +
            face->unicode.size() * (sizeof(QString) + 48) +
            face->meaning_of.capacity() * sizeof(uint32_t) +
            (face->keys ? face->keys->cid_of_glyph.capacity() * sizeof(uint16_t) : 0);
  held += images_.size() * (sizeof(Image) + 64);
  peak_held_ = std::max(peak_held_, held);
}

int PdfDocument::WriteStream(std::string_view extra, std::string_view data, bool compressed) {
  const int id = BeginObject();
  std::string head = "<< /Length ";
  AppendInt(head, static_cast<long long>(data.size()));
  if (compressed) head += " /Filter /FlateDecode";
  head += extra;
  head += " >>\nstream\n";
  Write(head);
  Write(data);
  Write("\nendstream\nendobj\n");
  return id;
}

PdfDocument::Face& PdfDocument::FaceFor(const QRawFont& raw) {
  // The few fonts a document is shaped in come back line after line: known by the font itself
  // before its names are asked for.
  for (const auto& [known, face] : faces_by_raw_)
    if (known == raw) return *face;
  const QString key = FaceKey(raw);
  if (const auto found = faces_by_key_.find(key); found != faces_by_key_.end()) {
    faces_by_raw_.emplace_back(raw, found->second);
    return *found->second;
  }
  auto face = std::make_unique<Face>();
  face->raw = AtUnits(raw);
  face->source = face->raw;
  // The tables are read from the face's file, so that a table only looked for is not read, and
  // of the largest (a CJK font's outlines, an emoji font's pictures) only what is used.
  face->tables = std::make_unique<FontTables>(raw);
  const bool colour =
      face->tables->Has("CBDT") || face->tables->Has("sbix") || face->tables->Has("COLR");
  std::optional<QRawFont> twin;
  if (!colour && !face->tables->Has("glyf") && !face->tables->Has("CFF ")) {
    // A font without tables of its own (Type 1): its OpenType twin, where there is one, is
    // embedded in its place.
    const QString file =
        SfntFileOf(raw.familyName(), raw.styleName(), raw.weight() >= QFont::DemiBold,
                   raw.style() != QFont::StyleNormal);
    if (!file.isEmpty()) {
      twin.emplace(file, kUnits, QFont::PreferNoHinting);
      auto of_twin = std::make_unique<FontTables>(*twin, file, 0);
      if (twin->isValid() && (of_twin->Has("glyf") || of_twin->Has("CFF "))) {
        face->source = *twin;
        face->file = file;
        face->twin = true;
        face->tables = std::move(of_twin);
      }
    }
  }
  const QRawFont& source = face->source;
  // The source's tables: the twin's, else those of the font itself (at any size the same).
  const FontTables& tables = *face->tables;
  if (colour) {
    face->kind = Face::Kind::Colour;
  } else if (tables.Has("glyf") && tables.Has("loca") && tables.Has("head")) {
    face->kind = Face::Kind::TrueType;
  } else if (tables.Has("CFF ")) {
    face->kind = Face::Kind::Cff;
  }
  if (face->Embedded()) {
    const Embedding allowed = EmbeddingOf(tables.Table("OS/2"));
    if (allowed == Embedding::Forbidden) face->kind = Face::Kind::Outlines;
    face->whole = allowed == Embedding::Whole;
  }
  if (face->kind == Face::Kind::Cff) face->keys = CidKeysOf(tables);
  face->glyph_count = GlyphCountOf(face->raw);
  face->number = faces_.size() + 1;
  face->name = "F" + std::to_string(face->number);

  // Printable ASCII, and the blank's advance that a grid of the font steps by.
  const QString ascii = AsciiAdvances::Characters();
  QList<quint32> own;
  const QList<QPointF> advances = AsciiGlyphAdvances(face->raw, &own);
  const bool measured = advances.size() == static_cast<qsizetype>(kAsciiCount);
  const AsciiAdvances widths = measured ? AsciiAdvances::Measure([&](size_t i) {
    return advances[static_cast<qsizetype>(i)].x();
  })
                                        : AsciiAdvances();
  if (!advances.isEmpty()) face->space = advances[0].x();
  if (face->Embedded()) {
    const QList<quint32> glyphs = face->twin ? source.glyphIndexesForString(ascii) : own;
    // Only a fixed-pitch font has no kerning: its ASCII text is placed by the advances alone, as
    // Qt places it.
    bool ready = glyphs.size() == static_cast<qsizetype>(kAsciiCount) && widths.Uniform(0.001);
    for (size_t i = 0; ready && i < kAsciiCount; ++i) {
      const auto at = static_cast<qsizetype>(i);
      ready = glyphs[at] != 0;
      face->ascii_glyph[i] = glyphs[at];
      face->ascii_code[i] = face->CodeOf(glyphs[at]);
      const char byte = static_cast<char>(kFirstAscii + i);
      face->ascii_bytes[i] = byte == '(' || byte == ')' || byte == '\\' ? std::string{'\\', byte}
                                                                        : std::string(1, byte);
      // ASCII stands for itself whatever else its glyphs are shared with.
      face->Mean(face->ascii_code[i], QString(QChar(static_cast<char16_t>(kFirstAscii + i))));
    }
    face->ascii_ready = ready;
    if (ready) {
      const QList<QPointF> widths =
          source.advancesForGlyphIndexes(QList<quint32>{glyphs[0]}, QRawFont::UseDesignMetrics);
      face->ascii_width = widths.isEmpty() ? 0 : widths[0].x();
    }
  }
  Face& made = *face;
  faces_by_key_[key] = face.get();
  faces_by_raw_.emplace_back(raw, face.get());
  faces_.push_back(std::move(face));
  return made;
}

PdfDocument::FontUse& PdfDocument::UseFont(const QFont& qfont) {
  // A copy of the same font compares equal at once.
  if (font_use_ && font_use_->font == qfont) return *font_use_;
  std::unique_ptr<FontUse>& use = font_uses_[qfont.key()];
  if (!use) {
    use = std::make_unique<FontUse>();
    use->font = qfont;
    use->measured = MeasuredFont(qfont);
    const QRawFont raw = QRawFont::fromFont(use->measured);
    use->primary = IsRealFont(raw) ? &FaceFor(raw) : nullptr;
    use->shaper = std::make_unique<GridShaper>(use->measured);
  }
  font_use_ = use.get();
  return *use;
}

void PdfDocument::BeginPage(double width, double height) {
  EndPage();
  page_ = std::make_unique<Page>();
  // The room of a page written before, made on this thread: no allocation for each page.
  if (!spare_pieces_.empty()) {
    page_->pieces = std::move(spare_pieces_.back());
    spare_pieces_.pop_back();
  }
  if (!spare_lines_.empty()) {
    page_->lines = std::move(spare_lines_.back());
    spare_lines_.pop_back();
  }
  page_width_ = width;
  page_height_ = height;
}

void PdfDocument::PutPage(const TextPage& page, const RunGrids& grids) {
  Put(page, grids, nullptr, nullptr);
}

void PdfDocument::TakePage(TextPage&& page, RunGrids&& grids,
                           std::shared_ptr<const PagePreparation> prepared) {
  Put(page, grids, &page.text, &prepared);
}

// A run of a page shaped ahead: its glyphs and clusters, and its fonts by their faces' keys
// (empty for Qt's box, which is no font).
struct PdfDocument::PreparedRun {
  QString text;
  std::vector<ShapedText::Glyph> glyphs;
  std::vector<ShapedText::Cluster> clusters;
  std::vector<QString> keys;
  // The glyph count of each font as its shaping found it, and whether every glyph is one of its
  // font's own (none a missing glyph): so it is for the document's faces of the same counts.
  std::vector<uint32_t> glyph_counts;
  bool own_glyphs = true;
};

// One thread's shaping of pages ahead: each font as the document uses it (at kUnits pixels,
// unhinted, its words shaped once), so that a run comes out as the document's own shaping gives
// it, glyph for glyph.
class PdfDocument::Preparer : public PagePreparer {
 public:
  explicit Preparer(double dpi) : dpi_(dpi) {}

  struct Shapes : PagePreparation {
    std::vector<std::optional<PreparedRun>> runs;
  };

  std::unique_ptr<PagePreparation> Prepare(const TextPage& page, const RunGrids& grids) override {
    auto shapes = std::make_unique<Shapes>();
    bool any = false;
    for (size_t i = 0; i < page.runs.size(); ++i) {
      const TextRun& run = page.runs[i];
      const std::string_view text = page.RunText(run);
      if (text.empty() || run.ascii || AsciiAdvances::Printable(text)) continue;
      Use& use = UseOf(page.RunFont(run));
      const QString qtext = Utf8Text(text);
      const std::vector<TextCluster>* grid =
          i < grids.size() && !grids[i].empty() ? &grids[i] : nullptr;
      const bool on_grid = grid && use.real && use.space > 0;
      ShapedText shaped = on_grid ? use.shaper->Shape(qtext, *grid, use.space)
                                  : ShapedText(use.measured, qtext, true);
      PreparedRun prepared{qtext, shaped.TakeGlyphs(), shaped.TakeClusters(), {}, {}, true};
      prepared.keys.reserve(shaped.Fonts().size());
      prepared.glyph_counts.reserve(shaped.Fonts().size());
      for (const QRawFont& raw : shaped.Fonts()) {
        const Known& known = KnownOf(raw);
        prepared.keys.push_back(known.key);
        prepared.glyph_counts.push_back(known.glyph_count);
      }
      for (const ShapedText::Glyph& glyph : prepared.glyphs)
        if (glyph.index == 0 ||
            glyph.index >= prepared.glyph_counts[static_cast<size_t>(glyph.font)])
          prepared.own_glyphs = false;
      shapes->runs.resize(page.runs.size());
      shapes->runs[i] = std::move(prepared);
      any = true;
    }
    return any ? std::move(shapes) : nullptr;
  }

 private:
  struct Use {
    FontSpec spec;
    QFont measured;  // as FontUse's
    bool real = false;
    double space = 0;  // as its face's
    std::unique_ptr<GridShaper> shaper;
  };
  Use& UseOf(const FontSpec& spec) {
    for (const auto& use : uses_)
      if (use->spec == spec) return *use;
    auto use = std::make_unique<Use>();
    use->spec = spec;
    use->measured = MeasuredFont(RealiseDeviceFont(spec, dpi_).font);
    const QRawFont raw = QRawFont::fromFont(use->measured);
    use->real = IsRealFont(raw);
    if (use->real) {
      const QList<QPointF> advances = AsciiGlyphAdvances(AtUnits(raw));
      if (!advances.isEmpty()) use->space = advances[0].x();
    }
    // A few threads each keep words of their own: a share of what the document's one keeps.
    use->shaper = std::make_unique<GridShaper>(use->measured, true, GridShaper::ReuseWords(),
                                               kPreparerWordBytes);
    uses_.push_back(std::move(use));
    return *uses_.back();
  }

  // A font's key and glyph count, asked of Qt once: the few fonts of a document come back run
  // after run.
  struct Known {
    QRawFont raw;
    QString key;
    uint32_t glyph_count = 0;
  };
  const Known& KnownOf(const QRawFont& raw) {
    for (const Known& known : known_)
      if (known.raw == raw) return known;
    const bool real = IsRealFont(raw);
    known_.push_back(Known{raw, real ? FaceKey(raw) : QString(), real ? GlyphCountOf(raw) : 0});
    return known_.back();
  }

  double dpi_;
  std::vector<std::unique_ptr<Use>> uses_;
  std::deque<Known> known_;
};

std::unique_ptr<PagePreparer> PdfDocument::MakePreparer(double dpi) {
  return std::make_unique<Preparer>(dpi);
}

size_t PdfDocument::HeldBy(const Page& page) {
  size_t held = page.box.capacity() + page.content.capacity() + page.ascii.capacity() +
                page.lines.capacity() * sizeof(AsciiLine) + page.pieces.capacity() * sizeof(Piece) +
                page.deferred.capacity() * sizeof(DeferredRun) +
                page.run_faces.capacity() * sizeof(const Face*);
  for (const std::string& written : page.written) held += written.capacity();
  for (const auto& preparation : page.held) {
    const auto* shapes = dynamic_cast<const Preparer::Shapes*>(preparation.get());
    for (size_t i = 0; shapes && i < shapes->runs.size(); ++i)
      if (const std::optional<PreparedRun>& run = shapes->runs[i])
        held += run->glyphs.capacity() * sizeof(ShapedText::Glyph) +
                run->clusters.capacity() * sizeof(ShapedText::Cluster) +
                static_cast<size_t>(run->text.capacity()) * 2;
  }
  return held;
}

void PdfDocument::Put(const TextPage& page, const RunGrids& grids, std::string* text,
                      const std::shared_ptr<const PagePreparation>* prepared) {
  if (!page_) return;
  put_fonts_.resize(page.fonts.size());
  put_fonts_checked_.assign(page.fonts.size(), 0);
  // Realised as a run first needs it, as the runs come; compared with the page before's once.
  const auto font_of = [&](const TextRun& run) -> const PutFont& {
    PutFont& font = put_fonts_[run.font];
    if (put_fonts_checked_[run.font]) return font;
    if (!font.device || !(font.spec == page.fonts[run.font])) {
      font.device.reset();
      font.spec = page.fonts[run.font];
      font.device = RealiseDeviceFont(font.spec, frame_.dpi);
      font.use = &UseFont(font.device->font);
    }
    put_fonts_checked_[run.font] = 1;  // once realised: a size refused is refused again
    return font;
  };
  // A page of printable ASCII in fixed-pitch fonts only waits for its compressor to draw it;
  // any other is drawn here, in the order of the pages, which decides the order of the fonts'
  // glyph codes and so keeps the document the same whatever the count of threads.
  // A page shaped ahead has text that is not plain ASCII: its shapes say which runs.
  const auto* shapes = prepared ? dynamic_cast<const Preparer::Shapes*>(prepared->get()) : nullptr;
  bool waits = !shapes;
  for (size_t i = 0; waits && i < page.runs.size(); ++i) {
    const TextRun& run = page.runs[i];
    const std::string_view text = page.RunText(run);
    if (text.empty()) continue;
    const Face* primary = font_of(run).use->primary;
    if (!primary || !primary->ascii_ready || !(run.ascii || AsciiAdvances::Printable(text))) {
      waits = false;
      break;
    }
  }
  if (waits) {
    Page& out = *page_;
    // The page's own text where the lines are its first, else a copy of the runs' text.
    const bool kept = text && out.lines.empty();
    out.lines.reserve(out.lines.size() + page.runs.size());
    out.pieces.reserve(out.pieces.size() + page.runs.size());
    for (const TextRun& run : page.runs) {
      if (run.length == 0) continue;
      const PutFont& font = font_of(run);
      const double baseline = frame_.top + run.y + font.device->ascent;
      if (!kept) {
        AddAsciiLine(out, *font.use->primary, font.device->points, frame_.left + run.x,
                     page_height_ - baseline, page.RunText(run));
        continue;
      }
      out.pieces.push_back(Piece{Piece::Kind::Ascii, static_cast<uint32_t>(out.lines.size())});
      out.lines.push_back(AsciiLine{font.use->primary, font.device->points, frame_.left + run.x,
                                    page_height_ - baseline, run.offset, run.length});
    }
    if (kept) out.ascii = std::move(*text);
    return;
  }
  auto ahead_of = [&](size_t i) -> const PreparedRun* {
    return shapes && i < shapes->runs.size() && shapes->runs[i] ? &*shapes->runs[i] : nullptr;
  };
  // The shapes were made on another core: asked for all at once, they come in together rather
  // than one miss after another as the drawing reaches them.
  for (size_t i = 0; shapes && i < shapes->runs.size(); ++i) {
    if (const PreparedRun* run = ahead_of(i)) {
      PrefetchBytes(run->glyphs.data(), run->glyphs.size() * sizeof(ShapedText::Glyph));
      PrefetchBytes(run->clusters.data(), run->clusters.size() * sizeof(ShapedText::Cluster));
      PrefetchBytes(run->text.constData(), static_cast<size_t>(run->text.size()) * 2);
    }
  }
  for (size_t i = 0; i < page.runs.size(); ++i) {
    const TextRun& run = page.runs[i];
    const std::string_view text = page.RunText(run);
    if (text.empty()) continue;
    const PutFont& font = font_of(run);
    const std::vector<TextCluster>* grid =
        i < grids.size() && !grids[i].empty() ? &grids[i] : nullptr;
    const double x = frame_.left + run.x, baseline = frame_.top + run.y + font.device->ascent;
    const PreparedRun* ahead = ahead_of(i);
    // With shapes, the runs without one are plain ASCII.
    if (const Face* primary = font.use->primary;
        primary && primary->ascii_ready &&
        (shapes ? !ahead : run.ascii || AsciiAdvances::Printable(text))) {
      // As DrawText draws it, without a round trip through UTF-16.
      AddAsciiLine(*page_, *primary, font.device->points, x, page_height_ - baseline, text);
      continue;
    }
    if (ahead &&
        DrawPrepared(*font.use, font.device->points, x, baseline, ahead->text, *ahead, *prepared))
      continue;
    DrawText(font.device->font, font.device->points, x, baseline,
             ahead ? ahead->text : Utf8Text(text), grid);
  }
}

void PdfDocument::DrawText(const QFont& qfont, double size, double x, double baseline,
                           const QString& text, const std::vector<TextCluster>* grid) {
  if (!page_ || text.isEmpty()) return;
  FontUse& use = UseFont(qfont);
  Face* primary = use.primary;
  const bool plain_ascii = primary && primary->ascii_ready && AsciiAdvances::Printable(text);
  if (!plain_ascii) {
    DrawShaped(use, size, x, baseline, text, grid);
    return;
  }
  std::string ascii(static_cast<size_t>(text.size()), '\0');
  for (qsizetype i = 0; i < text.size(); ++i)
    ascii[static_cast<size_t>(i)] = static_cast<char>(text[i].unicode());
  AddAsciiLine(*page_, *primary, size, x, page_height_ - baseline, ascii);
}

// The text drawn in the font's own codes, its glyphs noted as used.
void PdfDocument::DrawAscii(PageState& page, std::string* into, const Face& face, double size,
                            double x, double y, std::string_view ascii) {
  auto thousandths = [](double v) { return std::llround(v * 1000) / 1000.0; };
  double down = 0;  // how far the page moves under this line
  if (page.placed && std::abs(x - page.start_x) < 0.0005) {
    down = thousandths(y - page.shift - page.start_y);
    page.shift += down;
  } else {
    page.start_x = thousandths(x);
    page.start_y = thousandths(y - page.shift);
    page.placed = true;
  }
  const bool new_font = page.font != &face || page.font_size != size;
  page.font = &face;
  page.font_size = size;
  if (!into) return;  // only where it leaves the page
  std::string& out = *into;
  if (down != 0) {
    out += "1 0 0 1 0 ";
    AppendNum(out, down);
    out += " cm\n";
  }
  out += "BT ";
  if (new_font) {
    out += '/';
    out += face.name;
    out += ' ';
    AppendNum(out, size);
    out += " Tf ";
  }
  AppendNum(out, page.start_x);
  out += ' ';
  AppendNum(out, page.start_y);
  out += " Td (";
  std::array<bool, kAsciiCount> used{};
  for (const char c : ascii) {
    const size_t i = static_cast<unsigned char>(c) - kFirstAscii;
    out += face.ascii_bytes[i];
    used[i] = true;
  }
  out += ") Tj ET\n";
  // Once a glyph is noted it stays so: most lines note nothing new, and no two threads then
  // write the same flag.
  std::atomic<bool>* noted = const_cast<Face&>(face).ascii_used.data();
  for (size_t i = 0; i < kAsciiCount; ++i)
    if (used[i] && !noted[i].load(std::memory_order_relaxed))
      noted[i].store(true, std::memory_order_relaxed);
}

void PdfDocument::AddAsciiLine(Page& page, const Face& face, double size, double x, double y,
                               std::string_view ascii) {
  page.pieces.push_back(Piece{Piece::Kind::Ascii, static_cast<uint32_t>(page.lines.size())});
  page.lines.push_back(AsciiLine{&face, size, x, y, static_cast<uint32_t>(page.ascii.size()),
                                 static_cast<uint32_t>(ascii.size())});
  page.ascii += ascii;
}

void PdfDocument::Plan(Page& page) {
  for (; page.planned_pieces < page.pieces.size(); ++page.planned_pieces) {
    const Piece& piece = page.pieces[page.planned_pieces];
    if (piece.kind == Piece::Kind::Ascii) {
      const AsciiLine& line = page.lines[piece.index];
      DrawAscii(page.planned, nullptr, *line.face, line.size, line.x, line.y, {});
    } else {
      page.planned.font = nullptr;  // the font a shaped run ends in is left unknown
    }
  }
}

void PdfDocument::DrawPieces(Page& page) {
  for (const Piece& piece : page.pieces) {
    switch (piece.kind) {
      case Piece::Kind::Ascii: {
        const AsciiLine& line = page.lines[piece.index];
        DrawAscii(page.state, &page.content, *line.face, line.size, line.x, line.y,
                  std::string_view(page.ascii).substr(line.offset, line.length));
        break;
      }
      case Piece::Kind::Deferred:
        DrawDeferred(page, page.deferred[piece.index]);
        break;
      case Piece::Kind::Written:
        page.content += page.written[piece.index];
        page.state.font = nullptr;
        break;
    }
  }
  page.pieces.clear();  // their room goes back to the document's thread, for pages to come
  page.lines.clear();
  page.ascii = {};
  page.deferred = {};
  page.run_faces = {};
  page.written = {};
  page.held = {};  // back to the workers that made them
  page.planned_pieces = 0;
  page.planned = page.state;
}

void PdfDocument::DrawDeferred(Page& page, const DeferredRun& deferred) {
  const PreparedRun& run = *deferred.run;
  const double y = deferred.y - page.state.shift;
  page.state.font = nullptr;  // the font the run ends in is left unknown
  std::string& out = page.content;
  BeginText(out, deferred.x, y);
  TextWriter writer(out, deferred.size);
  for (const ShapedText::Cluster& cluster : run.clusters) {
    for (int g = cluster.first; g < cluster.first + cluster.count; ++g) {
      const ShapedText::Glyph& glyph = run.glyphs[static_cast<size_t>(g)];
      const Face& face = *page.run_faces[deferred.faces_at + static_cast<size_t>(glyph.font)];
      writer.Show(face, face.CodeOf(glyph.index), glyph.position.x(), glyph.position.y());
    }
  }
  writer.End();
  out += "ET\n";
}

void PdfDocument::DrawShaped(FontUse& use, double size, double x, double baseline,
                             const QString& text, const std::vector<TextCluster>* grid) {
  Face* primary = use.primary;
  const bool on_grid = grid && primary && primary->space > 0;
  const ShapedText shaped = on_grid ? use.shaper->Shape(text, *grid, primary->space)
                                    : ShapedText(use.measured, text, true);
  std::vector<Face*> faces;
  for (const QRawFont& raw : shaped.Fonts())
    faces.push_back(IsRealFont(raw) ? &FaceFor(raw) : nullptr);
  DrawGlyphs(use, size, x, baseline, text, shaped.Glyphs(), shaped.Clusters(), faces,
             &shaped.Fonts());
}

bool PdfDocument::DrawPrepared(FontUse& use, double size, double x, double baseline,
                               const QString& text, const PreparedRun& run,
                               const std::shared_ptr<const PagePreparation>& held) {
  // Drawn as shaped ahead only where that draws what shaping here draws: every font one the
  // document has already (a new one is made here, in the order of the pages), and no glyph that
  // Qt's own box would have to stand for.
  if (!run.own_glyphs) return false;
  thread_local std::vector<Face*> faces;  // kept from run to run, as DrawGlyphs keeps its own
  faces.clear();
  for (size_t k = 0; k < run.keys.size(); ++k) {
    const QString& key = run.keys[k];
    if (key.isEmpty()) return false;
    Face* face = nullptr;
    // Each thread's keys share their text from run to run: known by it before any comparison.
    for (const auto& [known, its] : prepared_faces_)
      if (known.constData() == key.constData()) {
        face = its;
        break;
      }
    if (!face) {
      const auto found = faces_by_key_.find(key);
      if (found == faces_by_key_.end()) return false;
      face = found->second;
      prepared_faces_.emplace_back(key, face);
    }
    // Its glyphs are its face's own where their counts agree.
    if (face->glyph_count != run.glyph_counts[k]) return false;
    faces.push_back(face);
  }
  DrawGlyphs(use, size, x, baseline, text, run.glyphs, run.clusters, faces, nullptr, &run, &held);
  return true;
}

void PdfDocument::DrawGlyphs(FontUse& use, double size, double x, double baseline,
                             const QString& text, const std::vector<ShapedText::Glyph>& glyphs,
                             const std::vector<ShapedText::Cluster>& clusters,
                             const std::vector<Face*>& faces, const std::vector<QRawFont>* fonts,
                             const PreparedRun* ahead,
                             const std::shared_ptr<const PagePreparation>* held) {
  Face* primary = use.primary;
  const double scale = size / kUnits;
  // The glyphs that stand for text where none of their own can: a missing glyph, a picture, an
  // outline.
  Face* carrier = primary && primary->Embedded() ? primary : nullptr;
  for (Face* face : faces)
    if (!carrier && face && face->Embedded()) carrier = face;

  enum class Way { Text, Missing, Picture, Outline };
  struct Drawn {
    Way way;
    Face* face;
    uint32_t glyph;  // Qt's
    uint16_t code;
  };
  // How each glyph is drawn, by its place in the shaped text: a cluster's lie together.
  // Kept from run to run, on each thread that draws: a page's runs are many and short.
  thread_local std::vector<Drawn> all_drawn;
  thread_local std::vector<uint8_t> all_mapped;  // bytes, not bits: read cluster by cluster
  thread_local std::vector<char32_t> characters;
  thread_local std::vector<QString> meanings;
  all_drawn.assign(glyphs.size(), Drawn{});
  all_mapped.assign(clusters.size(), 0);
  for (size_t c = 0; c < clusters.size(); ++c) {
    const ShapedText::Cluster& cluster = clusters[c];
    const QStringView piece = QStringView(text).mid(cluster.from, cluster.length);
    // Most clusters are one glyph of a face that is not a twin: its code and its text, at once.
    if (cluster.count == 1) {
      const ShapedText::Glyph& glyph = glyphs[static_cast<size_t>(cluster.first)];
      Face* face = faces[static_cast<size_t>(glyph.font)];
      if (face && !face->twin && face->Embedded() && glyph.index != 0 &&
          glyph.index < face->glyph_count) {
        const uint16_t code = face->Use(glyph.index);
        if (face->Codable(code)) {
          all_drawn[static_cast<size_t>(cluster.first)] = Drawn{Way::Text, face, glyph.index, code};
          all_mapped[c] = face->Mean(code, piece) ? 1 : 0;
          continue;
        }
      }
    }
    const std::span<Drawn> drawn(all_drawn.data() + cluster.first,
                                 static_cast<size_t>(cluster.count));
    characters.clear();
    // A glyph of a cluster of its own stands for the cluster's text, as it is.
    const Face* alone =
        cluster.count == 1
            ? faces[static_cast<size_t>(glyphs[static_cast<size_t>(cluster.first)].font)]
            : nullptr;
    const bool single = cluster.count == 1 && !(alone && alone->twin);
    for (qsizetype at = 0; !single && at < piece.size(); ++at) {
      char32_t ch = piece[at].unicode();
      if (piece[at].isHighSurrogate() && at + 1 < piece.size() && piece[at + 1].isLowSurrogate()) {
        ch = QChar::surrogateToUcs4(piece[at], piece[at + 1]);
        ++at;
      }
      if (!Ignorable(ch)) characters.push_back(ch);
    }
    for (int g = cluster.first; g < cluster.first + cluster.count; ++g) {
      const ShapedText::Glyph& glyph = glyphs[static_cast<size_t>(g)];
      Face* face = faces[static_cast<size_t>(glyph.font)];
      Drawn d{Way::Missing, face, glyph.index, 0};
      if (!face || glyph.index == 0 || glyph.index >= face->glyph_count) {
        d.way = Way::Missing;
      } else if (face->kind == Face::Kind::Colour) {
        d.way = Way::Picture;
      } else if (!face->Embedded()) {
        d.way = Way::Outline;
      } else if (!face->twin) {
        d.code = face->Use(glyph.index);
        d.way = face->Codable(d.code) ? Way::Text : Way::Outline;
      } else {
        // A Type 1 font's glyph as its twin's: by its character, where each glyph has its own.
        const size_t nth = static_cast<size_t>(g - cluster.first);
        const QList<quint32> twin =
            nth < characters.size() && static_cast<size_t>(cluster.count) == characters.size()
                ? face->source.glyphIndexesForString(QString::fromUcs4(&characters[nth], 1))
                : QList<quint32>();
        if (!twin.isEmpty() && twin[0] != 0 && face->Codable(face->Use(twin[0]))) {
          d.way = Way::Text;
          d.code = face->Use(twin[0]);
        } else {
          d.way = Way::Outline;
        }
      }
      drawn[static_cast<size_t>(g - cluster.first)] = d;
    }
    // The text each glyph stands for: a glyph that is a cluster of its own stands for its text,
    // glyphs each of one character for theirs; the first use of a glyph decides. Any other
    // cluster is marked with its text.
    bool mapped = !drawn.empty() && std::all_of(drawn.begin(), drawn.end(),
                                                [](const Drawn& d) { return d.way == Way::Text; });
    if (mapped && drawn.size() == 1) {
      mapped = drawn[0].face->Mean(drawn[0].code, piece);
    } else if (mapped && drawn.size() == characters.size()) {
      meanings.clear();
      for (size_t i = 0; i < drawn.size() && mapped; ++i) {
        const QString character = QString::fromUcs4(&characters[i], 1);
        const QList<quint32> own = drawn[i].face->source.glyphIndexesForString(character);
        mapped = !own.isEmpty() && drawn[i].face->CodeOf(own[0]) == drawn[i].code;
        meanings.push_back(character);
      }
      for (size_t i = 0; mapped && i < drawn.size(); ++i)
        mapped = drawn[i].face->Agrees(drawn[i].code, meanings[i]);
      if (mapped) {
        for (size_t i = 0; i < drawn.size(); ++i) drawn[i].face->Mean(drawn[i].code, meanings[i]);
      }
    } else {
      mapped = false;
    }
    all_mapped[c] = mapped ? 1 : 0;
  }
  // A run shaped ahead whose every glyph is text standing for its own is written by the page's
  // compressor, from the shapes the page then holds: what it draws was all decided above.
  if (ahead && held && *held) {
    bool simple = std::all_of(all_drawn.begin(), all_drawn.end(), [](const Drawn& d) {
      return d.way == Way::Text && d.face && !d.face->twin;
    });
    for (size_t c = 0; simple && c < clusters.size(); ++c) simple = all_mapped[c];
    if (simple) {
      Page& page = *page_;
      page.pieces.push_back(
          Piece{Piece::Kind::Deferred, static_cast<uint32_t>(page.deferred.size())});
      page.deferred.push_back(
          DeferredRun{ahead, x, page_height_ - baseline, size, page.run_faces.size()});
      page.run_faces.insert(page.run_faces.end(), faces.begin(), faces.end());
      if (page.held.empty() || page.held.back() != *held) page.held.push_back(*held);
      return;
    }
  }
  Plan(*page_);  // where the lines before it leave the page
  const double y = page_height_ - baseline - page_->planned.shift;
  page_->pieces.push_back(
      Piece{Piece::Kind::Written, static_cast<uint32_t>(page_->written.size())});
  std::string& out = page_->written.emplace_back();
  std::string after;  // pictures and outlines, which a text object cannot hold
  BeginText(out, x, y);
  TextWriter writer(out, size);
  // Clusters marked with their text one after another, in the text's order too, are marked as
  // one: a reader takes them for one word.
  size_t marked_to = 0;  // the open mark's clusters end before this one
  for (size_t c = 0; c < clusters.size(); ++c) {
    const ShapedText::Cluster& cluster = clusters[c];
    const std::span<const Drawn> drawn(all_drawn.data() + cluster.first,
                                       static_cast<size_t>(cluster.count));
    const bool mapped = all_mapped[c];
    if (!mapped && c >= marked_to) {
      int from = cluster.from, to = cluster.from + cluster.length;
      marked_to = c + 1;
      while (marked_to < clusters.size() && !all_mapped[marked_to]) {
        const ShapedText::Cluster& next = clusters[marked_to];
        if (next.from == to) {
          to += next.length;
        } else if (next.from + next.length == from) {
          from = next.from;
        } else {
          break;
        }
        ++marked_to;
      }
      writer.Mark(text.mid(from, to - from));
    }
    bool text_drawn = false;
    for (size_t i = 0; i < drawn.size(); ++i) {
      const ShapedText::Glyph& glyph = glyphs[static_cast<size_t>(cluster.first) + i];
      const Drawn& d = drawn[i];
      const double gx = x + glyph.position.x() * scale, gy = y - glyph.position.y() * scale;
      switch (d.way) {
        case Way::Text:
          writer.Show(*d.face, d.code, glyph.position.x(), glyph.position.y());
          text_drawn = true;
          break;
        case Way::Missing:
          if (Face* in = d.face && d.face->Embedded() ? d.face : carrier;
              in && in->Codable(in->Use(0))) {
            // The font's own missing glyph, else the body font's, as Qt draws where it has none.
            writer.Show(*in, in->Use(0), glyph.position.x(), glyph.position.y());
            text_drawn = true;
          } else {
            // Never so for a run shaped ahead, which is drawn so only with faces of its own.
            const QRawFont raw = fonts ? (*fonts)[static_cast<size_t>(glyph.font)] : QRawFont();
            if (box_outline_.isEmpty() || box_glyph_ != d.glyph) {
              box_glyph_ = d.glyph;
              box_outline_ = raw.isValid() ? raw.pathForGlyph(d.glyph) : QPainterPath();
            }
            AppendOutline(after, box_outline_, gx, gy, scale);
          }
          break;
        case Way::Picture: {
          auto& image = images_[{d.face->number, d.glyph}];
          if (!image) {
            image = std::make_unique<Image>();
            image->face = d.face;
            image->glyph = d.glyph;
            image->name = "E" + std::to_string(images_.size());
            image->box = d.face->raw.boundingRect(d.glyph);
          }
          image->pixels =
              std::max(image->pixels, static_cast<int>(std::lround(size * kImageDpi / 72)));
          const QRectF box = image->box;
          if (box.isEmpty()) break;
          after += "q " + Num(box.width() * scale) + " 0 0 " + Num(box.height() * scale) + ' ' +
                   Num(gx + box.left() * scale) + ' ' + Num(gy - box.bottom() * scale) + " cm /" +
                   image->name + " Do Q\n";
          break;
        }
        case Way::Outline:
          AppendOutline(after, d.face->raw.pathForGlyph(d.glyph), gx, gy, scale);
          break;
      }
    }
    if (!mapped && !text_drawn && carrier && carrier->Codable(carrier->Use(0))) {
      // Nothing of the text's own: an invisible glyph carries it, where the cluster stands.
      writer.Show(*carrier, carrier->Use(0), cluster.left, 0, true);
    }
    if (!mapped && c + 1 == marked_to) writer.EndMark();
  }
  writer.End();
  out += "ET\n";
  out += after;
}

void PdfDocument::EndPage() {
  if (!page_) return;
  Page& page = batch_.emplace_back(std::move(*page_));
  page_.reset();
  ++pages_;
  page.box = "/MediaBox [0 0 " + Num(page_width_) + ' ' + Num(page_height_) + "]";
  // The first page's paper is the page tree's, which every page of that paper takes from it.
  if (pages_ == 1) first_box_ = page.box;
  if (page.box == first_box_) page.box.clear();
  page.held_bytes = HeldBy(page);  // as it stays until compressed
  batch_bytes_ += page.held_bytes;
  if (batch_.size() >= kPagesPerBatch || batch_bytes_ >= kBatchBytes) WriteBatch();
}

// The batch goes to the compressors; the oldest batch beyond those held in flight is written
// once compressed.
void PdfDocument::WriteBatch() {
  if (batch_.empty()) return;
  if (!compressors_) compressors_ = std::make_unique<Compressors>(ThreadCount());
  auto flight = std::make_unique<Flight>();
  flight->pages = std::move(batch_);
  flight->held = sizeof(Flight) + flight->pages.capacity() * sizeof(Page) + batch_bytes_;
  batch_.clear();
  batch_bytes_ = 0;
  batch_.reserve(kPagesPerBatch);
  compressors_->Add(*flight);
  flights_.push_back(std::move(flight));
  NoteHeld();
  while (flights_.size() > kFlightsHeld) WriteFlight();
}

// Compressed by the document's own stream, made once.
std::string PdfDocument::Deflate(std::string_view data) {
  if (!deflater_) deflater_ = std::make_unique<Deflater>();
  return (*deflater_)(data);
}

// The oldest batch in flight, once compressed, into the file.
void PdfDocument::WriteFlight() {
  if (flights_.empty()) return;
  Flight& flight = *flights_.front();
  compressors_->Wait(flight);
  // A page that could not be compressed fails the whole document: none goes out half written.
  for (const Page& page : flight.pages)
    if (page.content.empty() && !write_error_) write_error_ = ENOMEM;
  std::string object;
  for (const Page& page : flight.pages) {
    const int content = WriteStream("", page.content, true);
    BeginObject();  // PageObject() of this page
    object.assign("<< /Type /Page /Parent ");
    AppendInt(object, kPageTree);
    object += " 0 R ";
    object += page.box;
    object += " /Contents ";
    AppendInt(object, content);
    object += " 0 R >>\nendobj\n";
    Write(object);
  }
  for (Page& page : flight.pages) {
    if (spare_pieces_.size() < kSparePages && page.pieces.capacity() > 0)
      spare_pieces_.push_back(std::move(page.pieces));
    if (spare_lines_.size() < kSparePages && page.lines.capacity() > 0)
      spare_lines_.push_back(std::move(page.lines));
  }
  NoteHeld();
  compressors_->Discard(std::move(flights_.front()));
  flights_.erase(flights_.begin());
}

void PdfDocument::WriteFont(Face& face) {
  for (size_t i = 0; i < kAsciiCount; ++i)
    if (face.ascii_used[i])
      face.codes.try_emplace(face.ascii_code[i], Face::Used{face.ascii_glyph[i], face.ascii_width});
  const QRawFont& source = face.source;
  std::set<uint32_t> glyphs;
  for (const auto& [code, used] : face.codes) glyphs.insert(used.glyph);
  const bool cff = face.kind == Face::Kind::Cff;
  // A CFF font keyed by names is found by glyph numbers, which its subset keeps.
  const bool keep_numbers = cff && !face.keys;
  const std::optional<FontProgram> program = SubsetFont(
      *face.tables, source.unitsPerEm(), face.file, glyphs, cff, keep_numbers, face.whole);

  const QByteArray head = source.fontTable("head");
  const double units_per_em = source.unitsPerEm() > 0 ? source.unitsPerEm() : 1000;
  auto em = [&](double v) { return Num(v * 1000 / units_per_em); };
  const QByteArray post = source.fontTable("post");
  const bool fixed = post.size() >= 16 ? Be32(post, 12) != 0 : face.ascii_ready;
  const double italic_angle = post.size() >= 8 ? static_cast<int32_t>(Be32(post, 4)) / 65536.0 : 0;
  const std::string base = (face.whole ? std::string() : SubsetTag(glyphs, face.number) + '+') +
                           PdfName(source.familyName() + '-' + source.styleName());
  int file = 0;
  if (program) {
    const std::string compressed = Deflate(program->data);
    file = cff ? WriteStream(" /Subtype /CIDFontType0C", compressed, true)
               : WriteStream(" /Length1 " + std::to_string(program->data.size()), compressed, true);
  }
  const int descriptor = BeginObject();
  Write("<< /Type /FontDescriptor /FontName /" + base + " /Flags " +
        std::to_string(4 + (fixed ? 1 : 0) + (italic_angle != 0 ? 64 : 0)) + " /FontBBox [" +
        em(Be16s(head, 36)) + ' ' + em(Be16s(head, 38)) + ' ' + em(Be16s(head, 40)) + ' ' +
        em(Be16s(head, 42)) + "] /ItalicAngle " + Num(italic_angle) + " /Ascent " +
        Num(source.ascent()) + " /Descent " + Num(-source.descent()) + " /CapHeight " +
        Num(source.capHeight()) + " /StemV 80" +
        (file ? std::string(cff ? " /FontFile3 " : " /FontFile2 ") + std::to_string(file) + " 0 R"
              : std::string()) +
        " >>\nendobj\n");

  // Where the glyphs of a TrueType subset went: code (the glyph's number in the whole font) to
  // its number in the subset.
  int to_glyph = 0;
  if (!cff && program && !program->new_glyph.empty()) {
    std::string map;
    map.reserve(program->new_glyph.size() * 2);
    for (const uint16_t glyph : program->new_glyph) {
      map += static_cast<char>(glyph >> 8);
      map += static_cast<char>(glyph & 0xFF);
    }
    to_glyph = WriteStream("", Deflate(map), true);
  }
  std::string widths;
  for (auto at = face.codes.begin(); at != face.codes.end();) {
    uint16_t next = at->first;
    widths += std::to_string(next) + " [";
    while (at != face.codes.end() && at->first == next) {
      widths += Num(at->second.width) + ' ';
      ++at;
      ++next;
      if (next == 0) break;
    }
    widths += "] ";
  }
  const std::string system =
      face.keys ? "<< /Registry " + TextString(QString::fromStdString(face.keys->registry)) +
                      " /Ordering " + TextString(QString::fromStdString(face.keys->ordering)) +
                      " /Supplement " + std::to_string(face.keys->supplement) + " >>"
                : std::string("<< /Registry (Adobe) /Ordering (Identity) /Supplement 0 >>");
  const int cid = BeginObject();
  Write("<< /Type /Font /Subtype " + std::string(cff ? "/CIDFontType0" : "/CIDFontType2") +
        " /BaseFont /" + base + " /CIDSystemInfo " + system + " /FontDescriptor " +
        std::to_string(descriptor) + " 0 R" +
        (cff ? std::string()
             : " /CIDToGIDMap " +
                   (to_glyph ? std::to_string(to_glyph) + " 0 R" : std::string("/Identity"))) +
        " /W [" + widths + "] >>\nendobj\n");

  // The font's encoding: each code to its CID.
  const std::string cmap_name = "Folvane-" + face.name;
  std::string encoding =
      "%!PS-Adobe-3.0 Resource-CMap\n/CIDInit /ProcSet findresource begin 12 dict begin "
      "begincmap /CIDSystemInfo " +
      system + " def /CMapName /" + cmap_name +
      " def /CMapType 1 def 2 begincodespacerange <00> <7F> <8000> <FFFF> endcodespacerange\n";
  std::vector<std::pair<std::string, uint16_t>> to_cid;  // code (hex), CID
  // The map back to the text, for the codes used.
  std::vector<std::pair<std::string, QString>> to_text;  // code (hex), text
  for (size_t i = 0; i < kAsciiCount; ++i) {
    if (!face.ascii_used[i]) continue;
    char code[4];
    std::snprintf(code, sizeof code, "%02X", static_cast<unsigned>(kFirstAscii + i));
    to_cid.emplace_back(code, face.ascii_code[i]);
    to_text.emplace_back(code, QString(QChar(static_cast<char16_t>(kFirstAscii + i))));
  }
  for (const auto& [cid, code] : face.wide) {
    to_cid.emplace_back(Hex4(code), cid);
    if (const auto meaning = face.unicode.find(cid);
        meaning != face.unicode.end() && !meaning->second.isEmpty())
      to_text.emplace_back(Hex4(code), meaning->second);
  }
  for (size_t at = 0; at < to_cid.size(); at += 100) {
    const size_t n = std::min<size_t>(100, to_cid.size() - at);
    encoding += std::to_string(n) + " begincidchar\n";
    for (size_t i = at; i < at + n; ++i)
      encoding += '<' + to_cid[i].first + "> " + std::to_string(to_cid[i].second) + '\n';
    encoding += "endcidchar\n";
  }
  encoding += "endcmap CMapName currentdict /CMap defineresource pop end end\n";
  const int encoding_id =
      WriteStream(" /Type /CMap /CMapName /" + cmap_name + " /CIDSystemInfo " + system,
                  Deflate(encoding), true);
  std::string cmap =
      "/CIDInit /ProcSet findresource begin 12 dict begin begincmap /CIDSystemInfo << /Registry "
      "(Adobe) /Ordering (UCS) /Supplement 0 >> def /CMapName /Adobe-Identity-UCS def /CMapType 2 "
      "def 2 begincodespacerange <00> <7F> <8000> <FFFF> endcodespacerange\n";
  for (size_t at = 0; at < to_text.size(); at += 100) {
    const size_t n = std::min<size_t>(100, to_text.size() - at);
    cmap += std::to_string(n) + " beginbfchar\n";
    for (size_t i = at; i < at + n; ++i) {
      cmap += '<' + to_text[i].first + "> <";
      for (const QChar c : to_text[i].second) cmap += Hex4(c.unicode());
      cmap += ">\n";
    }
    cmap += "endbfchar\n";
  }
  cmap += "endcmap CMapName currentdict /CMap defineresource pop end end\n";
  const int to_unicode = WriteStream("", Deflate(cmap), true);
  face.id = BeginObject();
  Write("<< /Type /Font /Subtype /Type0 /BaseFont /" + base + " /Encoding " +
        std::to_string(encoding_id) + " 0 R /DescendantFonts [" + std::to_string(cid) +
        " 0 R] /ToUnicode " + std::to_string(to_unicode) + " 0 R >>\nendobj\n");
}

// The picture of a colour glyph, as Qt draws it, with its transparency as a soft mask.
void PdfDocument::WriteImage(Image& image) {
  QRawFont raw = image.face->raw;
  int pixels = std::clamp(image.pixels, 8, kMostImagePixels);
  if (const int strike = LargestStrike(raw.fontTable("CBLC")); strike > 0)
    pixels = std::min(pixels, strike);
  raw.setPixelSize(pixels);
  const QRectF box = raw.boundingRect(image.glyph);
  const int width = std::max(1, static_cast<int>(std::ceil(box.width())));
  const int height = std::max(1, static_cast<int>(std::ceil(box.height())));
  QImage picture(width, height, QImage::Format_ARGB32_Premultiplied);
  picture.fill(Qt::transparent);
  {
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    QGlyphRun run;
    run.setRawFont(raw);
    run.setGlyphIndexes({image.glyph});
    run.setPositions({QPointF(0, 0)});
    painter.drawGlyphRun(-box.topLeft(), run);
  }
  picture = picture.convertToFormat(QImage::Format_ARGB32);
  std::vector<uint8_t> colour, alpha;
  colour.reserve(static_cast<size_t>(width) * height * 3);
  alpha.reserve(static_cast<size_t>(width) * height);
  for (int row = 0; row < height; ++row) {
    const auto* line = reinterpret_cast<const QRgb*>(picture.constScanLine(row));
    for (int i = 0; i < width; ++i) {
      colour.push_back(static_cast<uint8_t>(qRed(line[i])));
      colour.push_back(static_cast<uint8_t>(qGreen(line[i])));
      colour.push_back(static_cast<uint8_t>(qBlue(line[i])));
      alpha.push_back(static_cast<uint8_t>(qAlpha(line[i])));
    }
  }
  auto params = [width](int colours) {
    return " /DecodeParms << /Predictor 15 /Colors " + std::to_string(colours) +
           " /BitsPerComponent 8 /Columns " + std::to_string(width) + " >>";
  };
  const std::string size =
      " /Width " + std::to_string(width) + " /Height " + std::to_string(height);
  const int mask = WriteStream(" /Type /XObject /Subtype /Image" + size +
                                   " /ColorSpace /DeviceGray /BitsPerComponent 8" + params(1),
                               Deflate(PaethRows(alpha, width, 1, height)), true);
  image.id = WriteStream(" /Type /XObject /Subtype /Image" + size +
                             " /ColorSpace /DeviceRGB /BitsPerComponent 8 /SMask " +
                             std::to_string(mask) + " 0 R" + params(3),
                         Deflate(PaethRows(colour, width, 3, height)), true);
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
  while (!flights_.empty()) WriteFlight();
  std::string fonts;
  // The faces of one collection read the tables they share once.
  FontTableReads reads;
  for (const auto& face : faces_) {
    const bool used = !face->codes.empty() ||
                      std::any_of(face->ascii_used.begin(), face->ascii_used.end(),
                                  [](const std::atomic<bool>& noted) { return noted.load(); });
    if (!used || !face->Embedded()) continue;
    struct Sharing {  // for this font only, whatever comes of it
      FontTables& tables;
      ~Sharing() { tables.ShareReads(nullptr); }
    } sharing{*face->tables};
    face->tables->ShareReads(&reads);
    WriteFont(*face);
    fonts += " /" + face->name + ' ' + std::to_string(face->id) + " 0 R";
  }
  std::string images;
  for (auto& [key, image] : images_) {
    WriteImage(*image);
    images += " /" + image->name + ' ' + std::to_string(image->id) + " 0 R";
  }
  BeginReserved(kResources);
  Write("<< /Font <<" + fonts + " >>" +
        (images.empty() ? std::string() : " /XObject <<" + images + " >>") + " >>\nendobj\n");
  BeginReserved(kPageTree);
  Write("<< /Type /Pages " +
        (first_box_.empty() ? std::string("/MediaBox [0 0 612 792]") : first_box_) +
        " /Resources " + std::to_string(kResources) + " 0 R /Kids [");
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
  const QString producer = QStringLiteral("Text Folvane %1.%2.%3")
                               .arg(VersionMajor())
                               .arg(VersionMinor())
                               .arg(VersionRevision());
  Write("<< /Title " + TextString(title_) + " /Creator " + TextString(creator_) + " /Producer " +
        TextString(producer) + " /CreationDate " + PdfDate(QDateTime::currentDateTime()) +
        " >>\nendobj\n");
  const uint64_t xref = offset_;
  WriteOffsets();
  Write("trailer\n<< /Size " + std::to_string(objects_ + 1) + " /Root " + std::to_string(kCatalog) +
        " 0 R /Info " + std::to_string(kInfo) + " 0 R >>\nstartxref\n" + std::to_string(xref) +
        "\n%%EOF\n");
  Flush();
  return write_error_ ? ErrnoText(write_error_) : std::string();
}

}  // namespace platform
