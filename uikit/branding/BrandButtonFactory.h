#pragma once

// Brand-styled buttons of the kit, coloured from the meeting client's colour
// scheme. Each factory takes the scheme explicitly; the short forms read the
// shared scheme from the registry. A missing title leaves the title unset;
// an action is sent on touch-up-inside.

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "orvandakit/Common/UI/ColorScheme/ColorScheme.h"
#include "platform/ui/Color.h"
#include "platform/ui/Image.h"
#include "uikit/components/Button/ZUVButton.h"

using ZUVButtonAction = std::function<void()>;

struct ZUVButtonIconTextInsets {
  // (top, leading, bottom, trailing), so that leading and trailing swap in a
  // right-to-left layout.
  static constexpr double image[4] = {0, -4, 0, 4};
  static constexpr double title[4] = {0, 4, 0, -6};
  static constexpr double content[4] = {6, 16, 6, 17};
};

std::shared_ptr<ZUVButton> ZUVButtonMakeFilledButton(const ColorScheme& scheme, std::optional<std::string> title,
                                                     ZUVButtonAction action);
std::shared_ptr<ZUVButton> ZUVButtonMakeHairlineButton(const ColorScheme& scheme, std::optional<std::string> title,
                                                       ZUVButtonAction action);
std::shared_ptr<ZUVButton> ZUVButtonMakeTextButton(const ColorScheme& scheme, std::optional<std::string> title,
                                                   ZUVButtonAction action);
// |hairline|: on the hairline base, else on the text base. The image is drawn
// as a template in |tintColor|, which also colours the title.
std::shared_ptr<ZUVButton> ZUVButtonMakeIconTextButton(const ColorScheme& scheme, std::optional<std::string> title,
                                                       platform::ui::Image::Ptr image, platform::ui::Color tintColor,
                                                       bool hairline, ZUVButtonAction action = nullptr);
// A text-based button with an image and no title.
std::shared_ptr<ZUVButton> ZUVButtonMakeIconButton(const ColorScheme& scheme, platform::ui::Image::Ptr image,
                                                   platform::ui::Color tintColor, ZUVButtonAction action);

// The same, with the shared colour scheme of the registry.
std::shared_ptr<ZUVButton> ZUVButtonMakeFilledButton(std::optional<std::string> title, ZUVButtonAction action);
std::shared_ptr<ZUVButton> ZUVButtonMakeHairlineButton(std::optional<std::string> title, ZUVButtonAction action);
std::shared_ptr<ZUVButton> ZUVButtonMakeTextButton(std::optional<std::string> title, ZUVButtonAction action);
