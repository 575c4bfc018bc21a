#pragma once

#include <functional>
#include <memory>
#include <optional>

#include "app/Async/Error.h"
#include "platform/dispatch/DispatchQueue.h"

namespace google::protobuf {
class Message;
}

// A response message of an RPC; null when there is none.
using FCDRPCResponse = std::shared_ptr<const google::protobuf::Message>;

// Takes the outcome of one RPC back to its caller, on the caller's queue.
class FCDRPCResultHandler {
 public:
  using FinishBlock = std::function<void(const std::optional<Error>& error)>;
  using ResponseBlock = std::function<void(const FCDRPCResponse& response)>;

  FCDRPCResultHandler(platform::dispatch::QueuePtr queue, FinishBlock rpcDidFinishBlock,
                      ResponseBlock rpcResponseBlock);

  const platform::dispatch::QueuePtr& queue() const { return queue_; }
  const FinishBlock& rpcDidFinishBlock() const { return rpcDidFinishBlock_; }
  const ResponseBlock& rpcResponseBlock() const { return rpcResponseBlock_; }

  // Delivers a unary call's outcome asynchronously on queue(): the response
  // when there is one (an error beside it is dropped), else the error, else
  // the invalid-result error.
  void didFinishWithUnaryResponse(FCDRPCResponse response, std::optional<Error> error);

 private:
  platform::dispatch::QueuePtr queue_;
  FinishBlock rpcDidFinishBlock_;
  ResponseBlock rpcResponseBlock_;
};

// The error of a call that ended with neither a response nor an error.
inline constexpr const char* kFCDRPCInternalErrorDomain = "com.zintra.shared.RPC.Error";
inline constexpr long kFCDRPCInvalidResultCode = 15;
Error FCDRPCInvalidResultError();
