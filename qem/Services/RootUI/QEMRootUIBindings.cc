#include "qem/Services/RootUI/QEMRootUIBindings.h"

#include "app/ServiceRegistry/SRLBindingsModule.h"
#include "qem/Services/BuildConfiguration/QEMQemAsVoskConfigurationProviders.h"
#include "qem/Services/RootUI/QEMRootUIServiceImpl.h"
#include "qem/Services/RootUI/QEMWelcomeUIServiceImpl.h"

void QEMAddRootUIBindings(SRLBindingsModuleBuilder& builder) {
  builder.bind<QEMRootUIService, QEMRootUIServiceImpl>();
  builder.bind<QEMWelcomeUIService, QEMWelcomeUIServiceImpl>();
  builder.addConfiguration<QEMRootUIServiceImpl>([] {
    auto options = std::make_shared<QEMRootUIServiceImplOptions>();
    options->shouldShowAccountChangeToast = QEMQemAsVoskConfigurationProviders().rootUIService().shouldShowAccountChangeToast;
    return options;
  });
  builder.addConfiguration<QEMWelcomeUIServiceImpl>([] {
    const QEMWelcomeValues values = QEMQemAsVoskConfigurationProviders().welcomeUIService();
    auto options = std::make_shared<QEMWelcomeOptions>();
    options->title = values.title;
    options->iconName = values.iconName;
    options->guestUserTitle = values.guestUserTitle;
    return options;
  });
}
