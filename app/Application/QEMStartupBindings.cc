#include "app/Application/QEMStartupBindings.h"

#include "app/Application/QEMProcessEntry.h"
#include "app/ServiceRegistry/SRLBindingsModule.h"
#include "app/ServiceRegistry/SRLBuiltInBindingsModule.h"
#include "qem/Libraries/Identity/QEMIdentityBindings.h"
#include "qem/Services/AppDelegate/QEMHostSpineBindings.h"
#include "qem/Services/AppRouter/QEMAppRouterBindings.h"
#include "qem/Services/AppSwitching/QEMPellarkServiceImpl.h"
#include "qem/Services/BackgroundWork/QEMBackgroundWorkServiceImpl.h"
#include "qem/Services/BadgeCountCache/QEMBadgeCountCacheImpl.h"
#include "qem/Services/CrashReport/QEMCrashReportBindings.h"
#include "qem/Services/Feedback/QEMHostFeedbackServiceImpl.h"
#include "qem/Services/Flags/QEMFlagsBindings.h"
#include "qem/Services/Growth/QEMGrowthBindings.h"
#include "qem/Services/Host/TabBarNavigation/QEMHostTabBarNavigationUpdatedServiceImpl.h"
#include "qem/Services/LinkRouter/QEMLinkRouterBindings.h"
#include "qem/Services/Navigation/QEMNavigationServiceImpl.h"
#include "qem/Services/Promotions/QEMPromotionsBindings.h"
#include "qem/Services/RootUI/QEMRootUIBindings.h"
#include "qem/Services/StandIns/QEMHostStandIns.h"

void QEMAddStartupBindings(SRLBindingsModuleBuilder& builder, const QEMStartupOptions& options) {
  QEMAddHostBindings(builder);
  // The spine: app delegate, lifecycle, app state and application service,
  // availability, authorization scopes, shared storage, environment, and the
  // accounts data migration.
  QEMAddHostSpineBindings(builder);
  QEMAddAppRouterBindings(builder);
  QEMAddLinkRouterBindings(builder);
  QEMAddNavigationBindings(builder);
  QEMAddTabBarNavigationBindings(builder,
                                 QEMHostTabBarNavigationUpdatedServiceOptions::initWithDefaultHostTabIdentifier(
                                     QEMHostTabNone));
  QEMAddBadgeCountCacheBindings(builder);
  QEMAddIdentityBindings(builder);
  QEMAddCrashReportBindings(builder);
  QEMAddFlagsBindings(builder);
  QEMAddPromotionsBindings(builder);
  QEMAddAppSwitchingBindings(builder);
  QEMAddGrowthBindings(builder);
  QEMAddBackgroundWorkBindings(builder);
  QEMAddFeedbackBindings(builder);
  QEMAddRootUIBindings(builder);
  QEMAddAccountsStartupBindings(builder);
  QEMAddSettingsAndExperimentsStartupBindings(builder);
  QEMAddHostStandInBindings(builder);

  builder.addConfiguration<QEMDebugLoggingServiceImpl>(
      [options] { return std::make_shared<QEMDebugLoggingOptions>(options.debugLogging); });
}

void QEMInstallStartupBindings(const QEMStartupOptions& options) {
  QEMSetCrashSetUpOverride(options.crashReportStartUpService);
  SRLBuiltInBindingsModuleAddContributor(
      [options](SRLBindingsModuleBuilder& builder) { QEMAddStartupBindings(builder, options); });
  SRLBuiltInBindingsModuleInstall();
}
