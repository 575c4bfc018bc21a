#include "uikit/components/TabBar/ZUVTabBarView.h"

using platform::ui::Color;
using platform::ui::Font;
using platform::ui::Path;
using platform::ui::Rect;

namespace {

template <typename T>
void setOrErase(std::map<ZUVTabBarItemState, T>& values, std::optional<T> value, ZUVTabBarItemState state) {
  if (value) {
    values[state] = std::move(*value);
  } else {
    values.erase(state);
  }
}

template <typename T>
std::optional<T> valueIn(const std::map<ZUVTabBarItemState, T>& values, ZUVTabBarItemState state) {
  auto it = values.find(state);
  if (it == values.end()) return std::nullopt;
  return it->second;
}

}  // namespace

ZUVTabBarViewIndicatorAttributes ZUVTabBarViewUnderlineIndicatorTemplate::indicatorAttributesForContext(
    const ZUVTabBarViewIndicatorContext& context) const {
  if (!context.bounds || !context.contentFrame) return {};
  const Rect& bounds = *context.bounds;
  const Rect& content = *context.contentFrame;
  constexpr double kHeight = 2;
  return {Path::rect({{content.origin.x, bounds.origin.y + bounds.size.height - kHeight}, {content.size.width, kHeight}})};
}

ZUVTabBarView::ZUVTabBarView() : template_(std::make_shared<ZUVTabBarViewUnderlineIndicatorTemplate>()) {}

void ZUVTabBarView::setTitleColor(std::optional<Color> color, ZUVTabBarItemState state) {
  setOrErase(titleColors_, std::move(color), state);
}
std::optional<Color> ZUVTabBarView::titleColor(ZUVTabBarItemState state) const { return valueIn(titleColors_, state); }
void ZUVTabBarView::setImageTintColor(std::optional<Color> color, ZUVTabBarItemState state) {
  setOrErase(imageTintColors_, std::move(color), state);
}
std::optional<Color> ZUVTabBarView::imageTintColor(ZUVTabBarItemState state) const {
  return valueIn(imageTintColors_, state);
}
void ZUVTabBarView::setTitleFont(std::optional<Font> font, ZUVTabBarItemState state) {
  setOrErase(titleFonts_, std::move(font), state);
}
std::optional<Font> ZUVTabBarView::titleFont(ZUVTabBarItemState state) const { return valueIn(titleFonts_, state); }

void ZUVTabBarView::setSelectionIndicatorTemplate(std::shared_ptr<ZUVTabBarViewIndicatorTemplate> indicatorTemplate) {
  template_ = indicatorTemplate ? std::move(indicatorTemplate) : std::make_shared<ZUVTabBarViewUnderlineIndicatorTemplate>();
}
