#pragma once

// Screen and orientation questions every screen asks the same way. They read
// the application's window (WindowUtil.h); main thread only.

#include <string_view>

#include "platform/ui/Geometry.h"

class ScreenUtil {
 public:
  ScreenUtil() = delete;

  // Widest application window that counts as a narrow window on a pad.
  static constexpr double compactPadMaximumWidth = 375;
  static constexpr double largeScreenMinimumWidth = 768;
  static constexpr double largeScreenMinimumHeight = 834;
  // Widest frame that list cells take.
  static constexpr double readableContentMaximumWidth = 800;

  static platform::ui::Size screenSize();
  static double shorterDimension();
  static double longerDimension();
  static bool isLargeScreen();
  static bool isLargeScreen(platform::ui::Size size);
  static bool isCompactPad();
  static bool isCompactPad(double windowWidth);
  // |rect| narrowed to readableContentMaximumWidth, centred horizontally.
  static platform::ui::Rect readableFrame(const platform::ui::Rect& rect);
};

class OrientationUtil {
 public:
  OrientationUtil() = delete;

  enum class Orientation { portrait, landscape };
  static std::string_view rawValue(Orientation orientation);

  static bool isLandscape();
  static bool isPortrait();
  static bool isLandscape(platform::ui::Size size);
  // The platform has no window scenes, so the interface follows the window.
  static bool isInterfaceLandscape();
};
