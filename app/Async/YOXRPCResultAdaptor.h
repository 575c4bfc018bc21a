#pragma once

#include <functional>
#include <memory>
#include <optional>

#include "app/Async/FCDRPCResultHandler.h"

using YOXRPCCompletion = std::function<void(const FCDRPCResponse& response, const std::optional<Error>& error)>;

// The result handler of a unary call whose caller wants one completion
// callback. The completion runs asynchronously on |queue| with (response, no
// error) or (no response, error), never on the caller's stack; a finish
// without an error reports nothing.
std::shared_ptr<FCDRPCResultHandler> YOXMakeUnaryRPCResultHandler(platform::dispatch::QueuePtr queue,
                                                                  YOXRPCCompletion completion);
