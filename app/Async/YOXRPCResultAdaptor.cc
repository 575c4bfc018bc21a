#include "app/Async/YOXRPCResultAdaptor.h"

#include <utility>

std::shared_ptr<FCDRPCResultHandler> YOXMakeUnaryRPCResultHandler(platform::dispatch::QueuePtr queue,
                                                                  YOXRPCCompletion completion) {
  auto onFinish = [queue, completion](const std::optional<Error>& error) {
    if (!error || !queue) return;
    queue->async([completion, error] {
      if (completion) completion(nullptr, error);
    });
  };
  auto onResponse = [queue, completion](const FCDRPCResponse& response) {
    if (!queue) return;
    queue->async([completion, response] {
      if (completion) completion(response, std::nullopt);
    });
  };
  return std::make_shared<FCDRPCResultHandler>(queue, std::move(onFinish), std::move(onResponse));
}
