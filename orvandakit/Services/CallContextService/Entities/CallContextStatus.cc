#include "orvandakit/Services/CallContextService/Entities/CallContextStatus.h"

#include <array>

namespace {

constexpr std::array<std::string_view, 9> kStatusNames = {
    "initial", "creating", "joiningHidden", "hidden", "lobby", "joining", "joined", "leaving", "left",
};

constexpr std::array<std::string_view, 6> kKnockingNames = {
    "none", "lobby", "knocking", "accepted", "denied", "canceled",
};

}  // namespace

std::optional<CallContextStatus> CallContextStatusFromRaw(int64_t raw) {
  if (raw < 0 || raw >= static_cast<int64_t>(kStatusNames.size())) return std::nullopt;
  return static_cast<CallContextStatus>(raw);
}

std::string_view CallContextStatusName(CallContextStatus status) {
  auto raw = static_cast<size_t>(status);
  return raw < kStatusNames.size() ? kStatusNames[raw] : std::string_view("unknown");
}

std::optional<GreenRoomKnockingState> GreenRoomKnockingStateFromRaw(int64_t raw) {
  if (raw < 0 || raw >= static_cast<int64_t>(kKnockingNames.size())) return std::nullopt;
  return static_cast<GreenRoomKnockingState>(raw);
}

std::string_view GreenRoomKnockingStateName(GreenRoomKnockingState state) {
  auto raw = static_cast<size_t>(state);
  return raw < kKnockingNames.size() ? kKnockingNames[raw] : std::string_view("unknown");
}
