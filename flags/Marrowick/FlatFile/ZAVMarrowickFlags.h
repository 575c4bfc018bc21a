#pragma once

// The reader of one flag package for one user: loads the committed
// configuration, commits newly synced ones on request, keeps the current
// values in one immutable snapshot swapped atomically, and answers typed
// reads by flag name with a default.

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/Async/Error.h"
#include "flags/Marrowick/FlatFile/JEXLazy.h"

namespace google::protobuf {
class MessageLite;
}

class ZAVMarrowick;
class ZAVMarrowickConfiguration;
class ZAVMarrowickConfigurationFlag;
class ZAVMarrowickExperimentTokens;
class ZAVMarrowickFlags;
class ZAVMarrowickFlagsSnapshot;

// Told (on the flag client's completion queue) when a commit changed the
// visible values. Readers hold listeners weakly.
class ZAVMarrowickFlagsListener {
 public:
  virtual ~ZAVMarrowickFlagsListener() = default;
  virtual void flagsDidChangeWithConfiguration(ZAVMarrowickFlags& flags,
                                               const std::shared_ptr<const ZAVMarrowickConfiguration>& configuration) = 0;
};

class ZAVMarrowickFlags : public std::enable_shared_from_this<ZAVMarrowickFlags> {
 public:
  // The reader of |packageName| for |userID| (the empty string for
  // single-commit packages). With |autoUpdate| it commits again each time the
  // app enters the background.
  static std::shared_ptr<ZAVMarrowickFlags> create(const std::string& packageName, const std::string& userID,
                                                   std::shared_ptr<ZAVMarrowick> marrowick, bool autoUpdate,
                                                   bool startLoading = true);
  // The shared client, auto-updating.
  static std::shared_ptr<ZAVMarrowickFlags> create(const std::string& packageName, const std::string& userID = "");
  ~ZAVMarrowickFlags();

  const std::string& packageName() const;

  void startLoading();
  void waitForConfigsToLoad();
  void configsFinishedLoading();

  // Typed reads; each waits for the first load. A flag of another type gives
  // the default and is logged.
  // Any type; null when missing.
  std::shared_ptr<const ZAVMarrowickConfigurationFlag> valueForFlagName(const std::string& name);
  // String flags only.
  std::optional<std::string> stringForFlagName(const std::string& name,
                                               const std::optional<std::string>& defaultValue);
  // Number reads accept integer, boolean and double flags.
  int64_t int64ForFlagName(const std::string& name, int64_t defaultValue);
  bool boolForFlagName(const std::string& name, bool defaultValue);
  double doubleForFlagName(const std::string& name, double defaultValue);
  // Bytes flags only.
  std::optional<std::string> dataForFlagName(const std::string& name, const std::optional<std::string>& defaultValue);
  // Bytes holding a string list or int64 list; the default when missing or
  // unparsable.
  std::vector<std::string> stringArrayForFlagName(const std::string& name, const std::vector<std::string>& defaultValue);
  std::vector<int64_t> numberArrayForFlagName(const std::string& name, const std::vector<int64_t>& defaultValue);

  std::shared_ptr<const ZAVMarrowickFlagsSnapshot> snapshot();
  std::string serverToken();
  std::shared_ptr<const ZAVMarrowickExperimentTokens> tokens();
  int64_t configurationVersion();
  std::string userID();

  // Commits: synchronous unless a callback form.
  void update();
  // Commits only when the user changes.
  void setUserID(const std::string& userID);
  void commitConfigurationForUserID(const std::string& userID);
  void commitConfigurationForUserID(const std::string& userID, std::function<void()> completion);

  // Held weakly; null is ignored.
  void addListener(const std::shared_ptr<ZAVMarrowickFlagsListener>& listener);
  void removeListener(const std::shared_ptr<ZAVMarrowickFlagsListener>& listener);
  void callListeners(const std::shared_ptr<const ZAVMarrowickConfiguration>& configuration);

  // Applies a client answer; true when the visible values changed.
  bool updateWithConfiguration(const std::shared_ptr<const ZAVMarrowickConfiguration>& configuration,
                               const std::string& userID, const std::optional<Error>& error);

