#include "flags/Marrowick/ExperimentState/QEMHostFeatures.h"

#include <google/protobuf/empty.pb.h>

#include "app/ServiceRegistry/SRLBindings.h"
#include "app/ServiceRegistry/SRLBindingsModule.h"
#include "app/ServiceRegistry/SRLServiceLookup.h"
#include "flags/Marrowick/FlatFile/ZAVMarrowickFlags.h"
#include "flags/Marrowick/FlatFile/ZAVMarrowickFlagsRegistry.h"
#include "flags/Marrowick/Internal/ZAVMarrowickUtil.h"

const std::string& QEMFeaturePackageName() {
  static const std::string name = ZAVMarrowickUtil::bundleNamespacedPackage("com.zintra.ios.Qem", false);
  return name;
}

QEMFeatureBase::QEMFeatureBase()
    : allFlags_(SRLService<ZAVMarrowickFlagsRegistryService>()->instanceForSingleCommitPackage(QEMFeaturePackageName(), true)) {}

QEMFeatureBase::QEMFeatureBase(std::shared_ptr<ZAVMarrowickFlags> allFlags) : allFlags_(std::move(allFlags)) {}

bool QEMFeatureBase::readBool(const char* flag, bool defaultValue) const {
  return allFlags_ ? allFlags_->boolForFlagName(flag, defaultValue) : defaultValue;
}
int64_t QEMFeatureBase::readInt(const char* flag, int64_t defaultValue) const {
  return allFlags_ ? allFlags_->int64ForFlagName(flag, defaultValue) : defaultValue;
}
double QEMFeatureBase::readDouble(const char* flag, double defaultValue) const {
  return allFlags_ ? allFlags_->doubleForFlagName(flag, defaultValue) : defaultValue;
}

