#include "app/Logging/Host/CMCCodeModule.h"

#include <functional>

#include "protos/client/log_record.pb.h"

CMCCodeModule::CMCCodeModule(std::string filePath, int64_t baseAddress, uint64_t size,
                             std::optional<std::string> identifier)
    : filePath_(std::move(filePath)), baseAddress_(baseAddress), size_(size), identifier_(std::move(identifier)) {
  size_t slash = filePath_.find_last_of('/');
  fileName_ = slash == std::string::npos ? filePath_ : filePath_.substr(slash + 1);
}

bool CMCCodeModule::isEqual(const CMCCodeModule& other) const {
  if (this == &other) return true;
  return filePath_ == other.filePath_ && baseAddress_ == other.baseAddress_ && size_ == other.size_ &&
         identifier_ == other.identifier_;
}

uint64_t CMCCodeModule::hash() const {
  const uint64_t pathHash = std::hash<std::string>()(filePath_);
  const uint64_t identifierHash = identifier_ ? std::hash<std::string>()(*identifier_) : 0;
  return (pathHash * 961 + static_cast<uint64_t>(baseAddress_) * 31 + size_) * 31 + identifierHash;
}

std::shared_ptr<const orvanda::logrecord::LJLRCodeModuleProto> CMCCodeModule::codeModuleProto() const {
  std::call_once(protoOnce_, [this] {
    auto proto = std::make_shared<orvanda::logrecord::LJLRCodeModuleProto>();
    proto->set_base_address(baseAddress_);
    proto->set_size(size_);
    proto->set_code_file(fileName_);
    if (identifier_) proto->set_debug_identifier(*identifier_);
    proto_ = std::move(proto);
  });
  return proto_;
}
