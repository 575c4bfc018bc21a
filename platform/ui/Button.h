#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "platform/ui/Color.h"
#include "platform/ui/Control.h"
#include "platform/ui/Image.h"

namespace platform::ui {

class ImageView;
class Label;

// Platform raw values.
enum class ButtonType : int {
  Custom = 0,
  System = 1,
  DetailDisclosure = 2,
  InfoLight = 3,
  InfoDark = 4,
  ContactAdd = 5,
  Close = 7,
};

// A control with a title and an image per state. A touch up inside is also
// its primary action. What a state has no value for falls back to the value
// of a single state bit it holds (disabled, highlighted, selected, in that
// order) and then to the normal state's.
class Button : public Control {
 public:
  explicit Button(ButtonType type = ButtonType::Custom, Rect frame = {});
  static std::shared_ptr<Button> create(ButtonType type = ButtonType::System, Rect frame = {}) {
    return std::make_shared<Button>(type, frame);
  }
  const char* typeName() const override { return "Button"; }

  ButtonType buttonType() const { return type_; }

  void setTitle(std::optional<std::string> title, uint32_t state = ControlState::Normal);
  std::optional<std::string> title(uint32_t state = ControlState::Normal) const;
  void setImage(Image::Ptr image, uint32_t state = ControlState::Normal);
  Image::Ptr image(uint32_t state = ControlState::Normal) const;
  void setBackgroundImage(Image::Ptr image, uint32_t state = ControlState::Normal);
  Image::Ptr backgroundImage(uint32_t state = ControlState::Normal) const;
  void setTitleColor(std::optional<Color> color, uint32_t state = ControlState::Normal);
  // Without one set: a system button's tint (grey while disabled); white
  // otherwise.
  Color titleColor(uint32_t state = ControlState::Normal) const;

  // The values for the current state.
  std::optional<std::string> currentTitle() const { return title(state()); }
  Image::Ptr currentImage() const { return image(state()); }
  Color currentTitleColor() const { return titleColor(state()); }

  // Subviews that show the current title and image; made on first use.
  std::shared_ptr<Label> titleLabel();
  std::shared_ptr<ImageView> imageView();

  EdgeInsets contentEdgeInsets() const { return contentEdgeInsets_; }
  void setContentEdgeInsets(EdgeInsets insets) { contentEdgeInsets_ = insets; }
  EdgeInsets imageEdgeInsets() const { return imageEdgeInsets_; }
  void setImageEdgeInsets(EdgeInsets insets) { imageEdgeInsets_ = insets; }
  EdgeInsets titleEdgeInsets() const { return titleEdgeInsets_; }
  void setTitleEdgeInsets(EdgeInsets insets) { titleEdgeInsets_ = insets; }

  // The image beside the title, with the content insets around both.
  Size intrinsicContentSize() const override;
  Size sizeThatFits(Size size) const override { return intrinsicSizeOrZero(size); }

 protected:
  void stateDidChange() override;
  bool triggersPrimaryActionOnTouchUpInside() const override { return true; }
  std::string debugDescription() const override;

 private:
  template <typename T>
  std::optional<T> lookUp(const std::map<uint32_t, T>& values, uint32_t state) const;
  Size intrinsicSizeOrZero(Size fallback) const;
  void refreshSubviews();

  ButtonType type_;
  std::map<uint32_t, std::optional<std::string>> titles_;
  std::map<uint32_t, Image::Ptr> images_;
  std::map<uint32_t, Image::Ptr> backgroundImages_;
  std::map<uint32_t, Color> titleColors_;
  std::shared_ptr<Label> titleLabel_;
  std::shared_ptr<ImageView> imageView_;
  EdgeInsets contentEdgeInsets_;
  EdgeInsets imageEdgeInsets_;
  EdgeInsets titleEdgeInsets_;
};

}  // namespace platform::ui
