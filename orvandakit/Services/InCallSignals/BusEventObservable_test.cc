#include "orvandakit/Services/InCallSignals/BusEventObservable.h"

#include <gtest/gtest.h>

#include "orvandakit/Services/InCallSignals/Neighbours.h"
#include "platform/dispatch/MainRunLoop.h"

namespace in_call_signals {
namespace {

using in_call_signals_deps::PrivilegesChangedEvent;

TEST(BusEventObservableTest, DeliversWhileSubscribedAndStopsAfter) {
  platform::dispatch::MainRunLoop::markMainThread();
  auto publisher = std::make_shared<PSObject>();
  auto events = busEventObservable<PrivilegesChangedEvent>(publisher);
  int received = 0;
  auto token = events->subscribe([&](const auto&) { ++received; });
  publisher->publishEvent(std::make_shared<const PrivilegesChangedEvent>(PrivilegeSet{}));
  EXPECT_EQ(received, 1);
  token.reset();
  EXPECT_FALSE(publisher->hasSubscribersForEventClass(PrivilegesChangedEvent::staticEventClass()));
  publisher->publishEvent(std::make_shared<const PrivilegesChangedEvent>(PrivilegeSet{}));
  EXPECT_EQ(received, 1);
}

}  // namespace
}  // namespace in_call_signals
