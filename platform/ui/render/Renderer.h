#pragma once

#include "platform/ui/GraphicsContext.h"
#include "platform/ui/Image.h"
#include "platform/ui/Layer.h"
#include "platform/ui/View.h"

namespace platform::ui::render {

// Draws |view| and what it holds (background, corners, border, shadow,
// layer contents, its own drawing, sublayers, subviews) where its frame
// puts it in the context's current coordinates, which are the superview's.
// Hidden views and views of alpha 0 are skipped.
void drawView(GraphicsContext& context, const View& view);

// Draws a standalone layer (and its sublayers) at its frame in the
// context's current coordinates, which are the superlayer's.
void drawLayer(GraphicsContext& context, const Layer& layer);

// The view's bounds drawn into a new image at |scale| (0: the main
// screen's); none when the surface would be too large or empty.
Image::Ptr renderViewImage(const View& view, double scale = 0);

}  // namespace platform::ui::render
