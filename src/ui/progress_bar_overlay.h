#pragma once

#include <QColor>
#include <QWidget>

// The widget that stands for the progress line's drawing: Qt draws a window's content only in its
// own paint event, so the bar is a small child of the drawn-into window, placed over the part of
// the client area that the bar's outline and fill cover, and painted solid in the bar's colour.
// It never takes the mouse, so the window under it works as before.
class ProgressBarOverlay : public QWidget {
 public:
  explicit ProgressBarOverlay(QWidget* surface);

  void SetColor(const QColor& color);

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QColor color_;
};
