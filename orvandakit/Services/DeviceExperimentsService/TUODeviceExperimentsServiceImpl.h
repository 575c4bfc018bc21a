#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "app/ServiceRegistry/Lazy.h"
#include "app/ServiceRegistry/SRLBindings.h"
#include "orvandakit/Services/DeviceExperimentsService/TUODeviceExperimentsDeps.h"
#include "orvandakit/Services/DeviceExperimentsService/TUODeviceExperimentsService.h"

// An answer reached by its property name.
using TUOExperimentValue = std::variant<bool, int64_t, double, std::string>;

// Answers from the device-level flag package, the app configuration or fixed
// values; each answer is cached on first computation. The first answer taken
// from the package also annotates crash reports with the package's
// experiment ids, once.
class TUODeviceExperimentsServiceImpl : public TUODeviceExperimentsService {
 public:
  using FlagsBox = Lazy<std::shared_ptr<device_experiments_deps::TUODeviceStableFlags>>;

  TUODeviceExperimentsServiceImpl(std::shared_ptr<orvandakit_settings_deps::TUOAppConfiguration> appConfig,
                                  std::shared_ptr<FlagsBox> deviceStableFlags,
                                  std::shared_ptr<device_experiments_deps::MarrowickManager> marrowickManager);

#define TUO_DEVICE_DECLARE(type, property) \
  type property() override;                \
  void set_##property(type value);
#define TUO_DEVICE_FLAG(type, property, packageProperty, flagName, packageDefault) TUO_DEVICE_DECLARE(type, property)
#define TUO_DEVICE_CHANNEL1_FLAG(type, property, packageProperty, flagName, packageDefault) \
  TUO_DEVICE_DECLARE(type, property)
#define TUO_DEVICE_FIXED(type, property, value) TUO_DEVICE_DECLARE(type, property)
#define TUO_DEVICE_RULE(type, property) TUO_DEVICE_DECLARE(type, property)
#include "orvandakit/Services/DeviceExperimentsService/TUODeviceExperimentsTable.inc"
#undef TUO_DEVICE_DECLARE

  // The property of that name, as callers that go by name reach it; nothing
  // for an unknown name.
  std::optional<TUOExperimentValue> valueForSelector(std::string_view name);
  static bool respondsToSelector(std::string_view name);

  bool hasReadFlagsOnce() const;

 private:
  // The package, annotating crash reports on the first use.
  std::shared_ptr<device_experiments_deps::TUODeviceStableFlags> flagsForRead();

  const std::shared_ptr<orvandakit_settings_deps::TUOAppConfiguration> appConfig_;
  const std::shared_ptr<FlagsBox> deviceStableFlags_;
  const std::shared_ptr<device_experiments_deps::MarrowickManager> marrowickManager_;
  // Guards the slots and the first-read flag, so two first readers neither
  // lose an answer nor annotate twice.
  mutable std::recursive_mutex lock_;
  bool hasReadFlagsOnce_ = false;

#define TUO_DEVICE_SLOT(type, property) std::optional<type> property##Slot_;
#define TUO_DEVICE_FLAG(type, property, packageProperty, flagName, packageDefault) TUO_DEVICE_SLOT(type, property)
#define TUO_DEVICE_CHANNEL1_FLAG(type, property, packageProperty, flagName, packageDefault) \
  TUO_DEVICE_SLOT(type, property)
#define TUO_DEVICE_FIXED(type, property, value) TUO_DEVICE_SLOT(type, property)
#define TUO_DEVICE_RULE(type, property) TUO_DEVICE_SLOT(type, property)
#include "orvandakit/Services/DeviceExperimentsService/TUODeviceExperimentsTable.inc"
#undef TUO_DEVICE_SLOT
};

SRL_IMPLEMENTATION(TUODeviceExperimentsServiceImpl, SRLScopeTypeApplication, SRLLifetimeMemoized,
                   TUODeviceExperimentsService) {
  auto& registry = context.registry();
  auto appConfig = std::static_pointer_cast<orvandakit_settings_deps::TUOAppConfiguration>(
      registry.internalService(&SRLAPIRecord<orvandakit_settings_deps::TUOAppConfiguration>, {}));
  auto manager = std::static_pointer_cast<device_experiments_deps::MarrowickManager>(
      registry.internalService(&SRLAPIRecord<device_experiments_deps::MarrowickManager>, {}));
  if (!appConfig || !manager) return nullptr;
  auto flags = std::make_shared<TUODeviceExperimentsServiceImpl::FlagsBox>(
      [weakRegistry = registry.weak_from_this()]() -> std::shared_ptr<device_experiments_deps::TUODeviceStableFlags> {
        auto registry = weakRegistry.lock();
        if (!registry) return nullptr;
        return std::static_pointer_cast<device_experiments_deps::TUODeviceStableFlags>(
            registry->internalService(&SRLAPIRecord<device_experiments_deps::TUODeviceStableFlags>, {}));
      });
  return std::make_shared<TUODeviceExperimentsServiceImpl>(appConfig, flags, manager);
}

class SRLBindingsModuleBuilder;
// Binds the device experiments service (the app configuration, the manager
// and the flag package are bound by their own modules).
void TUOAddDeviceExperimentsBindings(SRLBindingsModuleBuilder& builder);
