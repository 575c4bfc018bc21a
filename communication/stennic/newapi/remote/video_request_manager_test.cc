#include "communication/stennic/newapi/remote/video_request_manager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "communication/stennic/newapi/remote/kvoz_remote_media_sources.h"

namespace stennic {
namespace {

namespace tolvanes = ::chat::frontend::tolvanes;

rtc::scoped_refptr<KvozRemoteVideoSource> RequestTestSource(const std::string& id, uint32_t ssrc = 1) {
  tolvanes::MediaStream stream;
  stream.set_session_id("sess");
  stream.set_stream_id(id);
  stream.mutable_offer()->add_ssrc(ssrc);
  return KvozRemoteVideoSource::Create({"p", id}, stream);
}

streams::StreamRequest RequestOfHeight(int height) {
  streams::StreamRequest request;
  if (height == 0) return request;
  request.send = true;
  request.resolution = streams::StreamResolution{height * 16 / 9, height, 30};
  return request;
}

// Each signal of the manager as the sorted source ids it carried.
class RequestTestListener : public sigslot::has_slots<> {
 public:
  explicit RequestTestListener(VideoRequestManager& manager) {
    manager.SignalVideoRequestsChanged.connect(this, &RequestTestListener::OnChanged);
  }
  std::vector<std::vector<std::string>> signals;

