// The PDF writer against Qt's own PDF engine drawing the same texts at the same places: pdftotext
// finds the same words in the same boxes, to a fraction of a point, for plain ASCII (the glyphs
// taken without shaping) and for text Qt shapes (accents, combining marks, other scripts, a bold
// serif header). Besides: characters that no font has, a failed write, what the writer holds
// for a long document and the threads that compress its pages, each document checked by qpdf.
#include "platform/pdf_document.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <unistd.h>

#include <QFile>
#include <QFontDatabase>
#include <QPainter>
#include <QPdfWriter>
#include <QProcess>
#include <QRawFont>
#include <QRegularExpression>
#include <QTemporaryFile>
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "support/temp_dir.h"
#include "support/threads_setting.h"

namespace {

struct Drawn {
  QFont font;
  double size, x, baseline;
  QString text;
};

QFont FontOf(const char* family, bool bold) {
  QFont font(QString::fromUtf8(family));
  font.setBold(bold);
  return font;
}

using TextList = std::vector<Drawn>;

const TextList& Texts() {
  static const TextList texts = {
      {FontOf("Times New Roman", true), 14, 56.7, 60, "Harbour report (weekly)"},
      {FontOf("Courier New", false), 11, 56.7, 90, "2026-12-22 10:14 INFO crane 4 {ok} \\ [42%]"},
      {FontOf("Courier New", false), 11, 56.7, 103,
       "Caf\u00e9 d\u00e9j\u00e0 vu, na\u00efve \u00c5ngstr\u00f6m"},
      {FontOf("Courier New", false), 11, 56.7, 116,
       "\u00e9t\u00e9 \u0394\u03b5\u03bb\u03c4\u03b1 \u041f\u0440\u0438\u0432\u0435\u0442"},
      {FontOf("Courier New", true), 11, 300, 116, "bold words"},
  };
  return texts;
}

struct Word {
  int page;
  double x_min, y_min, x_max, y_max;
  std::string text;
};

std::vector<Word> WordsOf(const std::string& pdf) {
  QProcess process;
  process.start("pdftotext", {"-bbox", QString::fromStdString(pdf), "-"});
  EXPECT_TRUE(process.waitForFinished(30000));
  const QString html = QString::fromUtf8(process.readAllStandardOutput());
  std::vector<Word> words;
  int page = 0;
  static const QRegularExpression word(
      R"re(<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">([^<]*)</word>)re");
  for (const QString& line : html.split('\n')) {
    if (line.contains("<page ")) ++page;
    const QRegularExpressionMatch m = word.match(line);
    if (m.hasMatch())
      words.push_back({page, m.captured(1).toDouble(), m.captured(2).toDouble(),
                       m.captured(3).toDouble(), m.captured(4).toDouble(),
                       m.captured(5).toStdString()});
  }
  return words;
}

// Qt's engine: points at 72 dpi, the page of A4.
void DrawWithQt(const std::string& pdf, int pages, const TextList& texts = Texts()) {
  QPdfWriter writer(QString::fromStdString(pdf));
  writer.setResolution(1200);
  writer.setPageSize(QPageSize(QPageSize::A4));
  writer.setPageMargins(QMarginsF(0, 0, 0, 0));
  QPainter painter(&writer);
  const double scale = 1200 / 72.0;
  for (int page = 0; page < pages; ++page) {
    if (page > 0) writer.newPage();
    for (const Drawn& d : texts) {
      QFont font(d.font);
      font.setPixelSize(static_cast<int>(std::lround(d.size * scale)));
      painter.setFont(font);
      painter.drawText(QPointF(d.x * scale, d.baseline * scale), d.text);
    }
  }
}

std::string DrawWithOurs(const std::string& pdf, int pages, const TextList& texts = Texts()) {
  const int fd = open(pdf.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  EXPECT_GE(fd, 0);
  platform::PdfDocument document(fd, "test", "Text Folvane");
  const QPageSize a4(QPageSize::A4);
  for (int page = 0; page < pages; ++page) {
    document.BeginPage(a4.sizePoints().width(), a4.sizePoints().height());
    // At the size Qt's engine realises at 1200 dpi: whole pixels.
    for (const Drawn& d : texts)
      document.DrawText(d.font, std::lround(d.size * 1200 / 72.0) * 72 / 1200.0, d.x, d.baseline,
                        d.text);
  }
  const std::string result = document.Finish();
  close(fd);
  return result;
}

}  // namespace

TEST(PdfDocument, WordsStandWhereQtsEnginePutsThem) {
  TempDir dir;
  const std::string ours = dir.File("ours.pdf"), qts = dir.File("qt.pdf");
  ASSERT_EQ(DrawWithOurs(ours, 70), "");  // more than one batch of pages
  DrawWithQt(qts, 70);
  const std::vector<Word> expected = WordsOf(qts), got = WordsOf(ours);
  ASSERT_GT(expected.size(), 20u * 70);
  ASSERT_EQ(got.size(), expected.size());
  for (size_t i = 0; i < got.size(); ++i) {
    SCOPED_TRACE("word " + expected[i].text + " on page " + std::to_string(expected[i].page));
    EXPECT_EQ(got[i].text, expected[i].text);
    EXPECT_EQ(got[i].page, expected[i].page);
    EXPECT_NEAR(got[i].x_min, expected[i].x_min, 0.1);
    EXPECT_NEAR(got[i].x_max, expected[i].x_max, 0.1);
    EXPECT_NEAR(got[i].y_min, expected[i].y_min, 0.1);
    EXPECT_NEAR(got[i].y_max, expected[i].y_max, 0.1);
  }
}

// A combining mark (from a fallback font where the body font has none) is placed where Qt's
// shaping puts it: the text after it stands where it stands in Qt's document.
// Text Qt must shape (a combining mark from a fallback font where the body font has none, Arabic
// from right to left, CJK where the machine has a font for it) is placed where Qt's shaping puts
// it: the word after it stands where it stands in Qt's document.
TEST(PdfDocument, TextAfterShapedTextStandsWhereQtPutsIt) {
  const char* const shaped[] = {"e\u0301te", "\u0645\u0631\u062d\u0628\u0627",
                                "\u6f22\u5b57\u304b\u306a"};
  for (const char* text : shaped) {
    SCOPED_TRACE(text);
    TempDir dir;
    const TextList texts = {
        {FontOf("Courier New", false), 11, 56.7, 90, QString::fromUtf8(text) + " after"}};
    const std::string ours = dir.File("ours.pdf"), qts = dir.File("qt.pdf");
    ASSERT_EQ(DrawWithOurs(ours, 1, texts), "");
    DrawWithQt(qts, 1, texts);
    auto after = [](const std::vector<Word>& words) {
      const auto found =
          std::find_if(words.begin(), words.end(), [](const Word& w) { return w.text == "after"; });
      return found == words.end() ? std::optional<Word>() : std::optional<Word>(*found);
    };
    const std::optional<Word> expected = after(WordsOf(qts)), got = after(WordsOf(ours));
    ASSERT_TRUE(expected && got);
    EXPECT_NEAR(got->x_min, expected->x_min, 0.1);
    EXPECT_NEAR(got->x_max, expected->x_max, 0.1);
    EXPECT_NEAR(got->y_min, expected->y_min, 0.1);
  }
}

// A write that fails (here a file size limit) is reported by the finish, with its cause.
TEST(PdfDocument, AFailedWriteIsReported) {
  TempDir dir;
  struct rlimit saved {};
  getrlimit(RLIMIT_FSIZE, &saved);
  struct rlimit small = saved;
  small.rlim_cur = 64 * 1024;
  auto old_handler = signal(SIGXFSZ, SIG_IGN);
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  const std::string result = DrawWithOurs(dir.File("big.pdf"), 200);
  setrlimit(RLIMIT_FSIZE, &saved);
  signal(SIGXFSZ, old_handler);
  EXPECT_EQ(result, std::strerror(EFBIG));
}

namespace {

// What `qpdf --check` says of a file, with its status: 0 when it found nothing to report.
std::pair<int, QString> QpdfCheck(const std::string& pdf) {
  QProcess process;
  process.setProcessChannelMode(QProcess::MergedChannels);
  process.start("qpdf", {"--check", QString::fromStdString(pdf)});
  EXPECT_TRUE(process.waitForFinished(120000));
  return {process.exitCode(), QString::fromUtf8(process.readAll())};
}

QString TextOf(const std::string& pdf, const QStringList& options = {}) {
  QProcess process;
  process.start("pdftotext", QStringList(options) << QString::fromStdString(pdf) << "-");
  EXPECT_TRUE(process.waitForFinished(120000));
  return QString::fromUtf8(process.readAllStandardOutput());
}

// A character that no installed font has a glyph for: the screen shows a box for it.
bool NoFontHas(char32_t c) {
  static const QStringList families = QFontDatabase::families();
  for (const QString& family : families) {
    QFont font(family);
    font.setPixelSize(100);
    const QRawFont raw = QRawFont::fromFont(font);
    // A family whose font claims the non-character U+FFFF is Qt's stand-in, not a font.
    if (raw.isValid() && !raw.supportsCharacter(char32_t{0xFFFF}) && raw.supportsCharacter(c))
      return false;
  }
  return true;
}

}  // namespace

// A character of a script that no installed font covers (Qt draws a box for it) is drawn, its
// text kept, in every kind of text around it: the document is written whole and sound, and its
// text reads back. The characters are picked from the candidates when the test runs, so the test
// keeps its sense when more fonts are installed.
TEST(PdfDocument, CharactersNoFontHasAreDrawnAndKept) {
  const char32_t candidates[] = {0x0915,  0x0980,  0x0B95,  0x0C15, 0x0D15,  0x1780,
                                 0x0F40,  0x1000,  0x0D85,  0xA840, 0x1E900, 0x10380,
                                 0x1F600, 0x1F9D1, 0x13000, 0x0710};
  std::vector<QString> missing;
  for (const char32_t c : candidates)
    if (NoFontHas(c)) missing.push_back(QString::fromUcs4(&c, 1));
  if (missing.empty()) GTEST_SKIP() << "every candidate has a font on this machine";
  struct Case {
    const char* name;
    QString before, after;
    const char* family;
    bool bold;
  };
  const Case cases[] = {
      {"alone", "", "", "Courier New", false},
      {"in ASCII", "ab ", " cd", "Courier New", false},
      {"in shaped text", "\u00e9t\u00e9 ", " \u0394\u03b5\u03bb\u03c4\u03b1", "Courier New", false},
      {"beside right-to-left text", "\u0645\u0631\u062d\u0628\u0627 ", " after", "Courier New",
       false},
      {"with a combining mark", "x ", "\u0301 y", "Courier New", false},
      {"in a bold proportional font", "Harbour ", " report", "Times New Roman", true},
      {"in a CFF font", "ab ", " cd", "C059", false},
      {"in a Type 1 font with an OpenType twin", "ab ", " cd", "Nimbus Mono PS", false},
      {"in a font that does not exist", "ab ", " cd", "No Such Font", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    const std::string pdf = dir.File("missing.pdf");
    TextList texts;
    double baseline = 60;
    for (const QString& character : missing) {
      texts.push_back(
          {FontOf(c.family, c.bold), 11, 56.7, baseline, c.before + character + c.after});
      texts.push_back({FontOf(c.family, c.bold), 11, 56.7, baseline + 13,
                       c.before + character + character + c.after});
      baseline += 26;
    }
    ASSERT_EQ(DrawWithOurs(pdf, 1, texts), "");
    const auto [status, said] = QpdfCheck(pdf);
    EXPECT_EQ(status, 0) << said.toStdString();
    // Every font is embedded, its text kept: the characters read back.
    const QString text = TextOf(pdf, {"-raw"});
    for (const QString& character : missing) {
      SCOPED_TRACE(character.toStdString());
      EXPECT_TRUE(text.contains(character + character)) << text.toStdString();
    }
  }
}

namespace {

// The writer's peak of what it held, for a document of `pages` pages of one line each, and
// `lines` more of `text` on each.
size_t PeakHeldFor(int pages, const std::string& pdf, int lines = 0, const QString& text = {}) {
  const int fd = open(pdf.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  EXPECT_GE(fd, 0);
  platform::PdfDocument document(fd, "test", "Text Folvane");
  const QFont font = FontOf("Courier New", false);
  for (int page = 1; page <= pages; ++page) {
    document.BeginPage(595.276, 841.89);
    document.DrawText(font, 11, 56.7, 90, QString("page %1").arg(page));
    for (int line = 0; line < lines; ++line)
      document.DrawText(font, 11, 56.7, 103 + 13 * line, text);
  }
  EXPECT_EQ(document.Finish(), "");
  close(fd);
  return document.PeakHeldBytes();
}

}  // namespace

// What the writer holds does not grow with the pages: the objects' offsets, the page tree and
// the cross-reference table are no more in memory at 100,000 pages than at 1,000, and the
// document is whole all the same, its pages in their order.
TEST(PdfDocument, WhatTheWriterHoldsDoesNotGrowWithThePages) {
  TempDir dir;
  const size_t few = PeakHeldFor(1000, dir.File("few.pdf"));
  const std::string many_pdf = dir.File("many.pdf");
  const size_t many = PeakHeldFor(100000, many_pdf);
  EXPECT_LE(many, few + few / 20) << "1,000 pages: " << few << " bytes, 100,000: " << many;
  const auto [status, said] = QpdfCheck(many_pdf);
  EXPECT_EQ(status, 0) << said.left(2000).toStdString();
  EXPECT_EQ(TextOf(many_pdf, {"-f", "1", "-l", "1"}).trimmed(), "page 1");
  EXPECT_EQ(TextOf(many_pdf, {"-f", "54321", "-l", "54321"}).trimmed(), "page 54321");
  EXPECT_EQ(TextOf(many_pdf, {"-f", "100000", "-l", "100000"}).trimmed(), "page 100000");
}

// Pages that hold much until compressed (here 40 long lines each, some 0.5 MB a page) go to the
// compressors in smaller batches: the writer holds no more at 100 such pages than at twice 20,
// where three batches of 64 pages would hold all 100.
TEST(PdfDocument, HeavyPagesAreHeldInFewerAtOnce) {
  TempDir dir;
  const QString line = QString("Heavy pages, held until compressed. ").repeated(200);
  const size_t few = PeakHeldFor(20, dir.File("few.pdf"), 40, line);
  const std::string pdf = dir.File("many.pdf");
  const size_t many = PeakHeldFor(100, pdf, 40, line);
  EXPECT_LT(many, 2 * few) << "20 pages: " << few << " bytes, 100 pages: " << many;
  const auto [status, said] = QpdfCheck(pdf);
  EXPECT_EQ(status, 0) << said.left(2000).toStdString();
  EXPECT_EQ(TextOf(pdf, {"-f", "100", "-l", "100"}).split('\n').first().trimmed(), "page 100");
}

namespace {

size_t ThreadsOfThisProcess() {
  return static_cast<size_t>(std::distance(std::filesystem::directory_iterator("/proc/self/task"),
                                           std::filesystem::directory_iterator()));
}

// A document of `pages` pages of a few lines of mixed text; `during`, when given, gets the
// threads the process has after the first batches went out.
void WritePages(const std::string& pdf, int pages, size_t* during = nullptr) {
  const int fd = open(pdf.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  ASSERT_GE(fd, 0);
  {
    platform::PdfDocument document(fd, "test", "Text Folvane");
    const QFont font = FontOf("Courier New", false);
    for (int page = 1; page <= pages; ++page) {
      document.BeginPage(595.276, 841.89);
      document.DrawText(font, 11, 56.7, 90, QString("page %1 of the harbour log").arg(page));
      document.DrawText(font, 11, 56.7, 103, QString("caf\u00e9 %1 \u6771\u4eac").arg(page * 7));
      if (during && page == pages - 1) *during = ThreadsOfThisProcess();
    }
    EXPECT_EQ(document.Finish(), "");
  }
  close(fd);
}

QByteArray WithoutDate(const std::string& pdf) {
  QFile file(QString::fromStdString(pdf));
  EXPECT_TRUE(file.open(QIODevice::ReadOnly));
  static const QRegularExpression date(R"(/CreationDate \(D:[^)]*\))");
  return QString::fromLatin1(file.readAll()).remove(date).toLatin1();
}

}  // namespace

// The pages are compressed by as many threads as FOLVANE_THREADS asks for, made once for the
// document and kept from batch to batch, and gone with it.
TEST(PdfDocument, CompressorsAreMadeOnceAsManyAsAsked) {
  TempDir dir;
  for (const char* threads : {"1", "3"}) {
    SCOPED_TRACE(threads);
    const ThreadsSetting setting(threads);
    const size_t before = ThreadsOfThisProcess();
    size_t during = 0;
    WritePages(dir.File("threads.pdf"), 300, &during);
    EXPECT_EQ(during, before + std::stoul(threads));
    EXPECT_EQ(ThreadsOfThisProcess(), before);
    EXPECT_EQ(QpdfCheck(dir.File("threads.pdf")).first, 0);
  }
}

// One compressor or many, the document is the same to the byte but for its date; a setting
// that is no number of threads counts as none.
TEST(PdfDocument, OneCompressorWritesWhatManyWrite) {
  TempDir dir;
  std::optional<QByteArray> first;
  for (const char* threads : {"1", "7", "0", "many"}) {
    SCOPED_TRACE(threads);
    const ThreadsSetting setting(threads);
    const std::string pdf = dir.File(std::string("threads-") + threads + ".pdf");
    WritePages(pdf, 200);
    const QByteArray bytes = WithoutDate(pdf);
    if (!first) first = bytes;
    EXPECT_TRUE(bytes == *first);
  }
  EXPECT_EQ(TextOf(dir.File("threads-7.pdf"), {"-f", "150", "-l", "150"}).simplified(),
            QString("page 150 of the harbour log caf\u00e9 1050 \u6771\u4eac"));
}
