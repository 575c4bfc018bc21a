#pragma once

#include <cstdint>
#include <functional>

#include "app/ServiceRegistry/SRLAPI.h"
#include "app/Util/EUKAccountID.h"
#include "platform/app/ApplicationTypes.h"
#include "qem/QEMHostServices.h"

// Boolean options of requestOpenURL(url, options, completion), checked in
// this order; the first that is true picks where the link opener opens.
inline constexpr const char* kRUQBelmarKitOpenInOverrideUsePreferredAppNoPromptOption =
    "RUQBelmarKitOpenInOverrideUsePreferredAppNoPromptOption";
inline constexpr const char* kRUQBelmarKitOpenInOverrideUniversalLinksOnlyOption =
    "RUQBelmarKitOpenInOverrideUniversalLinksOnlyOption";
inline constexpr const char* kRUQBelmarKitOpenInOverrideAppStoreOnlyOption =
    "RUQBelmarKitOpenInOverrideAppStoreOnlyOption";

// Opens links for the guests of one account: a guest of this app first, then
// the in-app document previewer, then the app-switching link opener. Main
// thread; every outcome comes through the completion (a null completion logs
// failures).
class QEMLinkRouterService {
 public:
  using Completion = QEMAppRouterService::Completion;
  virtual ~QEMLinkRouterService() = default;

  virtual void requestOpenURL(const platform::app::URL& url, Completion completion) = 0;
  virtual void requestOpenURL(const platform::app::URL& url, const platform::app::Dictionary& options,
                              Completion completion) = 0;
  virtual void requestOpenURL(const platform::app::URL& url, const platform::app::URL& redirectorURL,
                              std::function<bool(const platform::app::URL&)> redirectorURLEvaluator,
                              Completion completion) = 0;
  virtual void requestOpenURLWithSessionCompletion(const platform::app::URL& url,
                                                   std::function<void(int64_t)> sessionCompletion,
                                                   Completion completion) = 0;
  virtual void requestOpenURLWithAccountID(const platform::app::URL& url, const EUKAccountIDRef& accountID,
                                           Completion completion) = 0;
  // Opens the URL in the in-app browser view.
  virtual void openURLInSVC(const platform::app::URL& url) = 0;
};

SRL_API(QEMLinkRouterService, SRLScopeTypeAccount);
