#include "platform/printer_device.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <filesystem>
#include <functional>
#include <limits>
#include <thread>

#include "platform/app_error.h"
#include "platform/qt_printer_device.h"
#include "support/case_name.h"
#include "support/recording_printer_device.h"
#include "support/temp_dir.h"
#include "support/test_cups.h"

namespace {

using platform::QtPrinterDevice;
using platform::RecordingPrinterDevice;
using platform::ScaleMode;
using Kind = RecordingPrinterDevice::Op::Kind;

int ErrorNumber(const std::function<void()>& call) {
  try {
    call();
  } catch (const AppError& e) {
    EXPECT_FALSE(e.Description.empty());
    return e.Number;
  }
  return 0;
}

bool Exists(const std::string& path) {
  return std::filesystem::exists(path);
}

// ---- The realisation rule ----

struct RealiseCase {
  const char* what;
  double points, dpi;
  int32_t pixels;  // 0: refused with 380
  float obtained;
};

class RealiseFontSizeTest : public ::testing::TestWithParam<RealiseCase> {};

TEST_P(RealiseFontSizeTest, RealisesOrRefuses) {
  const RealiseCase& c = GetParam();
  if (c.pixels == 0) {
    EXPECT_EQ(ErrorNumber([&] { platform::RealiseFontSize(c.points, c.dpi); }), 380);
    return;
  }
  const platform::RealisedFontSize size = platform::RealiseFontSize(c.points, c.dpi);
  EXPECT_EQ(size.pixels, c.pixels);
  EXPECT_FLOAT_EQ(size.points, c.obtained);
}

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

INSTANTIATE_TEST_SUITE_P(
    Sizes, RealiseFontSizeTest,
    ::testing::Values(RealiseCase{"exact at 600 dpi", 12, 600, 100, 12},
                      RealiseCase{"screen 4.95 reads back 5.25", 4.95, 96, 7, 5.25f},
                      RealiseCase{"11 at 1200 dpi", 11, 1200, 183, 10.98f},
                      RealiseCase{"four decimals", 10, 300, 42, 10.08f},
                      RealiseCase{"tie goes to even down", 2.5, 72, 2, 2},
                      RealiseCase{"tie goes to even up", 3.5, 72, 4, 4},
                      RealiseCase{"largest size", 2160, 600, 18000, 2160},
                      RealiseCase{"over the largest size", 2160.5, 600, 0, 0},
                      RealiseCase{"under one pixel", 0.05, 600, 0, 0},
                      RealiseCase{"zero", 0, 600, 0, 0}, RealiseCase{"negative", -12, 600, 0, 0},
                      RealiseCase{"not a number", kNaN, 600, 0, 0},
                      RealiseCase{"infinite", kInf, 600, 0, 0}),
    CaseName());

// ---- The recording twin ----

TEST(RecordingPrinterDeviceTest, RealisesAndMeasuresExactly) {
  RecordingPrinterDevice printer;
  printer.SetDpi(600);
  printer.SetScaleMode(ScaleMode::Points);
  printer.SetFontSize(12);
  EXPECT_EQ(printer.FontSize(), 12.0f);
  EXPECT_EQ(printer.TextHeight("A"), 12.0);
  EXPECT_DOUBLE_EQ(printer.TextWidth("abc"), 3 * 12 * 0.6);
  EXPECT_DOUBLE_EQ(printer.TextWidth("caf\xc3\xa9"), 4 * 12 * 0.6);  // UTF-8: four characters
  EXPECT_DOUBLE_EQ(printer.TextWidth("caf\xe9"), 4 * 12 * 0.6);      // Windows-1252

  printer.SetLineFactor(1.25);
  printer.SetWidthFactor(0.5);
  printer.SetFontSize(11);  // 92 pixels at 600 dpi: 11.04 points
  EXPECT_FLOAT_EQ(printer.FontSize(), 11.04f);
  EXPECT_DOUBLE_EQ(printer.TextHeight("A"), 11.04 * 1.25);
  EXPECT_DOUBLE_EQ(printer.TextWidth("ab"), 2 * 11.04 * 0.5);

  printer.SetScaleMode(ScaleMode::Twips);
  EXPECT_DOUBLE_EQ(printer.TextHeight("A"), 11.04 * 1.25 * 20);

  printer.SetDpi(72);  // the same request realised again
  EXPECT_EQ(printer.FontSize(), 11.0f);
}

TEST(RecordingPrinterDeviceTest, PrintableAreaFollowsOrientationAndScale) {
  RecordingPrinterDevice printer;
  printer.SetPrintableArea(540, 720);
  printer.SetScaleMode(ScaleMode::Points);
  EXPECT_EQ(printer.ScaleWidth(), 540);
  EXPECT_EQ(printer.ScaleHeight(), 720);
  printer.SetOrientation(2);
  EXPECT_EQ(printer.ScaleWidth(), 720);
  EXPECT_EQ(printer.ScaleHeight(), 540);
  EXPECT_EQ(ErrorNumber([&] { printer.SetOrientation(3); }), 380);
  EXPECT_EQ(ErrorNumber([&] { printer.SetOrientation(0); }), 380);
  EXPECT_EQ(printer.Orientation(), 2);
  printer.SetScaleMode(ScaleMode::Twips);
  EXPECT_EQ(printer.ScaleWidth(), 720 * 20);
}

TEST(RecordingPrinterDeviceTest, RecordsPagesAndOnlyEndedDocumentsComeOut) {
  RecordingPrinterDevice printer;
  printer.SetDpi(600);
  printer.SetScaleMode(ScaleMode::Points);
  printer.SetFontName("Times New Roman");
  printer.SetFontSize(12);
  printer.SetFontBold(true);
  ASSERT_FALSE(printer.DocumentOpen());

  printer.SetCurrentX(30);
  printer.SetCurrentY(40);
  printer.Print("Head", false);
  EXPECT_TRUE(printer.DocumentOpen());
  EXPECT_DOUBLE_EQ(printer.CurrentX(), 30 + 4 * 12 * 0.6);
  EXPECT_EQ(printer.CurrentY(), 40);
  printer.Print("er", true);
  EXPECT_EQ(printer.CurrentX(), 0);
  EXPECT_EQ(printer.CurrentY(), 52);
  printer.NewPage();
  EXPECT_EQ(printer.CurrentY(), 0);
  printer.SetFontBold(false);
  printer.Print("second page", true);
  printer.EndDoc();
  EXPECT_FALSE(printer.DocumentOpen());

  const RecordingPrinterDevice::Font bold{"Times New Roman", 12, true, false};
  const RecordingPrinterDevice::Font plain{"Times New Roman", 12, false, false};
  ASSERT_EQ(printer.Delivered().size(), 1u);
  const auto& pages = printer.Delivered()[0];
  ASSERT_EQ(pages.size(), 2u);
  ASSERT_EQ(pages[0].size(), 2u);
  EXPECT_EQ(pages[0][0].text, "Head");
  EXPECT_EQ(pages[0][0].x, 30);
  EXPECT_EQ(pages[0][0].y, 40);
  EXPECT_EQ(pages[0][0].font, bold);
  EXPECT_EQ(pages[0][1].text, "er");
  EXPECT_DOUBLE_EQ(pages[0][1].x, 30 + 4 * 12 * 0.6);
  ASSERT_EQ(pages[1].size(), 1u);
  EXPECT_EQ(pages[1][0].text, "second page");
  EXPECT_EQ(pages[1][0].font, plain);

  std::vector<Kind> kinds;
  for (const auto& op : printer.Log()) kinds.push_back(op.kind);
  EXPECT_EQ(kinds,
            (std::vector<Kind>{Kind::Font, Kind::Font, Kind::Font, Kind::StartDoc, Kind::Print,
                               Kind::Print, Kind::NewPage, Kind::Font, Kind::Print, Kind::EndDoc}));
  EXPECT_EQ(printer.Log()[2].font, bold);

  // An aborted document and an EndDoc without output deliver nothing.
  printer.Print("thrown away", true);
  printer.AbortDoc();
  printer.EndDoc();
  EXPECT_EQ(printer.Delivered().size(), 1u);
  EXPECT_EQ(printer.AbortedDocuments(), 1);
  EXPECT_FALSE(printer.DocumentOpen());
}

TEST(RecordingPrinterDeviceTest, RefusedFontSizeLeavesTheFont) {
  RecordingPrinterDevice printer;
  printer.SetDpi(600);  // 0.12 points a pixel
  printer.SetFontSize(12);
  printer.RefuseFontSizes(20, 30);
  printer.ClearLog();
  EXPECT_EQ(ErrorNumber([&] { printer.SetFontSize(20); }), 380);
  EXPECT_EQ(ErrorNumber([&] { printer.SetFontSize(30); }), 380);
  EXPECT_EQ(ErrorNumber([&] { printer.SetFontSize(0.01f); }), 380);
  EXPECT_EQ(printer.FontSize(), 12.0f);
  EXPECT_TRUE(printer.Log().empty());
  printer.SetFontSize(36);
  EXPECT_EQ(printer.FontSize(), 36.0f);
  printer.AcceptAllFontSizes();
  printer.SetFontSize(24);
  EXPECT_EQ(printer.FontSize(), 24.0f);
}

TEST(RecordingPrinterDeviceTest, UnreachablePrinterRaises482) {
  RecordingPrinterDevice printer;
  printer.SetUnreachable(true);
  const std::vector<std::function<void()>> calls = {
      [&] { printer.SetScaleMode(ScaleMode::Points); },
      [&] { printer.SetOrientation(1); },
      [&] { printer.SetFontName("Courier New"); },
      [&] { printer.SetFontSize(11); },
      [&] { printer.SetFontBold(true); },
      [&] { printer.SetFontItalic(true); },
      [&] { printer.ScaleHeight(); },
      [&] { printer.TextHeight("A"); },
      [&] { printer.Print("x", true); },
      [&] { printer.NewPage(); },
  };
  for (size_t i = 0; i < calls.size(); ++i) EXPECT_EQ(ErrorNumber(calls[i]), 482) << "call " << i;
  EXPECT_FALSE(printer.DocumentOpen());

  // A printer lost during a job: the document does not come out.
  printer.SetUnreachable(false);
  printer.Print("x", true);
  printer.SetUnreachable(true);
  EXPECT_EQ(ErrorNumber([&] { printer.EndDoc(); }), 482);
  EXPECT_FALSE(printer.DocumentOpen());
  EXPECT_TRUE(printer.Delivered().empty());
}

// A value the device refuses while a layout is put on it names the setting that asked for it; a
// printer that cannot be reached is no setting's fault.
TEST(SetUpForLayoutTest, ARefusalNamesTheSettingThatAskedForIt) {
  using platform::LayoutSetting;
  struct Case {
    const char* what;
    int16_t orientation;
    float font_size;
    LayoutSetting refused;
  };
  const Case cases[] = {
      {"orientation 3", 3, 11, LayoutSetting::Orientation},
      {"orientation 32767", 32767, 11, LayoutSetting::Orientation},
      {"font size 5000", 1, 5000, LayoutSetting::FontSize},
      {"font size infinite", 1, std::numeric_limits<float>::infinity(), LayoutSetting::FontSize},
  };
  for (const Case& c : cases) {
    RecordingPrinterDevice printer;
    printer.SetDpi(600);
    try {
      platform::SetUpForLayout(printer, "", c.orientation, "Courier New", c.font_size, false,
                               false);
      ADD_FAILURE() << c.what << ": no error";
    } catch (const platform::LayoutSettingRefused& e) {
      EXPECT_EQ(e.setting, c.refused) << c.what;
      EXPECT_EQ(e.Number, 380) << c.what;
    }
  }
  RecordingPrinterDevice printer;
  printer.SetUnreachable(true);
  try {
    platform::SetUpForLayout(printer, "", 1, "Courier New", 11, false, false);
    ADD_FAILURE() << "no error";
  } catch (const platform::LayoutSettingRefused&) {
    ADD_FAILURE() << "an unreachable printer blamed on a setting";
  } catch (const AppError& e) {
    EXPECT_EQ(e.Number, 482);
  }
}

TEST(PrinterInUseTest, TwinStandsInForTheSystemPrinter) {
  RecordingPrinterDevice twin;
  platform::PrinterInUse printers(&twin);
  EXPECT_EQ(&printers.Device(), &twin);
  printers.UseDevice(nullptr);
  EXPECT_NE(&printers.Device(), &twin);
}

// The names in a directory, sorted.
std::vector<std::string> Entries(const std::string& dir) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(dir))
    names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

