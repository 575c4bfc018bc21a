#pragma once

#include "platform/ui/GraphicsContext.h"
#include "platform/ui/Layer.h"

namespace platform::ui::render {

// What a shape, gradient or text layer draws of its own, in its bounds'
// coordinates. Nothing for a plain layer.
void drawLayerContent(GraphicsContext& context, const Layer& layer);

}  // namespace platform::ui::render
