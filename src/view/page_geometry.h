#pragma once

#include "layout/layout_state.h"

// The zoom option a zoom selects: <= 45 "40", <= 65 "60", <= 85 "80", else "100".
int ZoomOptionIndex(float zoom_percent);

// The zoom options, per cent, as they set the zoom.
inline constexpr float kZoomOptions[4] = {40, 60, 80, 100};

// The zoom a fit choice gives for a page of `page_width` x `page_height` pixels at 100 per cent
// in a frame of `frame_width` x `frame_height` pixels: the whole page in the frame, or its
// width; held to 10 to 400 per cent.
double FitZoom(layout::ZoomFit fit, double page_width, double page_height, double frame_width,
               double frame_height);

// How the Zoom key holds the zoom: "page" and "width" for the fit choices, else the per cent.
std::string ZoomSetting(const layout::LayoutState& layout);