// ---- The Qt device on the PDF writer (no CUPS scheduler at all) ----

class PdfWriterTest : public ::testing::Test {
 protected:
  NoCupsScheduler no_cups;
  TempDir dir;
  std::string text_file = dir.Write("report.txt", "text");
};

TEST_F(PdfWriterTest, ConfigurationRules) {
  QtPrinterDevice printer(text_file);
  ASSERT_TRUE(printer.IsPdfWriter());
  EXPECT_EQ(printer.DeviceName(), "PDF");
  const double dpi = printer.Dpi();
  ASSERT_GT(dpi, 0);

  EXPECT_EQ(printer.GetScaleMode(), ScaleMode::Twips);
  const double width_twips = printer.ScaleWidth();
  const double height_twips = printer.ScaleHeight();
  printer.SetScaleMode(ScaleMode::Points);
  EXPECT_DOUBLE_EQ(printer.ScaleWidth() * 20, width_twips);
  EXPECT_DOUBLE_EQ(printer.ScaleHeight() * 20, height_twips);
  EXPECT_GT(printer.ScaleHeight(), printer.ScaleWidth());  // portrait paper

  EXPECT_EQ(ErrorNumber([&] { printer.SetOrientation(3); }), 380);
  EXPECT_EQ(printer.Orientation(), 1);
  const double width = printer.ScaleWidth();
  const double height = printer.ScaleHeight();
  printer.SetOrientation(2);
  EXPECT_EQ(printer.Orientation(), 2);
  EXPECT_NEAR(printer.ScaleWidth(), height, 1e-6);
  EXPECT_NEAR(printer.ScaleHeight(), width, 1e-6);

  printer.SetFontName("Courier New");
  printer.SetFontSize(11);
  const float expected = platform::RealiseFontSize(11, dpi).points;
  EXPECT_EQ(printer.FontSize(), expected);
  for (const float refused : {0.0f, -3.0f, 1e-3f, 5000.0f, std::numeric_limits<float>::quiet_NaN()})
    EXPECT_EQ(ErrorNumber([&] { printer.SetFontSize(refused); }), 380) << refused;
  EXPECT_EQ(printer.FontSize(), expected);

  // Courier New is Liberation Mono: a fixed pitch of 0.6 em, and about 1.13 em per line.
  const double height_11 = printer.TextHeight("A");
  EXPECT_NEAR(height_11, expected * 1.133, expected * 0.02);
  EXPECT_NEAR(printer.TextWidth("0123456789"), 10 * expected * 0.6, expected * 0.01);
  printer.SetFontSize(22);
  EXPECT_NEAR(printer.TextHeight("A") / height_11, 2.0, 0.01);
  printer.SetScaleMode(ScaleMode::Twips);
  printer.SetFontSize(11);
  EXPECT_NEAR(printer.TextHeight("A"), 20 * height_11, 1e-6);
  printer.SetFontBold(true);
  printer.SetFontItalic(true);
  EXPECT_TRUE(printer.FontBold());
  EXPECT_TRUE(printer.FontItalic());
  EXPECT_EQ(printer.FontName(), "Courier New");
  EXPECT_FALSE(printer.DocumentOpen());
}