SRL_IMPLEMENTATION(QEMAllFlagsFeature, SRLScopeTypeApplication, SRLLifetimeMemoized, QEMAllFlagsFeatureService, QEMAllFlagsFeatureServiceForMigration) {
  return std::make_shared<QEMAllFlagsFeature>();
}
SRL_IMPLEMENTATION(QEMChatDimoFeature, SRLScopeTypeApplication, SRLLifetimeMemoized, QEMChatDimoFeatureService, QEMChatDimoFeatureServiceForMigration) {
  return std::make_shared<QEMChatDimoFeature>();
}
SRL_IMPLEMENTATION(QEMStorvaneFeature, SRLScopeTypeApplication, SRLLifetimeMemoized, QEMStorvaneFeatureService, QEMStorvaneFeatureServiceForMigration) {
  return std::make_shared<QEMStorvaneFeature>();
}
SRL_IMPLEMENTATION(QEMDimoNextFeature, SRLScopeTypeApplication, SRLLifetimeMemoized, QEMDimoNextFeatureService, QEMDimoNextFeatureServiceForMigration) {
  return std::make_shared<QEMDimoNextFeature>();
}
SRL_IMPLEMENTATION(QEMKolpaFeature, SRLScopeTypeApplication, SRLLifetimeMemoized, QEMKolpaFeatureService, QEMKolpaFeatureServiceForMigration) {
  return std::make_shared<QEMKolpaFeature>();
}
SRL_IMPLEMENTATION(QEMInboxFilterChipsFeature, SRLScopeTypeApplication, SRLLifetimeMemoized, QEMInboxFilterChipsFeatureService, QEMInboxFilterChipsFeatureServiceForMigration) {
  return std::make_shared<QEMInboxFilterChipsFeature>();
}
SRL_IMPLEMENTATION(QEMLabelSearchFeature, SRLScopeTypeApplication, SRLLifetimeMemoized, QEMLabelSearchFeatureService, QEMLabelSearchFeatureServiceForMigration) {
  return std::make_shared<QEMLabelSearchFeature>();
}
SRL_IMPLEMENTATION(QEMVerdaneNewShadowFeature, SRLScopeTypeApplication, SRLLifetimeMemoized, QEMVerdaneNewShadowFeatureService, QEMVerdaneNewShadowFeatureServiceForMigration) {
  return std::make_shared<QEMVerdaneNewShadowFeature>();
}
SRL_IMPLEMENTATION(QEMMigratePlovenLoggingToBramwispCounters, SRLScopeTypeApplication, SRLLifetimeMemoized, QEMMigratePlovenLoggingToBramwispCountersService, QEMMigratePlovenLoggingToBramwispCountersServiceForMigration) {
  return std::make_shared<QEMMigratePlovenLoggingToBramwispCounters>();
}
SRL_IMPLEMENTATION(QEMPeopleSearchFieldFeature, SRLScopeTypeApplication, SRLLifetimeMemoized, QEMPeopleSearchFieldFeatureService, QEMPeopleSearchFieldFeatureServiceForMigration) {
  return std::make_shared<QEMPeopleSearchFieldFeature>();
}
SRL_IMPLEMENTATION(QEMPresenceDotInRoomsFeature, SRLScopeTypeApplication, SRLLifetimeMemoized, QEMPresenceDotInRoomsFeatureService, QEMPresenceDotInRoomsFeatureServiceForMigration) {
  return std::make_shared<QEMPresenceDotInRoomsFeature>();
}
SRL_IMPLEMENTATION(QEMVandleFrameMetricsFeature, SRLScopeTypeApplication, SRLLifetimeMemoized, QEMVandleFrameMetricsFeatureService, QEMVandleFrameMetricsFeatureServiceForMigration) {
  return std::make_shared<QEMVandleFrameMetricsFeature>();
}
SRL_IMPLEMENTATION(QEMVandleTumoIdFeature, SRLScopeTypeApplication, SRLLifetimeMemoized, QEMVandleTumoIdFeatureService, QEMVandleTumoIdFeatureServiceForMigration) {
  return std::make_shared<QEMVandleTumoIdFeature>();
}
SRL_IMPLEMENTATION(QEMVandleMetricKitFeature, SRLScopeTypeApplication, SRLLifetimeMemoized, QEMVandleMetricKitFeatureService, QEMVandleMetricKitFeatureServiceForMigration) {
  return std::make_shared<QEMVandleMetricKitFeature>();
}
SRL_IMPLEMENTATION(QEMStopClearCookiesFeature, SRLScopeTypeApplication, SRLLifetimeMemoized, QEMStopClearCookiesFeatureService, QEMStopClearCookiesFeatureServiceForMigration) {
  return std::make_shared<QEMStopClearCookiesFeature>();
}
SRL_IMPLEMENTATION(QEMUpgradeFeature, SRLScopeTypeApplication, SRLLifetimeMemoized, QEMUpgradeFeatureService, QEMUpgradeFeatureServiceForMigration) {
  return std::make_shared<QEMUpgradeFeature>();
}
SRL_IMPLEMENTATION(QEMTrandelBramwispTracingFeature, SRLScopeTypeApplication, SRLLifetimeMemoized, QEMTrandelBramwispTracingFeatureService, QEMTrandelBramwispTracingFeatureServiceForMigration) {
  return std::make_shared<QEMTrandelBramwispTracingFeature>();
}
SRL_IMPLEMENTATION(QEMTrandelNetworkHttpClientFeature, SRLScopeTypeApplication, SRLLifetimeMemoized, QEMTrandelNetworkHttpClientFeatureService, QEMTrandelNetworkHttpClientFeatureServiceForMigration) {
  return std::make_shared<QEMTrandelNetworkHttpClientFeature>();
}

std::shared_ptr<const google::protobuf::MessageLite> QEMUpgradeFeature::forceUpdateData() {
  std::shared_ptr<ZAVMarrowickMessageFlag> flag;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (!forceUpdateDataFlag_) {
      std::shared_ptr<const google::protobuf::MessageLite> prototype =
          prototype_ ? prototype_ : std::make_shared<const google::protobuf::Empty>();
      std::shared_ptr<const google::protobuf::MessageLite> defaultMessage(prototype->New());
      forceUpdateDataFlag_ = std::make_shared<ZAVMarrowickMessageFlag>("10", defaultMessage, prototype, QEMFeatureBase::allFlags());
    }
    flag = forceUpdateDataFlag_;
  }
  return flag->message();
}

void QEMUpgradeFeature::setForceUpdateDataPrototype(std::shared_ptr<const google::protobuf::MessageLite> prototype) {
  std::lock_guard<std::mutex> lock(mutex_);
  prototype_ = std::move(prototype);
  forceUpdateDataFlag_.reset();
}

