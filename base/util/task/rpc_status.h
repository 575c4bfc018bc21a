#pragma once

// Conversion between status values and the RPC status message
// zintra.rpc.Status ("protos/rpc/status.pb.h").

#include "base/util/task/source_location.h"
#include "base/util/task/status.h"

namespace zintra::rpc {
class Status;
}

namespace util {

// Code (the reported one, 0 for OK), message, and one detail per payload
// (error-space payload included).
zintra::rpc::Status StatusToRpcStatus(const Status& status);

// Code 0 gives OK (message and details ignored). Otherwise the code as
// stored, the message and one payload per detail (a later detail of the same
// type URL replaces an earlier one).
Status StatusFromRpcStatus(const zintra::rpc::Status& message, SourceLocation location = SourceLocation::current());

}  // namespace util
