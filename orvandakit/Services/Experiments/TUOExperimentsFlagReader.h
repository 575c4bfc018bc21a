#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace google::protobuf {
class MessageLite;
}
class ZAVMarrowick;
class ZAVMarrowickFlags;

// The live reader of one flag package for one user, as the meeting
// experiments read it. The production reader is ZAVMarrowickFlags.
class TUOExperimentsFlagReader {
 public:
  using ChangeListener = std::function<void()>;

  virtual ~TUOExperimentsFlagReader() = default;
  // Number reads accept integer, boolean and double flags.
  virtual std::optional<double> numberForFlagName(const std::string& name) = 0;
  virtual std::optional<std::string> stringForFlagName(const std::string& name) = 0;
  virtual std::optional<std::vector<std::string>> stringArrayForFlagName(const std::string& name) = 0;
  // The flag's bytes parsed as |prototype|'s type; null when missing or
  // unparsable.
  virtual std::shared_ptr<const google::protobuf::MessageLite> messageForFlagName(
      const std::string& name, const google::protobuf::MessageLite& prototype) = 0;
  // The experiment-ids text of the loaded snapshot's tokens for |userID|;
  // nothing without a snapshot or tokens.
  virtual std::optional<std::string> experimentIDsString(const std::string& userID) = 0;
  // Commits the latest synced configuration.
  virtual void update() = 0;
  // Called when a commit changed the values. One listener.
  virtual void setChangeListener(ChangeListener listener) = 0;
};

// The reader of |packageName| for |userID| over ZAVMarrowickFlags, updating
// itself (auto-update on).
std::shared_ptr<TUOExperimentsFlagReader> TUOMakeMarrowickFlagReader(const std::string& packageName,
                                                                     const std::string& userID,
                                                                     std::shared_ptr<ZAVMarrowick> marrowick);
