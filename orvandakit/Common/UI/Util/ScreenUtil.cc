#include "orvandakit/Common/UI/Util/ScreenUtil.h"

#include <algorithm>

#include "orvandakit/Common/UI/Util/WindowUtil.h"
#include "platform/ui/Screen.h"

using platform::ui::Rect;
using platform::ui::Size;

Size ScreenUtil::screenSize() { return WindowMain()->bounds().size; }

double ScreenUtil::shorterDimension() {
  const Size size = screenSize();
  return std::min(size.width, size.height);
}

double ScreenUtil::longerDimension() {
  const Size size = screenSize();
  return std::max(size.width, size.height);
}

bool ScreenUtil::isLargeScreen() { return isLargeScreen(screenSize()); }

bool ScreenUtil::isLargeScreen(Size size) {
  return size.height >= largeScreenMinimumHeight && size.width >= largeScreenMinimumWidth;
}

bool ScreenUtil::isCompactPad() { return isCompactPad(screenSize().width); }

bool ScreenUtil::isCompactPad(double windowWidth) {
  return platform::ui::Device::isPad() && windowWidth <= compactPadMaximumWidth;
}

Rect ScreenUtil::readableFrame(const Rect& rect) {
  const double width = std::min(rect.size.width, readableContentMaximumWidth);
  return Rect::make(rect.origin.x + (rect.size.width - width) / 2, rect.origin.y, width, rect.size.height);
}

std::string_view OrientationUtil::rawValue(Orientation orientation) {
  return orientation == Orientation::portrait ? "portrait" : "landscape";
}

bool OrientationUtil::isLandscape() { return isLandscape(ScreenUtil::screenSize()); }

bool OrientationUtil::isPortrait() { return !isLandscape(); }

bool OrientationUtil::isLandscape(Size size) { return size.width > size.height; }

bool OrientationUtil::isInterfaceLandscape() { return isLandscape(); }
