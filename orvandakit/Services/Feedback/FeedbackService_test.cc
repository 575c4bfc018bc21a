#include "orvandakit/Services/Feedback/FeedbackService.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class RecordingHostFeedback final : public QEMHostFeedbackService {
 public:
  void storeScreenshotOfScreen() override { calls.push_back("screen"); }
  void storeScreenshot(std::shared_ptr<const platform::ui::Image> image) override {
    calls.push_back(image ? "store" : "store-null");
  }
  void presentFeedbackForGuestAppIdentifier(int64_t guest) override {
    calls.push_back("present:" + std::to_string(guest));
  }
  std::vector<std::string> calls;
};

// The screenshot must be stored before the form is asked for, or the host
// files the report without it; no screenshot still asks for the form.
TEST(QemFeedbackServiceTest, StoresTheScreenshotFirstThenAsksTheHostForTheCallsGuest) {
  auto host = std::make_shared<RecordingHostFeedback>();
  QemFeedbackServiceImpl service(EUKTumoAccountID::accountIDWithTumoID("111"), host);
  service.presentFeedback(platform::ui::Image::named("shot"));
  service.presentFeedback(nullptr);
  EXPECT_EQ(host->calls, (std::vector<std::string>{"store", "present:4", "present:4"}));
}

}  // namespace
