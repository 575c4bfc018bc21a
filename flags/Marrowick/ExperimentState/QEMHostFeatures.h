#pragma once

// The host's small feature classes: each reads a few flags of the shared
// "com.zintra.ios.Qem" package reader at call time, so values follow its
// updates.

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>

#include "app/ServiceRegistry/SRLAPI.h"

namespace google::protobuf {
class MessageLite;
}
class SRLBindingsModuleBuilder;
class ZAVMarrowickFlags;
class ZAVMarrowickMessageFlag;

// The package all feature classes read: "com.zintra.ios.Qem" for this bundle.
const std::string& QEMFeaturePackageName();

// Shared base: holds the one auto-updating reader of the package.
class QEMFeatureBase {
 public:
  QEMFeatureBase();
  explicit QEMFeatureBase(std::shared_ptr<ZAVMarrowickFlags> allFlags);
  virtual ~QEMFeatureBase() = default;
  const std::shared_ptr<ZAVMarrowickFlags>& allFlags() const { return allFlags_; }

 protected:
  bool readBool(const char* flag, bool defaultValue) const;
  int64_t readInt(const char* flag, int64_t defaultValue) const;
  double readDouble(const char* flag, double defaultValue) const;

 private:
  std::shared_ptr<ZAVMarrowickFlags> allFlags_;
};

class QEMAllFlagsFeatureService {
 public:
  virtual ~QEMAllFlagsFeatureService() = default;
  virtual const std::shared_ptr<ZAVMarrowickFlags>& allFlags() const = 0;
};
class QEMAllFlagsFeatureServiceForMigration : public QEMAllFlagsFeatureService {};
class QEMAllFlagsFeature : public QEMAllFlagsFeatureServiceForMigration, public QEMFeatureBase {
 public:
  using QEMFeatureBase::QEMFeatureBase;
  const std::shared_ptr<ZAVMarrowickFlags>& allFlags() const override { return QEMFeatureBase::allFlags(); }
};
SRL_API(QEMAllFlagsFeatureService, SRLScopeTypeApplication);
SRL_API(QEMAllFlagsFeatureServiceForMigration, SRLScopeTypeApplication);

class QEMChatDimoFeatureService {
 public:
  virtual ~QEMChatDimoFeatureService() = default;
  virtual const std::shared_ptr<ZAVMarrowickFlags>& allFlags() const = 0;
  virtual bool enabled() const = 0;
};
class QEMChatDimoFeatureServiceForMigration : public QEMChatDimoFeatureService {};
class QEMChatDimoFeature : public QEMChatDimoFeatureServiceForMigration, public QEMFeatureBase {
 public:
  using QEMFeatureBase::QEMFeatureBase;
  const std::shared_ptr<ZAVMarrowickFlags>& allFlags() const override { return QEMFeatureBase::allFlags(); }
  bool enabled() const override { return readBool("40", false); }
};
SRL_API(QEMChatDimoFeatureService, SRLScopeTypeApplication);
SRL_API(QEMChatDimoFeatureServiceForMigration, SRLScopeTypeApplication);

class QEMStorvaneFeatureService {
 public:
  virtual ~QEMStorvaneFeatureService() = default;
  virtual const std::shared_ptr<ZAVMarrowickFlags>& allFlags() const = 0;
};
class QEMStorvaneFeatureServiceForMigration : public QEMStorvaneFeatureService {};
class QEMStorvaneFeature : public QEMStorvaneFeatureServiceForMigration, public QEMFeatureBase {
 public:
  using QEMFeatureBase::QEMFeatureBase;
  const std::shared_ptr<ZAVMarrowickFlags>& allFlags() const override { return QEMFeatureBase::allFlags(); }
};
SRL_API(QEMStorvaneFeatureService, SRLScopeTypeApplication);
SRL_API(QEMStorvaneFeatureServiceForMigration, SRLScopeTypeApplication);