TEST_F(PdfWriterTest, DocumentGoesToTheNextFreeNameAndAbortLeavesNothing) {
  const std::string first = text_file + ".pdf";
  const std::string second = dir.File("report.txt (2).pdf");
  const std::string third = dir.File("report.txt (3).pdf");
  dir.Write("report.txt.pdf", "older document");

  QtPrinterDevice printer(text_file);
  printer.SetScaleMode(ScaleMode::Points);
  EXPECT_EQ(printer.Port(), second);
  printer.EndDoc();  // no output: no file
  EXPECT_FALSE(Exists(second));

  printer.Print("thrown away", true);
  EXPECT_TRUE(printer.DocumentOpen());
  EXPECT_EQ(printer.Port(), second);
  EXPECT_FALSE(Exists(second));  // named only when it is whole
  printer.AbortDoc();
  EXPECT_FALSE(printer.DocumentOpen());
  EXPECT_EQ(Entries(dir.Path()), (std::vector<std::string>{"report.txt", "report.txt.pdf"}));

  printer.SetFontName("Times New Roman");
  printer.SetFontSize(14);
  printer.SetCurrentX(36);
  printer.SetCurrentY(72);
  printer.Print("First ", false);
  EXPECT_NEAR(printer.CurrentX(), 36 + printer.TextWidth("First "), 1e-6);
  EXPECT_EQ(printer.CurrentY(), 72);
  printer.Print("line", true);
  EXPECT_EQ(printer.CurrentX(), 0);
  EXPECT_NEAR(printer.CurrentY(), 72 + printer.TextHeight("A"), 1e-6);
  printer.Print("caf\xe9 na\xc3\xafve", true);  // a Windows-1252 line, then a UTF-8 one
  printer.Print("na\xc3\xafve", true);
  printer.NewPage();
  EXPECT_EQ(printer.CurrentY(), 0);
  printer.Print("Page two", true);
  printer.EndDoc();
  EXPECT_FALSE(printer.DocumentOpen());

  EXPECT_EQ(ReadFileBytes(first), "older document");
  EXPECT_EQ(printer.LastPdfFile(), second);
  const std::vector<std::string> pages = PdfPageTexts(second);
  ASSERT_EQ(pages.size(), 2u);
  EXPECT_NE(pages[0].find("First line"), std::string::npos) << pages[0];
  EXPECT_NE(pages[0].find("caf\xc3\xa9 na\xc3\x83\xc2\xafve"), std::string::npos) << pages[0];
  EXPECT_NE(pages[0].find("na\xc3\xafve"), std::string::npos) << pages[0];
  EXPECT_NE(pages[1].find("Page two"), std::string::npos) << pages[1];
  EXPECT_EQ(printer.Port(), third);
}

