#pragma once

// The zoom option a zoom selects: <= 45 "40", <= 65 "60", <= 85 "80", else "100".
int ZoomOptionIndex(float zoom_percent);
