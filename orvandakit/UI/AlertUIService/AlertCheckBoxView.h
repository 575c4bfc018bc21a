#pragma once

// An alert's accessory: an optional message (which may carry one link) above
// a check-box row, stacked vertically with 24 points between them, leading
// aligned. Never asks for more width than the alert offers.

#include <memory>
#include <optional>
#include <string>

#include "orvandakit/UI/AlertUIService/CheckboxView.h"
#include "platform/ui/Color.h"
#include "platform/ui/StackView.h"
#include "platform/ui/TextView.h"
#include "platform/ui/text/AttributedString.h"

namespace orvandakit {

// A message whose link text was found in it: the whole text takes the
// primary text colour and the link text a link to |address|. When the link
// text is not in the message (a translation that lost its placeholder) the
// message has neither colour nor link.
platform::ui::AttributedString linkedMessage(const std::string& message, const std::string& linkText,
                                             const std::string& address, const platform::ui::Color& textColor);

class AlertCheckBoxView : public platform::ui::StackView {
 public:
  static constexpr double kSpacing = 24;

  // The message (when given) and then the check box as arranged views.
  static std::shared_ptr<AlertCheckBoxView> create(std::optional<platform::ui::AttributedString> message,
                                                   std::shared_ptr<CheckboxView> checkbox,
                                                   std::optional<platform::ui::Color> linkColor = std::nullopt);
  AlertCheckBoxView();
  const char* typeName() const override { return "AlertCheckBoxView"; }

  const std::shared_ptr<platform::ui::TextView>& messageTextView() const { return messageTextView_; }
  // What the message text view shows, with its attributes.
  const platform::ui::AttributedString& attributedMessage() const { return attributedMessage_; }
  // How links in the message are drawn.
  const platform::ui::TextAttributes& linkTextAttributes() const { return linkTextAttributes_; }
  const std::shared_ptr<CheckboxView>& checkbox() const { return checkbox_; }

  // The platform's fitting size, asked again at the offered width (width
  // required, height at fitting level) when it came out wider.
  platform::ui::Size fittingSize(platform::ui::Size offered);

 private:
  void configure(platform::ui::AttributedString message, std::optional<platform::ui::Color> linkColor);

  std::shared_ptr<platform::ui::TextView> messageTextView_;
  platform::ui::AttributedString attributedMessage_;
  platform::ui::TextAttributes linkTextAttributes_;
  std::shared_ptr<CheckboxView> checkbox_;
};

}  // namespace orvandakit