// Another user of a shared directory swaps a link to a file of the victim's in and out at the
// names the PDF writer takes, as fast as it can, while documents are written: no write ever goes
// through the link, and every document arrives under a name of its own.
TEST_F(PdfWriterTest, ALinkSwappedInAtTheOutputNameIsNeverWrittenThrough) {
  TempDir elsewhere;
  const std::string victim = elsewhere.Write("precious.txt", "the victim's own data");
  const std::string names[] = {text_file + ".pdf", dir.File("report.txt (2).pdf")};
  std::atomic<bool> stop{false};
  std::atomic<long> swaps{0};
  std::thread attacker([&] {
    while (!stop) {
      for (const std::string& name : names) {
        symlink(victim.c_str(), name.c_str());
        // Only its own link goes again: nobody but this thread takes a link away, so the name
        // still holds it between the look and the unlink.
        char target[4096];
        const ssize_t n = readlink(name.c_str(), target, sizeof target);
        if (n > 0 && std::string(target, static_cast<size_t>(n)) == victim) unlink(name.c_str());
      }
      ++swaps;
    }
  });
  QtPrinterDevice printer(text_file);
  printer.SetScaleMode(ScaleMode::Points);
  constexpr int kDocuments = 150;
  std::vector<std::string> written;
  for (int i = 0; i < kDocuments; ++i) {
    printer.Print("document " + std::to_string(i), true);
    printer.EndDoc();
    written.push_back(printer.LastPdfFile());
  }
  stop = true;
  attacker.join();
  EXPECT_GT(swaps, 0);
  EXPECT_EQ(ReadFileBytes(victim), "the victim's own data");
  std::sort(written.begin(), written.end());
  EXPECT_EQ(std::unique(written.begin(), written.end()), written.end()) << "a name given twice";
  for (const std::string& name : written) {
    struct stat st {};
    ASSERT_EQ(lstat(name.c_str(), &st), 0) << name;
    EXPECT_TRUE(S_ISREG(st.st_mode)) << name;
    EXPECT_EQ(ReadFileBytes(name).rfind("%PDF", 0), 0u) << name;
  }
}

// An export of one page to `out`, as the command line's -o writes it.
void ExportOnePage(const std::string& out, const std::string& text_file) {
  QtPrinterDevice printer(platform::PrinterChoice{"", out, 1}, text_file);
  printer.SetScaleMode(ScaleMode::Points);
  printer.Print("exported", true);
  printer.EndDoc();
  EXPECT_EQ(printer.LastPdfFile(), out);
}

