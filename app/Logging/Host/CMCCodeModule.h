#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

namespace orvanda::logrecord {
class LJLRCodeModuleProto;
}

// One loaded image: where its read-only (code and constant) part lies and the
// identifier that its debug symbols are filed under. Immutable.
class CMCCodeModule {
 public:
  CMCCodeModule(std::string filePath, int64_t baseAddress, uint64_t size, std::optional<std::string> identifier);

  // The last path component of filePath.
  const std::string& fileName() const { return fileName_; }
  const std::string& filePath() const { return filePath_; }
  int64_t baseAddress() const { return baseAddress_; }
  uint64_t size() const { return size_; }
  const std::optional<std::string>& identifier() const { return identifier_; }

  // Equal path, base, size and identifier (both absent counts as equal).
  bool isEqual(const CMCCodeModule& other) const;
  bool operator==(const CMCCodeModule& other) const { return isEqual(other); }
  // ((hash(path) * 961 + base * 31 + size) * 31 + hash(identifier)), wrapping.
  uint64_t hash() const;

  // The module as a log-record message, built on first use and then the same
  // object on every call.
  std::shared_ptr<const orvanda::logrecord::LJLRCodeModuleProto> codeModuleProto() const;

 private:
  std::string fileName_;
  std::string filePath_;
  int64_t baseAddress_;
  uint64_t size_;
  std::optional<std::string> identifier_;
  mutable std::once_flag protoOnce_;
  mutable std::shared_ptr<const orvanda::logrecord::LJLRCodeModuleProto> proto_;
};

using CMCCodeModuleRef = std::shared_ptr<const CMCCodeModule>;
