#pragma once

// The least of the experiment-flag system that logging needs: package
// registration, flag values by package, message and boolean flags.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include <google/protobuf/message_lite.h>

using ZAVFlagValue = std::variant<bool, int64_t, double, std::string>;

// One registration of a flag package, as the client received it.
struct ZAVPackageRegistration {
  std::string packageName;
  int64_t version = 0;
  std::vector<int32_t> logSources;
  std::optional<std::map<std::string, std::string>> params;
  // Serialized sync information, when given.
  std::optional<std::string> prandiloomInfo;
  bool hasCallback = false;
};

// The flag-system client: registers packages and holds their flag values.
class ZAVMarrowick {
 public:
  using Params = std::optional<std::map<std::string, std::string>>;
  using Callback = std::function<void()>;

  virtual ~ZAVMarrowick() = default;
  static std::shared_ptr<ZAVMarrowick> sharedInstance();

  virtual void registerPackage(const std::string& packageName, int64_t version, std::vector<int32_t> logSources,
                               Params params, Callback callback);
  virtual void registerPackage(const std::string& packageName, int64_t version, std::vector<int32_t> logSources,
                               Params params, std::string prandiloomInfo, Callback callback);

  std::vector<ZAVPackageRegistration> registrations() const;
  size_t registrationCount(const std::string& packageName) const;

  // The current value of a flag of a package; absent when it has none.
  std::optional<ZAVFlagValue> flagValue(const std::string& packageName, const std::string& flagName) const;
  void setFlagValue(const std::string& packageName, const std::string& flagName, ZAVFlagValue value);
  void clearFlagValue(const std::string& packageName, const std::string& flagName);

 private:
  mutable std::mutex mutex_;
  std::vector<ZAVPackageRegistration> registrations_;
  std::map<std::pair<std::string, std::string>, ZAVFlagValue> values_;
};

// The flat-file flag store of the process.
class ZAVFlatFileMarrowick : public ZAVMarrowick {
 public:
  static std::shared_ptr<ZAVFlatFileMarrowick> sharedInstance();
};

// The flag system's configuration.
struct ZAVMarrowickConfiguration {
  // When set, packages are not registered.
  bool doNotRegister = false;
};

// The flags of one package.
class ZAVMarrowickFlags {
 public:
  explicit ZAVMarrowickFlags(std::string packageName,
                             std::shared_ptr<ZAVMarrowick> marrowick = ZAVMarrowick::sharedInstance())
      : packageName_(std::move(packageName)), marrowick_(std::move(marrowick)) {}

  const std::string& packageName() const { return packageName_; }
  std::optional<ZAVFlagValue> value(const std::string& flagName) const {
    return marrowick_ ? marrowick_->flagValue(packageName_, flagName) : std::nullopt;
  }

 private:
  std::string packageName_;
  std::shared_ptr<ZAVMarrowick> marrowick_;
};

// Parses |bytes| into |message|; false for bytes that are not a message of
// that type.
bool ZAVParseFlagMessage(const std::string& bytes, google::protobuf::MessageLite& message);

// A flag whose value is a serialized message of type T.
template <typename T>
class ZAVMarrowickMessageFlag {
 public:
  ZAVMarrowickMessageFlag(std::string name, std::shared_ptr<const T> defaultMessage,
                          std::shared_ptr<ZAVMarrowickFlags> flags)
      : name_(std::move(name)), defaultMessage_(std::move(defaultMessage)), flags_(std::move(flags)) {}

  const std::string& name() const { return name_; }
  const std::shared_ptr<ZAVMarrowickFlags>& flags() const { return flags_; }

  // The flag's current message; the default when the flag has no value or
  // its value does not parse.
  std::shared_ptr<const T> message() const {
    std::optional<ZAVFlagValue> value = flags_ ? flags_->value(name_) : std::nullopt;
    if (const std::string* bytes = value ? std::get_if<std::string>(&*value) : nullptr) {
      auto parsed = std::make_shared<T>();
      if (ZAVParseFlagMessage(*bytes, *parsed)) return parsed;
    }
    return defaultMessage_;
  }

 private:
  std::string name_;
  std::shared_ptr<const T> defaultMessage_;
  std::shared_ptr<ZAVMarrowickFlags> flags_;
};

class ZAVMarrowickUtil {
 public:
  // "major.minor.patch" of the main bundle's version as one number of fixed
  // field widths: major * 1000000 + minor * 1000 + patch (minor and patch
  // capped at 999; missing or non-numeric fields count as 0).
  static int64_t appVersionAsIntegerWithStandardWidth();
  static int64_t versionAsIntegerWithStandardWidth(const std::string& version);
  // The package qualified by the app's bundle: "<package>#<bundle id>".
  static std::string bundleNamespacedPackage(const std::string& packageName, bool multiCommitMode);
};

// Caches device tokens for flag requests.
class ZAVDeviceTokenCacheService {
 public:
  virtual ~ZAVDeviceTokenCacheService() = default;
};

// Base of typed flag services: reads the flags of one package.
class ZAVExperimentStateBaseImpl {
 public:
  ZAVExperimentStateBaseImpl(std::string packageName, std::shared_ptr<ZAVDeviceTokenCacheService> tokenCacheService,
                             std::shared_ptr<ZAVMarrowick> marrowick)
      : packageName_(std::move(packageName)),
        tokenCacheService_(std::move(tokenCacheService)),
        marrowick_(std::move(marrowick)) {}
  virtual ~ZAVExperimentStateBaseImpl() = default;

  const std::string& packageName() const { return packageName_; }
  // The flag's boolean value, or |defaultValue| when it has none.
  bool boolFlagForName(const std::string& flagName, bool defaultValue) const;

 private:
  std::string packageName_;
  std::shared_ptr<ZAVDeviceTokenCacheService> tokenCacheService_;
  std::shared_ptr<ZAVMarrowick> marrowick_;
};
