#pragma once

// The client's images, one shared image per asset, prepared once for the way
// it is drawn: as a template tinted by the view, as drawn, never tinted,
// mirrored for right-to-left layouts, or white with a drop shadow for use
// over video. Screens read these instead of loading assets by name.
//
// Each entry is made on its first read (from any thread, exactly once) and
// kept for the life of the process; later changes of layout direction or
// colour scheme do not remake it. A missing asset gives the shared empty
// placeholder, treated like the asset would have been.

#include <memory>
#include <string>

#include "platform/ui/Color.h"
#include "platform/ui/Image.h"

class ColorScheme;

class Images {
 public:
  using Ptr = platform::ui::Image::Ptr;

  enum class Treatment {
    Template,
    AsDrawn,
    NeverTinted,
    TemplateMirrored,
    // Flipped first, then template: the same image as TemplateMirrored.
    MirroredTemplate,
    WhiteWithShadow,
    WhiteWithShadowMirrored,
  };

  Images() = delete;

#define ORV_IMAGE_ENTRY(entry, asset, treatment) static const Ptr& entry();
#include "orvandakit/Common/Resources/Images/ImageEntries.inc"
#undef ORV_IMAGE_ENTRY

  // The forward chevron of the system's symbols; null when the system lacks it.
  static const Ptr& chevronForward();
  // The system's leave-picture-in-picture symbol, else the full-screen asset
  // as drawn, else the placeholder.
  static const Ptr& pipExit();

  // An image without content, made once and shared by every missing asset.
  static const Ptr& placeholder();

  // The scheme whose shadow colour the shadowed entries use; read when such an
  // entry is first made. Without one they use a translucent black.
  static void setColorScheme(std::shared_ptr<const ColorScheme> scheme);

  // One entry as it is made on first read (tests and table checks).
  static Ptr make(const std::string& asset, Treatment treatment);
};
