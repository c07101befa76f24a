#include "view/page_picture.h"

#include <QFontMetrics>
#include <QFontMetricsF>
#include <QGlyphRun>
#include <QPaintEvent>
#include <QPainter>
#include <algorithm>
#include <cmath>

#include "layout/paper_measure.h"
#include "layout/text_columns.h"
#include "platform/shaped_text.h"

#include "platform/app_error.h"
#include "platform/printer_device.h"
#include "view/picture_measure.h"

PagePicture::PagePicture(QWidget* parent, double twips_per_pixel_x, double twips_per_pixel_y)
    : QWidget(parent),
      tpp_x_(twips_per_pixel_x),
      tpp_y_(twips_per_pixel_y),
      dpi_(1440.0 / twips_per_pixel_y) {
  setAutoFillBackground(true);
  QPalette p = palette();
  p.setColor(QPalette::Window, Qt::white);
  p.setColor(QPalette::WindowText, palette().color(QPalette::WindowText));
  setPalette(p);
  setAttribute(Qt::WA_OpaquePaintEvent);
  setFocusPolicy(Qt::StrongFocus);
  Realise();
}

void PagePicture::SetWidthTwips(double twips) {
  resize(std::max(0, static_cast<int>(std::nearbyint(twips / tpp_x_))), height());
}
void PagePicture::SetHeightTwips(double twips) {
  resize(width(), std::max(0, static_cast<int>(std::nearbyint(twips / tpp_y_))));
}
double PagePicture::WidthTwips() const {
  return width() * tpp_x_;
}
double PagePicture::HeightTwips() const {
  return height() * tpp_y_;
}

void PagePicture::SetLeftTwips(double twips) {
  left_twips_ = twips;
  move(static_cast<int>(std::nearbyint(twips / tpp_x_)), y());
}
void PagePicture::SetTopTwips(double twips) {
  top_twips_ = twips;
  move(x(), static_cast<int>(std::nearbyint(twips / tpp_y_)));
}
double PagePicture::LeftTwips() const {
  return left_twips_;
}
double PagePicture::TopTwips() const {
  return top_twips_;
}

void PagePicture::SetFontName(const std::string& name) {
  font_.name = name;
  Realise();
}

void PagePicture::SetFontSize(float points) {
  platform::RealiseFontSize(points, dpi_);  // raises 380 for a size it cannot realise
  font_.size = points;
  Realise();
}

void PagePicture::SetFontBold(bool bold) {
  font_.bold = bold;
  Realise();
}

void PagePicture::SetFontItalic(bool italic) {
  font_.italic = italic;
  Realise();
}

void PagePicture::SetPictureFont(const PictureFont& font) {
  font_ = font;
  Realise();
}

float PagePicture::FontSize() const {
  try {
    return platform::RealiseFontSize(font_.size, dpi_).points;
  } catch (const AppError&) {
    return static_cast<float>(std::nearbyint(72.0 / dpi_ * 10000.0) / 10000.0);
  }
}

void PagePicture::Realise() {
  line_height_px_ = QFontMetrics(ScreenFont(font_, dpi_)).height();
}

double PagePicture::TextHeight(std::string_view) const {
  return line_height_px_ * tpp_y_;
}

void PagePicture::ShowPage(layout::Page page) {
  runs_.clear();
  runs_.reserve(page.runs.size());
  for (const layout::Run& run : page.runs)
    runs_.push_back(Run{static_cast<float>(run.x), static_cast<float>(run.y), run.offset,
                        run.length, run.font});
  text_ = std::move(page.text);
  fonts_ = std::move(page.fonts);
  qt_fonts_.clear();
  fixed_pitch_.clear();
  update();
}

void PagePicture::Cls() {
  runs_.clear();
  text_.clear();
  fonts_.clear();
  qt_fonts_.clear();
  fixed_pitch_.clear();
  update();
}

const QFont& PagePicture::QtFont(uint16_t index) const {
  while (qt_fonts_.size() < fonts_.size()) {
    qt_fonts_.push_back(ScreenFont(fonts_[qt_fonts_.size()], dpi_));
    fixed_pitch_.push_back(layout::FixedPitch(fonts_[fixed_pitch_.size()]));
  }
  return qt_fonts_[index];
}

namespace {

bool PrintableAscii(const QString& text) {
  return std::all_of(text.begin(), text.end(),
                     [](QChar c) { return c.unicode() >= 0x20 && c.unicode() < 0x7F; });
}

// A fixed-pitch font's text with each cluster in its columns, on the grid of the font's advance
// (as on paper): the text after a wide character or a glyph of a fallback font keeps its column.
void DrawOnGrid(QPainter& painter, const QPointF& origin, const QString& text) {
  const std::vector<platform::TextCluster> clusters = layout::TextClusters(text);
  const double cell = QFontMetricsF(painter.font()).horizontalAdvance(QChar(' '));
  const platform::ShapedText shaped(painter.font(), text, false, &clusters, cell);
  for (size_t f = 0; f < shaped.Fonts().size(); ++f) {
    QList<quint32> indexes;
    QList<QPointF> positions;
    for (const platform::ShapedText::Glyph& glyph : shaped.Glyphs()) {
      if (glyph.font != static_cast<int>(f)) continue;
      indexes.push_back(glyph.index);
      positions.push_back(glyph.position);
    }
    if (indexes.isEmpty()) continue;
    QGlyphRun run;
    run.setRawFont(shaped.Fonts()[f]);
    run.setGlyphIndexes(indexes);
    run.setPositions(positions);
    painter.drawGlyphRun(origin, run);
  }
}

}  // namespace

void PagePicture::paintEvent(QPaintEvent* event) {
  QPainter painter(this);
  painter.fillRect(event->rect(), Qt::white);
  painter.setPen(palette().color(QPalette::WindowText));
  const QRect exposed = event->rect();
  int current = -1;
  int ascent = 0, line = 0;
  for (const Run& run : runs_) {
    const int top = static_cast<int>(std::nearbyint(run.y / tpp_y_));
    if (run.font != current) {
      current = run.font;
      painter.setFont(QtFont(run.font));
      const QFontMetrics metrics(painter.font());
      ascent = metrics.ascent();
      line = metrics.height();
    }
    if (top > exposed.bottom() || top + line < exposed.top()) continue;
    const int left = static_cast<int>(std::nearbyint(run.x / tpp_x_));
    const QString text = QString::fromUtf8(text_.data() + run.offset, run.length);
    if (fixed_pitch_[run.font] && !PrintableAscii(text))
      DrawOnGrid(painter, QPointF(left, top + ascent), text);
    else
      painter.drawText(left, top + ascent, text);
  }
  emit Painted();
}