// Another user of a shared (sticky) directory plants links, theirs, at every temporary name an
// export would take that can be foreseen from its process: the export still replaces its file,
// and the links and what they lead to stay as they were.
TEST_F(PdfWriterTest, AnExportTakesNoTemporaryNameAnotherUserCanForesee) {
  const bool root = geteuid() == 0;
  if (root) {
    ASSERT_EQ(chmod(dir.Path().c_str(), 01777), 0);
  }
  TempDir elsewhere;
  const std::string victim = elsewhere.Write("precious.txt", "the victim's own data");
  const std::string out = dir.File("out.pdf");
  std::vector<std::string> planted;
  for (int n = 0; n < 100; ++n) {
    planted.push_back(out + ".part-" + std::to_string(getpid()) + "-" + std::to_string(n));
    ASSERT_EQ(symlink(victim.c_str(), planted.back().c_str()), 0);
    if (root) {
      ASSERT_EQ(lchown(planted.back().c_str(), 65534, 65534), 0);
    }
  }
  dir.Write("out.pdf", "old output");
  ExportOnePage(out, text_file);
  EXPECT_EQ(ReadFileBytes(out).rfind("%PDF", 0), 0u);
  EXPECT_EQ(ReadFileBytes(victim), "the victim's own data");
  for (const std::string& link : planted) {
    struct stat st {};
    EXPECT_TRUE(lstat(link.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) << link;
  }
  EXPECT_EQ(Entries(dir.Path()).size(), planted.size() + 2) << "a temporary name left behind";
}

// A replaced export keeps the old file's mode, and for root its owner; a new one gets the usual
// mode.
TEST_F(PdfWriterTest, AReplacedExportKeepsTheOldFilesModeAndOwner) {
  const bool root = geteuid() == 0;
  for (const mode_t mode : {0600, 0640, 0604, 0444}) {
    const std::string out = dir.File("kept-" + std::to_string(mode) + ".pdf");
    dir.Write(out.substr(dir.Path().size()), "old output");
    ASSERT_EQ(chmod(out.c_str(), mode), 0);
    if (root) {
      ASSERT_EQ(chown(out.c_str(), 65534, 65534), 0);
    }
    ExportOnePage(out, text_file);
    struct stat st {};
    ASSERT_EQ(stat(out.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, mode) << std::oct << mode;
    if (root) {
      EXPECT_EQ(st.st_uid, 65534u) << std::oct << mode;
    }
    EXPECT_EQ(ReadFileBytes(out).rfind("%PDF", 0), 0u) << std::oct << mode;
  }
  const mode_t mask = umask(022);
  const std::string fresh = dir.File("fresh.pdf");
  ExportOnePage(fresh, text_file);
  umask(mask);
  struct stat st {};
  ASSERT_EQ(stat(fresh.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0644u);
  EXPECT_EQ(st.st_uid, geteuid());
}

TEST_F(PdfWriterTest, AMissingDirectoryIsNamedWithItsCause) {
  QtPrinterDevice printer(dir.File("missing/report.txt"));
  try {
    printer.Print("x", true);
    ADD_FAILURE() << "no error";
  } catch (const AppError& e) {
    EXPECT_EQ(e.Number, 75);
    EXPECT_EQ(e.Description, "The PDF file cannot be written in " + dir.File("missing") +
                                 ": No such file or directory.");
  }
  EXPECT_FALSE(printer.DocumentOpen());
}

// ---- End to end through the test scheduler ----

class TestQueue : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!HaveTestCups()) GTEST_SKIP() << kNoTestCups;
  }
  // Job titles are the text file's name; the temporary directory's name makes them unique
  // among the test programs printing at the same time.
  std::string TextFile(const std::string& name) const {
    std::string leaf = dir.Path().substr(0, dir.Path().size() - 1);
    leaf = leaf.substr(leaf.rfind('/') + 1);
    return dir.File(leaf + "-" + name);
  }
  static std::string Title(const std::string& file) { return file.substr(file.rfind('/') + 1); }

  TempDir dir;
};

TEST_F(TestQueue, TwoPageDocumentArrivesPageByPage) {
  QtPrinterDevice printer(TextFile("two-pages.txt"));
  ASSERT_FALSE(printer.IsPdfWriter());
  EXPECT_EQ(printer.DeviceName(), TestCupsQueue());
  EXPECT_EQ(printer.Port(), "keepfile:" + TestCupsOutput());
  printer.SetScaleMode(ScaleMode::Points);
  // The queue's driver: US Letter less quarter-inch margins.
  EXPECT_NEAR(printer.ScaleWidth(), 576, 0.01);
  EXPECT_NEAR(printer.ScaleHeight(), 756, 0.01);
  printer.SetFontName("Courier New");
  printer.SetFontSize(11);

  const std::vector<std::vector<std::string>> document = {
      {"Line one of page one", "Line two of page one", "Line three of page one"},
      {"Line one of page two", "Line two of page two"}};
  for (size_t page = 0; page < document.size(); ++page) {
    if (page > 0) printer.NewPage();
    printer.SetCurrentY(36);
    for (const std::string& line : document[page]) {
      printer.SetCurrentX(36);
      printer.Print(line, true);
    }
  }
  printer.EndDoc();
  ASSERT_GT(printer.LastJobId(), 0);

  const auto kept = WaitForKeptJob(printer.LastJobId());
  ASSERT_TRUE(kept) << "job " << printer.LastJobId() << " not kept in " << TestCupsOutput();
  EXPECT_EQ(ReadFileBytes(*kept + ".title"), Title(TextFile("two-pages.txt")) + "\n");
  const std::vector<std::string> pages = PdfPageTexts(*kept);
  ASSERT_EQ(pages.size(), document.size());
  for (size_t page = 0; page < document.size(); ++page) {
    size_t at = 0;
    for (const std::string& line : document[page]) {
      const size_t found = pages[page].find(line, at);
      EXPECT_NE(found, std::string::npos) << "page " << page + 1 << ": " << line;
      if (found != std::string::npos) at = found + line.size();
    }
  }
}