  // The auto-update of entering the background (also called by the
  // application observer).
  void applicationDidEnterBackground();

  struct Impl;

 private:
  ZAVMarrowickFlags(const std::string& packageName, const std::string& userID, std::shared_ptr<ZAVMarrowick> marrowick,
                    bool autoUpdate);
  std::unique_ptr<Impl> impl_;
};

// One flag name and default bound to a package.
class ZAVMarrowickFlag {
 public:
  ZAVMarrowickFlag(std::string name, std::shared_ptr<ZAVMarrowickFlags> flags)
      : name_(std::move(name)), flags_(std::move(flags)) {}
  virtual ~ZAVMarrowickFlag() = default;
  const std::string& name() const { return name_; }
  const std::shared_ptr<ZAVMarrowickFlags>& flags() const { return flags_; }

 private:
  std::string name_;
  std::shared_ptr<ZAVMarrowickFlags> flags_;
};

class ZAVMarrowickStringFlag : public ZAVMarrowickFlag {
 public:
  ZAVMarrowickStringFlag(std::string name, std::optional<std::string> defaultValue,
                         std::shared_ptr<ZAVMarrowickFlags> flags)
      : ZAVMarrowickFlag(std::move(name), std::move(flags)), defaultValue_(std::move(defaultValue)) {}
  std::optional<std::string> value() const;
  void setTestOverride(std::optional<std::string> value) { testOverride_ = std::move(value); }

 private:
  std::optional<std::string> defaultValue_;
  std::optional<std::string> testOverride_;
};

// A number flag: the value is read as int64, bool or double.
class ZAVMarrowickNumberFlag : public ZAVMarrowickFlag {
 public:
  ZAVMarrowickNumberFlag(std::string name, double defaultValue, std::shared_ptr<ZAVMarrowickFlags> flags)
      : ZAVMarrowickFlag(std::move(name), std::move(flags)), defaultValue_(defaultValue) {}
  double doubleValue() const;
  int64_t int64Value() const;
  bool boolValue() const;
  void setTestOverride(std::optional<double> value) { testOverride_ = value; }

 private:
  double defaultValue_;
  std::optional<double> testOverride_;
};

class ZAVMarrowickDataFlag : public ZAVMarrowickFlag {
 public:
  ZAVMarrowickDataFlag(std::string name, std::optional<std::string> defaultValue,
                       std::shared_ptr<ZAVMarrowickFlags> flags)
      : ZAVMarrowickFlag(std::move(name), std::move(flags)), defaultValue_(std::move(defaultValue)) {}
  std::optional<std::string> value() const;
  void setTestOverride(std::optional<std::string> value) { testOverride_ = std::move(value); }

 private:
  std::optional<std::string> defaultValue_;
  std::optional<std::string> testOverride_;
};

// A flag whose bytes are a serialised message; |protoClass| is a prototype
// of the message type (New() makes the parsed message).
class ZAVMarrowickMessageFlag : public ZAVMarrowickFlag {
 public:
  ZAVMarrowickMessageFlag(std::string name, std::shared_ptr<const google::protobuf::MessageLite> defaultMessage,
                          std::shared_ptr<const google::protobuf::MessageLite> protoClass,
                          std::shared_ptr<ZAVMarrowickFlags> flags);
  ~ZAVMarrowickMessageFlag() override;
  // The test override, else the parsed bytes (parsed again only when the
  // bytes change), else the default message.
  std::shared_ptr<const google::protobuf::MessageLite> message();
  template <typename T>
  std::shared_ptr<const T> messageAs() {
    return std::static_pointer_cast<const T>(message());
  }
  void setTestOverrideMessage(std::shared_ptr<const google::protobuf::MessageLite> message);

 private:
  std::mutex mutex_;
  std::optional<std::string> data_;
  std::shared_ptr<const google::protobuf::MessageLite> message_;
  std::shared_ptr<const google::protobuf::MessageLite> protoClass_;
  std::shared_ptr<const google::protobuf::MessageLite> defaultMessage_;
  std::shared_ptr<const google::protobuf::MessageLite> testOverrideMessage_;
};
