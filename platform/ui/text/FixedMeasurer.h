#pragma once

namespace platform::ui::text {

// While one lives, all text is measured without fonts: every grapheme
// cluster is 0.5 em wide (plus its kern), every line 1.2 em high (ascender
// 0.95 em, descender 0.25 em, cap height 0.7 em, x-height 0.5 em), so
// screen tests get the same geometry on every machine. Main thread only;
// they nest.
class ScopedFixedMeasurer {
 public:
  ScopedFixedMeasurer();
  ~ScopedFixedMeasurer();
  ScopedFixedMeasurer(const ScopedFixedMeasurer&) = delete;
  ScopedFixedMeasurer& operator=(const ScopedFixedMeasurer&) = delete;
};

bool isFixedMeasurerActive();

inline constexpr double kFixedGraphemeWidthEm = 0.5;
inline constexpr double kFixedAscenderEm = 0.95;
inline constexpr double kFixedDescenderEm = 0.25;

}  // namespace platform::ui::text
