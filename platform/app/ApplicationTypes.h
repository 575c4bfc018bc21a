#pragma once

#include <any>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace platform::app {

// Loosely typed option and payload dictionaries, as the platform passes them.
using Dictionary = std::map<std::string, std::any>;

struct URL {
  std::string absoluteString;
  bool operator==(const URL&) const = default;
};

struct Error {
  std::string domain;
  int64_t code = 0;
  std::string description;
};

// The start-call intent of an activity's interaction.
struct Intent {
  // "INStartCallIntent", "INStartAudioCallIntent" or "INStartVideoCallIntent".
  std::string className;
  // 0 unknown, 1 audio call, 2 video call.
  int64_t callCapability = 0;
  // The person handle value of each contact, in order (empty when a contact
  // has none).
  std::vector<std::string> handles;
};

struct UserActivity {
  std::string activityType;
  std::string webpageURL;
  Dictionary userInfo;
  std::optional<Intent> interaction = std::nullopt;
};

struct ShortcutItem {
  std::string type;
  std::string localizedTitle;
  Dictionary userInfo;
};

// An input event delivered to the application object.
struct Event {
  enum class Type { Touches, Motion, RemoteControl, Presses } type = Type::Touches;
  int64_t subtype = 0;
};

enum class BackgroundFetchResult { NewData = 0, NoData = 1, Failed = 2 };

class Responder;

}  // namespace platform::app

namespace platform::ui {
class Window;
}  // namespace platform::ui

namespace platform::app {
// The application's windows are the view layer's windows.
using Window = ::platform::ui::Window;
}  // namespace platform::app
