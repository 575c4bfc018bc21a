#pragma once

#include <memory>
#include <vector>

#include "platform/ui/Image.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Window.h"

namespace platform::ui::render {

// The shown windows of |screen|, back to front: by window level, then in
// the order they were made.
std::vector<Window::Ptr> windowsOnScreen(const Screen& screen);

// Everything the application's windows show on |screen| in one image of the
// screen's bounds, at the main screen's scale; fully transparent where no
// window draws.
Image::Ptr ScreenSnapshotImage(const Screen& screen);
// The same at |scale|; 0 means the main screen's scale.
Image::Ptr ScreenSnapshotImageWithScale(const Screen& screen, double scale);

}  // namespace platform::ui::render
