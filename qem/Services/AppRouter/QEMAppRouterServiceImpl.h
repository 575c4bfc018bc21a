#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/ServiceRegistry/SRLBindings.h"
#include "qem/QEMHostServices.h"
#include "qem/Services/AppRouter/QEMAppRouterServiceAction.h"
#include "qem/Services/AppRouter/QEMAppRouterServiceDependencies.h"
#include "qem/Services/AppRouter/QEMAppRouterServiceImplOptions.h"
#include "qem/Services/AppRouter/QEMLinkSource.h"
#include "qem/Services/AppRouter/QEMSystemURLOpening.h"

// The platform's activity type of a web page handed over to the app.
inline constexpr const char* kQEMUserActivityTypeBrowsingWeb = "NSUserActivityTypeBrowsingWeb";
// User-info key under which an activity carries the class name of the intent
// of its interaction (the platform's activities carry no interaction object).
inline constexpr const char* kQEMUserActivityIntentClassNameKey = "QEMUserActivityIntentClassName";
// Open-URL option (a string) naming the app that asked the system to open
// the URL.
inline constexpr const char* kQEMOpenURLOptionsSourceApplicationKey = "sourceApplication";

// Where the chat trampoline sends chat links when the chat guest is not
// available (the trampoline is off in this product).
struct QEMAppRouterTrampolineSettings {
  std::string chatWebHost = "chat.zintra.com";
  std::string chatAppSchemeURL = "zintrachat://";
  std::string chatAppStoreURL = "itms-apps://apps.apple.com/app/zintra-chat";
};

// The one place where URLs and user activities handed to the process reach
// a guest app. The claim tables are read from the guest registrations once,
// at creation; registrations bound later are not seen. Main thread.
class QEMAppRouterServiceImpl : public QEMAppRouterService {
 public:
  using ActionSet = std::vector<QEMAppRouterServiceActionRef>;
  using ActionMap = std::map<std::string, ActionSet>;
  using Extractor = std::function<QEMAppRouterGuestRegistrationService::Claims(QEMAppRouterGuestRegistrationService&)>;

  QEMAppRouterServiceImpl(std::shared_ptr<const QEMAppRouterServiceDependencies> deps,
                          std::shared_ptr<const QEMAppRouterServiceImplOptions> options,
                          std::shared_ptr<QEMSystemURLOpening> systemURLOpening = QEMSystemURLOpening::platformOpener(),
                          QEMAppRouterTrampolineSettings trampolineSettings = {});

  // QEMAppRouterService
  bool openURL(platform::app::Application& application, const platform::app::URL& url,
               const platform::app::Dictionary& options) override;
  bool willContinueUserActivityWithType(platform::app::Application& application,
                                        const std::string& activityType) override;
  bool continueUserActivity(platform::app::Application& application, const platform::app::UserActivity& activity,
                            RestorationHandler restorationHandler) override;
  bool requestOpenURL(const platform::app::URL& url, Completion completion) override;
  bool requestOpenURL(const platform::app::URL& url, const EUKAccountIDRef& accountID, Completion completion) override;
  void switchToGuest(int32_t guest, const EUKAccountIDRef& accountID, std::function<void()> completion) override;
  bool notifyAccountIsReady(const EUKAccountIDRef& accountID) override;

  // Strips the "huid" item and routes with the account it names.
  bool requestOpenURL(const platform::app::URL& url, const QEMLinkSource& linkSource, Completion completion);
  // The routing core.
  bool requestOpenURL(const std::optional<platform::app::URL>& url, const EUKAccountIDRef& accountID,
                      const platform::app::URL& rawInputURL, const QEMLinkSource& linkSource, Completion completion);

  // The claims of the longest URL prefix that starts the URL's key.
  ActionSet bestActionsFromURLMapForURL(const std::optional<platform::app::URL>& url) const;
  QEMAppRouterServiceActionRef bestActionFromActions(const ActionSet& actions, const platform::app::URL& url,
                                                     const QEMLinkSource& linkSource) const;
  QEMAppRouterServiceActionRef bestActionFromActions(const ActionSet& actions,
                                                     const platform::app::UserActivity& activity) const;
  // Bounces a chat link to the standalone chat app or its store page.
  bool attemptToHandleChatURL(const platform::app::URL& url, Completion completion);

  // One claim table: every registration's claims, in registration order.
  static ActionMap actionMapWithGuestRegistrationServices(
      const std::vector<std::shared_ptr<QEMAppRouterGuestRegistrationService>>& services, const Extractor& extractor);

  const ActionMap& URLMap() const { return URLMap_; }
  const ActionMap& schemeMap() const { return schemeMap_; }
  const ActionMap& userActivityTypeMap() const { return userActivityTypeMap_; }
  const ActionMap& intentClassMap() const { return intentClassMap_; }

 private:
  bool trampolineEnabled() const { return options_ && options_->trampolineEnabled(); }

  const std::shared_ptr<const QEMAppRouterServiceDependencies> deps_;
  const std::shared_ptr<const QEMAppRouterServiceImplOptions> options_;
  const std::shared_ptr<QEMSystemURLOpening> systemURLOpening_;
  const QEMAppRouterTrampolineSettings trampolineSettings_;
  ActionMap URLMap_;
  ActionMap schemeMap_;
  ActionMap userActivityTypeMap_;
  ActionMap intentClassMap_;
};

SRL_CONFIGURED_IMPLEMENTATION(QEMAppRouterServiceImpl, QEMAppRouterServiceImplOptions, false, SRLScopeTypeApplication,
                              SRLLifetimeMemoized, QEMAppRouterService) {
  return std::make_shared<QEMAppRouterServiceImpl>(
      QEMAppRouterServiceDependencies::dependenciesWithRegistry(context.registry().weak_from_this()),
      context.configuration());
}
