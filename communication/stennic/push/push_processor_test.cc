#include "communication/stennic/push/push_processor.h"

#include <gtest/gtest.h>
#include <rtc_base/logging.h>

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/rtc/testing/LogCapture.h"
#include "platform/rtc/testing/ManualTaskQueue.h"
#include "protos/wire/chat/frontend/tolvanes/push_batch.pb.h"
#include "protos/wire/logic/p2p_gzip.h"

namespace stennic {
namespace {

namespace tolvanes = chat::frontend::tolvanes;

class FakePushChannel : public DataChannelInterface {
 public:
  explicit FakePushChannel(bool* destroyed = nullptr) : destroyed_(destroyed) {}
  ~FakePushChannel() override {
    if (destroyed_) *destroyed_ = true;
  }
  bool IsOpen() const override { return true; }
  bool Send(const rtc::CopyOnWriteBuffer&) override { return false; }
  void Deliver(const std::string& bytes) { SignalMessage(rtc::CopyOnWriteBuffer(bytes.data(), bytes.size())); }

 private:
  bool* destroyed_;
};

// A push whose variant this library passes on as unknown bytes: field
// |number| holding a one-varint message.
std::string OpaquePushBytes(int number, int value) {
  return std::string{static_cast<char>(number << 3 | 2), 2, 0x08, static_cast<char>(value)};
}

tolvanes::PushNotification OpaquePush(int number, int value) {
  tolvanes::PushNotification push;
  EXPECT_TRUE(push.ParseFromString(OpaquePushBytes(number, value)));
  return push;
}

std::string PushLabel(const tolvanes::PushNotification& push) {
  if (push.has_meetings_update()) return "meetings";
  const std::string bytes = push.SerializeAsString();
  if (bytes.empty()) return "empty";
  return "field" + std::to_string(static_cast<unsigned char>(bytes[0]) >> 3);
}

// Media streams, a meetings update, media sessions.
std::string ThreePushBatch() {
  tolvanes::TolvaneClientBatchNotification batch;
  *batch.add_notification()->mutable_push_notification() = OpaquePush(3, 7);
  batch.add_notification()->mutable_push_notification()->mutable_meetings_update()->mutable_devices_update();
  *batch.add_notification()->mutable_push_notification() = OpaquePush(2, 9);
  return batch.SerializeAsString();
}

std::string Gzip(const std::string& bytes) { return p2p::GzipCompress(bytes).value(); }

class RecordingConsumer : public PushConsumer {
 public:
  void OnPush(const tolvanes::PushNotification& push) override { received.push_back(push.SerializeAsString()); }
  std::vector<std::string> received;
};

class PushProcessorTest : public ::testing::Test, public sigslot::has_slots<> {
 protected:
  ~PushProcessorTest() override {
    OnQueue([&] { processor_.reset(); });
  }

  void Make(bool gzip, size_t cap = PushProcessor::kDefaultMaxInflatedBytes) {
    OnQueue([&] {
      processor_ = std::make_unique<PushProcessor>(gzip, cap);
      processor_->SignalPush.connect(this, &PushProcessorTest::OnPush);
      processor_->SignalMeetingsPush.connect(this, &PushProcessorTest::OnMeetingsPush);
      auto channel = std::make_unique<FakePushChannel>(&channel_destroyed_);
      channel_ = channel.get();
      processor_->Start(std::move(channel));
    });
  }
  void OnQueue(std::function<void()> fn) {
    queue_.PostTask([fn = std::move(fn)] { fn(); });
    queue_.runUntilIdle();
  }
  void Deliver(const std::string& bytes) {
    OnQueue([&] { channel_->Deliver(bytes); });
  }
  void OnPush(const tolvanes::PushNotification& push) { events_.push_back(PushLabel(push)); }
  void OnMeetingsPush(const tolvanes::PushNotification& push) {
    EXPECT_TRUE(push.has_meetings_update());
    events_.push_back("meetings");
  }

