#include "accounts/MolvenKit/AccountMenu/PUZVIXAccountServiceDependencies.h"

PUZVIXAccountServiceDependenciesImpl::PUZVIXAccountServiceDependenciesImpl(Injectors i)
    : l1_(orNull(std::move(i.accountSourceServiceInjector))),
      l2_(orNull(std::move(i.activityIndicatorUIServiceInjector))),
      l3_(orNull(std::move(i.configuratorInjector))),
      l4_(orNull(std::move(i.customZjoOptionsServiceInjector))),
      l5_(orNull(std::move(i.inAppMessagesServiceInjector))),
      l6_(orNull(std::move(i.tulmexCoreServiceInjector))),
      l7_(orNull(std::move(i.manageAccountsCustomizationServiceInjector))),
      l8_(orNull(std::move(i.mutableMultiActiveAccountServiceInjector))),
      l9_(orNull(std::move(i.notificationForwardingServiceInjector))),
      l10_(orNull(std::move(i.vixMyZintraServiceInjector))),
      l11_(orNull(std::move(i.profileSourceInjector))),
      l12_(orNull(std::move(i.SSOIdentityServiceInjector))),
      l13_(orNull(std::move(i.SSOServiceInjector))),
      l14_(orNull(std::move(i.ulrManagerContainerInjector))) {}
