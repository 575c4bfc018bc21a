#include "voskkit/Signaling/Collections/WDFKnockingHelperImpl.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "platform/dispatch/MainRunLoop.h"
#include "protos/wire/zintra/rtc/meetings/v1/meeting_resources.pb.h"
#include "voskkit/Signaling/WDFGRPCErrors.h"
#include "voskkit/Signaling/testing/FakeSignaling.h"

namespace {

namespace v1 = zintra::rtc::meetings::v1;
using platform::dispatch::MainRunLoop;

class KnockingEventRecorder : public PSObject {
 public:
  std::vector<std::string> events;  // "started:<id>:<display name>" or "stopped:..."
};

WDFResourceRef knockingTestDevice(const std::string& id, v1::MeetingDevice::JoinState state,
                                  const std::string& label = "") {
  auto device = std::make_shared<v1::MeetingDevice>();
  device->set_meeting_device_id(id);
  device->set_join_state(state);
  device->set_display_name(label);
  return device;
}

class KnockingHelperTest : public ::testing::Test {
 protected:
  void SetUp() override {
    devices->stored["early"] = std::dynamic_pointer_cast<const v1::MeetingDevice>(
        knockingTestDevice("early", v1::MeetingDevice::KNOCKING, "first"));
    devices->stored["inside"] = std::dynamic_pointer_cast<const v1::MeetingDevice>(
        knockingTestDevice("inside", v1::MeetingDevice::JOINED));
    helper = WDFKnockingHelperImpl::make(devices);
    helper->addSubscriber<WDFRemoteDeviceKnockingEvent>(
        recorder, [](const std::shared_ptr<KnockingEventRecorder>& r,
                     const std::shared_ptr<const WDFRemoteDeviceKnockingEvent>& e) {
          const bool started = dynamic_cast<const WDFRemoteDeviceKnockingStartedEvent*>(e.get()) != nullptr;
          r->events.push_back(std::string(started ? "started:" : "stopped:") + e->device()->meeting_device_id() + ":" +
                              e->device()->display_name());
        });
  }
  std::vector<std::string> knocking() const {
    std::vector<std::string> out;
    for (const auto& d : helper->knockingDevices()) out.push_back(d->meeting_device_id() + ":" + d->display_name());
    std::sort(out.begin(), out.end());
    return out;
  }

  std::shared_ptr<FakeDeviceCollection> devices = std::make_shared<FakeDeviceCollection>();
  std::shared_ptr<WDFKnockingHelperImpl> helper;
  std::shared_ptr<KnockingEventRecorder> recorder = std::make_shared<KnockingEventRecorder>();
};

TEST_F(KnockingHelperTest, FollowsTheCollectionsEvents) {
  EXPECT_EQ(knocking(), (std::vector<std::string>{"early:first"})) << "listed without an event";
  struct Step {
    const char* name;
    enum { kAdded, kModified, kDeleted } kind;
    std::vector<WDFResourceRef> resources;
    std::vector<std::string> events;
    std::vector<std::string> knocking;
  } steps[] = {
      {"a device still knocking keeps its first record",
       Step::kModified,
       {knockingTestDevice("early", v1::MeetingDevice::KNOCKING, "second")},
       {},
       {"early:first"}},
      {"added knocking and joined devices",
       Step::kAdded,
       {knockingTestDevice("new", v1::MeetingDevice::KNOCKING, "n1"), knockingTestDevice("x", v1::MeetingDevice::JOINED)},
       {"started:new:n1"},
       {"early:first", "new:n1"}},
      {"added knocking a second time",
       Step::kAdded,
       {knockingTestDevice("new", v1::MeetingDevice::KNOCKING, "n2")},
       {"started:new:n2"},
       {"early:first", "new:n2"}},
      {"modified into and out of knocking",
       Step::kModified,
       {knockingTestDevice("inside", v1::MeetingDevice::KNOCKING, "i"),
        knockingTestDevice("early", v1::MeetingDevice::JOINED, "admitted")},
       {"started:inside:i", "stopped:early:admitted"},
       {"inside:i", "new:n2"}},
      {"deleted knocking and unlisted devices",
       Step::kDeleted,
       {knockingTestDevice("new", v1::MeetingDevice::KNOCKING, "gone"), knockingTestDevice("x", v1::MeetingDevice::JOINED)},
       {"stopped:new:gone"},
       {"inside:i"}},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.name);
    recorder->events.clear();
    if (s.kind == Step::kAdded) devices->publishResources<WDFCollectionResourcesAddedEvent>(s.resources);
    if (s.kind == Step::kModified) devices->publishResources<WDFCollectionResourcesModifiedEvent>(s.resources);
    if (s.kind == Step::kDeleted) devices->publishResources<WDFCollectionResourcesDeletedEvent>(s.resources);
    MainRunLoop::runUntilIdle();
    EXPECT_EQ(recorder->events, s.events);
    EXPECT_EQ(knocking(), s.knocking);
  }
}

TEST_F(KnockingHelperTest, AdmitAndRejectUpdateOnlyKnockingDevices) {
  struct Case {
    const char* name;
    bool admit;
    std::string id;
    bool fails;
    int sentState;  // 0: nothing sent
  } cases[] = {
      {"admit", true, "early", false, v1::MeetingDevice::JOINED},
      {"reject", false, "early", true, v1::MeetingDevice::DENIED},
      {"admit a joined device", true, "inside", false, 0},
      {"reject an unknown device", false, "nobody", false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    devices->updates.clear();
    c.admit ? helper->admitKnockingDevice(c.id) : helper->rejectKnockingDevice(c.id);
    if (!c.sentState) {
      EXPECT_TRUE(devices->updates.empty());
      continue;
    }
    ASSERT_EQ(devices->updates.size(), 1u);
    v1::MeetingDevice expected;
    expected.set_meeting_device_id(c.id);
    expected.set_join_state(static_cast<v1::MeetingDevice::JoinState>(c.sentState));
    EXPECT_EQ(devices->updates[0].device->SerializeAsString(), expected.SerializeAsString());
    EXPECT_TRUE(devices->updates[0].maskPaths.empty());
    if (c.fails) {
      devices->updates[0].promise.reject(WDFMakeGRPCError(14, "No."));
    } else {
      devices->updates[0].promise.resolve(WDFRequestResult{});
    }
    MainRunLoop::runUntilIdle();
    // Only the collection's report of the new state takes it off the list.
    EXPECT_EQ(knocking(), (std::vector<std::string>{"early:first"}));
    EXPECT_TRUE(recorder->events.empty());
  }
}

}  // namespace
