#pragma once

// The in-call noise cancellation as the user sees it: on, or off for a reason.

#include <optional>

class DenoiserState {
 public:
  enum class DisabledReason {
    unavailable,       // the device or meeting offers no denoiser
    encryptedMeeting,
    audioScreenShare,
    manuallyDisabled,  // the user switched it off
  };

  static DenoiserState enabled() { return DenoiserState(std::nullopt); }
  static DenoiserState disabled(DisabledReason reason) { return DenoiserState(reason); }

  bool isEnabled() const { return !disabledReason_.has_value(); }
  // None while enabled.
  std::optional<DisabledReason> disabledReason() const { return disabledReason_; }

  // The two states between which the user can switch.
  bool isUserToggleable() const {
    return isEnabled() || *disabledReason_ == DisabledReason::manuallyDisabled;
  }

  bool operator==(const DenoiserState& other) const = default;

 private:
  explicit DenoiserState(std::optional<DisabledReason> reason) : disabledReason_(reason) {}

  std::optional<DisabledReason> disabledReason_;
};
