#pragma once

#include <QFont>
#include <QWidget>
#include <cstdint>
#include <string>
#include <vector>

#include "layout/page_layout.h"
#include "layout/page_spec.h"

// A font as the pictures keep it: what was asked for, realised at the screen's resolution.
using PictureFont = layout::FontSpec;

// One page picture: a white picture control that shows one laid-out page (its text runs, never
// a bitmap), measured in twips. Its own font is the body font the page geometry is measured in.
//
// Fonts are realised at a whole number of screen pixels: pixels = nearest integer to
// points x dpi / 72, and FontSize() reads back pixels x 72 / dpi to four decimals.
class PagePicture : public QWidget {
  Q_OBJECT

 public:
  // twips_per_pixel: the screen's, horizontally and vertically.
  PagePicture(QWidget* parent, double twips_per_pixel_x, double twips_per_pixel_y);

  // Size and position in twips; a size is kept in whole pixels, so it reads back as such.
  void SetWidthTwips(double twips);
  void SetHeightTwips(double twips);
  double WidthTwips() const;
  double HeightTwips() const;
  void SetLeftTwips(double twips);
  void SetTopTwips(double twips);
  double LeftTwips() const;
  double TopTwips() const;
  // The drawing area inside the picture (no border, so its whole size).
  double ScaleWidthTwips() const { return WidthTwips(); }

  // Font. SetFontSize raises 380 for a size that cannot be realised (not a positive number, or
  // beyond any screen font).
  void SetFontName(const std::string& name);
  void SetFontSize(float points);
  void SetFontBold(bool bold);
  void SetFontItalic(bool italic);
  const PictureFont& Font() const { return font_; }
  void SetPictureFont(const PictureFont& font);
  float FontSize() const;  // the size obtained, four decimals

  // Height of a text in the current font (the realised font's line height), twips.
  double TextHeight(std::string_view text) const;

  // Shows a laid-out page (positions in twips), in place of what was shown.
  void ShowPage(layout::Page page);
  // Erases the drawing.
  void Cls();

  // What is drawn, in order: for tests and for the print check.
  struct Run {
    float x, y;               // twips
    uint32_t offset, length;  // into the picture's text
    uint16_t font;            // index into Fonts()
  };
  const std::vector<Run>& Runs() const { return runs_; }
  std::string RunText(const Run& run) const { return text_.substr(run.offset, run.length); }
  const std::vector<PictureFont>& Fonts() const { return fonts_; }

 signals:
  void Painted();

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  const QFont& QtFont(uint16_t index) const;
  void Realise();

  double tpp_x_, tpp_y_, dpi_;
  PictureFont font_{"Courier New", 10.5f, false, false};
  int line_height_px_ = 0;
  double left_twips_ = 0, top_twips_ = 0;

  std::vector<Run> runs_;
  std::string text_;  // UTF-8
  std::vector<PictureFont> fonts_;
  mutable std::vector<QFont> qt_fonts_;    // realised fonts_, built when first painted
  mutable std::vector<bool> fixed_pitch_;  // of each of fonts_: drawn on the grid of its advance
};
