#pragma once

#include <QPointer>
#include <QWidget>
#include <cstdint>
#include <string>

#include "view/progress_indicator.h"

class ProgressBarOverlay;

// A progress bar drawn along the bottom edge of a window's client area, with the percentage put
// in front of the window's title ("37% : Text Folvane") and the title put back at the end.
//
// Use: create; set SetTarget, SetSurface, FrameColor, FrameHeight; Prepare; then set Percent
// and call PLineDrawing after each step (FillCorrectSize after a resize); Percent(0) restores the
// title; destroying the instance removes the bar.
class clsProgressLine : public ProgressIndicator {
 public:
  clsProgressLine() = default;
  ~clsProgressLine() override;
  clsProgressLine(const clsProgressLine&) = delete;
  clsProgressLine& operator=(const clsProgressLine&) = delete;

  // Takes the new client area after the window changed size and redraws the bar (only when
  // Percent > 0); the title is not touched.
  void FillCorrectSize() override;
  // Prepares drawing; false when there is no target window.
  bool Prepare() override;
  // Draws the bar for the current Percent and shows the percentage in the title; at 100 or more
  // the stored Percent becomes 0, the window is repainted and the title restored.
  void PLineDrawing() override;

  QWidget* SetTarget() const { return target_; }
  void SetTarget(QWidget* value) override { target_ = value; }
  // The surface drawn into; nullptr means the target window itself.
  QWidget* SetSurface() const { return surface_; }
  void SetSurface(QWidget* value) override { surface_ = value; }
  bool Aborted() const override { return aborted_; }
  void Aborted(bool value) override { aborted_ = value; }
  float Percent() const override { return percent_; }
  void Percent(float value) override;  // 0 restores the title
  int32_t FrameHeight() const { return height_frame_; }
  void FrameHeight(int32_t value) override { height_frame_ = value; }
  // Red in the low byte, then green, then blue.
  uint32_t FrameColor() const { return color_frame_; }
  void FrameColor(uint32_t value) override { color_frame_ = value; }

  // The bar as last drawn, in pixels of the client area (for tests): the rectangle's corners as
  // the drawing call got them, and whether anything is shown.
  struct BarGeometry {
    int32_t left = 0, top = 0, right = 0, bottom = 0;
    bool visible = false;
  };
  BarGeometry LastBar() const { return last_bar_; }

 private:
  void FreeDrawingObjects();
  static std::string ReadWindowTitle(QWidget* window);
  static void WriteWindowTitle(QWidget* window, const std::string& text);
  int32_t RightEdge() const;
  void DrawBar(int32_t right);
  void HideBar();

  QPointer<QWidget> target_;
  QPointer<QWidget> surface_;
  QPointer<ProgressBarOverlay> overlay_;
  bool aborted_ = false;
  float percent_ = 0;
  int32_t height_frame_ = 0;
  uint32_t color_frame_ = 0;
  std::string saved_title_;
  int32_t bar_left_ = 0, bar_top_ = 0, bar_bottom_ = 0, bar_width_ = 0;
  BarGeometry last_bar_;
  int32_t pen_width_ = 0;     // FrameHeight when the pen was made (Prepare)
  QString saved_title_text_;  // saved_title_ decoded once
  QString progress_title_;    // the title for the whole percentage title_key_
  double title_key_ = 0;
  bool title_key_valid_ = false;
};
