#pragma once

#include <any>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

// OIVModalOverlayConfig (how a modal overlay is shown; its content frame
// provider gets the container bounds).
#include "accounts/core/Navigation/OIVEntities.h"
#include "platform/ui/Color.h"
#include "platform/ui/Geometry.h"
#include "platform/ui/Transitioning.h"
#include "platform/ui/ViewController.h"
#include "qem/Libraries/Navigation/OIVNavigationOptions.h"

// Kinds of navigation the service reports; bit values, also a subscription
// mask.
enum QEMNavigationType : int64_t {
  QEMNavigationTypeNone = 0,
  QEMNavigationTypePush = 1,
  QEMNavigationTypePop = 2,
  QEMNavigationTypePopToRoot = 4,
  QEMNavigationTypeReset = 8,
  QEMNavigationTypeAll = 15,
};

// Sent to subscribers once a navigation made through the service has ended.
class QEMNavigationEvent {
 public:
  QEMNavigationEvent(int64_t type, int64_t stackKey, OIVNavigationCustomOptions customOptions,
                     const platform::ui::ViewController::Ptr& navigatedToViewController)
      : type_(type),
        stackKey_(stackKey),
        customOptions_(std::move(customOptions)),
        navigatedToViewController_(navigatedToViewController) {}

  int64_t type() const { return type_; }
  int64_t stackKey() const { return stackKey_; }
  const OIVNavigationCustomOptions& customOptions() const { return customOptions_; }
  // Set for pushes only; held weakly.
  platform::ui::ViewController::Ptr navigatedToViewController() const { return navigatedToViewController_.lock(); }

 private:
  int64_t type_;
  int64_t stackKey_;
  OIVNavigationCustomOptions customOptions_;
  std::weak_ptr<platform::ui::ViewController> navigatedToViewController_;
};

// How one keyed stack is built.
class QEMNavigationStackConfiguration {
 public:
  using EmptyViewControllerBlock = std::function<platform::ui::ViewController::Ptr()>;

  QEMNavigationStackConfiguration() = default;
  explicit QEMNavigationStackConfiguration(bool splitViewEnabled) : splitViewEnabled_(splitViewEnabled) {}
  QEMNavigationStackConfiguration(bool splitViewEnabled, bool navigationBarHidden, EmptyViewControllerBlock block)
      : splitViewEnabled_(splitViewEnabled), navigationBarHidden_(navigationBarHidden), block_(std::move(block)) {}

  bool splitViewEnabled() const { return splitViewEnabled_; }
  bool navigationBarHidden() const { return navigationBarHidden_; }
  // The content of an empty secondary column; may be empty.
  const EmptyViewControllerBlock& emptyViewControllerBlock() const { return block_; }

 private:
  bool splitViewEnabled_ = false;
  bool navigationBarHidden_ = true;
  EmptyViewControllerBlock block_;
};

// How a modal screen is wrapped in its own navigation controller.
struct QEMNavigationControllerWrappingDetails {
  bool navigationBarHidden = true;
  std::optional<platform::ui::Color> tintColor;
  platform::ui::ModalPresentationStyle modalPresentationStyle = platform::ui::ModalPresentationStyle::Automatic;
  // Held weakly.
  std::weak_ptr<platform::ui::ViewControllerTransitioningDelegate> transitioningDelegate;
};

class QEMModalBaseViewController;


// Custom-option keys. Values: a std::shared_ptr<QEMNavigationControllerWrappingDetails>,
// resp. a std::shared_ptr<OIVModalOverlayConfig>.
inline constexpr char kQEMWrapModalInNavigationControllerKeys[] = "kQEMWrapModalInNavigationControllerKeys";
inline constexpr char kOIVModalOverlayOptionKey[] = "kOIVModalOverlayOptionKey";

// The demangled type of a custom-option value, for log lines.
std::string QEMTypeNameOfValue(const std::any& value);