TEST_F(TestQueue, AbortedAndEmptyDocumentsSendNothing) {
  const std::string aborted = TextFile("aborted.txt");
  const std::string empty = TextFile("empty.txt");
  const std::string control = TextFile("control.txt");
  QtPrinterDevice printer(aborted);
  printer.SetScaleMode(ScaleMode::Points);
  printer.Print("never printed", true);
  printer.NewPage();
  printer.Print("never printed either", true);
  printer.AbortDoc();
  EXPECT_FALSE(printer.DocumentOpen());

  printer.SetPdfOutputBase(empty);
  printer.EndDoc();
  EXPECT_EQ(printer.LastJobId(), 0);

  // A queue works through its jobs in order: once a later job is kept, an earlier one would be
  // known to the scheduler.
  printer.SetPdfOutputBase(control);
  printer.Print("control", true);
  printer.EndDoc();
  ASSERT_GT(printer.LastJobId(), 0);
  ASSERT_TRUE(WaitForKeptJob(printer.LastJobId()));
  const std::vector<std::string> titles = SchedulerJobTitles();
  EXPECT_NE(std::find(titles.begin(), titles.end(), Title(control)), titles.end());
  EXPECT_EQ(std::find(titles.begin(), titles.end(), Title(aborted)), titles.end());
  EXPECT_EQ(std::find(titles.begin(), titles.end(), Title(empty)), titles.end());
}

TEST_F(TestQueue, SchedulerGoneWhenTheDocumentBeginsRaisesItsCause) {
  QtPrinterDevice printer(TextFile("lost.txt"));
  ASSERT_FALSE(printer.IsPdfWriter());
  NoCupsScheduler gone;
  try {
    printer.Print("x", true);
    ADD_FAILURE() << "no error";
  } catch (const AppError& e) {
    EXPECT_EQ(e.Number, 484);
    EXPECT_NE(e.Description.find("the printer " + TestCupsQueue() + " cannot be reached"),
              std::string::npos)
        << e.Description;
  }
  EXPECT_FALSE(printer.DocumentOpen());
}

}  // namespace

// ---- The print system's side: options, the printer in use, the queue's state ----

namespace {

// A one-line document on `printer`, handed to its queue; its job id.
int PrintOneLine(QtPrinterDevice& printer, const std::string& line) {
  printer.SetScaleMode(ScaleMode::Points);
  printer.Print(line, true);
  printer.EndDoc();
  return printer.LastJobId();
}

const char* EnvOr(const char* name, const char* fallback) {
  const char* value = getenv(name);
  return value && *value ? value : fallback;
}

}  // namespace

// The job options asked for reach the queue with each job, over the device's own where they name
// the same option; those set for a job go when they are set back.
TEST_F(TestQueue, JobOptionsReachTheQueueOverTheDevicesOwn) {
  const std::string other = EnvOr("FOLVANE_TEST_CUPS_OTHER", "folvane-other");
  QtPrinterDevice printer(
      platform::PrinterChoice{other, "", 2, {{"copies", "3"}, {"sides", "two-sided-short-edge"}}},
      TextFile("options.txt"));
  printer.SetJobOptions({{"InputSlot", "Lower"}, {"frobnicate", "yes"}});
  const int first = PrintOneLine(printer, "with options");
  ASSERT_GT(first, 0);
  ASSERT_TRUE(WaitForKeptJob(first));
  const std::string options = KeptJobOptions(first);
  EXPECT_EQ(ReadFileBytes(TestCupsOutput() + "/job-" + std::to_string(first) + ".copies"), "3\n");
  EXPECT_EQ(OptionIn(options, "sides"), "two-sided-short-edge") << options;
  EXPECT_EQ(OptionIn(options, "InputSlot"), "Lower") << options;
  EXPECT_EQ(OptionIn(options, "frobnicate"), "yes") << options;  // CUPS decides
  EXPECT_EQ(OptionIn(options, "media"), "Letter") << options;    // the device's own

  printer.SetJobOptions({});
  const int second = PrintOneLine(printer, "without");
  ASSERT_TRUE(WaitForKeptJob(second));
  const std::string later = KeptJobOptions(second);
  EXPECT_FALSE(OptionIn(later, "InputSlot")) << later;
  EXPECT_EQ(OptionIn(later, "sides"), "two-sided-short-edge") << later;
}

