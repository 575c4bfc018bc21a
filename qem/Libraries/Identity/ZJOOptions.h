#pragma once

#include <cstdint>
#include <memory>
#include <optional>

// Options of the identity SDK's account and sign-in screens. A plain value:
// copying it gives an independent copy.
class ZJOOptions {
 public:
  // The style reported while none is set.
  static constexpr int64_t kDefaultUserInterfaceStyle = 3;

  int64_t userInterfaceStyle() const { return userInterfaceStyle_.value_or(kDefaultUserInterfaceStyle); }
  bool hasUserInterfaceStyle() const { return userInterfaceStyle_.has_value(); }
  void setUserInterfaceStyle(int64_t style) { userInterfaceStyle_ = style; }

  // The SDK's URL manager; the SDK fills it in on its copy when absent.
  const std::shared_ptr<void>& urlManager() const { return urlManager_; }
  void setURLManager(std::shared_ptr<void> manager) { urlManager_ = std::move(manager); }

 private:
  std::optional<int64_t> userInterfaceStyle_;
  std::shared_ptr<void> urlManager_;
};
