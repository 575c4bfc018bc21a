#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "app/ServiceRegistry/SRLAPI.h"
#include "app/Util/EUKAccountID.h"
#include "platform/app/Application.h"
#include "qem/Services/AppRouter/QEMLinkSource.h"

// Shows a guest before the router hands it a URL or user activity: the right
// account in the foreground, the guest available, modal screens closed and
// its tab selected. Main thread. Guests are guest app identifiers of the tab
// bar.
class QEMAppRouterGuestManager {
 public:
  using Completion = std::function<void()>;
  virtual ~QEMAppRouterGuestManager() = default;

  // For |accountID|, or the foreground account when null.
  virtual bool isGuestEnabled(int32_t guest, const EUKAccountIDRef& accountID) = 0;
  virtual bool attemptToEnableGuestApp(int32_t guest, const EUKAccountIDRef& accountID) = 0;
  // Always true; the completion runs once the guest is shown (possibly after
  // the first sign-in) and never when the guest is not available.
  virtual bool navigateToGuest(int32_t guest, const platform::app::URL& url, const EUKAccountIDRef& accountID,
                               const QEMLinkSource& linkSource, Completion completion) = 0;
  // |account| is an account identifier or e-mail address.
  virtual bool navigateToGuest(int32_t guest, const platform::app::UserActivity& activity,
                               const std::optional<std::string>& account, Completion completion) = 0;
  virtual void switchToGuest(int32_t guest, const EUKAccountIDRef& accountID, Completion completion) = 0;
  virtual bool notifyAccountIsReady(const EUKAccountIDRef& accountID) = 0;
};

SRL_API(QEMAppRouterGuestManager, SRLScopeTypeApplication);
