#pragma once

#include <memory>

#include "platform/ui/Image.h"
#include "platform/ui/View.h"

namespace platform::ui {

// How an image view fits its image into its bounds (platform raw values).
enum class ContentMode : int {
  ScaleToFill = 0,
  ScaleAspectFit = 1,
  ScaleAspectFill = 2,
  Redraw = 3,
  Center = 4,
  Top = 5,
  Bottom = 6,
  Left = 7,
  Right = 8,
  TopLeft = 9,
  TopRight = 10,
  BottomLeft = 11,
  BottomRight = 12,
};

// Shows an image, or its highlighted image while highlighted. Its natural
// size is the size of the image it shows. It takes no touches by default.
class ImageView : public View {
 public:
  ImageView() { setUserInteractionEnabled(false); }
  explicit ImageView(Image::Ptr image) : image_(std::move(image)) { setUserInteractionEnabled(false); }
  const char* typeName() const override { return "ImageView"; }

  const Image::Ptr& image() const { return image_; }
  void setImage(Image::Ptr image) { image_ = std::move(image); }
  const Image::Ptr& highlightedImage() const { return highlightedImage_; }
  void setHighlightedImage(Image::Ptr image) { highlightedImage_ = std::move(image); }
  bool isHighlighted() const { return highlighted_; }
  void setHighlighted(bool highlighted) { highlighted_ = highlighted; }
  // The image drawn now.
  Image::Ptr displayedImage() const { return highlighted_ && highlightedImage_ ? highlightedImage_ : image_; }

  ContentMode contentMode() const { return contentMode_; }
  void setContentMode(ContentMode mode) { contentMode_ = mode; }

  Size intrinsicContentSize() const override;
  Size sizeThatFits(Size size) const override;

 private:
  Image::Ptr image_;
  Image::Ptr highlightedImage_;
  bool highlighted_ = false;
  ContentMode contentMode_ = ContentMode::ScaleToFill;
};

}  // namespace platform::ui
