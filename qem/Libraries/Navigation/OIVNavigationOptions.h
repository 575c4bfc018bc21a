#pragma once

#include <any>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "platform/ui/NavigationController.h"
#include "platform/ui/Transitioning.h"

// Custom options of a navigation request: key -> any value.
using OIVNavigationCustomOptions = std::map<std::string, std::any>;

// Supplies the push and pop animations of the controller it was registered
// for.
class OIVNavigationTransitioningDelegate {
 public:
  virtual ~OIVNavigationTransitioningDelegate() = default;
  virtual std::shared_ptr<platform::ui::AnimatedTransitioning> animationControllerForOperation(
      platform::ui::NavigationController& navigationController, platform::ui::NavigationOperation operation,
      const platform::ui::ViewController::Ptr& from, const platform::ui::ViewController::Ptr& to) = 0;
  virtual std::shared_ptr<platform::ui::InteractiveTransitioning> interactionControllerForAnimationController(
      platform::ui::NavigationController& navigationController,
      const std::shared_ptr<platform::ui::AnimatedTransitioning>& animationController) = 0;
};

class OIVNavigationOptionsBuilder;

// Immutable options of one navigation request. Animated and modal are
// three-state (not set, yes, no).
class OIVNavigationOptions {
 public:
  using CompletionBlock = std::function<void()>;
  using Ptr = std::shared_ptr<const OIVNavigationOptions>;

  static std::shared_ptr<OIVNavigationOptionsBuilder> builder();
  // Animated, not modal, no transitioning delegate, no custom options.
  static Ptr defaultOptions();
  std::shared_ptr<OIVNavigationOptionsBuilder> toBuilder() const;

  // True unless explicitly set to no.
  bool isAnimated() const { return animated_.value_or(true); }
  // True only when explicitly set to yes.
  bool isModal() const { return modal_.value_or(false); }
  const std::optional<bool>& animated() const { return animated_; }
  const std::optional<bool>& modal() const { return modal_; }
  std::shared_ptr<OIVNavigationTransitioningDelegate> transitioningDelegate() const {
    return transitioningDelegate_.lock();
  }
  const OIVNavigationCustomOptions& customOptions() const { return customOptions_; }
  // Never empty.
  const CompletionBlock& completionBlock() const { return completionBlock_; }

  // A copy in which every value set in |other| wins; the completion runs this
  // block, then |other|'s; custom options are merged (|other|'s win).
  Ptr navigationOptionsMergedWith(const OIVNavigationOptions& other) const;

 private:
  friend class OIVNavigationOptionsBuilder;
  OIVNavigationOptions() = default;

  std::optional<bool> animated_;
  std::optional<bool> modal_;
  std::weak_ptr<OIVNavigationTransitioningDelegate> transitioningDelegate_;
  bool hasTransitioningDelegate_ = false;
  OIVNavigationCustomOptions customOptions_;
  CompletionBlock completionBlock_ = [] {};
};

class OIVNavigationOptionsBuilder {
 public:
  OIVNavigationOptionsBuilder& setAnimated(bool animated);
  OIVNavigationOptionsBuilder& setModal(bool modal);
  // Held weakly.
  OIVNavigationOptionsBuilder& setTransitioningDelegate(std::weak_ptr<OIVNavigationTransitioningDelegate> delegate);
  // No value is refused with a log line.
  OIVNavigationOptionsBuilder& setCustomOptions(std::optional<OIVNavigationCustomOptions> customOptions);
  // An empty block is refused with a log line.
  OIVNavigationOptionsBuilder& setCompletionBlock(OIVNavigationOptions::CompletionBlock block);
  OIVNavigationOptions::Ptr build() const;

 private:
  friend class OIVNavigationOptions;
  OIVNavigationOptions values_;
};

// Adopted by a controller that prefers options of its own when navigated to.
class OIVNavigationDestination {
 public:
  virtual ~OIVNavigationDestination() = default;
  // Null: no preference.
  virtual OIVNavigationOptions::Ptr preferredNavigationOptions() const = 0;
};

// Options keys the host navigation understands.
// Any value: the push replaces the secondary column of a split stack.
inline constexpr char kQEMReplaceSecondaryStackKey[] = "kQEMReplaceSecondaryStackKey";
