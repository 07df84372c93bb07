// What the int and float parameters share: the announcement delay and the dark slider palette.
#pragma once

class QSlider;

namespace FrovQt {
// A slider drag settles before its one announcement.
constexpr int NumericAnnouncementDelay = 300;
// In the dark theme, grey groove and handle for every colour group; nothing otherwise.
void setDarkSliderPalette(QSlider *slider);
}  // namespace FrovQt
