#pragma once

struct _cairo_surface;

namespace platform::ui::render {

// Softens an ARGB32 image surface in place with three box-blur passes each
// way (close to a Gaussian of sigma ≈ |radius| / 2 pixels). Other surfaces
// are left alone.
void blurSurface(_cairo_surface* surface, double radius);

}  // namespace platform::ui::render
