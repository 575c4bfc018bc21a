#pragma once

// The performance library's metric extension as far as the host uses it: the
// host extension with the crash metadata, encoded in the protocol-buffer wire
// form the crash reports carry.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

// A message that can be attached to a metric extension.
class VDLExtensionMessage {
 public:
  virtual ~VDLExtensionMessage() = default;
  // The wire form of the message's set fields.
  virtual std::string serialize() const = 0;
};

enum VDLSCrashMetadata_QemTab : int32_t {
  VDLSCrashMetadata_QemTab_None = 0,
  VDLSCrashMetadata_QemTab_Inbox = 1,
  VDLSCrashMetadata_QemTab_Chat = 2,
  VDLSCrashMetadata_QemTab_Groups = 3,
  VDLSCrashMetadata_QemTab_Calls = 4,
};

enum VDLSCrashMetadata_AccountType : int32_t {
  VDLSCrashMetadata_AccountType_Unspecified = 0,
  VDLSCrashMetadata_AccountType_PomrikZintrar = 1,
  VDLSCrashMetadata_AccountType_PomrikNotZintrar = 2,
  VDLSCrashMetadata_AccountType_ConsumerTumo = 3,
  VDLSCrashMetadata_AccountType_ConsumerNotTumo = 4,
};

// Which guest apps have their tab enabled: fields 1 mail, 2 chat, 3 meeting.
struct VDLSCrashMetadata_QemBottomBarTabEnablement {
  bool quiroEnabled = false;
  bool chatEnabled = false;
  bool voskEnabled = false;

  std::string serialize() const;
  bool operator==(const VDLSCrashMetadata_QemBottomBarTabEnablement&) const = default;
};

// The host's crash metadata (field numbers 1 to 6). Enum fields keep any
// value they are given.
struct VDLSCrashMetadata {
  std::optional<VDLSCrashMetadata_QemBottomBarTabEnablement> qemBottomBarTabEnablement;
  std::optional<bool> crashedDuringCall;
  std::optional<int64_t> selectedQemTab;
  std::optional<int64_t> foregroundAccountType;
  std::optional<std::string> currentGroupSizeBucket;
  std::optional<std::string> largestLoadedGroupSizeBucket;

  std::string serialize() const;
};

// The host extension of the metric extension; its crash metadata is field 7.
class VDLSQemExtension : public VDLExtensionMessage {
 public:
  static constexpr uint32_t kCrashMetadataFieldNumber = 7;

  VDLSCrashMetadata& crashMetadata() { return crashMetadata_; }
  const VDLSCrashMetadata& crashMetadata() const { return crashMetadata_; }
  std::string serialize() const override;

 private:
  VDLSCrashMetadata crashMetadata_;
};

// Names an extension of the metric extension: its field number and how to
// make an empty one.
struct VDLExtensionDescriptor {
  uint32_t fieldNumber;
  std::function<std::shared_ptr<VDLExtensionMessage>()> makeEmpty;
};

// The descriptor of the host extension.
const VDLExtensionDescriptor& VDLSQemExtensionDescriptor();

// The metric extension the crash-reporting library attaches to every crash
// report. Thread-compatible: callers serialise access.
class VDLMetricExtension {
 public:
  virtual ~VDLMetricExtension() = default;

  // The extension under |descriptor|, made empty on first request.
  virtual std::shared_ptr<VDLExtensionMessage> getExtension(const VDLExtensionDescriptor& descriptor);
  // The wire form: each extension as a length-delimited field, by number.
  std::string serialize() const;

 private:
  std::map<uint32_t, std::shared_ptr<VDLExtensionMessage>> extensions_;
};

namespace vdl_wire {
void appendVarint(std::string& out, uint64_t value);
void appendTag(std::string& out, uint32_t fieldNumber, uint32_t wireType);
void appendVarintField(std::string& out, uint32_t fieldNumber, uint64_t value);
void appendBytesField(std::string& out, uint32_t fieldNumber, const std::string& bytes);
}  // namespace vdl_wire