  platform::rtc::ManualTaskQueue queue_;
  std::unique_ptr<PushProcessor> processor_;
  FakePushChannel* channel_ = nullptr;
  bool channel_destroyed_ = false;
  std::vector<std::string> events_;
};

struct PushCase {
  const char* name;
  bool gzip;
  size_t cap;
  std::function<std::string()> bytes;
  std::vector<std::string> events;
  // The error logged for a dropped message; null when none is.
  const char* error;
};

constexpr char kGunzipError[] = "Unable to gunzip push message!";
constexpr char kParseError[] = "Unable to parse push message!";
constexpr size_t kDefaultCap = PushProcessor::kDefaultMaxInflatedBytes;

// |count| entries without a push: two bytes each.
std::string EmptyEntries(size_t count) {
  tolvanes::TolvaneClientBatchNotification batch;
  for (size_t i = 0; i < count; ++i) batch.add_notification();
  return batch.SerializeAsString();
}

class PushMessageTest : public PushProcessorTest, public ::testing::WithParamInterface<PushCase> {};

TEST_P(PushMessageTest, DeliversOrDrops) {
  const PushCase& c = GetParam();
  platform::rtc::LogCapture log(rtc::LS_ERROR);
  Make(c.gzip, c.cap);
  Deliver(c.bytes());
  EXPECT_EQ(events_, c.events);
  for (const char* error : {kGunzipError, kParseError}) {
    EXPECT_EQ(log.text().find(error) != std::string::npos, c.error == error) << error << "\n" << log.text();
  }
}

const std::vector<std::string> kThree = {"field3", "meetings", "field2"};

INSTANTIATE_TEST_SUITE_P(
    Cases, PushMessageTest,
    ::testing::Values(
        PushCase{"Plain", false, kDefaultCap, ThreePushBatch, kThree, nullptr},
        PushCase{"Gzip", true, kDefaultCap, [] { return Gzip(ThreePushBatch()); }, kThree, nullptr},
        PushCase{"EmptyBatch", false, kDefaultCap, [] { return std::string(); }, {}, nullptr},
        PushCase{"GzipEmptyBatch", true, kDefaultCap, [] { return Gzip(""); }, {}, nullptr},
        PushCase{"EntryWithoutPush", false, kDefaultCap,
                 [] {
                   tolvanes::TolvaneClientBatchNotification batch;
                   batch.add_notification();
                   return batch.SerializeAsString();
                 },
                 {"empty"}, nullptr},
        PushCase{"GzipAtCap", true, 64, [] { return Gzip(EmptyEntries(32)); },
                 std::vector<std::string>(32, "empty"), nullptr},
        PushCase{"GzipOverCap", true, 64, [] { return Gzip(EmptyEntries(33)); }, {}, kGunzipError},
        PushCase{"GzipBombOverDefaultCap", true, kDefaultCap,
                 [] { return Gzip(std::string(kDefaultCap + 1, '\0')); }, {}, kGunzipError},
        PushCase{"PlainWhileGzipExpected", true, kDefaultCap, ThreePushBatch, {}, kGunzipError},
        PushCase{"TruncatedGzip", true, kDefaultCap,
                 [] {
                   std::string gz = Gzip(ThreePushBatch());
                   return gz.substr(0, gz.size() - 6);
                 },
                 {}, kGunzipError},
        PushCase{"TrailerClaimsHugeLength", true, kDefaultCap,
                 [] {
                   std::string gz = Gzip(ThreePushBatch());
                   gz.replace(gz.size() - 4, 4, "\xff\xff\xff\xff");
                   return gz;
                 },
                 {}, kGunzipError},
        PushCase{"GzipHeaderThenGarbage", true, kDefaultCap,
                 [] { return std::string("\x1f\x8b\x08\x00garbage-not-deflate", 23); }, {}, kGunzipError},
        PushCase{"ShortGarbage", true, kDefaultCap, [] { return std::string("\x1f\x8b", 2); }, {}, kGunzipError},
        PushCase{"GarbageProto", false, kDefaultCap, [] { return std::string("\xff\xff\xff\xff", 4); }, {},
                 kParseError},
        PushCase{"TruncatedProto", false, kDefaultCap,
                 [] {
                   const std::string batch = ThreePushBatch();
                   return batch.substr(0, batch.size() - 1);
                 },
                 {}, kParseError},
        PushCase{"GzipOfGarbageProto", true, kDefaultCap, [] { return Gzip(std::string("\x0a\x7f", 2)); }, {},
                 kParseError}),
    [](const ::testing::TestParamInfo<PushCase>& info) { return std::string(info.param.name); });

TEST_F(PushProcessorTest, ConsumersGetEveryOtherPushUntouched) {
  Make(/*gzip=*/false);
  RecordingConsumer streams, sessions, replacement;
  OnQueue([&] {
    processor_->SetConsumer("media_streams", &streams);
    processor_->SetConsumer("media_sessions", &sessions);
  });
  Deliver(ThreePushBatch());
  const std::vector<std::string> expected = {OpaquePushBytes(3, 7), OpaquePushBytes(2, 9)};
  EXPECT_EQ(streams.received, expected);
  EXPECT_EQ(sessions.received, expected);

  OnQueue([&] {
    processor_->SetConsumer("media_streams", &replacement);
    processor_->SetConsumer("media_sessions", nullptr);
  });
  Deliver(ThreePushBatch());
  EXPECT_EQ(streams.received.size(), 2u);
  EXPECT_EQ(sessions.received.size(), 2u);
  EXPECT_EQ(replacement.received, expected);
}

TEST_F(PushProcessorTest, MessageOffTheSignallingThreadIsDropped) {
  platform::rtc::LogCapture log(rtc::LS_ERROR);
  Make(/*gzip=*/false);
  channel_->Deliver(ThreePushBatch());
  EXPECT_TRUE(events_.empty());
  EXPECT_NE(log.text().find("Push-message not received on signaling thread!!"), std::string::npos);
}

TEST_F(PushProcessorTest, RestartReplacesChannelAndStopEndsDelivery) {
  Make(/*gzip=*/false);
  bool second_destroyed = false;
  auto second = std::make_unique<FakePushChannel>(&second_destroyed);
  FakePushChannel* second_raw = second.get();
  OnQueue([&] { processor_->Start(std::move(second)); });
  EXPECT_TRUE(channel_destroyed_);
  OnQueue([&] { second_raw->Deliver(ThreePushBatch()); });
  EXPECT_EQ(events_, kThree);

  OnQueue([&] { processor_->Stop(); });
  EXPECT_TRUE(second_destroyed);
  EXPECT_EQ(events_, kThree);
}

}  // namespace
}  // namespace stennic
