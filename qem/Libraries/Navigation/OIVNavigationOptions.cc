#include "qem/Libraries/Navigation/OIVNavigationOptions.h"

#include "app/Logging/EUKLog.h"
#include "qem/QEMHostLogMetadata.h"

std::shared_ptr<OIVNavigationOptionsBuilder> OIVNavigationOptions::builder() {
  return std::make_shared<OIVNavigationOptionsBuilder>();
}

OIVNavigationOptions::Ptr OIVNavigationOptions::defaultOptions() { return builder()->build(); }

std::shared_ptr<OIVNavigationOptionsBuilder> OIVNavigationOptions::toBuilder() const {
  auto b = builder();
  b->values_ = *this;
  return b;
}

OIVNavigationOptions::Ptr OIVNavigationOptions::navigationOptionsMergedWith(const OIVNavigationOptions& other) const {
  auto merged = std::shared_ptr<OIVNavigationOptions>(new OIVNavigationOptions(*this));
  if (other.animated_) merged->animated_ = other.animated_;
  if (other.modal_) merged->modal_ = other.modal_;
  if (other.hasTransitioningDelegate_ && !other.transitioningDelegate_.expired()) {
    merged->transitioningDelegate_ = other.transitioningDelegate_;
    merged->hasTransitioningDelegate_ = true;
  }
  merged->completionBlock_ = [first = completionBlock_, second = other.completionBlock_] {
    if (first) first();
    if (second) second();
  };
  for (const auto& [key, value] : other.customOptions_) merged->customOptions_[key] = value;
  return merged;
}

OIVNavigationOptionsBuilder& OIVNavigationOptionsBuilder::setAnimated(bool animated) {
  values_.animated_ = animated;
  return *this;
}

OIVNavigationOptionsBuilder& OIVNavigationOptionsBuilder::setModal(bool modal) {
  values_.modal_ = modal;
  return *this;
}

OIVNavigationOptionsBuilder& OIVNavigationOptionsBuilder::setTransitioningDelegate(
    std::weak_ptr<OIVNavigationTransitioningDelegate> delegate) {
  values_.transitioningDelegate_ = std::move(delegate);
  values_.hasTransitioningDelegate_ = true;
  return *this;
}

OIVNavigationOptionsBuilder& OIVNavigationOptionsBuilder::setCustomOptions(
    std::optional<OIVNavigationCustomOptions> customOptions) {
  if (!customOptions) {
    EUK_LOG_WITH_METADATA(EUKLogLevelFault, QEMHostLogMetadata(), "Provided custom options cannot be nil");
    return *this;
  }
  values_.customOptions_ = std::move(*customOptions);
  return *this;
}

OIVNavigationOptionsBuilder& OIVNavigationOptionsBuilder::setCompletionBlock(
    OIVNavigationOptions::CompletionBlock block) {
  if (!block) {
    EUK_LOG_WITH_METADATA(EUKLogLevelFault, QEMHostLogMetadata(), "Provided completion block cannot be nil");
    return *this;
  }
  values_.completionBlock_ = std::move(block);
  return *this;
}

OIVNavigationOptions::Ptr OIVNavigationOptionsBuilder::build() const {
  return std::shared_ptr<const OIVNavigationOptions>(new OIVNavigationOptions(values_));
}