// A device made without a queue of its own goes to the printer in use, with that printer's
// paper; one that the print system does not have gives the default. A queue asked for stays.
TEST_F(TestQueue, DevicesGoToThePrinterInUse) {
  const std::string a4 = EnvOr("FOLVANE_TEST_CUPS_A4", "folvane-a4");
  const std::string other = EnvOr("FOLVANE_TEST_CUPS_OTHER", "folvane-other");
  platform::PrinterChoice in_use;
  in_use.in_use = a4;
  QtPrinterDevice follows(in_use, TextFile("follows.txt"));
  platform::PrinterChoice queue{TestCupsQueue()};
  queue.in_use = a4;
  QtPrinterDevice own(queue, TextFile("own.txt"));
  follows.SetScaleMode(ScaleMode::Points);
  EXPECT_EQ(follows.DeviceName(), a4);
  EXPECT_NEAR(follows.ScaleHeight(), 806, 0.01);  // A4 less a quarter inch all round
  EXPECT_EQ(own.DeviceName(), TestCupsQueue());

  follows.FollowPrinterInUse("folvane-no-such-queue");
  own.FollowPrinterInUse("folvane-no-such-queue");
  EXPECT_EQ(follows.DeviceName(), TestCupsQueue());  // the default
  EXPECT_NEAR(follows.ScaleHeight(), 756, 0.01);     // Letter
  EXPECT_EQ(own.DeviceName(), TestCupsQueue());

  // The paper, orientation and font asked for are kept across the move.
  ASSERT_TRUE(follows.SetPaperSize("A4"));
  follows.SetOrientation(2);
  follows.SetFontSize(10);
  const float size = follows.FontSize();
  follows.FollowPrinterInUse(other);
  EXPECT_EQ(follows.PaperSize(), "A4");
  EXPECT_EQ(follows.Orientation(), 2);
  EXPECT_NEAR(follows.ScaleWidth(), 806, 0.01);
  EXPECT_FLOAT_EQ(follows.FontSize(), size);
  const int job = PrintOneLine(follows, "moved");
  ASSERT_GT(job, 0);
  ASSERT_TRUE(WaitForKeptJob(job));
  EXPECT_EQ(ReadFileBytes(TestCupsOutput() + "/job-" + std::to_string(job) + ".queue"),
            other + std::string("\n"));
}

// The program's printer in use: its system device is made on the queue named so far and moves
// with the name.
TEST_F(TestQueue, PrinterInUseMovesItsDevice) {
  const std::string a4 = EnvOr("FOLVANE_TEST_CUPS_A4", "folvane-a4");
  const std::string other = EnvOr("FOLVANE_TEST_CUPS_OTHER", "folvane-other");
  platform::PrinterInUse printers;
  printers.SetQueue(a4);
  printers.SetPdfOutputBase(TextFile("in-use.txt"));
  platform::PrinterDevice& device = printers.Device();
  EXPECT_EQ(device.DeviceName(), a4);
  printers.SetQueue(other);
  EXPECT_EQ(&printers.Device(), &device);
  EXPECT_EQ(device.DeviceName(), other);
  EXPECT_EQ(printers.Queue(), other);
  printers.SetQueue("");
  EXPECT_EQ(device.DeviceName(), TestCupsQueue());  // the default
}

// The queue's state as the print system reports it; none for the PDF writer.
TEST_F(TestQueue, QueueInfoSaysTheState) {
  struct Case {
    OwnTestQueue::Kind kind;
    platform::PrinterInfo::State state;
    bool accepting;
    const char* word;
  };
  for (const Case& c :
       {Case{OwnTestQueue::Kind::Ready, platform::PrinterInfo::State::Idle, true, "idle"},
        Case{OwnTestQueue::Kind::Stopped, platform::PrinterInfo::State::Stopped, true, "stopped"},
        Case{OwnTestQueue::Kind::Rejecting, platform::PrinterInfo::State::Idle, false,
             "rejecting"}}) {
    SCOPED_TRACE(c.word);
    const OwnTestQueue queue(c.kind, "info");
    ASSERT_TRUE(queue.Made());
    const QtPrinterDevice printer(platform::PrinterChoice{queue.Name()}, TextFile("info.txt"));
    const std::optional<platform::PrinterInfo> info = printer.QueueInfo();
    ASSERT_TRUE(info);
    EXPECT_EQ(info->name, queue.Name());
    EXPECT_EQ(info->state, c.state);
    EXPECT_EQ(info->accepting, c.accepting);
    EXPECT_FALSE(info->is_default);
    EXPECT_EQ(platform::StateWord(*info), c.word);
    EXPECT_FALSE(printer.PrintsToFile());
  }
}

TEST_F(TestQueue, TheListHasEveryQueueAndTheDefault) {
  const std::optional<std::vector<platform::PrinterInfo>> queues = platform::ListPrinters();
  ASSERT_TRUE(queues);
  std::vector<std::string> defaults;
  bool other = false;
  for (const platform::PrinterInfo& queue : *queues) {
    if (queue.is_default) defaults.push_back(queue.name);
    if (queue.name == EnvOr("FOLVANE_TEST_CUPS_OTHER", "folvane-other")) {
      other = true;
      EXPECT_EQ(queue.description, "Folvane second test printer");
      EXPECT_EQ(queue.uri, "keepfile:" + TestCupsOutput());
    }
  }
  EXPECT_EQ(defaults, std::vector<std::string>{TestCupsQueue()});
  EXPECT_TRUE(other);
  EXPECT_EQ(platform::NoPrinterCause(), "");
  EXPECT_EQ(platform::FindPrinter("")->name, TestCupsQueue());
  EXPECT_FALSE(platform::FindPrinter("folvane-no-such-queue"));
  std::string cause;
  EXPECT_FALSE(platform::GetJobStatus(999999, cause));
  EXPECT_FALSE(cause.empty());
}

