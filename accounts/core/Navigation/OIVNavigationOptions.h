#pragma once

#include <any>
#include <cstdint>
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

class OIVNavigationOptionsPrivateBuilder;
using OIVNavigationOptionsBuilder = OIVNavigationOptionsPrivateBuilder;

// Raw three-state values of animated and modal.
enum OIVNavigationOptionValue : int64_t {
  OIVNavigationOptionValueNotSet = 0,
  OIVNavigationOptionValueYes = 1,
  OIVNavigationOptionValueNo = 2,
};

// Immutable options of one navigation request: animated or not, modal or
// not, a custom transition, custom options and a completion block.
class OIVNavigationOptions {
 public:
  using CompletionBlock = std::function<void()>;
  using Ptr = std::shared_ptr<const OIVNavigationOptions>;

  static std::shared_ptr<OIVNavigationOptionsPrivateBuilder> builder();
  // Animated, not modal, no transitioning delegate, no custom options.
  static Ptr defaultOptions();
  static Ptr create(int64_t animatedValue, int64_t modalValue,
                    std::weak_ptr<OIVNavigationTransitioningDelegate> transitioningDelegate,
                    OIVNavigationCustomOptions customOptions, CompletionBlock completionBlock);
  std::shared_ptr<OIVNavigationOptionsPrivateBuilder> toBuilder() const;

  // True unless explicitly set to no.
  bool isAnimated() const { return animatedValue_ != OIVNavigationOptionValueNo; }
  // True only when explicitly set to yes.
  bool isModal() const { return modalValue_ == OIVNavigationOptionValueYes; }
  // The raw values as given (OIVNavigationOptionValue, any other number
  // counts as set).
  int64_t animatedValue() const { return animatedValue_; }
  int64_t modalValue() const { return modalValue_; }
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
  friend class OIVNavigationOptionsPrivateBuilder;
  OIVNavigationOptions() = default;

  int64_t animatedValue_ = OIVNavigationOptionValueNotSet;
  int64_t modalValue_ = OIVNavigationOptionValueNotSet;
  std::weak_ptr<OIVNavigationTransitioningDelegate> transitioningDelegate_;
  bool hasTransitioningDelegate_ = false;
  OIVNavigationCustomOptions customOptions_;
  CompletionBlock completionBlock_ = [] {};
};

class OIVNavigationOptionsPrivateBuilder {
 public:
  OIVNavigationOptionsPrivateBuilder& setAnimated(bool animated);
  OIVNavigationOptionsPrivateBuilder& setModal(bool modal);
  // Held weakly.
  OIVNavigationOptionsPrivateBuilder& setTransitioningDelegate(std::weak_ptr<OIVNavigationTransitioningDelegate> delegate);
  // No value is a programming error; the field keeps its value.
  OIVNavigationOptionsPrivateBuilder& setCustomOptions(std::optional<OIVNavigationCustomOptions> customOptions);
  // An empty block is a programming error; the field keeps its value.
  OIVNavigationOptionsPrivateBuilder& setCompletionBlock(OIVNavigationOptions::CompletionBlock block);
  int64_t animatedValue() const { return values_.animatedValue(); }
  int64_t modalValue() const { return values_.modalValue(); }
  // The raw values, stored as given.
  OIVNavigationOptionsPrivateBuilder& setAnimatedValue(int64_t animatedValue);
  OIVNavigationOptionsPrivateBuilder& setModalValue(int64_t modalValue);
  OIVNavigationOptions::Ptr build() const;

 private:
  friend class OIVNavigationOptions;
  OIVNavigationOptions values_;
};
