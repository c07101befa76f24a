#include "ui/progress_line.h"

#include <QPaintEvent>
#include <QPainter>
#include <algorithm>
#include <cmath>

#include "platform/number_convert.h"
#include "platform/number_format.h"
#include "platform/text_decode.h"
#include "platform/utf8_cut.h"
#include "ui/progress_bar_overlay.h"

namespace {

// A window title is read into a buffer of 250 characters with room for the terminating zero.
constexpr size_t kMaxTitleBytes = 249;

QColor ToQColor(uint32_t rgb) {
  return QColor(static_cast<int>(rgb & 0xFF), static_cast<int>((rgb >> 8) & 0xFF),
                static_cast<int>((rgb >> 16) & 0xFF));
}

// Cuts UTF-8 bytes to at most `limit` bytes without splitting a character: a title cut inside a
// multi-byte sequence would no longer be valid UTF-8 and would come back garbled.
std::string CutUtf8(std::string text, size_t limit) {
  text.resize(platform::Utf8CutLength(text, limit));
  return text;
}

}  // namespace

ProgressBarOverlay::ProgressBarOverlay(QWidget* surface) : QWidget(surface) {
  setObjectName(QStringLiteral("ProgressBarOverlay"));
  setAttribute(Qt::WA_TransparentForMouseEvents);
  setAttribute(Qt::WA_OpaquePaintEvent);  // it fills every pixel it covers
  setFocusPolicy(Qt::NoFocus);
  hide();
}

void ProgressBarOverlay::SetColor(const QColor& color) {
  color_ = color;
  update();
}

void ProgressBarOverlay::paintEvent(QPaintEvent* event) {
  QPainter painter(this);
  painter.fillRect(event->rect(), color_);
}

clsProgressLine::~clsProgressLine() {
  FreeDrawingObjects();
}

bool clsProgressLine::Prepare() {
  if (!target_) return false;
  // The "device context": the surface to draw on, and a bar widget of our own on it.
  QWidget* surface = surface_ ? surface_.data() : target_.data();
  delete overlay_.data();
  overlay_ = new ProgressBarOverlay(surface);
  // Pen and brush are made now; later changes of the colour or height change only the geometry.
  overlay_->SetColor(ToQColor(color_frame_));
  pen_width_ = height_frame_;
  saved_title_ = ReadWindowTitle(target_);
  saved_title_text_ = platform::DecodeText(saved_title_);
  title_key_valid_ = false;
  const QRect client = target_->rect();
  bar_bottom_ = client.height();
  bar_top_ = client.height() - height_frame_;
  bar_left_ = 0;
  bar_width_ = client.width();
  return overlay_ != nullptr;
}

void clsProgressLine::PLineDrawing() {
  if (!target_ || !overlay_) return;
  int32_t right = RightEdge();
  if (right == 0) right = bar_left_;
  DrawBar(right);

  // The title changes only when the whole percentage does; build it only then.
  const double key = std::round(static_cast<double>(percent_));
  if (!title_key_valid_ || !(key == title_key_)) {
    progress_title_ = QString::fromStdString(platform::FormatWholePercent(percent_)) +
                      QStringLiteral(" : ") + saved_title_text_;
    title_key_ = key;
    title_key_valid_ = true;
  }
  target_->setWindowTitle(progress_title_);

  if (percent_ >= 100) {
    percent_ = 0;  // directly: the write rule would restore the title before the repaint
    // The repaint wipes what was drawn on the window, the bar with it.
    HideBar();
    target_->update();
    WriteWindowTitle(target_, saved_title_);
  }
}

void clsProgressLine::FillCorrectSize() {
  if (!target_) return;
  const QRect client = target_->rect();
  bar_bottom_ = client.height();
  bar_top_ = client.height() - height_frame_;
  bar_width_ = client.width();
  if (percent_ > 0) {
    DrawBar(RightEdge());
  } else {
    // The window repainted itself at its new size; a bar drawn before is gone.
    HideBar();
  }
}

void clsProgressLine::Percent(float value) {
  percent_ = value;
  if (value == 0) WriteWindowTitle(target_, saved_title_);
}

int32_t clsProgressLine::RightEdge() const {
  return RoundClamped<int32_t>(static_cast<double>(bar_width_) / 100.0 *
                               static_cast<double>(percent_));
}

void clsProgressLine::DrawBar(int32_t right) {
  if (!overlay_) return;
  last_bar_.left = bar_left_;
  last_bar_.top = bar_bottom_;
  last_bar_.right = right;
  last_bar_.bottom = bar_top_;

  // The outline is stroked on the rectangle's lines with a pen pen_width_ wide, so it reaches
  // half a pen width beyond them on every side; the inside is filled in the same colour. What
  // shows is that outer rectangle, cut to the surface. A pen of width 0 or less draws one pixel.
  const int64_t pen = pen_width_ > 0 ? pen_width_ : 1;
  const int64_t before = pen / 2, after = pen - before;
  const int64_t x0 = static_cast<int64_t>(std::min(bar_left_, right)) - before;
  const int64_t x1 = static_cast<int64_t>(std::max(bar_left_, right)) + after;
  const int64_t y0 = static_cast<int64_t>(std::min(bar_top_, bar_bottom_)) - before;
  const int64_t y1 = static_cast<int64_t>(std::max(bar_top_, bar_bottom_)) + after;
  QWidget* surface = overlay_->parentWidget();
  const int64_t left = std::max<int64_t>(x0, 0), top = std::max<int64_t>(y0, 0);
  const int64_t right_end = std::min<int64_t>(x1, surface->width());
  const int64_t bottom_end = std::min<int64_t>(y1, surface->height());
  if (right_end <= left || bottom_end <= top) {
    HideBar();
    return;
  }
  const QRect shown(static_cast<int>(left), static_cast<int>(top),
                    static_cast<int>(right_end - left), static_cast<int>(bottom_end - top));
  if (overlay_->geometry() != shown) overlay_->setGeometry(shown);
  // Children made after the bar (new page pictures) would cover it.
  if (surface->children().constLast() != overlay_.data()) overlay_->raise();
  if (overlay_->isHidden()) overlay_->show();
  last_bar_.visible = true;
}

void clsProgressLine::HideBar() {
  last_bar_.visible = false;
  if (overlay_ && !overlay_->isHidden()) overlay_->hide();
}

void clsProgressLine::FreeDrawingObjects() {
  delete overlay_.data();
  overlay_ = nullptr;
  last_bar_.visible = false;
  aborted_ = true;
  target_ = nullptr;
}

std::string clsProgressLine::ReadWindowTitle(QWidget* window) {
  if (!window) return std::string();
  return CutUtf8(platform::EncodeText(window->windowTitle()), kMaxTitleBytes);
}

void clsProgressLine::WriteWindowTitle(QWidget* window, const std::string& text) {
  if (window) window->setWindowTitle(platform::DecodeText(text));
}
