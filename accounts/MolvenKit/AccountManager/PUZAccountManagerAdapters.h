#pragma once

// The account manager's narrow hooks (PUZAccountManagerDeps.h) served by the
// identity kit's real services. Each adapter asks its injector for the
// service on every call, so services made later (or replaced) are seen and
// no service is resolved while the registry is still building another.

#include <functional>
#include <memory>

#include "accounts/MolvenKit/AccountManager/PUZAccountManagerDeps.h"

class PUZAccountSourceService;
class PUZAccountStateUpdateService;
class PUZAddAccountUIService;
class PUZActivityIndicatorUIService;
class PUZConfigurator;

template <typename T>
using PUZServiceInjector = std::function<std::shared_ptr<T>()>;

// accountIDs() of the account source service; empty without one.
std::shared_ptr<accounts_manager_deps::AccountIDsSource> PUZMakeAccountIDsSource(
    PUZServiceInjector<PUZAccountSourceService> injector);

std::shared_ptr<accounts_manager_deps::AccountStateUpdates> PUZMakeAccountStateUpdates(
    PUZServiceInjector<PUZAccountStateUpdateService> injector);

// Takes the parameters as a PUZAddAccountUIParamsRef (or a non-const
// std::shared_ptr<PUZAddAccountUIParams>); other parameters fail with the
// identity kit's general error.
std::shared_ptr<accounts_manager_deps::AddAccountUI> PUZMakeAddAccountUI(std::shared_ptr<PUZAddAccountUIService> service);

// Shows the shield over the view of the parameters' presenting view
// controller.
std::shared_ptr<accounts_manager_deps::ActivityIndicatorUI> PUZMakeActivityIndicatorUI(
    std::shared_ptr<PUZActivityIndicatorUIService> service);

// The configuration values as the configurator holds them now (defaults
// without a configurator or configuration).
accounts_manager_deps::Configuration PUZConfigurationFromConfigurator(const std::shared_ptr<PUZConfigurator>& configurator);