 private:
  void OnChanged(const RemoteVideoSourceSet& sources) {
    std::vector<std::string> ids;
    for (const auto& source : sources) ids.push_back(source->source_id());
    std::sort(ids.begin(), ids.end());
    signals.push_back(ids);
  }
};

class VideoRequestManagerTest : public testing::Test {
 protected:
  VideoRequestManagerTest() : a_(RequestTestSource("a")), b_(RequestTestSource("b")), listener_(manager_) {
    manager_.AddSource(a_);
    manager_.AddSource(b_);
  }
  VideoRequestManager manager_;
  rtc::scoped_refptr<KvozRemoteVideoSource> a_;
  rtc::scoped_refptr<KvozRemoteVideoSource> b_;
  RequestTestListener listener_;
};

using Signals = std::vector<std::vector<std::string>>;

TEST_F(VideoRequestManagerTest, OutsideAGroupEveryChangeFiresAlone) {
  manager_.AddSource(a_);  // a second add follows it once
  a_->SetVideoRequest(RequestOfHeight(360));
  b_->SetVideoRequest(RequestOfHeight(720));
  a_->SetVideoRequest(RequestOfHeight(360));  // unchanged: the source stays quiet
  a_->SetVideoRequest(RequestOfHeight(0));
  EXPECT_EQ(listener_.signals, (Signals{{"a"}, {"b"}, {"a"}}));
}

TEST_F(VideoRequestManagerTest, GroupReportsWhatDiffersAtItsEnd) {
  struct Step {
    char source;
    int height;
  };
  struct Case {
    const char* name;
    std::vector<Step> steps;
    Signals expected;
  };
  const Case cases[] = {
      {"no change", {}, {}},
      {"A to B and back", {{'a', 360}, {'a', 0}}, {}},
      {"A to B to C", {{'a', 360}, {'a', 720}}, {{"a"}}},
      {"back then away again", {{'a', 360}, {'a', 0}, {'a', 180}}, {{"a"}}},
      {"two sources, one back", {{'a', 360}, {'b', 360}, {'b', 0}}, {{"a"}}},
      {"two sources", {{'a', 360}, {'b', 720}, {'a', 180}}, {{"a", "b"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    a_->SetVideoRequest(RequestOfHeight(0));
    b_->SetVideoRequest(RequestOfHeight(0));
    listener_.signals.clear();
    manager_.BeginVideoRequestGroup();
    for (const Step& step : c.steps) (step.source == 'a' ? a_ : b_)->SetVideoRequest(RequestOfHeight(step.height));
    EXPECT_TRUE(listener_.signals.empty());
    manager_.EndVideoRequestGroup();
    EXPECT_EQ(listener_.signals, c.expected);
    // The group is over: a second end fires nothing, changes fire at once.
    manager_.EndVideoRequestGroup();
    EXPECT_EQ(listener_.signals, c.expected);
  }
}

TEST_F(VideoRequestManagerTest, EndWithoutBeginFiresNothing) {
  manager_.EndVideoRequestGroup();
  EXPECT_TRUE(listener_.signals.empty());
}

TEST_F(VideoRequestManagerTest, RemovedSourceIsForgottenAndNoLongerFollowed) {
  manager_.BeginVideoRequestGroup();
  a_->SetVideoRequest(RequestOfHeight(360));
  b_->SetVideoRequest(RequestOfHeight(360));
  manager_.RemoveSource(a_);
  manager_.EndVideoRequestGroup();
  a_->SetVideoRequest(RequestOfHeight(720));
  EXPECT_EQ(listener_.signals, (Signals{{"b"}}));
}

TEST_F(VideoRequestManagerTest, ReplacedSourceWithTheSameKeyIsReportedAsTheNewOne) {
  auto a_again = RequestTestSource("a", 2);
  manager_.AddSource(a_again);
  manager_.BeginVideoRequestGroup();
  a_->SetVideoRequest(RequestOfHeight(360));
  a_again->SetVideoRequest(RequestOfHeight(720));
  manager_.RemoveSource(a_);  // keeps the replacement's entry
  RemoteVideoSourceSet reported;
  struct Catch : sigslot::has_slots<> {
    RemoteVideoSourceSet* out;
    void On(const RemoteVideoSourceSet& s) { *out = s; }
  } catcher;
  catcher.out = &reported;
  manager_.SignalVideoRequestsChanged.connect(&catcher, &Catch::On);
  manager_.EndVideoRequestGroup();
  ASSERT_EQ(reported.size(), 1u);
  EXPECT_EQ(reported.begin()->get(), a_again.get());
}

TEST(VideoRequestManagerLifetimeTest, SourceOutlivesManager) {
  auto source = RequestTestSource("a");
  {
    VideoRequestManager manager;
    manager.AddSource(source);
    manager.BeginVideoRequestGroup();
    source->SetVideoRequest(RequestOfHeight(360));
  }
  source->SetVideoRequest(RequestOfHeight(720));  // no slot left to call
  EXPECT_EQ(source->video_request(), RequestOfHeight(720));
}

TEST(VideoRequestManagerPendingTest, IdsArePendingExactlyWhileTheirClaimLives) {
  // Every way a request's claim can end frees its ids.
  struct Ending {
    const char* name;
    void (*end)(std::unique_ptr<PendingVideoRequest>&);
  };
  const Ending endings[] = {
      {"destroyed", [](std::unique_ptr<PendingVideoRequest>& claim) { claim.reset(); }},
      {"reset", [](std::unique_ptr<PendingVideoRequest>& claim) { claim->Reset(); }},
      {"overwritten", [](std::unique_ptr<PendingVideoRequest>& claim) { *claim = PendingVideoRequest(); }},
      {"moved then destroyed",
       [](std::unique_ptr<PendingVideoRequest>& claim) { PendingVideoRequest moved(std::move(*claim)); }},
  };
  for (const Ending& ending : endings) {
    SCOPED_TRACE(ending.name);
    VideoRequestManager manager;
    auto claim = std::make_unique<PendingVideoRequest>(manager.MarkPending({"s/1", "s/2"}));
    EXPECT_EQ(claim->resource_ids(), (std::vector<std::string>{"s/1", "s/2"}));
    EXPECT_TRUE(manager.IsPending("s/1"));
    EXPECT_TRUE(manager.IsPending("s/2"));
    EXPECT_FALSE(manager.IsPending("s/3"));
    ending.end(claim);
    EXPECT_FALSE(manager.IsPending("s/1"));
    EXPECT_FALSE(manager.IsPending("s/2"));
    EXPECT_EQ(manager.pending_count(), 0u);
  }
}

TEST(VideoRequestManagerPendingTest, AnIdBelongsToTheClaimThatMarkedIt) {
  VideoRequestManager manager;
  PendingVideoRequest first = manager.MarkPending({"s/1"});
  {
    PendingVideoRequest second = manager.MarkPending({"s/1", "s/2"});
    EXPECT_EQ(second.resource_ids(), (std::vector<std::string>{"s/2"}));
  }
  EXPECT_TRUE(manager.IsPending("s/1"));
  EXPECT_FALSE(manager.IsPending("s/2"));
  first.Reset();
  EXPECT_EQ(manager.pending_count(), 0u);
}

TEST(VideoRequestManagerPendingTest, ClaimMayOutliveTheManager) {
  auto manager = std::make_unique<VideoRequestManager>();
  PendingVideoRequest claim = manager->MarkPending({"s/1"});
  manager.reset();
  claim.Reset();
  EXPECT_TRUE(claim.resource_ids().empty());
}

}  // namespace
}  // namespace stennic
