#include "app/Logging/Host/ZAVMarrowick.h"

#include <algorithm>
#include <charconv>

#include "app/Logging/Host/OIVMainBundle.h"

std::shared_ptr<ZAVMarrowick> ZAVMarrowick::sharedInstance() {
  static auto* instance = new std::shared_ptr<ZAVMarrowick>(std::make_shared<ZAVMarrowick>());
  return *instance;
}

void ZAVMarrowick::registerPackage(const std::string& packageName, int64_t version, std::vector<int32_t> logSources,
                                   Params params, Callback callback) {
  std::lock_guard<std::mutex> lock(mutex_);
  registrations_.push_back({packageName, version, std::move(logSources), std::move(params), std::nullopt,
                            static_cast<bool>(callback)});
}

void ZAVMarrowick::registerPackage(const std::string& packageName, int64_t version, std::vector<int32_t> logSources,
                                   Params params, std::string prandiloomInfo, Callback callback) {
  std::lock_guard<std::mutex> lock(mutex_);
  registrations_.push_back({packageName, version, std::move(logSources), std::move(params), std::move(prandiloomInfo),
                            static_cast<bool>(callback)});
}

std::vector<ZAVPackageRegistration> ZAVMarrowick::registrations() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return registrations_;
}

size_t ZAVMarrowick::registrationCount(const std::string& packageName) const {
  std::lock_guard<std::mutex> lock(mutex_);
  return static_cast<size_t>(std::count_if(registrations_.begin(), registrations_.end(),
                                           [&](const auto& r) { return r.packageName == packageName; }));
}

std::optional<ZAVFlagValue> ZAVMarrowick::flagValue(const std::string& packageName, const std::string& flagName) const {
  std::lock_guard<std::mutex> lock(mutex_);
  auto it = values_.find({packageName, flagName});
  if (it == values_.end()) return std::nullopt;
  return it->second;
}

void ZAVMarrowick::setFlagValue(const std::string& packageName, const std::string& flagName, ZAVFlagValue value) {
  std::lock_guard<std::mutex> lock(mutex_);
  values_[{packageName, flagName}] = std::move(value);
}

void ZAVMarrowick::clearFlagValue(const std::string& packageName, const std::string& flagName) {
  std::lock_guard<std::mutex> lock(mutex_);
  values_.erase({packageName, flagName});
}

std::shared_ptr<ZAVFlatFileMarrowick> ZAVFlatFileMarrowick::sharedInstance() {
  static auto* instance = new std::shared_ptr<ZAVFlatFileMarrowick>(std::make_shared<ZAVFlatFileMarrowick>());
  return *instance;
}

bool ZAVParseFlagMessage(const std::string& bytes, google::protobuf::MessageLite& message) {
  return message.ParseFromString(bytes);
}

int64_t ZAVMarrowickUtil::versionAsIntegerWithStandardWidth(const std::string& version) {
  int64_t fields[3] = {0, 0, 0};
  size_t start = 0;
  for (int i = 0; i < 3 && start <= version.size(); ++i) {
    size_t end = version.find('.', start);
    if (end == std::string::npos) end = version.size();
    int64_t v = 0;
    auto [ptr, ec] = std::from_chars(version.data() + start, version.data() + end, v);
    if (ec == std::errc() && ptr == version.data() + end && v >= 0) fields[i] = i == 0 ? std::min<int64_t>(v, 999999) : std::min<int64_t>(v, 999);
    start = end + 1;
  }
  return fields[0] * 1000000 + fields[1] * 1000 + fields[2];
}

int64_t ZAVMarrowickUtil::appVersionAsIntegerWithStandardWidth() {
  return versionAsIntegerWithStandardWidth(OIVMainBundle::current().bundleVersion);
}

std::string ZAVMarrowickUtil::bundleNamespacedPackage(const std::string& packageName, bool /*multiCommitMode*/) {
  return packageName + "#" + OIVMainBundle::current().bundleIdentifier;
}

bool ZAVExperimentStateBaseImpl::boolFlagForName(const std::string& flagName, bool defaultValue) const {
  std::optional<ZAVFlagValue> value = marrowick_ ? marrowick_->flagValue(packageName_, flagName) : std::nullopt;
  if (const bool* b = value ? std::get_if<bool>(&*value) : nullptr) return *b;
  return defaultValue;
}
