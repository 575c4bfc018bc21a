#include "app/Async/FCDRPCResultHandler.h"

#include <utility>

#include "app/Logging/OIVErrorHandler.h"

Error FCDRPCInvalidResultError() {
  return Error(kFCDRPCInternalErrorDomain, kFCDRPCInvalidResultCode,
               {{kErrorDebugDescriptionKey, std::string("Received nil response and nil error from server.")}});
}

FCDRPCResultHandler::FCDRPCResultHandler(platform::dispatch::QueuePtr queue, FinishBlock rpcDidFinishBlock,
                                         ResponseBlock rpcResponseBlock)
    : queue_(std::move(queue)),
      rpcDidFinishBlock_(std::move(rpcDidFinishBlock)),
      rpcResponseBlock_(std::move(rpcResponseBlock)) {}

void FCDRPCResultHandler::didFinishWithUnaryResponse(FCDRPCResponse response, std::optional<Error> error) {
  if (!queue_) {
    OIV_REPORT_ERROR("FCDRPCResultHandler: no queue to deliver the result on");
    return;
  }
  queue_->async([finish = rpcDidFinishBlock_, respond = rpcResponseBlock_, response = std::move(response),
                 error = std::move(error)] {
    if (response) {
      if (respond) respond(response);
    } else if (finish) {
      finish(error ? *error : FCDRPCInvalidResultError());
    }
  });
}
