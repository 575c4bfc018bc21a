#include "orvandakit/Services/FirstRunExperience/FirstUserExperienceHostBindings.h"

#include <memory>

#include "app/Logging/EUKLog.h"
#include "app/ServiceRegistry/SRLBindings.h"
#include "app/ServiceRegistry/SRLBindingsModule.h"
#include "orvandakit/Services/EmailOptIn/EmailOptInManagerImpl.h"
#include "orvandakit/Services/FirstRunExperience/FirstUserExperienceServiceImpl.h"
#include "orvandakit/Services/FirstRunExperience/PermissionManagerNotificationCenter.h"
#include "orvandakit/Services/ImpressionService/ImpressionService.h"
#include "orvandakit/Services/VisualElementLoggingService/Implementation/VisualElementLoggingServiceImpl.h"
#include "orvandakit/UI/FirstRun/FirstUserExperienceLegalText.h"
#include "tolvaneskit/Call/BOJCallReporters.h"

namespace {

// Impressions go to the debug log until the impression subsystem keeps them.
class FirstRunLoggedImpressions final : public ImpressionReporter, public BOJImpressionBuffer {
 public:
  void reportImpression(int32_t impression) override { EUK_LOG_DEBUG("Impression %@", std::to_string(impression)); }
  void storeImpression(int32_t impressionType) override { reportImpression(impressionType); }
};

class FirstRunHostImpressionService final : public ImpressionService {
 public:
  std::shared_ptr<BOJImpressionBuffer> impressionBuffer() override { return impressions_; }
  std::shared_ptr<ImpressionReporter> impressionReporter() override { return impressions_; }

 private:
  const std::shared_ptr<FirstRunLoggedImpressions> impressions_ = std::make_shared<FirstRunLoggedImpressions>();
};

// Keeps the screens' elements; no event handler sends them anywhere yet.
class FirstRunHostVisualElementLogging final : public VisualElementLoggingServiceImpl {
 public:
  FirstRunHostVisualElementLogging() : VisualElementLoggingServiceImpl(nullptr) {}
};

}  // namespace

SRL_IMPLEMENTATION(FirstRunHostImpressionService, SRLScopeTypeAccount, SRLLifetimeMemoized, ImpressionService) {
  return std::make_shared<FirstRunHostImpressionService>();
}

SRL_IMPLEMENTATION(FirstRunHostVisualElementLogging, SRLScopeTypeApplication, SRLLifetimeMemoized,
                   VisualElementLoggingService) {
  return std::make_shared<FirstRunHostVisualElementLogging>();
}

void FirstUserExperienceApplyLegalHostsSettings(const platform::storage::UserDefaults::Ptr& defaults) {
  if (!defaults) return;
  FirstUserExperienceLegalHosts hosts;
  if (auto host = defaults->stringForKey(kFirstUserExperiencePoliciesHostSettingKey)) hosts.policiesHost = *host;
  if (auto host = defaults->stringForKey(kFirstUserExperienceStaticContentHostSettingKey)) {
    hosts.staticContentHost = *host;
  }
  SetFirstUserExperienceLegalHostsSetting(std::move(hosts));
}

void FirstUserExperienceAddHostBindings(SRLBindingsModuleBuilder& builder) {
  FirstUserExperienceApplyLegalHostsSettings(platform::storage::UserDefaults::standard());
  FirstUserExperienceAddBindings(builder);
  FirstUserExperienceAddNotificationCenterBindings(builder);
  TUOAddEmailOptInManagerBindings(builder);
  builder.bind<ImpressionService, FirstRunHostImpressionService>();
  builder.bind<VisualElementLoggingService, FirstRunHostVisualElementLogging>();
}
