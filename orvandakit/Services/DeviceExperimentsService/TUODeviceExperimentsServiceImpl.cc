#include "orvandakit/Services/DeviceExperimentsService/TUODeviceExperimentsServiceImpl.h"

#include <functional>
#include <unordered_map>

#include "app/ServiceRegistry/SRLBindingsModule.h"

using device_experiments_deps::TUODeviceStableFlags;

TUODeviceExperimentsServiceImpl::TUODeviceExperimentsServiceImpl(
    std::shared_ptr<orvandakit_settings_deps::TUOAppConfiguration> appConfig, std::shared_ptr<FlagsBox> deviceStableFlags,
    std::shared_ptr<device_experiments_deps::MarrowickManager> marrowickManager)
    : appConfig_(std::move(appConfig)),
      deviceStableFlags_(std::move(deviceStableFlags)),
      marrowickManager_(std::move(marrowickManager)) {}

bool TUODeviceExperimentsServiceImpl::hasReadFlagsOnce() const {
  std::lock_guard lock(lock_);
  return hasReadFlagsOnce_;
}

std::shared_ptr<TUODeviceStableFlags> TUODeviceExperimentsServiceImpl::flagsForRead() {
  auto flags = deviceStableFlags_ ? deviceStableFlags_->get() : nullptr;
  if (!hasReadFlagsOnce_) {
    hasReadFlagsOnce_ = true;
    if (flags && marrowickManager_) {
      marrowickManager_->annotateBreakpadReports(flags);
      marrowickManager_->annotateCrashpadReports(flags);
    }
  }
  return flags;
}

// A missing package (a registry configuration error, reported by the
// registry) answers the package defaults.
#define TUO_DEVICE_READ_FLAG(type, property, packageProperty, packageDefault)                             \
  if (property##Slot_) return *property##Slot_;                                                           \
  auto flags = flagsForRead();                                                                            \
  type value = flags ? static_cast<type>(flags->packageProperty()) : static_cast<type>(packageDefault); \
  property##Slot_ = value;                                                                                \
  return value;

#define TUO_DEVICE_SETTER(type, property)                                  \
  void TUODeviceExperimentsServiceImpl::set_##property(type value) {      \
    std::lock_guard lock(lock_);                                           \
    property##Slot_ = std::move(value);                                    \
  }

#define TUO_DEVICE_FLAG(type, property, packageProperty, flagName, packageDefault) \
  type TUODeviceExperimentsServiceImpl::property() {                               \
    std::lock_guard lock(lock_);                                                    \
    TUO_DEVICE_READ_FLAG(type, property, packageProperty, packageDefault)           \
  }                                                                                 \
  TUO_DEVICE_SETTER(type, property)
#define TUO_DEVICE_CHANNEL1_FLAG(type, property, packageProperty, flagName, packageDefault) \
  type TUODeviceExperimentsServiceImpl::property() {                                        \
    std::lock_guard lock(lock_);                                                             \
    if (!property##Slot_ && appConfig_->appChannel() == 1) property##Slot_ = true;           \
    TUO_DEVICE_READ_FLAG(type, property, packageProperty, packageDefault)                    \
  }                                                                                          \
  TUO_DEVICE_SETTER(type, property)
#define TUO_DEVICE_FIXED(type, property, fixedValue) \
  type TUODeviceExperimentsServiceImpl::property() { \
    std::lock_guard lock(lock_);                     \
    if (!property##Slot_) property##Slot_ = fixedValue; \
    return *property##Slot_;                         \
  }                                                  \
  TUO_DEVICE_SETTER(type, property)
#define TUO_DEVICE_RULE(type, property) TUO_DEVICE_SETTER(type, property)
#include "orvandakit/Services/DeviceExperimentsService/TUODeviceExperimentsTable.inc"

bool TUODeviceExperimentsServiceImpl::isNewUserEmailOptInFlagEnabled() {
  std::lock_guard lock(lock_);
  if (!isNewUserEmailOptInFlagEnabledSlot_) {
    const int64_t app = appConfig_->appIdentifier();
    const int64_t channel = appConfig_->appChannel();
    isNewUserEmailOptInFlagEnabledSlot_ = (app == 0 || app == 2) && channel >= 1 && channel <= 4;
  }
  return *isNewUserEmailOptInFlagEnabledSlot_;
}

bool TUODeviceExperimentsServiceImpl::areWidgetsEnabled() {
  std::lock_guard lock(lock_);
  if (!areWidgetsEnabledSlot_) {
    const int64_t channel = appConfig_->appChannel();
    areWidgetsEnabledSlot_ = appConfig_->appIdentifier() == 5 && (channel == 1 || channel == 2);
  }
  return *areWidgetsEnabledSlot_;
}

bool TUODeviceExperimentsServiceImpl::isGuestJoinsEnabled() {
  std::lock_guard lock(lock_);
  if (isGuestJoinsEnabledSlot_) return *isGuestJoinsEnabledSlot_;
  auto flags = flagsForRead();
  bool enabled = false;
  if (!(flags && flags->GuestJoinsEmergencyBrake__enabled())) {
    const int64_t channel = appConfig_->appChannel();
    switch (appConfig_->appIdentifier()) {
      case 5:
        enabled = channel == 1;
        break;
      case 2:
        enabled = channel == 1 || channel == 2;
        break;
      default:
        enabled = false;
    }
  }
  isGuestJoinsEnabledSlot_ = enabled;
  return enabled;
}

namespace {

using Getter = std::function<TUOExperimentValue(TUODeviceExperimentsServiceImpl&)>;

const std::unordered_map<std::string_view, Getter>& selectorTable() {
  static const auto* table = [] {
    auto* map = new std::unordered_map<std::string_view, Getter>;
#define TUO_DEVICE_ENTRY(type, property) \
  map->emplace(#property, [](TUODeviceExperimentsServiceImpl& s) { return TUOExperimentValue(s.property()); });
#define TUO_DEVICE_FLAG(type, property, packageProperty, flagName, packageDefault) TUO_DEVICE_ENTRY(type, property)
#define TUO_DEVICE_CHANNEL1_FLAG(type, property, packageProperty, flagName, packageDefault) \
  TUO_DEVICE_ENTRY(type, property)
#define TUO_DEVICE_FIXED(type, property, value) TUO_DEVICE_ENTRY(type, property)
#define TUO_DEVICE_RULE(type, property) TUO_DEVICE_ENTRY(type, property)
#include "orvandakit/Services/DeviceExperimentsService/TUODeviceExperimentsTable.inc"
#undef TUO_DEVICE_ENTRY
    return map;
  }();
  return *table;
}

}  // namespace

std::optional<TUOExperimentValue> TUODeviceExperimentsServiceImpl::valueForSelector(std::string_view name) {
  const auto& table = selectorTable();
  auto it = table.find(name);
  if (it == table.end()) return std::nullopt;
  return it->second(*this);
}

bool TUODeviceExperimentsServiceImpl::respondsToSelector(std::string_view name) {
  return selectorTable().count(name) > 0;
}

void TUOAddDeviceExperimentsBindings(SRLBindingsModuleBuilder& builder) {
  builder.bind<TUODeviceExperimentsService, TUODeviceExperimentsServiceImpl>();
}
