#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "platform/dispatch/Clock.h"
#include "platform/ui/View.h"

namespace platform::ui {

// Trait bits with the platform's raw values.
struct AccessibilityTraits {
  static constexpr uint64_t None = 0;
  static constexpr uint64_t Button = 1ull << 0;
  static constexpr uint64_t Link = 1ull << 1;
  static constexpr uint64_t Image = 1ull << 2;
  static constexpr uint64_t Selected = 1ull << 3;
  static constexpr uint64_t PlaysSound = 1ull << 4;
  static constexpr uint64_t KeyboardKey = 1ull << 5;
  static constexpr uint64_t StaticText = 1ull << 6;
  static constexpr uint64_t SummaryElement = 1ull << 7;
  static constexpr uint64_t NotEnabled = 1ull << 8;
  static constexpr uint64_t UpdatesFrequently = 1ull << 9;
  static constexpr uint64_t SearchField = 1ull << 10;
  static constexpr uint64_t StartsMediaSession = 1ull << 11;
  static constexpr uint64_t Adjustable = 1ull << 12;
  static constexpr uint64_t AllowsDirectInteraction = 1ull << 13;
  static constexpr uint64_t CausesPageTurn = 1ull << 14;
  static constexpr uint64_t TabBar = 1ull << 15;
  static constexpr uint64_t Header = 1ull << 16;
};

enum class AccessibilityContainerType : int { None = 0, DataTable = 1, List = 2, Landmark = 3, SemanticGroup = 4 };

// An action a screen reader offers in its actions menu for an element. The
// handler answers whether it did something.
struct AccessibilityCustomAction {
  std::string name;
  std::function<bool()> handler;
};

// A screen reader's rotor entry of an element: moving through it asks the
// search for the item before or after the current one (null: none).
struct AccessibilityCustomRotor {
  enum class Direction : int { Previous = 0, Next = 1 };
  struct SearchPredicate {
    Direction direction = Direction::Next;
    View::Ptr currentItem;
  };
  std::string name;
  std::function<View::Ptr(const SearchPredicate&)> itemSearch;

  View::Ptr search(Direction direction, const View::Ptr& current) const {
    return itemSearch ? itemSearch(SearchPredicate{direction, current}) : nullptr;
  }
};

// Runs the action named |name| of |view|; false when there is none or it
// did nothing.
bool performAccessibilityCustomAction(View& view, const std::string& name);

// The escape gesture (two-finger scrub): asked of |focused| and then of each
// responder after it (superviews, controllers, presenters) until one handles
// it. Returns that responder, or null.
Responder* performAccessibilityEscape(View& focused);

// The elements a screen reader visits in |root| (a window, usually), in
// order: top to bottom, then leading to trailing (right to left in
// right-to-left layouts) by their frames on screen. Hidden views, views with
// alpha near zero and subtrees with accessibilityElementsHidden are skipped;
// an element hides its subviews; a container's explicit accessibilityElements
// keep their order, as do the children of a view that groups them; a visible
// view marked modal hides its siblings.
std::vector<View::Ptr> accessibilityReadingOrder(const View::Ptr& root);

// Notices posted to the screen reader. The raw values are the platform's for
// the first four; the status changes are the settings' change notices.
enum class AccessibilityNotification : int {
  ScreenChanged = 1000,
  LayoutChanged = 1001,
  Announcement = 1008,
  PageScrolled = 1009,
  VoiceOverStatusDidChange = 2000,
  BoldTextStatusDidChange = 2001,
};
const char* accessibilityNotificationName(AccessibilityNotification notification);

// The argument of a notice: nothing, a text (announcements, page scrolls) or
// the element to move to (screen and layout changes).
using AccessibilityArgument = std::variant<std::monostate, std::string, View::Ptr>;

struct AccessibilityNotice {
  AccessibilityNotification notification;
  std::optional<std::string> text;
  std::weak_ptr<View> element;
  // On the process clock.
  platform::dispatch::TimePoint time;
};

class AccessibilityNotifications {
 public:
  using Observer = std::function<void(const AccessibilityNotice&)>;
  // Announcements need a non-empty text; one without is refused with a
  // warning.
  static void post(AccessibilityNotification notification, AccessibilityArgument argument = {});
  static int addObserver(Observer observer);
  static void removeObserver(int id);
};

// The user's settings that screens adapt to. The setters stand for the user
// changing them (tests; the app shell); a change posts the matching notice.
class AccessibilitySettings {
 public:
  static bool isVoiceOverRunning();
  static void setVoiceOverRunning(bool running);
  static bool isBoldTextEnabled();
  static void setBoldTextEnabled(bool enabled);
};

inline bool isVoiceOverRunning() { return AccessibilitySettings::isVoiceOverRunning(); }
inline bool isBoldTextEnabled() { return AccessibilitySettings::isBoldTextEnabled(); }

}  // namespace platform::ui
