#include "view/page_picture.h"

#include <QFontMetrics>
#include <QPaintEvent>
#include <QPainter>
#include <cmath>
#include <limits>

#include "platform/app_error.h"
#include "platform/printer_device.h"
#include "platform/text_decode.h"

namespace {

QFont MakeFont(const PictureFont& f, double dpi) {
  QFont font(QString::fromStdString(f.name));
  font.setPixelSize(std::max(1, PagePicture::RealisedPixels(f.size, dpi)));
  font.setBold(f.bold);
  font.setItalic(f.italic);
  return font;
}
}  // namespace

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

int PagePicture::RealisedPixels(float points, double dpi) {
  try {
    return platform::RealiseFontSize(points, dpi).pixels;
  } catch (const AppError&) {
    return 1;  // only sizes already refused by SetFontSize get here
  }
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
  qfont_ = MakeFont(font_, dpi_);
  line_height_px_ = QFontMetrics(qfont_).height();
}

double PagePicture::TextHeight(std::string_view) const { return line_height_px_ * tpp_y_; }

double PagePicture::TextWidth(std::string_view text) const {
  return QFontMetrics(qfont_).horizontalAdvance(platform::DecodeText(text)) * tpp_x_;
}

uint16_t PagePicture::CurrentFontIndex() {
  if (!fonts_.empty() && fonts_.back() == font_) return static_cast<uint16_t>(fonts_.size() - 1);
  for (size_t i = 0; i < fonts_.size(); ++i)
    if (fonts_[i] == font_) return static_cast<uint16_t>(i);
  if (fonts_.size() >= std::numeric_limits<uint16_t>::max()) throw OverflowError();
  fonts_.push_back(font_);
  return static_cast<uint16_t>(fonts_.size() - 1);
}

void PagePicture::Print(std::string_view text, bool line_end) {
  if (!text.empty()) {
    if (text_.size() + text.size() > std::numeric_limits<uint32_t>::max()) throw OverflowError();
    runs_.push_back(Run{static_cast<float>(CurrentX), static_cast<float>(CurrentY),
                        static_cast<uint32_t>(text_.size()), static_cast<uint32_t>(text.size()),
                        CurrentFontIndex()});
    text_.append(text);
    update();
  }
  if (line_end) {
    CurrentX = 0;
    CurrentY += TextHeight("");
  } else {
    CurrentX += TextWidth(text);
  }
}

void PagePicture::Cls() {
  runs_.clear();
  text_.clear();
  fonts_.clear();
  qt_fonts_.clear();
  CurrentX = CurrentY = 0;
  update();
}

const QFont& PagePicture::QtFont(uint16_t index) const {
  while (qt_fonts_.size() < fonts_.size()) qt_fonts_.push_back(MakeFont(fonts_[qt_fonts_.size()], dpi_));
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
    if (left >= width()) continue;
    QString shown = platform::DecodeText(std::string_view(text_).substr(run.offset, run.length));
    // What lies past the right edge is cut off anyway; a glyph is a pixel wide at the least
    // (some room left for marks of no width), so a long line is laid out only as far as it shows.
    const qsizetype visible = 2 * static_cast<qsizetype>(width() - left) + 16;
    if (shown.size() > visible) shown.truncate(visible);
    painter.drawText(left, top + ascent, shown);
  }
  emit Painted();
}