// A queue picked from a list already read, as the scheduler would be asked for it: by its whole
// name (instance and all), the default for none, the first where no queue is the default.
TEST(PrinterListTest, PicksAsTheSchedulerWouldBeAsked) {
  const auto queue = [](std::string name, bool is_default) {
    platform::PrinterInfo info;
    info.name = std::move(name);
    info.is_default = is_default;
    return info;
  };
  const std::vector<platform::PrinterInfo> with_default = {
      queue("office", false), queue("office/duplex", true), queue("lab", false)};
  const std::vector<platform::PrinterInfo> without = {queue("office", false), queue("lab", false)};
  struct Case {
    const std::vector<platform::PrinterInfo>* list;
    std::string wanted;
    std::optional<std::string> picked;
  };
  const std::vector<platform::PrinterInfo> none;
  for (const Case& c : {Case{&with_default, "", "office/duplex"}, Case{&with_default, "lab", "lab"},
                        Case{&with_default, "office", "office"},
                        Case{&with_default, "duplex", std::nullopt}, Case{&without, "", "office"},
                        Case{&without, "gone", std::nullopt}, Case{&none, "", std::nullopt}}) {
    SCOPED_TRACE(c.wanted);
    const std::optional<platform::PrinterInfo> found = platform::FindPrinter(*c.list, c.wanted);
    EXPECT_EQ(found ? std::optional(found->name) : std::nullopt, c.picked);
  }
}

// A job's fate: completed on a queue that prints, aborted with the printer's words on one that
// fails every job.
TEST_F(TestQueue, AJobsStatusFollowsItToItsEnd) {
  const OwnTestQueue failing(OwnTestQueue::Kind::Failing, "fate");
  ASSERT_TRUE(failing.Made());
  struct Case {
    std::string queue;
    platform::JobStatus::State end;
  };
  for (const Case& c : {Case{TestCupsQueue(), platform::JobStatus::State::Completed},
                        Case{failing.Name(), platform::JobStatus::State::Aborted}}) {
    SCOPED_TRACE(c.queue);
    QtPrinterDevice printer(platform::PrinterChoice{c.queue}, TextFile("fate.txt"));
    const int job = PrintOneLine(printer, "fate");
    ASSERT_GT(job, 0);
    std::optional<platform::JobStatus> status;
    std::string cause;
    for (int i = 0; i < 3000 && !(status && status->Ended()); ++i) {
      status = platform::GetJobStatus(job, cause);
      ASSERT_TRUE(status) << cause;
      if (!status->Ended()) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ASSERT_TRUE(status->Ended()) << platform::JobStateWord(status->state);
    EXPECT_EQ(status->state, c.end) << platform::JobStateWord(status->state);
    if (c.end == platform::JobStatus::State::Aborted) {
      EXPECT_EQ(status->message, "keepfile: this printer fails every job (tests)");
    }
  }
}

// Without a print system: the window's device writes a PDF file, one for printing only says why
// nothing can be printed; the list and the cause say it too.
TEST_F(PdfWriterTest, NoPrinterIsNamedWithItsCause) {
  const std::string cause =
      "the print system at " + std::string(getenv("CUPS_SERVER")) + " does not answer";
  EXPECT_EQ(platform::NoPrinterCause(), cause);
  EXPECT_FALSE(platform::ListPrinters());
  EXPECT_FALSE(platform::FindPrinter(""));
  try {
    QtPrinterDevice printer(platform::PrinterChoice{"", "", 1, {}, false}, text_file);
    ADD_FAILURE() << "no error";
  } catch (const AppError& e) {
    EXPECT_EQ(e.Number, 484);
    EXPECT_EQ(e.Description, "No printer: " + cause + ".");
  }
  QtPrinterDevice pdf(text_file);
  EXPECT_TRUE(pdf.PrintsToFile());
  EXPECT_FALSE(pdf.QueueInfo());
  pdf.SetScaleMode(ScaleMode::Points);
  pdf.Print("one", true);
  pdf.EndDoc();
  EXPECT_EQ(pdf.LastPdfFile(), text_file + ".pdf");
  // Named for the document handed over last: none while the next one is being written, none
  // after it was thrown away.
  pdf.Print("two", true);
  EXPECT_EQ(pdf.LastPdfFile(), "");
  pdf.AbortDoc();
  EXPECT_EQ(pdf.LastPdfFile(), "");
}

// The window's page view and a print job's worker measure on the same device at once: each
// thread gets what one thread alone gets, with metrics of its own, also while new fonts are
// being measured by the other.
TEST_F(PdfWriterTest, TwoThreadsMeasureOnOneDeviceAsOneDoes) {
  QtPrinterDevice printer(dir.File("report.txt"));
  const std::vector<platform::FontSpec> fonts = {{"Courier New", 10, false, false},
                                                 {"Courier New", 11, true, false},
                                                 {"DejaVu Sans", 9, false, true},
                                                 {"Liberation Serif", 12, false, false},
                                                 {"DejaVu Sans Mono", 8, false, false}};
  const std::string text =
      "Zeile 12: caf\xC3\xA9, \xD7\xA9\xD7\x9C\xD7\x95\xD7\x9D, tabs\tand more";
  std::vector<double> alone;
  for (const auto& font : fonts) alone.push_back(printer.FontTextWidth(font, text));
  auto measure_all = [&](std::vector<double>& out) {
    for (int round = 0; round < 200; ++round)
      for (size_t i = 0; i < fonts.size(); ++i) {
        platform::FontSpec font = fonts[i];
        font.size += static_cast<float>(round % 50) / 2;  // new fonts keep coming
        const double width = printer.FontTextWidth(font, text);
        if (round % 50 == 0) out.push_back(width);
      }
  };
  std::vector<double> mine, theirs;
  std::thread other([&] { measure_all(theirs); });
  measure_all(mine);
  other.join();
  ASSERT_EQ(mine.size(), theirs.size());
  EXPECT_EQ(mine, theirs);
  for (size_t i = 0; i < fonts.size(); ++i) EXPECT_DOUBLE_EQ(mine[i], alone[i]);
}