class QEMDimoNextFeatureService {
 public:
  virtual ~QEMDimoNextFeatureService() = default;
  virtual const std::shared_ptr<ZAVMarrowickFlags>& allFlags() const = 0;
  virtual bool enabled() const = 0;
  virtual int64_t downsampleRate() const = 0;
  virtual int64_t recentChatConsumerDownsampleRate() const = 0;
  virtual int64_t recentChatPomrikDownsampleRate() const = 0;
  virtual int64_t recentSpacesConsumerDownsampleRate() const = 0;
  virtual int64_t recentSpacesPomrikDownsampleRate() const = 0;
  virtual double pomrikOptOutDateThreshold() const = 0;
  virtual double qemM5DateThreshold() const = 0;
};
class QEMDimoNextFeatureServiceForMigration : public QEMDimoNextFeatureService {};
class QEMDimoNextFeature : public QEMDimoNextFeatureServiceForMigration, public QEMFeatureBase {
 public:
  using QEMFeatureBase::QEMFeatureBase;
  const std::shared_ptr<ZAVMarrowickFlags>& allFlags() const override { return QEMFeatureBase::allFlags(); }
  bool enabled() const override { return readBool("27", false); }
  int64_t downsampleRate() const override { return readInt("45352582", 500); }
  int64_t recentChatConsumerDownsampleRate() const override { return readInt("45360410", 500); }
  int64_t recentChatPomrikDownsampleRate() const override { return readInt("45360409", 500); }
  int64_t recentSpacesConsumerDownsampleRate() const override { return readInt("45360413", 500); }
  int64_t recentSpacesPomrikDownsampleRate() const override { return readInt("45360412", 500); }
  double pomrikOptOutDateThreshold() const override { return readDouble("45352543", 1647990000.0); }
  double qemM5DateThreshold() const override { return readDouble("45352544", 1626350000.0); }
};
SRL_API(QEMDimoNextFeatureService, SRLScopeTypeApplication);
SRL_API(QEMDimoNextFeatureServiceForMigration, SRLScopeTypeApplication);

class QEMKolpaFeatureService {
 public:
  virtual ~QEMKolpaFeatureService() = default;
  virtual const std::shared_ptr<ZAVMarrowickFlags>& allFlags() const = 0;
  virtual bool enabled() const = 0;
};
class QEMKolpaFeatureServiceForMigration : public QEMKolpaFeatureService {};
class QEMKolpaFeature : public QEMKolpaFeatureServiceForMigration, public QEMFeatureBase {
 public:
  using QEMFeatureBase::QEMFeatureBase;
  const std::shared_ptr<ZAVMarrowickFlags>& allFlags() const override { return QEMFeatureBase::allFlags(); }
  bool enabled() const override { return readBool("26", false); }
};
SRL_API(QEMKolpaFeatureService, SRLScopeTypeApplication);
SRL_API(QEMKolpaFeatureServiceForMigration, SRLScopeTypeApplication);

class QEMInboxFilterChipsFeatureService {
 public:
  virtual ~QEMInboxFilterChipsFeatureService() = default;
  virtual const std::shared_ptr<ZAVMarrowickFlags>& allFlags() const = 0;
  virtual bool enabled() const = 0;
};
class QEMInboxFilterChipsFeatureServiceForMigration : public QEMInboxFilterChipsFeatureService {};
class QEMInboxFilterChipsFeature : public QEMInboxFilterChipsFeatureServiceForMigration, public QEMFeatureBase {
 public:
  using QEMFeatureBase::QEMFeatureBase;
  const std::shared_ptr<ZAVMarrowickFlags>& allFlags() const override { return QEMFeatureBase::allFlags(); }
  bool enabled() const override { return readBool("45351278", false); }
};
SRL_API(QEMInboxFilterChipsFeatureService, SRLScopeTypeApplication);
SRL_API(QEMInboxFilterChipsFeatureServiceForMigration, SRLScopeTypeApplication);

class QEMLabelSearchFeatureService {
 public:
  virtual ~QEMLabelSearchFeatureService() = default;
  virtual const std::shared_ptr<ZAVMarrowickFlags>& allFlags() const = 0;
  virtual bool enabled() const = 0;
};
class QEMLabelSearchFeatureServiceForMigration : public QEMLabelSearchFeatureService {};
class QEMLabelSearchFeature : public QEMLabelSearchFeatureServiceForMigration, public QEMFeatureBase {
 public:
  using QEMFeatureBase::QEMFeatureBase;
  const std::shared_ptr<ZAVMarrowickFlags>& allFlags() const override { return QEMFeatureBase::allFlags(); }
  bool enabled() const override { return readBool("45352584", false); }
};
SRL_API(QEMLabelSearchFeatureService, SRLScopeTypeApplication);
SRL_API(QEMLabelSearchFeatureServiceForMigration, SRLScopeTypeApplication);

