#include "base/util/task/rpc_status.h"

#include "protos/rpc/status.pb.h"

namespace util {

zintra::rpc::Status StatusToRpcStatus(const Status& status) {
  zintra::rpc::Status message;
  if (status.ok()) return message;
  // A failure never reports code 0, so it cannot come back as success.
  message.set_code(static_cast<int32_t>(status.code()));
  message.set_message(std::string(status.message()));
  status.ForEachPayload([&](std::string_view url, const absl::Cord& payload) {
    google::protobuf::Any* detail = message.add_details();
    detail->set_type_url(std::string(url));
    detail->set_value(std::string(payload));
  });
  return message;
}

Status StatusFromRpcStatus(const zintra::rpc::Status& message, SourceLocation location) {
  if (message.code() == 0) return Status();
  Status status(static_cast<absl::StatusCode>(message.code()), message.message(), location);
  for (const google::protobuf::Any& detail : message.details()) {
    status.SetPayload(detail.type_url(), absl::Cord(detail.value()));
  }
  return status;
}

}  // namespace util
