#pragma once

// Image redraws shared by the screens: solid colour images, a shape filled
// with one colour, and an icon with a small drop shadow for use over video.
// Images without pixels have no shape to redraw and come back unchanged.

#include "platform/ui/Color.h"
#include "platform/ui/Geometry.h"
#include "platform/ui/Image.h"

// An image of |size| points filled with |color|; none for an empty size.
platform::ui::Image::Ptr ImageWithColor(const platform::ui::Color& color, platform::ui::Size size);
// The image's shape in |color| (source-in), at the image's size and scale.
platform::ui::Image::Ptr ImageTinted(const platform::ui::Image::Ptr& image, const platform::ui::Color& color);
// The image over its own shadow in |color|: offset one point down, blurred
// by one point, clipped to the image's bounds, at its size and scale.
platform::ui::Image::Ptr ImageWithShadow(const platform::ui::Image::Ptr& image, const platform::ui::Color& color);
