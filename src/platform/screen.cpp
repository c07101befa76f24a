/*
 * Reads the primary screen's density and sizes through Qt and switches the wait cursor. One
 * function-local value, when set, stands in for the whole Qt query.
 */
#include "platform/screen.h"

#include <QApplication>
#include <QCursor>
#include <QGuiApplication>
#include <QScreen>

namespace platform {
namespace {
std::optional<ScreenInfo>& Override() {
  static std::optional<ScreenInfo> value;
  return value;
}
}  // namespace

ScreenInfo CurrentScreen() {
  if (Override()) return *Override();
  ScreenInfo info;
  const QScreen* screen = QGuiApplication::primaryScreen();
  // Without a screen the work area and the size become 640 by 480 from the origin, and twips per
  // pixel keep their default.
  if (!screen) {
    info.work_right = info.width_pixels = 640;
    info.work_bottom = info.height_pixels = 480;
    return info;
  }
  const double dpi_x = screen->logicalDotsPerInchX();
  const double dpi_y = screen->logicalDotsPerInchY();
  // At 96 dots per inch this gives 1440 / 96 = 15; a density of zero or less keeps the default.
  if (dpi_x > 0) info.twips_per_pixel_x = 1440.0 / dpi_x;
  if (dpi_y > 0) info.twips_per_pixel_y = 1440.0 / dpi_y;
  const QRect work = screen->availableGeometry();
  info.work_left = work.left();
  info.work_top = work.top();
  info.work_right = work.left() + work.width();  // right and bottom edges are exclusive
  info.work_bottom = work.top() + work.height();
  info.width_pixels = screen->geometry().width();
  info.height_pixels = screen->geometry().height();
  return info;
}

void SetScreenOverride(std::optional<ScreenInfo> screen) { Override() = screen; }

void SetBusyPointer(bool busy) {
  // With no QApplication nothing changes, the flag included.
  if (!qobject_cast<QApplication*>(QCoreApplication::instance())) return;
  // One hourglass at a time: nested busy steps must not stack override cursors.
  static bool shown = false;
  if (busy && !shown) {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    shown = true;
  } else if (!busy && shown) {
    QApplication::restoreOverrideCursor();
    shown = false;
  }
}

}  // namespace platform
