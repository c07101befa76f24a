#pragma once

#include <cstdint>

class QWidget;

// What a pagination needs of a progress bar drawn along the bottom of its window with the
// percentage in the window's title. Set the target and the look, Prepare, then Percent and
// PLineDrawing after each step; Percent(0) puts the title back.
class ProgressIndicator {
 public:
  virtual ~ProgressIndicator() = default;
  virtual void SetTarget(QWidget* value) = 0;
  virtual void SetSurface(QWidget* value) = 0;
  virtual void FrameColor(uint32_t value) = 0;
  virtual void FrameHeight(int32_t value) = 0;
  virtual bool Prepare() = 0;
  virtual float Percent() const = 0;
  virtual void Percent(float value) = 0;
  virtual void PLineDrawing() = 0;
  virtual bool Aborted() const = 0;
  virtual void Aborted(bool value) = 0;
  // Follows the window's new client area after a resize.
  virtual void FillCorrectSize() = 0;
};

// RGB value as the program writes colours: red in the low byte.
constexpr uint32_t RGB(uint8_t r, uint8_t g, uint8_t b) {
  return static_cast<uint32_t>(r) | (static_cast<uint32_t>(g) << 8) |
         (static_cast<uint32_t>(b) << 16);
}
