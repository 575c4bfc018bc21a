#pragma once

#include "platform/ui/GraphicsContext.h"
#include "platform/ui/ImageView.h"

namespace platform::ui::render {

// Where an image of |imageSize| lands in |bounds| under |mode|.
Rect imageRectForContentMode(ContentMode mode, Size imageSize, Rect bounds);

// The image view's displayed image at its content mode, template images in
// the view's tint colour.
void drawImageView(GraphicsContext& context, const ImageView& view);

}  // namespace platform::ui::render
