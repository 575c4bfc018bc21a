#include "app/PubSub/PSTypedSubscriptions.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "app/PubSub/PubSubTestSupport.h"

namespace {

using pubsub_test::BaseTestEvent;
using pubsub_test::DerivedTestEvent;
using pubsub_test::OtherTestEvent;
using ::testing::ElementsAre;

class MethodSubscriber : public PSObject {
 public:
  void onBase(const std::shared_ptr<const BaseTestEvent>& event) { values.push_back(event->value); }
  std::vector<int> values;
};

TEST(PSTypedSubscriptionsTest, HandlerGetsTheClassAndItsSubclassesTyped) {
  auto publisher = std::make_shared<PSObject>();
  auto subscriber = std::make_shared<PSObject>();
  std::vector<std::string> seen;
  PSAddTypedSubscriber<BaseTestEvent>(*publisher, subscriber, [&](const std::shared_ptr<const BaseTestEvent>& e) {
    seen.push_back(std::string(e->eventClass().name) + ":" + std::to_string(e->value));
  });
  publisher->publishEvent(std::make_shared<BaseTestEvent>(1));
  publisher->publishEvent(std::make_shared<DerivedTestEvent>(2));
  publisher->publishEvent(std::make_shared<OtherTestEvent>());
  EXPECT_THAT(seen, ElementsAre("BaseTestEvent:1", "DerivedTestEvent:2"));
}

// The block drops anything that is not an E, even when the bus hands it over
// (a nil event or a foreign class under the same registration).
TEST(PSTypedSubscriptionsTest, DeliveryBlockIgnoresNilAndForeignEvents) {
  int calls = 0;
  auto block = ps_typed_detail::deliveringTo<BaseTestEvent>(
      [&](const std::shared_ptr<const BaseTestEvent>&) { ++calls; });
  block(nullptr, nullptr);
  block(nullptr, std::make_shared<OtherTestEvent>());
  block(nullptr, std::make_shared<DerivedTestEvent>(3));
  EXPECT_EQ(calls, 1);
}

TEST(PSTypedSubscriptionsTest, MethodFormsCallTheLiveSubscriberAndNothingAfterRelease) {
  auto publisher = std::make_shared<PSObject>();
  auto plain = std::make_shared<MethodSubscriber>();
  auto named = std::make_shared<MethodSubscriber>();
  PSAddTypedSubscriber<BaseTestEvent>(*publisher, plain, &MethodSubscriber::onBase);
  PSAddTypedSubscriber<BaseTestEvent>(*publisher, named, "named", &MethodSubscriber::onBase);
  publisher->publishEvent(std::make_shared<DerivedTestEvent>(7));
  EXPECT_THAT(plain->values, ElementsAre(7));
  EXPECT_THAT(named->values, ElementsAre(7));

  // The identifier removes just that subscription.
  publisher->removeSubscriber(named.get(), BaseTestEvent::staticEventClass(), "named");
  std::weak_ptr<MethodSubscriber> weakPlain = plain;
  plain.reset();
  EXPECT_TRUE(weakPlain.expired()) << "the subscription must not keep its subscriber";
  EXPECT_NO_FATAL_FAILURE(publisher->publishEvent(std::make_shared<BaseTestEvent>(8)));
  EXPECT_THAT(named->values, ElementsAre(7));
}

}  // namespace
