#include "voskkit/Signaling/Collections/WDFViewerCollectionImpl.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "platform/dispatch/MainRunLoop.h"
#include "voskkit/Signaling/Collections/WDFCollectionEvents.h"
#include "voskkit/Signaling/testing/FakeSignaling.h"
#include "voskkit/Values/WDFMeetingInfo.h"

namespace {

namespace viewerpb = communication::media::viewer;

class ViewerEventRecorder : public PSObject {
 public:
  std::vector<std::string> events;  // "<collection><+ added|~ modified><id>"
};

// One snapshot of a case: kind is 'P' participants, 'D' display info,
// 'V' video assignment, 'S' session status, 'T' settings; |value| goes into
// the payload so a replaced payload shows.
struct ViewerTestSnapshot {
  char kind;
  int64_t id;
  int64_t version;
  int value = 0;
};

viewerpb::ServerResourceSnapshot viewerTestSnapshot(const ViewerTestSnapshot& s) {
  viewerpb::ServerResourceSnapshot snapshot;
  snapshot.set_id(s.id);
  snapshot.set_version(s.version);
  switch (s.kind) {
    case 'P':
      snapshot.mutable_participants()->set_participant_count(s.value);
      break;
    case 'D':
      snapshot.mutable_display_info()->mutable_label()->set_display_name("name-" + std::to_string(s.value));
      break;
    case 'V':
      snapshot.mutable_video_assignment()->set_layout("layout-" + std::to_string(s.value));
      break;
    case 'S':
      snapshot.mutable_viewer_session_status()->set_ended(true);
      break;
    default:
      snapshot.mutable_settings()->mutable_reactions_config()->set_may_send_reactions(true);
      break;
  }
  return snapshot;
}

// "<id>@<version>=<payload value>" per stored resource, in key order.
template <class Payload, class Value>
std::string viewerTestState(const WDFViewerCollectionImpl& collection, const std::map<std::string, Payload>& payloads,
                            Value value) {
  std::string out;
  for (const auto& [key, version] : collection.resourceVersions()) {
    auto payload = payloads.find(key);
    out += (out.empty() ? "" : " ") + key + "@" + std::to_string(version) + "=" +
           (payload == payloads.end() ? "<none>" : value(payload->second));
  }
  return out;
}

// The three collections as the set holds them, with their events recorded.
struct ViewerCollections {
  ViewerCollections() {
    watch(*participants, "P");
    watch(*displayInfos, "D");
    watch(*assignments, "V");
  }
  void watch(WDFViewerCollectionImpl& collection, const std::string& name) {
    collection.addSubscriber<WDFViewerResourceEvent>(recorder, [name](ViewerEventRecorder& r,
                                                                      const WDFViewerResourceEvent& e) {
      const char* change = e.isKindOfEventClass(WDFViewerResourceAddedEvent::staticEventClass())      ? "+"
                           : e.isKindOfEventClass(WDFViewerResourceModifiedEvent::staticEventClass()) ? "~"
                                                                                                      : "?";
      r.events.push_back(name + change + e.resourceID());
    });
  }
  // Offers the snapshot to every collection, in the set's order.
  void offer(const viewerpb::ServerResourceSnapshot& snapshot) {
    for (WDFViewerCollectionImpl* collection :
         {static_cast<WDFViewerCollectionImpl*>(participants.get()),
          static_cast<WDFViewerCollectionImpl*>(displayInfos.get()),
          static_cast<WDFViewerCollectionImpl*>(assignments.get())}) {
      collection->handleResourceSnapshot(snapshot);
    }
    platform::dispatch::MainRunLoop::runUntilIdle();
  }
  std::string participantsState() const {
    return viewerTestState(*participants, participants->participants(),
                           [](const viewerpb::Participants& p) { return std::to_string(p.participant_count()); });
  }
  std::string displayState() const {
    return viewerTestState(*displayInfos, displayInfos->displayInfos(),
                           [](const viewerpb::DisplayInfo& d) { return d.label().display_name(); });
  }
  std::string assignmentState() const {
    return viewerTestState(*assignments, assignments->assignments(),
                           [](const viewerpb::VideoAssignment& v) { return v.layout(); });
  }

