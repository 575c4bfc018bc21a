#include "accounts/MolvenKit/AccountMenu/AccountMenuSessionDeps.h"

#include <atomic>

#include "platform/dispatch/DispatchQueue.h"

namespace accounts_menu_deps {

VIXColorTheme VIXColorThemeFactoryLightThemeWithBrandPalette(int64_t palette) { return {"light", palette}; }
VIXColorTheme VIXColorThemeFactoryDarkThemeWithBrandPalette(int64_t palette) { return {"dark", palette}; }

PUZVIXAccountMenuDelegateImpl::PUZVIXAccountMenuDelegateImpl(
    std::shared_ptr<PUZActivityIndicatorUIService> activityIndicatorUIService,
    std::shared_ptr<PUZMutableForegroundAccountService> mutableForegroundAccountService,
    std::shared_ptr<PUZMutableMultiActiveAccountService> mutableMultiActiveAccountService)
    : activityIndicatorUIService_(std::move(activityIndicatorUIService)),
      mutableForegroundAccountService_(std::move(mutableForegroundAccountService)),
      mutableMultiActiveAccountService_(std::move(mutableMultiActiveAccountService)) {}

void PUZVIXAccountMenuDelegateImpl::runBlockAsyncOnMainThreadWhenIdle(std::function<void()> block) {
  if (block) platform::dispatch::DispatchQueue::main()->async(std::move(block));
}

VIXAccountMenuSession::VIXAccountMenuSession(std::shared_ptr<VIXAccountMenuDependencies> dependencies,
                                             std::shared_ptr<VIXAccountMenuTransition> transition)
    : dependencies_(std::move(dependencies)), transition_(std::move(transition)) {
  static std::atomic<uint64_t> counter{0};
  identifier_ = "account-menu-session-" + std::to_string(++counter);
}

void VIXAccountMenuSession::startWithState(VIXAccountMenuSessionState state, CompletionHandler completionHandler) {
  state_ = std::move(state);
  completionHandler_ = std::move(completionHandler);
  active_ = true;
}

void VIXAccountMenuSession::finish(VIXAccountRef primaryAccount) {
  if (!active_) return;
  state_.primaryAccount = std::move(primaryAccount);
  stopAnimated(true);
}

void VIXAccountMenuSession::stopAnimated(bool) {
  if (!active_) return;
  active_ = false;
  // The completion runs once.
  auto handler = std::move(completionHandler_);
  completionHandler_ = nullptr;
  if (handler) handler(VIXAccountMenuSessionResult{state_});
}

}  // namespace accounts_menu_deps
