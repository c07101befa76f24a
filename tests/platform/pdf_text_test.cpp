// What other programs make of the PDF writer's text: every script comes back out of it (qpdf
// finds the document sound, pdffonts every font embedded as a subset, pdftotext the text line by
// line), colour emoji print in colour, a fixed-pitch font's text keeps its columns through the
// whole export, the file stays small beside Qt's own PDF engine's, and a line with accents comes
// out of CUPS's PostScript filter chain in the same weight as a plain ASCII line.
#include <cups/cups.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QFile>
#include <QFontInfo>
#include <QImage>
#include <QPainter>
#include <QPdfWriter>
#include <QProcess>
#include <QRegularExpression>
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "layout/text_columns.h"
#include "platform/pdf_document.h"
#include "support/temp_dir.h"
#include "support/test_cups.h"

namespace {

constexpr double kSize = 11;       // points
constexpr double kLeft = 56.7;     // points
constexpr double kFirstLine = 60;  // the first baseline, points
constexpr double kLeading = 16;

struct Line {
  const char* what;
  QString text;
};

// The mixed lines: every kind of text a file brings, each in a line of its own.
const std::vector<Line>& MixedLines() {
  static const std::vector<Line> lines = {
      {"ASCII", "Plain ASCII: 0123 {x} [y] (z) \\ end"},
      {"Latin with accents", "Caf\u00e9 d\u00e9j\u00e0 vu, na\u00efve \u00c5ngstr\u00f6m"},
      {"a combining sequence", "e\u0301te a\u0308 o\u0302\u0323 combining"},
      {"Arabic", "\u0645\u0631\u062d\u0628\u0627 \u0628\u0627\u0644\u0639\u0627\u0644\u0645"},
      {"Hebrew", "\u05e9\u05dc\u05d5\u05dd \u05e2\u05d5\u05dc\u05dd"},
      {"CJK", "\u65e5\u672c\u8a9e\u306e\u6587\u7ae0"},
      {"colour emoji", "\U0001F389 \U0001F680"},
      {"math letters above U+FFFF", "\U0001D400\U0001D401\U0001D402"},
  };
  return lines;
}

// Draws the lines as the printer device draws a page's runs: a fixed-pitch font's on its grid.
std::string WriteLines(const std::string& pdf, const QFont& font, const std::vector<Line>& lines) {
  const int fd = open(pdf.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  EXPECT_GE(fd, 0);
  platform::PdfDocument document(fd, "mixed.txt", "Text Folvane");
  document.BeginPage(595.276, 841.89);
  const bool grid = QFontInfo(font).fixedPitch();
  double baseline = kFirstLine;
  for (const Line& line : lines) {
    const std::vector<platform::TextCluster> clusters = layout::TextClusters(line.text);
    document.DrawText(font, kSize, kLeft, baseline, line.text, grid ? &clusters : nullptr);
    baseline += kLeading;
  }
  const std::string result = document.Finish();
  close(fd);
  return result;
}

// The same lines through Qt's own PDF engine, at the printer device's resolution.
void WriteLinesWithQt(const std::string& pdf, const QFont& font, const std::vector<Line>& lines) {
  QPdfWriter writer(QString::fromStdString(pdf));
  writer.setResolution(1200);
  writer.setPageSize(QPageSize(QPageSize::A4));
  writer.setPageMargins(QMarginsF(0, 0, 0, 0));
  QPainter painter(&writer);
  const double scale = 1200 / 72.0;
  QFont sized(font);
  sized.setPixelSize(static_cast<int>(std::lround(kSize * scale)));
  painter.setFont(sized);
  double baseline = kFirstLine;
  for (const Line& line : lines) {
    painter.drawText(QPointF(kLeft * scale, baseline * scale), line.text);
    baseline += kLeading;
  }
}

QString RunTool(const QString& program, const QStringList& arguments, int* status = nullptr) {
  QProcess process;
  process.start(program, arguments);
  EXPECT_TRUE(process.waitForFinished(120000)) << program.toStdString();
  if (status) *status = process.exitCode();
  return QString::fromUtf8(process.readAllStandardOutput() + process.readAllStandardError());
}

// A line as a reader compares it: composed as NFC, without blanks and without the marks of
// direction that pdftotext puts around a right-to-left line.
QString Comparable(const QString& text) {
  QString out;
  for (const QChar c : text.normalized(QString::NormalizationForm_C)) {
    const char16_t u = c.unicode();
    if (c.isSpace() || u == 0x200E || u == 0x200F || (u >= 0x202A && u <= 0x202E) ||
        (u >= 0x2066 && u <= 0x2069))
      continue;
    out += c;
  }
  return out;
}

struct PdfFont {
  std::string name, type;
  bool embedded = false, subset = false;
};

std::vector<PdfFont> FontsOf(const std::string& pdf) {
  std::vector<PdfFont> fonts;
  const QStringList lines = RunTool("pdffonts", {QString::fromStdString(pdf)}).split('\n');
  // name, type (words), encoding, emb, sub, uni, object, generation
  static const QRegularExpression row(
      R"(^(\S+)\s+(.+?)\s+(\S+)\s+(yes|no)\s+(yes|no)\s+(yes|no)\s+\d+\s+\d+$)");
  for (const QString& line : lines) {
    const QRegularExpressionMatch m = row.match(line.trimmed());
    if (m.hasMatch())
      fonts.push_back({m.captured(1).toStdString(), m.captured(2).toStdString(),
                       m.captured(4) == "yes", m.captured(5) == "yes"});
  }
  return fonts;
}

}  // namespace

// Every kind of text, in a TrueType and in a CFF body font (Nimbus Mono PS, which Qt takes as
// Type 1 and whose OpenType twin is embedded): the document is sound, every font is embedded
// and subset (the body font as what it is), and the text reads back line by line.
TEST(PdfText, EveryScriptReadsBackFromEmbeddedSubsets) {
  struct Face {
    const char* family;
    const char* type;  // as pdffonts names the body font's kind
    const char* name;  // in the font's PostScript name
  };
  const Face faces[] = {{"DejaVu Sans Mono", "CID TrueType", "DejaVu-Sans-Mono"},
                        {"Nimbus Mono PS", "CID Type 0C", "Nimbus-Mono-PS"}};
  for (const Face& face : faces) {
    SCOPED_TRACE(face.family);
    TempDir dir;
    const std::string pdf = dir.File("mixed.pdf");
    ASSERT_EQ(WriteLines(pdf, QFont(face.family), MixedLines()), "");
    int status = 0;
    const QString checked = RunTool("qpdf", {"--check", QString::fromStdString(pdf)}, &status);
    EXPECT_EQ(status, 0) << checked.toStdString();

    const std::vector<PdfFont> fonts = FontsOf(pdf);
    ASSERT_FALSE(fonts.empty());
    bool body = false;
    for (const PdfFont& font : fonts) {
      SCOPED_TRACE(font.name);
      EXPECT_TRUE(font.embedded);
      EXPECT_TRUE(font.subset);
      EXPECT_TRUE(
          QRegularExpression("^[A-Z]{6}\\+").match(QString::fromStdString(font.name)).hasMatch());
      if (font.name.find(face.name) != std::string::npos) {
        body = true;
        EXPECT_EQ(font.type, face.type);
      }
    }
    EXPECT_TRUE(body) << "no font of " << face.family;

    QStringList read = RunTool("pdftotext", {QString::fromStdString(pdf), "-"}).split('\n');
    read.removeIf([](const QString& line) { return Comparable(line).isEmpty(); });
    ASSERT_EQ(read.size(), static_cast<qsizetype>(MixedLines().size()))
        << read.join('\n').toStdString();
    for (size_t i = 0; i < MixedLines().size(); ++i) {
      SCOPED_TRACE(MixedLines()[i].what);
      EXPECT_EQ(Comparable(read[static_cast<qsizetype>(i)]).toStdString(),
                Comparable(MixedLines()[i].text).toStdString());
    }
  }
}

// The document says what it is: the file's name, the program and when.
TEST(PdfText, TheDocumentHasItsTitleProducerAndDate) {
  TempDir dir;
  const std::string pdf = dir.File("info.pdf");
  ASSERT_EQ(WriteLines(pdf, QFont("DejaVu Sans Mono"), {MixedLines()[0]}), "");
  const QString info = RunTool("pdfinfo", {QString::fromStdString(pdf)});
  EXPECT_TRUE(info.contains(QRegularExpression("Title:\\s+mixed.txt\n"))) << info.toStdString();
  EXPECT_TRUE(info.contains(QRegularExpression("Producer:\\s+Text Folvane \\d+\\.\\d+\\.\\d+\n")))
      << info.toStdString();
  EXPECT_TRUE(info.contains(QRegularExpression("CreationDate:\\s+\\S"))) << info.toStdString();
}

// A colour emoji is printed as the screen shows it: in colour, not as a blank or a shape.
TEST(PdfText, ColourEmojiPrintInColour) {
  TempDir dir;
  const std::string pdf = dir.File("emoji.pdf");
  ASSERT_EQ(WriteLines(pdf, QFont("DejaVu Sans Mono"), {{"colour emoji", "\U0001F389"}}), "");
  RunTool("pdftoppm", {"-r", "100", "-png", "-singlefile", QString::fromStdString(pdf),
                       QString::fromStdString(dir.File("emoji"))});
  const QImage page(QString::fromStdString(dir.File("emoji.png")));
  ASSERT_FALSE(page.isNull());
  int coloured = 0;
  for (int y = 0; y < page.height() / 4; ++y)
    for (int x = 0; x < page.width() / 2; ++x) {
      const QColor c = page.pixelColor(x, y);
      const int spread =
          std::max({c.red(), c.green(), c.blue()}) - std::min({c.red(), c.green(), c.blue()});
      if (spread > 80) ++coloured;
    }
  EXPECT_GT(coloured, 20) << "pixels in colour";
}

// The eight mixed lines take no more than twice what Qt's own PDF engine makes of them (each font
// embedded whole, they took 50 times as much).
TEST(PdfText, MixedLinesTakeAtMostTwiceQtsSize) {
  TempDir dir;
  const std::string ours = dir.File("ours.pdf"), qts = dir.File("qt.pdf");
  const QFont font("DejaVu Sans Mono");
  ASSERT_EQ(WriteLines(ours, font, MixedLines()), "");
  WriteLinesWithQt(qts, font, MixedLines());
  const qint64 our_size = QFile(QString::fromStdString(ours)).size();
  const qint64 qt_size = QFile(QString::fromStdString(qts)).size();
  ASSERT_GT(qt_size, 0);
  EXPECT_LE(our_size, 2 * qt_size) << "ours " << our_size << " bytes, Qt's " << qt_size;
}

namespace {

// The ink of a grey page picture in a band of rows: the darkness of its pixels together.
double InkIn(const QImage& page, int top, int bottom) {
  double ink = 0;
  for (int y = std::max(0, top); y < std::min(page.height(), bottom); ++y)
    for (int x = 0; x < page.width(); ++x) ink += 255 - qGray(page.pixel(x, y));
  return ink;
}

}  // namespace

// Through a queue of cups-filters' generic PostScript driver (pdftopdf, then Ghostscript's
// PostScript), a line with accents comes out in the weight of a plain ASCII line of the same
// font: their ink per character is within a tenth. Needs the test scheduler.
TEST(PdfText, AccentsPrintInTheWeightOfAsciiThroughPostScript) {
  if (!HaveTestCups()) GTEST_SKIP() << kNoTestCups;
  const std::string queue = "folvane-generic-ps-" + std::to_string(getpid());
  ASSERT_TRUE(RunCupsCommand("lpadmin", {"-p", queue, "-E", "-v", "keepfile:" + TestCupsOutput(),
                                         "-m", "drv:///sample.drv/generic.ppd"}));
  TempDir dir;
  const std::string pdf = dir.File("weights.pdf");
  // The same letters, once with accents and once without; a blank line between them.
  const QString accented = "\u00c9t\u00e9 \u00e0 \u00c5rhus: caf\u00e9, na\u00efve, \u00fcber";
  const QString plain = "Ete a Arhus: cafe, naive, uber";
  ASSERT_EQ(WriteLines(pdf, QFont("DejaVu Sans Mono"),
                       {{"accented", accented}, {"blank", " "}, {"ASCII", plain}}),
            "");
  const int job = cupsPrintFile(queue.c_str(), pdf.c_str(), "weights", 0, nullptr);
  ASSERT_GT(job, 0) << cupsLastErrorString();
  const std::optional<std::string> kept = WaitForKeptJob(job, std::chrono::seconds(60));
  RunCupsCommand("lpadmin", {"-x", queue});
  ASSERT_TRUE(kept);
  const QString head = QString::fromLatin1(QByteArray::fromStdString(ReadFileBytes(*kept)).left(4));
  ASSERT_EQ(head, "%!PS") << "the queue's filters made no PostScript";
  const std::string picture = dir.File("page.pgm");
  RunTool("gs", {"-q", "-dNOPAUSE", "-dBATCH", "-dSAFER", "-sDEVICE=pgmraw", "-r300",
                 "-dFirstPage=1", "-dLastPage=1", QString::fromStdString("-sOutputFile=" + picture),
                 QString::fromStdString(*kept)});
  const QImage page(QString::fromStdString(picture));
  ASSERT_FALSE(page.isNull());
  // The lines' bands: rows with ink, apart from each other (wherever the queue's paper put them).
  std::vector<std::pair<int, int>> bands;
  for (int y = 0; y < page.height(); ++y) {
    if (InkIn(page, y, y + 1) == 0) continue;
    if (!bands.empty() && bands.back().second >= y - 2)
      bands.back().second = y + 1;
    else
      bands.emplace_back(y, y + 1);
  }
  ASSERT_EQ(bands.size(), 2u);
  auto band = [&](int index) {
    return InkIn(page, bands[static_cast<size_t>(index)].first,
                 bands[static_cast<size_t>(index)].second);
  };
  auto letters = [](const QString& text) {
    return static_cast<double>(
        std::count_if(text.begin(), text.end(), [](QChar c) { return !c.isSpace(); }));
  };
  const double accented_ink = band(0) / letters(accented), plain_ink = band(1) / letters(plain);
  ASSERT_GT(plain_ink, 0);
  // The accents add some ink of their own; a weight of its own would add far more, or take it.
  EXPECT_NEAR(accented_ink / plain_ink, 1.0, 0.1)
      << "ink per character: accented " << accented_ink << ", ASCII " << plain_ink;
}

namespace {

// Where pdftotext finds each word "after" of a PDF: its left end, points.
std::vector<double> AfterWords(const std::string& pdf) {
  const QString html = RunTool("pdftotext", {"-bbox", QString::fromStdString(pdf), "-"});
  static const QRegularExpression word(R"re(<word xMin="([\d.]+)"[^>]*>after</word>)re");
  std::vector<double> lefts;
  for (auto m = word.globalMatch(html); m.hasNext();)
    lefts.push_back(m.next().captured(1).toDouble());
  return lefts;
}

}  // namespace

// A fixed-pitch body font's text keeps its columns through the whole export (`folvane -o`): after
// a wide character, an emoji, a base with a mark from another font and letters of a fallback
// font, a tab still goes to column 8, and the word after it stands where it stands after eight
// ASCII columns.
TEST(PdfText, FixedPitchTextKeepsItsColumnsInTheExport) {
  TempDir dir;
  const std::string text =
      dir.Write("columns.txt",
                "1234567\tafter\n"  // the ASCII line the others are measured by
                "\xe6\x97\xa5\xe6\x9c\xac\xe8\xaa\x9e\tafter\n"  // CJK, two columns each
                "\xf0\x9f\x8e\x89\tafter\n"                      // an emoji of the colour font
                "e\xcc\x81 o\xcc\x82\xcc\xa3\tafter\n"           // bases with combining marks
                "\xf0\x9d\x90\x80\xf0\x9d\x90\x81\tafter\n");    // math letters of a fallback font
  const std::string settings = dir.Write(
      "settings.ini", "[Font]\nName=DejaVu Sans Mono\nSize=11\n[Setup]\nNumberPage=no\nWrap=no\n");
  const std::string pdf = dir.File("columns.pdf");
  const QString program = QCoreApplication::applicationDirPath() + "/../src/folvane";
  ASSERT_TRUE(QFile::exists(program)) << program.toStdString();
  int status = -1;
  const QString said = RunTool(program,
                               {"-q", QString::fromStdString("--settings=" + settings), "-o",
                                QString::fromStdString(pdf), QString::fromStdString(text)},
                               &status);
  ASSERT_EQ(status, 0) << said.toStdString();
  const std::vector<double> lefts = AfterWords(pdf);
  ASSERT_EQ(lefts.size(), 5u);
  for (size_t i = 1; i < lefts.size(); ++i) {
    SCOPED_TRACE("line " + std::to_string(i + 1));
    EXPECT_NEAR(lefts[i], lefts[0], 0.05);
  }
}