class QEMVerdaneNewShadowFeatureService {
 public:
  virtual ~QEMVerdaneNewShadowFeatureService() = default;
  virtual const std::shared_ptr<ZAVMarrowickFlags>& allFlags() const = 0;
  virtual bool enabled() const = 0;
};
class QEMVerdaneNewShadowFeatureServiceForMigration : public QEMVerdaneNewShadowFeatureService {};
class QEMVerdaneNewShadowFeature : public QEMVerdaneNewShadowFeatureServiceForMigration, public QEMFeatureBase {
 public:
  using QEMFeatureBase::QEMFeatureBase;
  const std::shared_ptr<ZAVMarrowickFlags>& allFlags() const override { return QEMFeatureBase::allFlags(); }
  bool enabled() const override { return readBool("45351927", false); }
};
SRL_API(QEMVerdaneNewShadowFeatureService, SRLScopeTypeApplication);
SRL_API(QEMVerdaneNewShadowFeatureServiceForMigration, SRLScopeTypeApplication);

class QEMMigratePlovenLoggingToBramwispCountersService {
 public:
  virtual ~QEMMigratePlovenLoggingToBramwispCountersService() = default;
  virtual const std::shared_ptr<ZAVMarrowickFlags>& allFlags() const = 0;
  virtual int64_t enableMigratePlovenLoggingToBramwispCounters() const = 0;
};
class QEMMigratePlovenLoggingToBramwispCountersServiceForMigration : public QEMMigratePlovenLoggingToBramwispCountersService {};
class QEMMigratePlovenLoggingToBramwispCounters : public QEMMigratePlovenLoggingToBramwispCountersServiceForMigration, public QEMFeatureBase {
 public:
  using QEMFeatureBase::QEMFeatureBase;
  const std::shared_ptr<ZAVMarrowickFlags>& allFlags() const override { return QEMFeatureBase::allFlags(); }
  int64_t enableMigratePlovenLoggingToBramwispCounters() const override { return readInt("39", 0); }
};
SRL_API(QEMMigratePlovenLoggingToBramwispCountersService, SRLScopeTypeApplication);
SRL_API(QEMMigratePlovenLoggingToBramwispCountersServiceForMigration, SRLScopeTypeApplication);

class QEMPeopleSearchFieldFeatureService {
 public:
  virtual ~QEMPeopleSearchFieldFeatureService() = default;
  virtual const std::shared_ptr<ZAVMarrowickFlags>& allFlags() const = 0;
  virtual bool enabled() const = 0;
  virtual bool legacyEnabled() const = 0;
  virtual bool smartAddressEnabled() const = 0;
};
class QEMPeopleSearchFieldFeatureServiceForMigration : public QEMPeopleSearchFieldFeatureService {};
class QEMPeopleSearchFieldFeature : public QEMPeopleSearchFieldFeatureServiceForMigration, public QEMFeatureBase {
 public:
  using QEMFeatureBase::QEMFeatureBase;
  const std::shared_ptr<ZAVMarrowickFlags>& allFlags() const override { return QEMFeatureBase::allFlags(); }
  bool enabled() const override { return readBool("45357305", true); }
  bool legacyEnabled() const override { return readBool("28", true); }
  bool smartAddressEnabled() const override { return readBool("45355066", true); }
};
SRL_API(QEMPeopleSearchFieldFeatureService, SRLScopeTypeApplication);
SRL_API(QEMPeopleSearchFieldFeatureServiceForMigration, SRLScopeTypeApplication);

class QEMPresenceDotInRoomsFeatureService {
 public:
  virtual ~QEMPresenceDotInRoomsFeatureService() = default;
  virtual const std::shared_ptr<ZAVMarrowickFlags>& allFlags() const = 0;
  virtual bool enabled() const = 0;
};
class QEMPresenceDotInRoomsFeatureServiceForMigration : public QEMPresenceDotInRoomsFeatureService {};
class QEMPresenceDotInRoomsFeature : public QEMPresenceDotInRoomsFeatureServiceForMigration, public QEMFeatureBase {
 public:
  using QEMFeatureBase::QEMFeatureBase;
  const std::shared_ptr<ZAVMarrowickFlags>& allFlags() const override { return QEMFeatureBase::allFlags(); }
  bool enabled() const override { return readBool("45359575", false); }
};
SRL_API(QEMPresenceDotInRoomsFeatureService, SRLScopeTypeApplication);
SRL_API(QEMPresenceDotInRoomsFeatureServiceForMigration, SRLScopeTypeApplication);

