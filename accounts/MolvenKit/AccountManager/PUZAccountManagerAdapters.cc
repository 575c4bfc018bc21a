#include "accounts/MolvenKit/AccountManager/PUZAccountManagerAdapters.h"

#include "accounts/Kestrow/PUZActivityIndicatorUIService.h"
#include "accounts/Kestrow/PUZAddAccountUIService.h"
#include "accounts/Kestrow/PUZConfigurator.h"
#include "accounts/MolvenKit/AccountMenu/PUZAccountSourceService.h"
#include "accounts/MolvenKit/AccountMenu/PUZAccountStateUpdateService.h"
#include "platform/ui/ViewController.h"

using namespace accounts_manager_deps;

namespace {

class AccountIDsSourceAdapter final : public AccountIDsSource {
 public:
  explicit AccountIDsSourceAdapter(PUZServiceInjector<PUZAccountSourceService> injector)
      : injector_(std::move(injector)) {}
  OIVAccountIDOrderedSet accountIDs() override {
    auto service = injector_ ? injector_() : nullptr;
    return service ? OIVOrderedSetMake(service->accountIDs()) : OIVAccountIDOrderedSet{};
  }

 private:
  PUZServiceInjector<PUZAccountSourceService> injector_;
};

class AccountStateUpdatesAdapter final : public AccountStateUpdates {
 public:
  explicit AccountStateUpdatesAdapter(PUZServiceInjector<PUZAccountStateUpdateService> injector)
      : injector_(std::move(injector)) {}
  void subscribeToAccountStateUpdatesWithChannel(std::shared_ptr<PHSChannel> channel) override {
    if (auto service = injector_ ? injector_() : nullptr) service->subscribeToAccountStateUpdatesWithChannel(channel);
  }

 private:
  PUZServiceInjector<PUZAccountStateUpdateService> injector_;
};

PUZAddAccountUIParamsRef addAccountParams(const std::any& params) {
  if (auto* ref = std::any_cast<PUZAddAccountUIParamsRef>(&params)) return *ref;
  if (auto* mutableRef = std::any_cast<std::shared_ptr<PUZAddAccountUIParams>>(&params)) return *mutableRef;
  return nullptr;
}

class AddAccountUIAdapter final : public AddAccountUI {
 public:
  explicit AddAccountUIAdapter(std::shared_ptr<PUZAddAccountUIService> service) : service_(std::move(service)) {}
  YOXPromisePtr addAccountWithParams(const std::any& params) override {
    auto typed = addAccountParams(params);
    if (!typed) return YOXPromise::failedPromiseWithError(PUZInternalError::generalError());
    return service_->addAccountWithParams(typed);
  }

 private:
  std::shared_ptr<PUZAddAccountUIService> service_;
};

class ActivityIndicatorAdapter final : public ActivityIndicatorUI {
 public:
  explicit ActivityIndicatorAdapter(std::shared_ptr<PUZActivityIndicatorUIService> service)
      : service_(std::move(service)) {}
  void showActivityIndicatorOnAddAccount(const std::any& params) override {
    auto typed = addAccountParams(params);
    auto controller = typed ? typed->presentingViewController() : nullptr;
    service_->showActivityIndicatorOnAddAccountWithPresentingView(controller ? controller->view() : nullptr);
  }
  void stopAndRemove() override { service_->stopAndRemove(); }

 private:
  std::shared_ptr<PUZActivityIndicatorUIService> service_;
};

}  // namespace

std::shared_ptr<AccountIDsSource> PUZMakeAccountIDsSource(PUZServiceInjector<PUZAccountSourceService> injector) {
  return std::make_shared<AccountIDsSourceAdapter>(std::move(injector));
}

std::shared_ptr<AccountStateUpdates> PUZMakeAccountStateUpdates(
    PUZServiceInjector<PUZAccountStateUpdateService> injector) {
  return std::make_shared<AccountStateUpdatesAdapter>(std::move(injector));
}

std::shared_ptr<AddAccountUI> PUZMakeAddAccountUI(std::shared_ptr<PUZAddAccountUIService> service) {
  return service ? std::make_shared<AddAccountUIAdapter>(std::move(service)) : nullptr;
}

std::shared_ptr<ActivityIndicatorUI> PUZMakeActivityIndicatorUI(std::shared_ptr<PUZActivityIndicatorUIService> service) {
  return service ? std::make_shared<ActivityIndicatorAdapter>(std::move(service)) : nullptr;
}

Configuration PUZConfigurationFromConfigurator(const std::shared_ptr<PUZConfigurator>& configurator) {
  Configuration out;
  auto configuration = configurator ? configurator->configuration() : nullptr;
  if (!configuration) return out;
  out.accountsStorageAppGroupName = configuration->storageAppGroup();
  out.allowMultiActiveAccounts = configuration->allowMultiActiveAccounts();
  return out;
}
