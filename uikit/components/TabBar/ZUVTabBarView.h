#pragma once

// The kit's tab bar view, as far as its look goes: bar tint, bottom divider,
// title and image tint colours and title fonts per item state (normal 0,
// selected 4), the ripple switch and the selection indicator, whose shape a
// template gives for the selected item.

#include <cstdint>
#include <map>
#include <memory>
#include <optional>

#include "platform/ui/Color.h"
#include "platform/ui/Font.h"
#include "platform/ui/Geometry.h"
#include "platform/ui/Path.h"
#include "platform/ui/View.h"

enum class ZUVTabBarItemState : uint32_t { Normal = 0, Selected = 4 };

// What a template gets: the tab bar's bounds and the selected item's content
// frame (none when the bar has no selected item laid out).
struct ZUVTabBarViewIndicatorContext {
  std::optional<platform::ui::Rect> bounds;
  std::optional<platform::ui::Rect> contentFrame;
};

struct ZUVTabBarViewIndicatorAttributes {
  std::optional<platform::ui::Path> path;  // none: no indicator drawn
};

class ZUVTabBarViewIndicatorTemplate {
 public:
  virtual ~ZUVTabBarViewIndicatorTemplate() = default;
  virtual ZUVTabBarViewIndicatorAttributes indicatorAttributesForContext(
      const ZUVTabBarViewIndicatorContext& context) const = 0;
};

// The kit's own indicator: a 2-point line along the bottom of the bounds
// under the whole content.
class ZUVTabBarViewUnderlineIndicatorTemplate : public ZUVTabBarViewIndicatorTemplate {
 public:
  ZUVTabBarViewIndicatorAttributes indicatorAttributesForContext(
      const ZUVTabBarViewIndicatorContext& context) const override;
};

class ZUVTabBarView : public platform::ui::View {
 public:
  ZUVTabBarView();
  const char* typeName() const override { return "ZUVTabBarView"; }

  bool disableRippleBehavior = false;
  std::optional<platform::ui::Color> selectionIndicatorStrokeColor;
  std::optional<platform::ui::Color> barTintColor;
  std::optional<platform::ui::Color> bottomDividerColor;

  void setTitleColor(std::optional<platform::ui::Color> color, ZUVTabBarItemState state);
  std::optional<platform::ui::Color> titleColor(ZUVTabBarItemState state) const;
  void setImageTintColor(std::optional<platform::ui::Color> color, ZUVTabBarItemState state);
  std::optional<platform::ui::Color> imageTintColor(ZUVTabBarItemState state) const;
  void setTitleFont(std::optional<platform::ui::Font> font, ZUVTabBarItemState state);
  std::optional<platform::ui::Font> titleFont(ZUVTabBarItemState state) const;

  const std::shared_ptr<ZUVTabBarViewIndicatorTemplate>& selectionIndicatorTemplate() const { return template_; }
  void setSelectionIndicatorTemplate(std::shared_ptr<ZUVTabBarViewIndicatorTemplate> indicatorTemplate);

 private:
  std::map<ZUVTabBarItemState, platform::ui::Color> titleColors_;
  std::map<ZUVTabBarItemState, platform::ui::Color> imageTintColors_;
  std::map<ZUVTabBarItemState, platform::ui::Font> titleFonts_;
  std::shared_ptr<ZUVTabBarViewIndicatorTemplate> template_;
};
