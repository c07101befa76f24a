#include "view/page_picture.h"

#include <QFontMetrics>
#include <QPaintEvent>
#include <QPainter>
#include <cmath>

#include "platform/app_error.h"
#include "platform/printer_device.h"
#include "view/picture_measure.h"

PagePicture::PagePicture(QWidget* parent, double twips_per_pixel_x, double twips_per_pixel_y)
    : QWidget(parent), tpp_x_(twips_per_pixel_x), tpp_y_(twips_per_pixel_y),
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
double PagePicture::WidthTwips() const { return width() * tpp_x_; }
double PagePicture::HeightTwips() const { return height() * tpp_y_; }

void PagePicture::SetLeftTwips(double twips) {
  left_twips_ = twips;
  move(static_cast<int>(std::nearbyint(twips / tpp_x_)), y());
}
void PagePicture::SetTopTwips(double twips) {
  top_twips_ = twips;
  move(x(), static_cast<int>(std::nearbyint(twips / tpp_y_)));
}
double PagePicture::LeftTwips() const { return left_twips_; }
double PagePicture::TopTwips() const { return top_twips_; }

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

double PagePicture::TextHeight(std::string_view) const { return line_height_px_ * tpp_y_; }

void PagePicture::ShowPage(layout::Page page) {
  runs_.clear();
  runs_.reserve(page.runs.size());
  for (const layout::Run& run : page.runs)
    runs_.push_back(Run{static_cast<float>(run.x), static_cast<float>(run.y), run.offset,
                        run.length, run.font});
  text_ = std::move(page.text);
  fonts_ = std::move(page.fonts);
  qt_fonts_.clear();
  update();
}

void PagePicture::Cls() {
  runs_.clear();
  text_.clear();
  fonts_.clear();
  qt_fonts_.clear();
  update();
}

const QFont& PagePicture::QtFont(uint16_t index) const {
  while (qt_fonts_.size() < fonts_.size())
    qt_fonts_.push_back(ScreenFont(fonts_[qt_fonts_.size()], dpi_));
  return qt_fonts_[index];
}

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
    painter.drawText(left, top + ascent,
                     QString::fromUtf8(text_.data() + run.offset, run.length));
  }
  emit Painted();
}
