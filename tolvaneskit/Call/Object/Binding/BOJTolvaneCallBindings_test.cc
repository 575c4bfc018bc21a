#include "tolvaneskit/Call/Object/Binding/BOJTolvaneCallBindings.h"

#include <gtest/gtest.h>

#include <chrono>
#include <future>

#include "app/ServiceRegistry/SRLBindingsModule.h"
#include "app/ServiceRegistry/SRLRegistry.h"
#include "platform/dispatch/MainRunLoop.h"
#include "tolvaneskit/Call/Object/BOJTolvaneCall.h"
#include "tolvaneskit/Signaling/Thread/BOJSharedSignalingThread.h"
#include "tolvaneskit/testing/FakeTolvaneCall.h"

namespace {

// The registry's meeting dependencies make the call kit's call.
TEST(BOJTolvaneCallBindingsTest, TheBoundFactoryMakesTheKitsCall) {
  platform::dispatch::MainRunLoop::markMainThread();
  SRLBindingsModuleBuilder builder;
  BOJAddTolvaneCallBindings(builder);
  auto registry = SRLRegistry::create();
  registry->internalRegisterBindings({builder.build()});

  auto factory = WDFMeetingHelperDependencies(*registry);
  EXPECT_EQ(factory, WDFMeetingHelperDependencies(*registry)) << "one per application";
  ASSERT_NE(factory, nullptr);
  auto delegate = std::make_shared<FakeLoksetClientDelegate>();
  delegate->accountID = "";
  BOJTolvaneCallInfoBuilder info;
  info.loksetBaseURL = "https://127.0.0.1:1/tolvanes/v1ios/";
  auto call = factory->makeCall(info.build(), delegate, nullptr, nullptr, nullptr, nullptr, 50);
  ASSERT_NE(std::dynamic_pointer_cast<BOJTolvaneCall>(call), nullptr);
  EXPECT_TRUE(call->isInitialState());
  EXPECT_EQ(call->loksetClientDelegate(), delegate);

  // The call starts making its media session on the shared signalling
  // thread; let that finish before the process exits under it.
  call.reset();
  for (int round = 0; round < 2; ++round) {
    std::promise<void> drained;
    BOJSharedSignalingThread::sharedInstance().execute([&drained] { drained.set_value(); });
    ASSERT_EQ(drained.get_future().wait_for(std::chrono::seconds(10)), std::future_status::ready);
  }
}

}  // namespace
