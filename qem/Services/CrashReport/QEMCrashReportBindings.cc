#include "qem/Services/CrashReport/QEMCrashReportBindings.h"

#include "app/ServiceRegistry/SRLBindingsModule.h"
#include "qem/Services/BuildConfiguration/QEMQemAsVoskConfigurationProviders.h"
#include "qem/Services/CrashReport/CrashReportServiceImpl.h"
#include "qem/Services/CrashReport/QEMCrashUploadEndpoint.h"
#include "qem/Services/CrashReport/VDLCrashpadController.h"

namespace {

std::shared_ptr<VDLCrashProcessingConfiguration> crashProcessingConfiguration() {
  const QEMCrashProcessingValues values = QEMQemAsVoskConfigurationProviders().crashProcessing();
  // Without an endpoint from the build, the user-defaults setting names one;
  // without either nothing is uploaded.
  auto endpoint = values.crashServerEndpoint ? values.crashServerEndpoint : QEMCrashUploadEndpointSetting();
  auto scheduling = values.manualProcessing ? VDLCrashProcessingScheduling::manualProcessing()
                                            : VDLCrashProcessingScheduling::appDidFinishLaunching();
  auto behavior = values.writeAndUploadCrashes
                      ? VDLCrashProcessingBehavior::writeAndUploadCrashesWithCrashServerConfiguration(
                            VDLCrashServerConfiguration::enabledWithEndpoint(endpoint), scheduling)
                      : VDLCrashProcessingBehavior::writeCrashOnly();
  return VDLCrashProcessingConfigurationBuilder::builder()
      .setProductID(values.productID)
      .setCrashProcessingBehavior(behavior)
      .setCrashHandlerScheduling(values.crashHandlerScheduling)
      .build();
}

}  // namespace

void QEMAddCrashReportBindings(SRLBindingsModuleBuilder& builder) {
  builder.bind<VDLCrashpadService, VDLCrashpadController>();
  builder.bind<VDLCrashpadPrivateService, VDLCrashpadController>();
  builder.bind<QEMCrashReportStartUpService, CrashReportServiceImpl>();
  builder.bind<QEMCrashReportMetadataService, CrashReportServiceImpl>();
  builder.addConfiguration<VDLCrashpadController>(crashProcessingConfiguration);
}
