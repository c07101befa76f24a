#pragma once

#include <QGlyphRun>
#include <QRawFont>
#include <QWidget>
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "layout/page_layout.h"
#include "layout/page_spec.h"
#include "platform/ascii_advances.h"

// A font as the pictures keep it: what was asked for.
using PictureFont = layout::FontSpec;

// One page picture: a white picture control that shows one laid-out page of the paper (its text
// runs, never a bitmap) at the zoom. The page is laid out once, in points, as the printer takes
// it; the picture only scales it: a painter from points to the screen's pixels, each font at a
// whole number of the printer's dots (as the PDF writer draws it), unhinted and with its own
// advances, so that every glyph stands where it stands on paper, at any zoom and any pixel ratio.
class PagePicture : public QWidget {
  Q_OBJECT

 public:
  // twips_per_pixel: the screen's, horizontally and vertically.
  PagePicture(QWidget* parent, double twips_per_pixel_x, double twips_per_pixel_y);

  // The paper the pages are laid out for: its printable area (the picture's white area), points,
  // and the resolution its fonts are realised at. The picture takes the paper's size at the zoom.
  void SetPaper(double width_points, double height_points, double dpi);
  // Per cent; the picture's size follows, its page is painted again (never laid out again).
  void SetZoom(double percent);
  double Zoom() const { return zoom_; }
  // Screen pixels (logical) per point of the paper, at the zoom.
  double PixelsPerPoint() const;
  double PaperWidth() const { return paper_width_; }
  double PaperHeight() const { return paper_height_; }

  // Size and position in twips; a size is kept in whole pixels, so it reads back as such.
  void SetWidthTwips(double twips);
  void SetHeightTwips(double twips);
  double WidthTwips() const;
  double HeightTwips() const;
  void SetLeftTwips(double twips);
  void SetTopTwips(double twips);
  double LeftTwips() const;
  double TopTwips() const;
  double ScaleWidthTwips() const { return WidthTwips(); }

  // The body font of the pages shown (what the layout asked for).
  const PictureFont& Font() const { return font_; }
  void SetPictureFont(const PictureFont& font) { font_ = font; }

  // Shows a laid-out page (positions in points from the printable area's corner), in place of
  // what was shown.
  void ShowPage(layout::Page page);
  // Erases the drawing.
  void Cls();

  // What is drawn, in order: for tests and for the print check.
  using Run = layout::Run;
  const layout::Page& Page() const { return page_; }
  const std::vector<Run>& Runs() const { return page_.runs; }
  std::string RunText(const Run& run) const { return std::string(page_.RunText(run)); }
  const std::vector<PictureFont>& Fonts() const { return page_.fonts; }
  // The page's text as it reads, a line of the page a line of the text: the accessible text.
  std::string PageText() const;

 signals:
  void Painted();

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  // A font of the page as it is painted: the printer's realised size, its ascent, and its
  // outlines at kUnits pixels, where glyph positions are the face's own advances.
  struct Face {
    double points = 0;              // the size realised on the printer
    double ascent = 0;              // points
    QRawFont raw;                   // at kUnits pixels, unhinted
    platform::AsciiAdvances ascii;  // design advances, kUnits; only of a fixed-pitch font
    std::array<quint32, platform::AsciiAdvances::kCount> ascii_glyph{};
    bool ascii_ready = false;  // every printable ASCII character has its glyph
    double cell = 0;           // the blank's advance: the grid of a fixed-pitch font
  };
  // A run ready to paint: its glyphs at kUnits pixels from its baseline's left end.
  struct Prepared {
    double x = 0, top = 0, baseline = 0, bottom = 0;  // points
    double scale = 0;                                 // points per kUnits unit
    std::vector<QGlyphRun> glyphs;
  };
  void Resize();
  void Prepare();
  void TellPageChanged();

  double tpp_x_, tpp_y_;
  double paper_width_ = 0, paper_height_ = 0, dpi_ = 1200;
  double zoom_ = 100;
  PictureFont font_{"Courier New", 10.5f, false, false};
  double left_twips_ = 0, top_twips_ = 0;

  layout::Page page_;
  bool prepared_ = false;
  std::vector<Face> faces_;
  std::vector<Prepared> runs_;
};
