// The pagination's own measure on its thread measures what the printer device measures.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "layout/realised_fonts.h"
#include "platform/qt_printer_device.h"
#include "support/temp_dir.h"

namespace {

TEST(PaginationMeasure, RealisedFontsMeasureAsThePrinterDevice) {
  TempDir dir;
  platform::QtPrinterDevice device(platform::PrinterChoice{"", dir.Path() + "out.pdf", 1},
                                   dir.Path() + "text.txt");
  layout::RealisedFonts copy(device.Dpi());
  const std::vector<std::string> texts = {
      "L1",  "harbour crane 10:12 INFO", "\xC3\xA9t\xC3\xA9", "\xE6\xBC\xA2\xE5\xAD\x97",
      "\tx", "\xF0\x9F\x98\x80"};
  for (const char* face : {"Courier New", "DejaVu Sans", "Nimbus Mono PS", "Liberation Serif"}) {
    for (float size : {4.0f, 6.0f, 7.5f, 10.0f, 11.0f, 12.0f, 28.0f}) {
      for (int style = 0; style < 4; ++style) {
        const platform::FontSpec font{face, size, (style & 1) != 0, (style & 2) != 0};
        SCOPED_TRACE(std::string(face) + " " + std::to_string(size));
        EXPECT_EQ(copy.FontLineHeight(font), device.FontLineHeight(font));
        for (const std::string& text : texts)
          EXPECT_EQ(copy.FontTextWidth(font, text), device.FontTextWidth(font, text)) << text;
      }
    }
  }
}

// A thread copy takes what a sibling measured already and loads the font itself only for text
// beyond printable ASCII: it measures all the same as the device.
TEST(PaginationMeasure, ThreadCopiesMeasureAsThePrinterDevice) {
  TempDir dir;
  platform::QtPrinterDevice device(platform::PrinterChoice{"", dir.Path() + "out.pdf", 1},
                                   dir.Path() + "text.txt");
  layout::RealisedFonts first(device.Dpi());
  const std::vector<std::string> texts = {"harbour crane 10:12", "\xC3\xA9t\xC3\xA9",
                                          "\xE6\xBC\xA2\xE5\xAD\x97", "\tx", "L1"};
  std::vector<platform::FontSpec> fonts;
  for (const char* face : {"Courier New", "DejaVu Sans"})
    for (float size : {7.5f, 11.0f}) fonts.push_back(platform::FontSpec{face, size, false, false});
  // The first measures half the fonts, by their line heights alone.
  for (size_t i = 0; i < fonts.size(); i += 2) first.FontLineHeight(fonts[i]);
  std::vector<double> expected, measured;
  for (const platform::FontSpec& font : fonts) {
    expected.push_back(device.FontLineHeight(font));
    for (const std::string& text : texts) expected.push_back(device.FontTextWidth(font, text));
  }
  std::thread([&] {
    const std::unique_ptr<platform::DeviceFonts> copy = first.ThreadCopy();
    ASSERT_TRUE(copy);
    for (const platform::FontSpec& font : fonts) {
      measured.push_back(copy->FontLineHeight(font));
      for (const std::string& text : texts) measured.push_back(copy->FontTextWidth(font, text));
    }
  }).join();
  EXPECT_EQ(measured, expected);
}

}  // namespace