class QEMVandleFrameMetricsFeatureService {
 public:
  virtual ~QEMVandleFrameMetricsFeatureService() = default;
  virtual const std::shared_ptr<ZAVMarrowickFlags>& allFlags() const = 0;
  virtual bool enabled() const = 0;
};
class QEMVandleFrameMetricsFeatureServiceForMigration : public QEMVandleFrameMetricsFeatureService {};
class QEMVandleFrameMetricsFeature : public QEMVandleFrameMetricsFeatureServiceForMigration, public QEMFeatureBase {
 public:
  using QEMFeatureBase::QEMFeatureBase;
  const std::shared_ptr<ZAVMarrowickFlags>& allFlags() const override { return QEMFeatureBase::allFlags(); }
  bool enabled() const override { return readBool("45354440", false); }
};
SRL_API(QEMVandleFrameMetricsFeatureService, SRLScopeTypeApplication);
SRL_API(QEMVandleFrameMetricsFeatureServiceForMigration, SRLScopeTypeApplication);

class QEMVandleTumoIdFeatureService {
 public:
  virtual ~QEMVandleTumoIdFeatureService() = default;
  virtual const std::shared_ptr<ZAVMarrowickFlags>& allFlags() const = 0;
  virtual bool enabled() const = 0;
};
class QEMVandleTumoIdFeatureServiceForMigration : public QEMVandleTumoIdFeatureService {};
class QEMVandleTumoIdFeature : public QEMVandleTumoIdFeatureServiceForMigration, public QEMFeatureBase {
 public:
  using QEMFeatureBase::QEMFeatureBase;
  const std::shared_ptr<ZAVMarrowickFlags>& allFlags() const override { return QEMFeatureBase::allFlags(); }
  bool enabled() const override { return readBool("30", false); }
};
SRL_API(QEMVandleTumoIdFeatureService, SRLScopeTypeApplication);
SRL_API(QEMVandleTumoIdFeatureServiceForMigration, SRLScopeTypeApplication);

class QEMVandleMetricKitFeatureService {
 public:
  virtual ~QEMVandleMetricKitFeatureService() = default;
  virtual const std::shared_ptr<ZAVMarrowickFlags>& allFlags() const = 0;
  virtual bool enabled() const = 0;
};
class QEMVandleMetricKitFeatureServiceForMigration : public QEMVandleMetricKitFeatureService {};
class QEMVandleMetricKitFeature : public QEMVandleMetricKitFeatureServiceForMigration, public QEMFeatureBase {
 public:
  using QEMFeatureBase::QEMFeatureBase;
  const std::shared_ptr<ZAVMarrowickFlags>& allFlags() const override { return QEMFeatureBase::allFlags(); }
  bool enabled() const override { return readBool("17", false); }
};
SRL_API(QEMVandleMetricKitFeatureService, SRLScopeTypeApplication);
SRL_API(QEMVandleMetricKitFeatureServiceForMigration, SRLScopeTypeApplication);

class QEMStopClearCookiesFeatureService {
 public:
  virtual ~QEMStopClearCookiesFeatureService() = default;
  virtual const std::shared_ptr<ZAVMarrowickFlags>& allFlags() const = 0;
  virtual bool enabled() const = 0;
};
class QEMStopClearCookiesFeatureServiceForMigration : public QEMStopClearCookiesFeatureService {};
class QEMStopClearCookiesFeature : public QEMStopClearCookiesFeatureServiceForMigration, public QEMFeatureBase {
 public:
  using QEMFeatureBase::QEMFeatureBase;
  const std::shared_ptr<ZAVMarrowickFlags>& allFlags() const override { return QEMFeatureBase::allFlags(); }
  bool enabled() const override { return readBool("38", false); }
};
SRL_API(QEMStopClearCookiesFeatureService, SRLScopeTypeApplication);
SRL_API(QEMStopClearCookiesFeatureServiceForMigration, SRLScopeTypeApplication);

