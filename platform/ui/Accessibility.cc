#include "platform/ui/Accessibility.h"

#include <algorithm>
#include <utility>

#include "platform/ui/Diagnostics.h"

namespace platform::ui {
namespace {

struct NoticeCentre {
  std::vector<std::pair<int, AccessibilityNotifications::Observer>> observers;
  int nextId = 1;
  bool voiceOver = false;
  bool boldText = false;
};

NoticeCentre& centre() {
  static NoticeCentre c;
  return c;
}

}  // namespace

bool performAccessibilityCustomAction(View& view, const std::string& name) {
  // Copied: a handler may replace the view's actions.
  auto actions = view.accessibilityCustomActions();
  for (const auto& action : actions) {
    if (action.name == name) return action.handler && action.handler();
  }
  return false;
}

Responder* performAccessibilityEscape(View& focused) {
  for (Responder* r = &focused; r; r = r->nextResponder()) {
    if (r->accessibilityPerformEscape()) return r;
  }
  return nullptr;
}

const char* accessibilityNotificationName(AccessibilityNotification notification) {
  switch (notification) {
    case AccessibilityNotification::ScreenChanged:
      return "screenChanged";
    case AccessibilityNotification::LayoutChanged:
      return "layoutChanged";
    case AccessibilityNotification::Announcement:
      return "announcement";
    case AccessibilityNotification::PageScrolled:
      return "pageScrolled";
    case AccessibilityNotification::VoiceOverStatusDidChange:
      return "voiceOverStatusDidChange";
    case AccessibilityNotification::BoldTextStatusDidChange:
      return "boldTextStatusDidChange";
  }
  return "unknown";
}

void AccessibilityNotifications::post(AccessibilityNotification notification, AccessibilityArgument argument) {
  AccessibilityNotice notice{notification, std::nullopt, {}, platform::dispatch::clock().now()};
  if (auto* text = std::get_if<std::string>(&argument)) notice.text = *text;
  if (auto* element = std::get_if<View::Ptr>(&argument)) notice.element = *element;
  if (notification == AccessibilityNotification::Announcement && (!notice.text || notice.text->empty())) {
    warn("An accessibility announcement needs a text; nothing was announced");
    return;
  }
  // Copied: an observer may add or remove observers.
  auto observers = centre().observers;
  for (const auto& [id, observer] : observers) {
    if (observer) observer(notice);
  }
}

int AccessibilityNotifications::addObserver(Observer observer) {
  int id = centre().nextId++;
  centre().observers.emplace_back(id, std::move(observer));
  return id;
}

void AccessibilityNotifications::removeObserver(int id) {
  auto& o = centre().observers;
  o.erase(std::remove_if(o.begin(), o.end(), [id](const auto& entry) { return entry.first == id; }), o.end());
}

bool AccessibilitySettings::isVoiceOverRunning() { return centre().voiceOver; }

void AccessibilitySettings::setVoiceOverRunning(bool running) {
  if (centre().voiceOver == running) return;
  centre().voiceOver = running;
  AccessibilityNotifications::post(AccessibilityNotification::VoiceOverStatusDidChange);
}

bool AccessibilitySettings::isBoldTextEnabled() { return centre().boldText; }

void AccessibilitySettings::setBoldTextEnabled(bool enabled) {
  if (centre().boldText == enabled) return;
  centre().boldText = enabled;
  AccessibilityNotifications::post(AccessibilityNotification::BoldTextStatusDidChange);
}

}  // namespace platform::ui