void QEMAddHostFeatureBindings(SRLBindingsModuleBuilder& builder) {
  builder.bind<QEMAllFlagsFeatureService, QEMAllFlagsFeature>();
  builder.bind<QEMAllFlagsFeatureServiceForMigration, QEMAllFlagsFeature>();
  builder.bind<QEMChatDimoFeatureService, QEMChatDimoFeature>();
  builder.bind<QEMChatDimoFeatureServiceForMigration, QEMChatDimoFeature>();
  builder.bind<QEMStorvaneFeatureService, QEMStorvaneFeature>();
  builder.bind<QEMStorvaneFeatureServiceForMigration, QEMStorvaneFeature>();
  builder.bind<QEMDimoNextFeatureService, QEMDimoNextFeature>();
  builder.bind<QEMDimoNextFeatureServiceForMigration, QEMDimoNextFeature>();
  builder.bind<QEMKolpaFeatureService, QEMKolpaFeature>();
  builder.bind<QEMKolpaFeatureServiceForMigration, QEMKolpaFeature>();
  builder.bind<QEMInboxFilterChipsFeatureService, QEMInboxFilterChipsFeature>();
  builder.bind<QEMInboxFilterChipsFeatureServiceForMigration, QEMInboxFilterChipsFeature>();
  builder.bind<QEMLabelSearchFeatureService, QEMLabelSearchFeature>();
  builder.bind<QEMLabelSearchFeatureServiceForMigration, QEMLabelSearchFeature>();
  builder.bind<QEMVerdaneNewShadowFeatureService, QEMVerdaneNewShadowFeature>();
  builder.bind<QEMVerdaneNewShadowFeatureServiceForMigration, QEMVerdaneNewShadowFeature>();
  builder.bind<QEMMigratePlovenLoggingToBramwispCountersService, QEMMigratePlovenLoggingToBramwispCounters>();
  builder.bind<QEMMigratePlovenLoggingToBramwispCountersServiceForMigration, QEMMigratePlovenLoggingToBramwispCounters>();
  builder.bind<QEMPeopleSearchFieldFeatureService, QEMPeopleSearchFieldFeature>();
  builder.bind<QEMPeopleSearchFieldFeatureServiceForMigration, QEMPeopleSearchFieldFeature>();
  builder.bind<QEMPresenceDotInRoomsFeatureService, QEMPresenceDotInRoomsFeature>();
  builder.bind<QEMPresenceDotInRoomsFeatureServiceForMigration, QEMPresenceDotInRoomsFeature>();
  builder.bind<QEMVandleFrameMetricsFeatureService, QEMVandleFrameMetricsFeature>();
  builder.bind<QEMVandleFrameMetricsFeatureServiceForMigration, QEMVandleFrameMetricsFeature>();
  builder.bind<QEMVandleTumoIdFeatureService, QEMVandleTumoIdFeature>();
  builder.bind<QEMVandleTumoIdFeatureServiceForMigration, QEMVandleTumoIdFeature>();
  builder.bind<QEMVandleMetricKitFeatureService, QEMVandleMetricKitFeature>();
  builder.bind<QEMVandleMetricKitFeatureServiceForMigration, QEMVandleMetricKitFeature>();
  builder.bind<QEMStopClearCookiesFeatureService, QEMStopClearCookiesFeature>();
  builder.bind<QEMStopClearCookiesFeatureServiceForMigration, QEMStopClearCookiesFeature>();
  builder.bind<QEMUpgradeFeatureService, QEMUpgradeFeature>();
  builder.bind<QEMUpgradeFeatureServiceForMigration, QEMUpgradeFeature>();
  builder.bind<QEMTrandelBramwispTracingFeatureService, QEMTrandelBramwispTracingFeature>();
  builder.bind<QEMTrandelBramwispTracingFeatureServiceForMigration, QEMTrandelBramwispTracingFeature>();
  builder.bind<QEMTrandelNetworkHttpClientFeatureService, QEMTrandelNetworkHttpClientFeature>();
  builder.bind<QEMTrandelNetworkHttpClientFeatureServiceForMigration, QEMTrandelNetworkHttpClientFeature>();
}