  std::shared_ptr<ViewerEventRecorder> recorder = std::make_shared<ViewerEventRecorder>();
  std::shared_ptr<WDFViewerParticipantsCollectionImpl> participants =
      std::make_shared<WDFViewerParticipantsCollectionImpl>();
  std::shared_ptr<WDFViewerDisplayInfoCollectionImpl> displayInfos =
      std::make_shared<WDFViewerDisplayInfoCollectionImpl>();
  std::shared_ptr<WDFViewerVideoAssignmentCollectionImpl> assignments =
      std::make_shared<WDFViewerVideoAssignmentCollectionImpl>();
};

TEST(ViewerCollectionsTest, SnapshotsKeepTheNewestVersionPerKindAndId) {
  constexpr int64_t kMin = std::numeric_limits<int64_t>::min();
  constexpr int64_t kMax = std::numeric_limits<int64_t>::max();
  struct Case {
    const char* name;
    std::vector<ViewerTestSnapshot> snapshots;
    std::vector<std::string> events;
    std::string participants, display, assignments;
  };
  const Case cases[] = {
      {"same id and version twice", {{'P', 1, 5, 3}, {'P', 1, 5, 9}}, {"P+1"}, "1@5=3", "", ""},
      {"lower ignored, higher replaces",
       {{'P', 1, 5, 3}, {'P', 1, 4, 9}, {'P', 1, 6, 7}},
       {"P+1", "P~1"},
       "1@6=7",
       "",
       ""},
      {"each kind to its own collection, versions apart",
       {{'P', 7, 10, 1}, {'D', 7, 2, 2}, {'V', 7, 1, 3}, {'D', 7, 3, 4}},
       {"P+7", "D+7", "V+7", "D~7"},
       "7@10=1",
       "7@3=name-4",
       "7@1=layout-3"},
      {"ids kept apart", {{'V', 1, 9, 1}, {'V', 2, 1, 2}}, {"V+1", "V+2"}, "", "", "1@9=layout-1 2@1=layout-2"},
      {"session status and settings change nothing", {{'S', 1, 1}, {'T', 2, 1}}, {}, "", "", ""},
      {"versions at the 64-bit limits",
       {{'P', -5, kMin, 1}, {'P', -5, kMax, 2}, {'P', -5, kMax, 3}, {'P', -5, kMin, 4}},
       {"P+-5", "P~-5"},
       "-5@" + std::to_string(kMax) + "=2",
       "",
       ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ViewerCollections collections;
    for (const ViewerTestSnapshot& s : c.snapshots) collections.offer(viewerTestSnapshot(s));
    EXPECT_EQ(collections.recorder->events, c.events);
    EXPECT_EQ(collections.participantsState(), c.participants);
    EXPECT_EQ(collections.displayState(), c.display);
    EXPECT_EQ(collections.assignmentState(), c.assignments);
  }
}

// The set builds the three collections from the makers only for a meeting
// with viewers, and hands every snapshot of a viewer message to them.
TEST(ViewerCollectionsSetTest, TheSetMakesThemOnlyForViewerMeetingsAndFeedsThem) {
  for (bool viewers : {false, true}) {
    SCOPED_TRACE(viewers ? "viewer meeting" : "plain meeting");
    std::vector<std::shared_ptr<WDFViewerResourceSnapshotHandler>> made;
    WDFCollectionMakers makers = WDFWithViewerCollectionMakers({});
    for (auto* maker : {&makers.viewerParticipants, &makers.displayInfo, &makers.videoAssignment}) {
      *maker = [inner = *maker, &made](WDFCollectionImpl::Params params) {
        made.push_back(inner(std::move(params)));
        return made.back();
      };
    }
    WDFMeetingInfoBuilder builder(nullptr);
    builder.isVoskLiveEnabled = viewers;
    auto sender = std::make_shared<FakeGRPCRequestSender>();
    auto set = WDFCollectionsImpl::make(nullptr, sender, nullptr, builder.build(),
                                        std::make_shared<FakeStatefulHeaderManager>(), makers);
    ASSERT_EQ(made.size(), viewers ? 3u : 0u);
    if (!viewers) continue;

    viewerpb::ViewerChannelToClient message;
    *message.add_resources() = viewerTestSnapshot({'D', 4, 1, 1});
    *message.add_resources() = viewerTestSnapshot({'P', 4, 2, 8});
    set->handleViewerEvent(message);
    auto* participants = dynamic_cast<WDFViewerParticipantsCollectionImpl*>(made[0].get());
    auto* display = dynamic_cast<WDFViewerDisplayInfoCollectionImpl*>(made[1].get());
    auto* video = dynamic_cast<WDFViewerVideoAssignmentCollectionImpl*>(made[2].get());
    ASSERT_TRUE(participants && display && video);
    EXPECT_EQ(participants->participants().at("4").participant_count(), 8);
    EXPECT_EQ(display->displayInfos().at("4").label().display_name(), "name-1");
    EXPECT_TRUE(video->assignments().empty());
  }
}

}  // namespace
