#include "app/Dispatch/QEMDispatch.h"

#include <gtest/gtest.h>

namespace {

using platform::dispatch::DispatchQueue;
using platform::dispatch::QoS;

TEST(QEMDispatchTest, HostAndGuestInstancesAreStableAndDistinct) {
  EXPECT_EQ(QEMDispatch::hostInstance(), QEMDispatch::hostInstance());
  EXPECT_EQ(QEMDispatch::tuoInstance(), QEMDispatch::tuoInstance());
  EXPECT_NE(QEMDispatch::hostInstance(), QEMDispatch::tuoInstance());
  auto host = std::dynamic_pointer_cast<QEMUserDispatch>(QEMDispatch::hostInstance());
  auto guest = std::dynamic_pointer_cast<QEMUserDispatch>(QEMDispatch::tuoInstance());
  ASSERT_TRUE(host && guest);
  EXPECT_EQ(host->user(), 0u);
  EXPECT_EQ(guest->user(), 3u);
}

TEST(QEMDispatchTest, NamedQueuesAreTheGlobalQueuesOfTheirQualityOfService) {
  const std::pair<QEMDispatch::Queue (QEMDispatch::*)() const, QoS> cases[] = {
      {&QEMDispatch::defaultQueue, QoS::Default},
      {&QEMDispatch::userInteractiveQueue, QoS::UserInteractive},
      {&QEMDispatch::userInitiatedQueue, QoS::UserInitiated},
      {&QEMDispatch::utilityQueue, QoS::Utility},
      {&QEMDispatch::backgroundQueue, QoS::Background},
  };
  for (auto& dispatch : {QEMDispatch::hostInstance(), QEMDispatch::tuoInstance()}) {
    for (auto [getter, qos] : cases) {
      EXPECT_EQ(((*dispatch).*getter)(), DispatchQueue::global(qos));
    }
    EXPECT_EQ(dispatch->mainQueue(), DispatchQueue::main());
  }
}

TEST(QEMDispatchTest, SerialQueueCarriesItsLabel) {
  auto q = QEMDispatch::tuoInstance()->createSerialQueueWithLabel("com.example.serial");
  EXPECT_EQ(q->label(), "com.example.serial");
  EXPECT_TRUE(q->isSerial());
  auto target = QEMDispatch::hostInstance()->createSerialQueueWithLabel("target");
  auto child = QEMDispatch::hostInstance()->createQueueWithLabel("child", {}, target);
  EXPECT_EQ(child->target(), target);
}

TEST(QEMDispatchTest, BareBaseRaisesAbstractMethod) {
  QEMBaseDispatch base;
  try {
    base.mainQueue();
    FAIL() << "expected an exception";
  } catch (const QEMAbstractMethodError& e) {
    EXPECT_STREQ(e.what(), "Abstract method.");
  }
  EXPECT_THROW(base.defaultQueue(), QEMAbstractMethodError);
  EXPECT_THROW(base.createSerialQueueWithLabel("x"), QEMAbstractMethodError);
}

}  // namespace
