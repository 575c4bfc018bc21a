#include "orvandakit/VoskKitShim/Implementation/VideoViewControllerProvider.h"

#include <gtest/gtest.h>

#include <map>
#include <set>

#include "orvandakit/Services/Experiments/TUOExperimentsService.h"

namespace {

class FakeController : public VideoViewController {
 public:
  FakeController(std::string participantID, std::string renderer)
      : participantID_(std::move(participantID)), renderer(std::move(renderer)) {}
  std::string participantID() const override { return participantID_; }
  uint64_t videoRequestMode() const override { return 0; }
  void setVideoRequestMode(uint64_t) override {}
  std::shared_ptr<BOJVideoDisplayInfo> videoDisplayInfo() const override { return nullptr; }
  void setVideoDisplayInfo(std::shared_ptr<BOJVideoDisplayInfo>) override {}
  bool allowsRenderingInBackground() const override { return inBackground; }
  void setAllowsRenderingInBackground(bool allows) override { inBackground = allows; }
  bool isPlaying() const override { return false; }
  double aspectRatio() const override { return 0; }
  VideoAspectResolution aspectResolution() const override { return {}; }

  std::string participantID_;
  std::string renderer;
  bool useLocalDownstream = false;
  bool inBackground = false;
};

// Every answer is its type's zero, except the bools a test sets by name.
class FakeExperiments : public TUOExperimentsService {
 public:
#define TUO_EXP_BOOL(property, flagName) \
  bool property() const override { return flag(#property); }
#define TUO_EXP_GATED_BOOL(property, flagName, gate) \
  bool property() const override { return flag(#property); }
#define TUO_EXP_FIXED(type, property, value) \
  type property() const override { return {}; }
#define TUO_EXP_INT64(property, flagName, defaultValue) \
  int64_t property() const override { return 0; }
#define TUO_EXP_INT32(property, flagName, defaultValue) \
  int32_t property() const override { return 0; }
#define TUO_EXP_STRING(property, flagName, defaultValue) \
  std::string property() const override { return {}; }
#define TUO_EXP_LINK(property, flagName) \
  std::string property() const override { return {}; }
#define TUO_EXP_STRING_LIST(property, flagName) \
  std::vector<std::string> property() const override { return {}; }
#define TUO_EXP_MESSAGE(property, flagName, MessageType) \
  std::shared_ptr<const experiments_deps::MessageType> property() const override { return nullptr; }
#define TUO_EXP_RULE(type, property) \
  type property() const override { return {}; }
#include "orvandakit/Services/Experiments/TUOExperimentsFlagTable.inc"
  void sync() override {}

  bool flag(const char* name) const {
    ++reads[name];
    return flags.count(name) > 0;
  }
  std::set<std::string> flags;
  mutable std::map<std::string, int> reads;
};

class VideoViewControllerProviderTest : public testing::Test {
 protected:
  // A provider whose remote factory counts what it makes.
  std::shared_ptr<VideoViewControllerProviderImpl> makeCounting(int64_t capacity) {
    return std::make_shared<VideoViewControllerProviderImpl>(
        capacity, nullptr, experiments,
        [](bool inBackground) {
          auto local = std::make_shared<FakeController>("local", "local");
          local->inBackground = inBackground;
          return local;
        },
        [this](const std::string& id, bool) {
          ++made[id];
          return std::make_shared<FakeController>(id, "remote");
        });
  }
  std::shared_ptr<FakeController> renderer(const std::string& id, const char* kind) {
    return std::make_shared<FakeController>(id, kind);
  }
  std::shared_ptr<VideoViewControllerProviderImpl> makeForMeeting() {
    VideoViewControllerProviderImpl::Renderers renderers;
    renderers.quartzLocal = [this](std::shared_ptr<BOJTolvaneCalling>, bool useLocalDownstream) {
      auto local = renderer("local", "quartz-local");
      local->useLocalDownstream = useLocalDownstream;
      return local;
    };
    renderers.quartzRemote = [this](std::shared_ptr<BOJTolvaneCalling>, const std::string& id) {
      return renderer(id, "quartz");
    };
    renderers.metalRemote = [this](std::shared_ptr<BOJTolvaneCalling>, const std::string& id) {
      return renderer(id, "metal");
    };
    return VideoViewControllerProviderImpl::makeForMeeting(nullptr, experiments, renderers);
  }

  std::shared_ptr<FakeExperiments> experiments = std::make_shared<FakeExperiments>();
  std::map<std::string, int> made;
};

TEST_F(VideoViewControllerProviderTest, EvictsTheLeastRecentlyRequested) {
  auto provider = makeCounting(50);
  auto first = provider->remoteVideoViewController("p0");
  for (int i = 1; i <= 50; ++i) provider->remoteVideoViewController("p" + std::to_string(i));
  EXPECT_EQ(provider->controllerCount(), 50);
  EXPECT_EQ(made["p0"], 1);
  auto again = provider->remoteVideoViewController("p0");
  EXPECT_NE(again, first);
  EXPECT_EQ(made["p0"], 2);
  EXPECT_EQ(provider->controllerCount(), 50);

  // A request makes the participant the most recent: B goes before A.
  auto small = makeCounting(2);
  auto a = small->remoteVideoViewController("A");
  small->remoteVideoViewController("B");
  EXPECT_EQ(small->remoteVideoViewController("A"), a);
  small->remoteVideoViewController("C");
  EXPECT_EQ(small->remoteVideoViewController("A"), a);
  EXPECT_EQ(made["A"], 1);
  small->remoteVideoViewController("B");
  EXPECT_EQ(made["B"], 2);
  EXPECT_EQ(small->controllerCount(), 2);
}

TEST_F(VideoViewControllerProviderTest, RemovalAndUncachedControllers) {
  auto provider = makeCounting(3);
  ASSERT_TRUE(provider->localVideoViewController());
  EXPECT_FALSE(provider->localVideoViewController()->allowsRenderingInBackground());

  provider->removeRemoteVideoViewController("never-requested");
  EXPECT_EQ(provider->controllerCount(), 0);
  auto a = provider->remoteVideoViewController("A");
  provider->removeRemoteVideoViewController("A");
  EXPECT_EQ(provider->controllerCount(), 0);
  EXPECT_NE(provider->remoteVideoViewController("A"), a);
  EXPECT_EQ(made["A"], 2);

  // Made on demand, never cached.
  EXPECT_NE(provider->makeRemoteVideoViewController("A", false), provider->remoteVideoViewController("A"));
  EXPECT_TRUE(provider->makeLocalVideoViewController(true)->allowsRenderingInBackground());
  EXPECT_NE(provider->makeLocalVideoViewController(false), provider->localVideoViewController());
  EXPECT_EQ(provider->controllerCount(), 1);

  // A provider that may keep nothing still hands out controllers.
  auto none = makeCounting(0);
  EXPECT_TRUE(none->remoteVideoViewController("A"));
  EXPECT_EQ(none->controllerCount(), 0);
}

TEST_F(VideoViewControllerProviderTest, MeetingFactoriesChooseTheRenderer) {
  struct Case {
    bool metalFlag;
    bool inBackground;
    const char* renderer;
  };
  const Case cases[] = {
      {false, false, "quartz"}, {true, false, "metal"}, {true, true, "quartz"}, {false, true, "quartz"}};
  auto provider = makeForMeeting();
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "metal " << c.metalFlag << " background " << c.inBackground);
    if (c.metalFlag) {
      experiments->flags.insert("isMetalRendererEnabled");
    } else {
      experiments->flags.erase("isMetalRendererEnabled");
    }
    auto controller =
        std::static_pointer_cast<FakeController>(provider->makeRemoteVideoViewController("p", c.inBackground));
    EXPECT_EQ(controller->renderer, c.renderer);
    EXPECT_EQ(controller->inBackground, c.inBackground);
  }
}

TEST_F(VideoViewControllerProviderTest, CachedControllerOutlivesRendererFlagChanges) {
  auto provider = makeForMeeting();
  auto cached = provider->remoteVideoViewController("p");
  experiments->flags.insert("isMetalRendererEnabled");
  EXPECT_EQ(provider->remoteVideoViewController("p"), cached);
  EXPECT_EQ(std::static_pointer_cast<FakeController>(cached)->renderer, "quartz");
  EXPECT_EQ(std::static_pointer_cast<FakeController>(provider->remoteVideoViewController("q"))->renderer, "metal");
}

TEST_F(VideoViewControllerProviderTest, CloudProcessingFlagIsReadOnceAtCreation) {
  experiments->flags.insert("isCloudProcessingEnabled");
  auto provider = makeForMeeting();
  experiments->flags.clear();
  auto local = std::static_pointer_cast<FakeController>(provider->localVideoViewController());
  EXPECT_EQ(local->renderer, "quartz-local");
  EXPECT_TRUE(local->useLocalDownstream);
  EXPECT_TRUE(
      std::static_pointer_cast<FakeController>(provider->makeLocalVideoViewController(true))->useLocalDownstream);
  EXPECT_EQ(experiments->reads["isCloudProcessingEnabled"], 1);
}

}  // namespace