class QEMUpgradeFeatureService {
 public:
  virtual ~QEMUpgradeFeatureService() = default;
  virtual const std::shared_ptr<ZAVMarrowickFlags>& allFlags() const = 0;
  virtual bool upgradeFeatureToggle() const = 0;
  virtual bool blockApp() const = 0;
  virtual int64_t forceUpdateDataLimitVersionCode() const = 0;
  virtual std::shared_ptr<const google::protobuf::MessageLite> forceUpdateData() = 0;
};
class QEMUpgradeFeatureServiceForMigration : public QEMUpgradeFeatureService {};
class QEMUpgradeFeature : public QEMUpgradeFeatureServiceForMigration, public QEMFeatureBase {
 public:
  using QEMFeatureBase::QEMFeatureBase;
  const std::shared_ptr<ZAVMarrowickFlags>& allFlags() const override { return QEMFeatureBase::allFlags(); }
  bool upgradeFeatureToggle() const override { return readBool("9", false); }
  bool blockApp() const override { return readBool("11", false); }
  int64_t forceUpdateDataLimitVersionCode() const override { return readInt("45353160", 0); }
  // The message flag "10", made once; parsed with |forceUpdateDataPrototype|
  // (by default a message that keeps every field as unknown data, so the
  // upgrade service can read it as its own message type).
  std::shared_ptr<const google::protobuf::MessageLite> forceUpdateData() override;
  void setForceUpdateDataPrototype(std::shared_ptr<const google::protobuf::MessageLite> prototype);

 private:
  std::mutex mutex_;
  std::shared_ptr<const google::protobuf::MessageLite> prototype_;
  std::shared_ptr<ZAVMarrowickMessageFlag> forceUpdateDataFlag_;
};
SRL_API(QEMUpgradeFeatureService, SRLScopeTypeApplication);
SRL_API(QEMUpgradeFeatureServiceForMigration, SRLScopeTypeApplication);

class QEMTrandelBramwispTracingFeatureService {
 public:
  virtual ~QEMTrandelBramwispTracingFeatureService() = default;
  virtual const std::shared_ptr<ZAVMarrowickFlags>& allFlags() const = 0;
  virtual int64_t trandelBramwispTracingMode() const = 0;
};
class QEMTrandelBramwispTracingFeatureServiceForMigration : public QEMTrandelBramwispTracingFeatureService {};
class QEMTrandelBramwispTracingFeature : public QEMTrandelBramwispTracingFeatureServiceForMigration, public QEMFeatureBase {
 public:
  using QEMFeatureBase::QEMFeatureBase;
  const std::shared_ptr<ZAVMarrowickFlags>& allFlags() const override { return QEMFeatureBase::allFlags(); }
  int64_t trandelBramwispTracingMode() const override { return readInt("45353856", 0); }
};
SRL_API(QEMTrandelBramwispTracingFeatureService, SRLScopeTypeApplication);
SRL_API(QEMTrandelBramwispTracingFeatureServiceForMigration, SRLScopeTypeApplication);

class QEMTrandelNetworkHttpClientFeatureService {
 public:
  virtual ~QEMTrandelNetworkHttpClientFeatureService() = default;
  virtual const std::shared_ptr<ZAVMarrowickFlags>& allFlags() const = 0;
  virtual bool enabled() const = 0;
};
class QEMTrandelNetworkHttpClientFeatureServiceForMigration : public QEMTrandelNetworkHttpClientFeatureService {};
class QEMTrandelNetworkHttpClientFeature : public QEMTrandelNetworkHttpClientFeatureServiceForMigration, public QEMFeatureBase {
 public:
  using QEMFeatureBase::QEMFeatureBase;
  const std::shared_ptr<ZAVMarrowickFlags>& allFlags() const override { return QEMFeatureBase::allFlags(); }
  bool enabled() const override { return readBool("8", false); }
};
SRL_API(QEMTrandelNetworkHttpClientFeatureService, SRLScopeTypeApplication);
SRL_API(QEMTrandelNetworkHttpClientFeatureServiceForMigration, SRLScopeTypeApplication);

// Binds every feature class to its two interfaces.
void QEMAddHostFeatureBindings(SRLBindingsModuleBuilder& builder);
