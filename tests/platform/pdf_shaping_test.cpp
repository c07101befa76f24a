// A document of mixed scripts drawn with each word shaped once against the same document with
// every line shaped whole: the two files are the same to the byte but for their dates, and the
// text comes back out of them whole.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <QFile>
#include <QFont>
#include <QProcess>
#include <QRegularExpression>
#include <QStringList>
#include <random>
#include <string>
#include <vector>

#include "layout/text_columns.h"
#include "platform/pdf_document.h"
#include "platform/shaped_text.h"
#include "support/temp_dir.h"

namespace {

// Words that repeat (Latin with accents, combining marks, Arabic, Hebrew, CJK, emoji, symbols and
// mathematical letters, Greek and Cyrillic) and words made afresh for each line (numbers, CJK
// ideographs, Arabic letters).
std::vector<QString> MixedLines(int count) {
  static const std::vector<QStringList> scripts = {
      QString("café déjà naïve Ångström über crème brûlée señor (x) 12 3.5 «a»").split(' '),
      {"e\u0301te", "a\u0308nder", "o\u0302\u0323", "n\u0303o", "u\u0308ber"},
      QString("مرحبا بالعالم كتاب مدرسة سلام (سلام) «كتاب»").split(' '),
      QString("שלום עולם ספר בית מים").split(' '),
      QString("日本語 文章 東京 漢字 かな 中文 한국어 「東京」").split(' '),
      {"\U0001F389", "\U0001F680", "\u2764\uFE0F", "\U0001F44D\U0001F3FD", "\U0001F1EB\U0001F1F7",
       "1\uFE0F\u20E3", "\U0001F468\u200D\U0001F469", "\U0001F600\U0001F389"},
      // Symbols, digits and mathematical letters, of no script of their own.
      {"\U0001D400\U0001D41B", "\U0001D402", "\u2192", "\u2190\u2191", "\u2500\u2502\u251C",
       "\u00A7", "12", "3.5", "\u221E", "\u2211\u222B", "\u00BD", "(\u2020)", "\u2116"},
      QString("καλημέρα ήλιος κόσμε привет мир солнце the of and").split(' '),
  };
  std::mt19937 random(28);
  auto pick = [&random](size_t n) { return static_cast<size_t>(random() % n); };
  std::vector<QString> lines;
  for (int i = 0; i < count; ++i) {
    QStringList words;
    const size_t n = 1 + pick(7);
    for (size_t w = 0; w < n; ++w) {
      const QStringList& from = scripts[i % 4 == 0 ? pick(scripts.size()) : i % scripts.size()];
      words << from[static_cast<qsizetype>(pick(static_cast<size_t>(from.size())))];
    }
    // One word of its own in most lines, in the line's script where it has letters to spare.
    if (i % 3 == 0) words << QString("n%1").arg(random() % 100000);
    if (i % 7 == 1) words << QString(QChar(static_cast<char16_t>(0x4E00 + random() % 2000)));
    if (i % 7 == 2) words << QString(QChar(static_cast<char16_t>(0x0628 + random() % 20)));
    lines.push_back(words.join(' '));
  }
  return lines;
}

std::string Export(const std::string& pdf, const std::vector<QString>& lines, bool reuse) {
  platform::GridShaper::SetReuseWords(reuse);
  const int fd = open(pdf.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  EXPECT_GE(fd, 0);
  std::string result;
  {
    platform::PdfDocument document(fd, "mixed.txt", "Text Folvane");
    const QFont body("Courier New");
    QFont bold(body);
    bold.setBold(true);
    constexpr int kLinesPerPage = 50;
    for (size_t i = 0; i < lines.size(); ++i) {
      if (i % kLinesPerPage == 0) document.BeginPage(595.276, 841.89);
      const std::vector<platform::TextCluster> clusters = layout::TextClusters(lines[i]);
      document.DrawText(i % 10 == 9 ? bold : body, 11, 56.7,
                        60 + 14.0 * static_cast<double>(i % kLinesPerPage), lines[i], &clusters);
    }
    result = document.Finish();
  }
  close(fd);
  platform::GridShaper::SetReuseWords(true);
  return result;
}

QByteArray WithoutDate(const std::string& pdf) {
  QFile file(QString::fromStdString(pdf));
  EXPECT_TRUE(file.open(QIODevice::ReadOnly));
  QByteArray bytes = file.readAll();
  static const QRegularExpression date(R"(/CreationDate \(D:[^)]*\))");
  return QString::fromLatin1(bytes).remove(date).toLatin1();
}

QString TextOf(const std::string& pdf) {
  QProcess process;
  process.start("pdftotext", {"-enc", "UTF-8", QString::fromStdString(pdf), "-"});
  EXPECT_TRUE(process.waitForFinished(60000));
  return QString::fromUtf8(process.readAllStandardOutput());
}

TEST(PdfShaping, WordsShapedOnceDrawWhatLinesShapedWholeDraw) {
  TempDir dir;
  const std::vector<QString> lines = MixedLines(400);
  const std::string once = dir.File("once.pdf"), whole = dir.File("whole.pdf");
  ASSERT_EQ(Export(once, lines, true), "");
  ASSERT_EQ(Export(whole, lines, false), "");
  const QByteArray a = WithoutDate(once), b = WithoutDate(whole);
  EXPECT_GT(a.size(), 10000);
  EXPECT_TRUE(a == b) << "the files differ from byte " << [&] {
    qsizetype at = 0;
    while (at < a.size() && at < b.size() && a[at] == b[at]) ++at;
    return at;
  }();
  // The words come back out, those that repeat and those that do not.
  const QString text = TextOf(once);
  EXPECT_EQ(text, TextOf(whole));
  // (pdftotext may put blanks between the characters of a line of mixed widths, and marks
  // around text that goes right to left.)
  static const QRegularExpression blanks(QString::fromUtf8("[\\s\u202A-\u202E]"));
  const QString squeezed = QString(text).remove(blanks);
  for (const char* word : {"Ångström", "東京", "ספר", "привет"})
    EXPECT_TRUE(squeezed.contains(QString::fromUtf8(word))) << word;
  EXPECT_TRUE(squeezed.contains(QString::fromUtf8("كتاب")) ||
              squeezed.contains(QString::fromUtf8("باتك")));
}

}  // namespace
