#include "qem/Services/Growth/QEMGrowthBindings.h"

#include "app/ServiceRegistry/SRLBindingsModule.h"
#include "qem/Services/BuildConfiguration/QEMQemAsVoskConfigurationProviders.h"
#include "qem/Services/Growth/QEMBelmarKitServiceImpl.h"
#include "qem/Services/Growth/QEMFakeHostHomescreenShortcutsServiceImpl.h"
#include "qem/Services/Growth/QEMRunnelKitServiceImpl.h"

void QEMAddGrowthBindings(SRLBindingsModuleBuilder& builder) {
  builder.bind<QEMBelmarKitService, QEMBelmarKitServiceImpl>();
  builder.bind<QEMBelmarKitProtectedService, QEMBelmarKitServiceImpl>();
  builder.bind<SUZInAppActionHandler, QEMBelmarKitServiceImpl>();
  builder.bind<SUZInAppConfigurationService, QEMBelmarKitServiceImpl>();
  builder.bind<SUZInAppMessagePermissionProvider, QEMBelmarKitServiceImpl>();
  builder.bind<SUZSharedConfigurationService, QEMBelmarKitServiceImpl>();
  builder.bind<QEMRunnelKitService, QEMRunnelKitServiceImpl>();
  builder.bind<QEMHostHomescreenShortcutsService, QEMFakeHostHomescreenShortcutsServiceImpl>();
  builder.addConfiguration<QEMBelmarKitServiceImpl>([] {
    const QEMBelmarKitServiceValues values = QEMQemAsVoskConfigurationProviders().belmarKitService();
    return std::make_shared<QEMBelmarKitServiceOptions>(values.growthAPIKey, values.suzClientID, values.suzAPIKey);
  });
  builder.addConfiguration<QEMRunnelKitServiceImpl>([] {
    const std::string url = QEMQemAsVoskConfigurationProviders().runnelKitService().fallbackSupportURL;
    return std::make_shared<QEMRunnelKitServiceImplOptions>([url](const std::string&) { return url; });
  });
}
