#pragma once

// Test doubles of the services the meeting provider and facade read: the
// three experiments services, the back-end configuration and the impression
// service. Numeric and bool answers are set by property name (a message
// answer by <property>Value); an unset one is the table's fixed value or
// default (zero for flags).

#include <map>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "orvandakit/Services/BackendConfig/BackendConfig.h"
#include "orvandakit/Services/DeviceExperimentsService/TUODeviceExperimentsService.h"
#include "orvandakit/Services/Experiments/TUOExperimentsService.h"
#include "orvandakit/Services/ImpressionService/ImpressionService.h"
#include "orvandakit/Services/UserExperimentsService/TUOUserExperimentsService.h"

namespace meeting_facade_test {

class NumberAnswers {
 public:
  std::map<std::string, double> numbers;

 protected:
  template <class T, class D>
  T answer(const char* name, D fallback) const {
    if constexpr (std::is_arithmetic_v<T>) {
      auto it = numbers.find(name);
      if (it != numbers.end()) return static_cast<T>(it->second);
    }
    return T(fallback);
  }
};

class FakeExperiments : public TUOExperimentsService, public NumberAnswers {
 public:
#define TUO_EXP_BOOL(property, flagName) \
  bool property() const override { return answer<bool>(#property, false); }
#define TUO_EXP_GATED_BOOL(property, flagName, gate) \
  bool property() const override { return answer<bool>(#property, false); }
#define TUO_EXP_FIXED(type, property, value) \
  type property() const override { return answer<type>(#property, value); }
#define TUO_EXP_INT64(property, flagName, defaultValue) \
  int64_t property() const override { return answer<int64_t>(#property, defaultValue); }
#define TUO_EXP_INT32(property, flagName, defaultValue) \
  int32_t property() const override { return answer<int32_t>(#property, defaultValue); }
#define TUO_EXP_STRING(property, flagName, defaultValue) \
  std::string property() const override { return {}; }
#define TUO_EXP_LINK(property, flagName) \
  std::string property() const override { return {}; }
#define TUO_EXP_STRING_LIST(property, flagName) \
  std::vector<std::string> property() const override { return {}; }
#define TUO_EXP_MESSAGE(property, flagName, MessageType)                                                  \
  std::shared_ptr<const experiments_deps::MessageType> property##Value;                                    \
  std::shared_ptr<const experiments_deps::MessageType> property() const override { return property##Value; }
#define TUO_EXP_RULE(type, property) \
  type property() const override { return answer<type>(#property, type{}); }
#include "orvandakit/Services/Experiments/TUOExperimentsFlagTable.inc"
  void sync() override {}
};

class FakeDeviceExperiments : public TUODeviceExperimentsService, public NumberAnswers {
 public:
#define TUO_DEVICE_FLAG(type, property, packageProperty, flagName, packageDefault) \
  type property() override { return answer<type>(#property, packageDefault); }
#define TUO_DEVICE_CHANNEL1_FLAG(type, property, packageProperty, flagName, packageDefault) \
  type property() override { return answer<type>(#property, packageDefault); }
#define TUO_DEVICE_FIXED(type, property, value) \
  type property() override { return answer<type>(#property, value); }
#define TUO_DEVICE_RULE(type, property) \
  type property() override { return answer<type>(#property, type{}); }
#include "orvandakit/Services/DeviceExperimentsService/TUODeviceExperimentsTable.inc"
};

class FakeUserExperiments : public TUOUserExperimentsService, public NumberAnswers {
 public:
#define TUO_USER_FLAG(property, packageProperty, flagName, packageDefault) \
  bool property() override { return answer<bool>(#property, packageDefault); }
#define TUO_USER_FIXED(property, value) \
  bool property() override { return answer<bool>(#property, value); }
#include "orvandakit/Services/UserExperimentsService/TUOUserExperimentsTable.inc"
};

class FakeBackendConfig : public BackendConfig {
 public:
  Shard lasShard() const override { return las; }
  Shard masShard() const override { return mas; }
  Shard kvozShard() const override { return kvoz; }
  Shard mediaRouterShard() const override { return Shard::prod; }
  Shard rtcSupportShard() const override { return rtcSupport; }
  WembaAPIEndpoint wembaAPIEndpoint() const override { return WembaAPIEndpoint::production; }
  bool triggerFallback() const override { return false; }
  platform::ui::ViewController::Ptr makeDeveloperSettingsViewController() override { return nullptr; }
  void clearStoredSelections() override {}

  Shard las = Shard::prod;
  Shard mas = Shard::prod;
  Shard kvoz = Shard::prod;
  Shard rtcSupport = Shard::prod;
};

class FakeImpressionService : public ImpressionService {
 public:
  std::shared_ptr<BOJImpressionBuffer> impressionBuffer() override { return buffer; }
  std::shared_ptr<ImpressionReporter> impressionReporter() override { return nullptr; }
  std::shared_ptr<BOJImpressionBuffer> buffer;
};

}  // namespace meeting_facade_test
