#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// A laid-out page as every device takes it: texts at their places in their fonts, in points from
// the top-left corner of the printable area. The layout makes it; the page picture paints it and
// the PDF writer writes it, each at its own scale.
namespace platform {

// A font as the layout asks for it; the device realises the size as it can.
struct FontSpec {
  std::string name;
  float size = 0;  // points
  bool bold = false;
  bool italic = false;
  bool operator==(const FontSpec&) const = default;
};

// One text drawn at one place in one font; x and y are its top-left corner, in the page's unit.
struct TextRun {
  double x = 0, y = 0;
  uint32_t offset = 0, length = 0;  // into the page's text
  uint16_t font = 0;                // into the page's fonts
  // Its text is printable ASCII only, as the run's maker found; false says nothing. Devices
  // that draw such text their own way need not read it again.
  bool ascii = false;
};

struct TextPage {
  int32_t number = 0;  // from 1
  std::vector<FontSpec> fonts;
  std::vector<TextRun> runs;
  std::string text;  // UTF-8

  std::string_view RunText(const TextRun& run) const {
    return std::string_view(text).substr(run.offset, run.length);
  }
  const FontSpec& RunFont(const TextRun& run) const { return fonts[run.font]; }
};

}  // namespace platform
