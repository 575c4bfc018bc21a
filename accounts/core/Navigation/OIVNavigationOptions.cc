#include "accounts/core/Navigation/OIVNavigationOptions.h"

#include "app/Logging/OIVErrorHandler.h"

namespace {

int64_t navigationOptionRawValue(bool value) {
  return value ? OIVNavigationOptionValueYes : OIVNavigationOptionValueNo;
}

}  // namespace

std::shared_ptr<OIVNavigationOptionsPrivateBuilder> OIVNavigationOptions::builder() {
  return std::make_shared<OIVNavigationOptionsPrivateBuilder>();
}

OIVNavigationOptions::Ptr OIVNavigationOptions::defaultOptions() { return builder()->build(); }

OIVNavigationOptions::Ptr OIVNavigationOptions::create(int64_t animatedValue, int64_t modalValue,
                                                       std::weak_ptr<OIVNavigationTransitioningDelegate> delegate,
                                                       OIVNavigationCustomOptions customOptions,
                                                       CompletionBlock completionBlock) {
  auto options = std::shared_ptr<OIVNavigationOptions>(new OIVNavigationOptions());
  options->animatedValue_ = animatedValue;
  options->modalValue_ = modalValue;
  options->hasTransitioningDelegate_ = !delegate.expired();
  options->transitioningDelegate_ = std::move(delegate);
  options->customOptions_ = std::move(customOptions);
  if (completionBlock) options->completionBlock_ = std::move(completionBlock);
  return options;
}

std::shared_ptr<OIVNavigationOptionsPrivateBuilder> OIVNavigationOptions::toBuilder() const {
  auto b = builder();
  b->values_ = *this;
  return b;
}

OIVNavigationOptions::Ptr OIVNavigationOptions::navigationOptionsMergedWith(const OIVNavigationOptions& other) const {
  auto merged = std::shared_ptr<OIVNavigationOptions>(new OIVNavigationOptions(*this));
  if (other.animatedValue_ != OIVNavigationOptionValueNotSet) {
    merged->animatedValue_ = navigationOptionRawValue(other.isAnimated());
  }
  if (other.modalValue_ != OIVNavigationOptionValueNotSet) {
    merged->modalValue_ = navigationOptionRawValue(other.isModal());
  }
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

OIVNavigationOptionsPrivateBuilder& OIVNavigationOptionsPrivateBuilder::setAnimated(bool animated) {
  return setAnimatedValue(navigationOptionRawValue(animated));
}

OIVNavigationOptionsPrivateBuilder& OIVNavigationOptionsPrivateBuilder::setModal(bool modal) {
  return setModalValue(navigationOptionRawValue(modal));
}

OIVNavigationOptionsPrivateBuilder& OIVNavigationOptionsPrivateBuilder::setAnimatedValue(int64_t animatedValue) {
  values_.animatedValue_ = animatedValue;
  return *this;
}

OIVNavigationOptionsPrivateBuilder& OIVNavigationOptionsPrivateBuilder::setModalValue(int64_t modalValue) {
  values_.modalValue_ = modalValue;
  return *this;
}

OIVNavigationOptionsPrivateBuilder& OIVNavigationOptionsPrivateBuilder::setTransitioningDelegate(
    std::weak_ptr<OIVNavigationTransitioningDelegate> delegate) {
  values_.transitioningDelegate_ = std::move(delegate);
  values_.hasTransitioningDelegate_ = true;
  return *this;
}

OIVNavigationOptionsPrivateBuilder& OIVNavigationOptionsPrivateBuilder::setCustomOptions(
    std::optional<OIVNavigationCustomOptions> customOptions) {
  if (!customOptions) {
    OIV_REPORT_ERROR("|customOptions| cannot be nil");
    return *this;
  }
  values_.customOptions_ = std::move(*customOptions);
  return *this;
}

OIVNavigationOptionsPrivateBuilder& OIVNavigationOptionsPrivateBuilder::setCompletionBlock(
    OIVNavigationOptions::CompletionBlock block) {
  if (!block) {
    OIV_REPORT_ERROR("Provided completion block cannot be nil");
    return *this;
  }
  values_.completionBlock_ = std::move(block);
  return *this;
}

OIVNavigationOptions::Ptr OIVNavigationOptionsPrivateBuilder::build() const {
  return std::shared_ptr<const OIVNavigationOptions>(new OIVNavigationOptions(values_));
}
