#include "app/Async/FCDRPCResultHandler.h"

#include <google/protobuf/wrappers.pb.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/Async/YOXRPCResultAdaptor.h"
#include "platform/dispatch/MainRunLoop.h"

namespace {

using platform::dispatch::DispatchQueue;
using platform::dispatch::MainRunLoop;

FCDRPCResponse message(const std::string& text) {
  auto value = std::make_shared<google::protobuf::StringValue>();
  value->set_value(text);
  return value;
}

std::string textOf(const FCDRPCResponse& response) {
  return static_cast<const google::protobuf::StringValue&>(*response).value();
}

const Error kFailure("com.zintra.FCDRPC", 14);

// Records deliveries; every callback must run on the main queue.
struct Deliveries {
  std::vector<std::string> seen;
  FCDRPCResultHandler::FinishBlock finish() {
    return [this](const std::optional<Error>& error) {
      EXPECT_TRUE(DispatchQueue::main()->isCurrent());
      seen.push_back(error ? "finish " + error->domain() + " " + std::to_string(error->code()) : "finish none");
    };
  }
  FCDRPCResultHandler::ResponseBlock response() {
    return [this](const FCDRPCResponse& r) {
      EXPECT_TRUE(DispatchQueue::main()->isCurrent());
      seen.push_back("response " + textOf(r));
    };
  }
};

TEST(FCDRPCResultHandlerTest, DeliversExactlyOneOutcomeAsynchronouslyOnItsQueue) {
  struct Case {
    FCDRPCResponse response;
    std::optional<Error> error;
    const char* expected;
  };
  const Case cases[] = {
      {message("ok"), std::nullopt, "response ok"},
      {message("both"), kFailure, "response both"},
      {nullptr, kFailure, "finish com.zintra.FCDRPC 14"},
      {nullptr, std::nullopt, "finish com.zintra.shared.RPC.Error 15"},
  };
  for (const auto& c : cases) {
    Deliveries deliveries;
    FCDRPCResultHandler handler(DispatchQueue::main(), deliveries.finish(), deliveries.response());
    handler.didFinishWithUnaryResponse(c.response, c.error);
    EXPECT_TRUE(deliveries.seen.empty());
    MainRunLoop::runUntilIdle();
    EXPECT_EQ(deliveries.seen, std::vector<std::string>{c.expected});
  }
}

TEST(FCDRPCResultHandlerTest, InvalidResultErrorCarriesTheServerMessage) {
  const Error error = FCDRPCInvalidResultError();
  const auto* text = error.userInfoValue<std::string>(kErrorDebugDescriptionKey);
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(*text, "Received nil response and nil error from server.");
}

TEST(YOXRPCResultAdaptorTest, CompletionGetsResponseOrErrorOnTheQueueNeverInline) {
  std::vector<std::string> seen;
  auto handler = YOXMakeUnaryRPCResultHandler(
      DispatchQueue::main(), [&](const FCDRPCResponse& response, const std::optional<Error>& error) {
        EXPECT_TRUE(DispatchQueue::main()->isCurrent());
        seen.push_back(response ? "response " + textOf(response) : "none");
        seen.push_back(error ? "error " + std::to_string(error->code()) : "none");
      });
  EXPECT_EQ(handler->queue(), DispatchQueue::main());

  handler->rpcResponseBlock()(message("hi"));
  handler->rpcDidFinishBlock()(kFailure);
  handler->rpcDidFinishBlock()(std::nullopt);  // nothing to report
  EXPECT_TRUE(seen.empty());
  MainRunLoop::runUntilIdle();
  EXPECT_EQ(seen, (std::vector<std::string>{"response hi", "none", "none", "error 14"}));

  // Through a delivery: the queue hop happens twice, still once per outcome.
  seen.clear();
  handler->didFinishWithUnaryResponse(nullptr, std::nullopt);
  MainRunLoop::runUntilIdle();
  EXPECT_EQ(seen, (std::vector<std::string>{"none", "error 15"}));
}

}  // namespace
