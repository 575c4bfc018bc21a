#pragma once

// The legal line's text view: not editable in effect (its delegate refuses
// editing) and opening the link under a tap when the delegate allows it.

#include <functional>
#include <optional>
#include <string>

#include "platform/ui/GraphicsContext.h"
#include "platform/ui/TextView.h"

class FirstUserExperienceLegalTextView : public platform::ui::TextView {
 public:
  const char* typeName() const override { return "FirstUserExperienceLegalTextView"; }

  // The link of the character under |point| (in this view's coordinates), by
  // the text engine's hit test; none off the text or on plain text.
  std::optional<std::string> linkAtPoint(platform::ui::Point point) const;

  // Asked before a link is opened; no answer means no.
  void setShouldInteractWithURL(std::function<bool(const std::string& url)> ask) { shouldInteract_ = std::move(ask); }
  // Opens |url| when the delegate allows; true when it was handed on.
  bool interactWithLinkAtPoint(platform::ui::Point point);

  void touchesEnded(const std::vector<platform::ui::Touch>& touches) override;
  // The attributed text as the text engine lays it out.
  void draw(platform::ui::GraphicsContext& context) const override;

 private:
  std::function<bool(const std::string&)> shouldInteract_;
};
