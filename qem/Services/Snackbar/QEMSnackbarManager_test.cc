#include "qem/Services/Snackbar/QEMSnackbarManager.h"

#include <gtest/gtest.h>

namespace {

class RecordingPresenter final : public QEMSnackbarPresenter {
 public:
  void present(const std::shared_ptr<QEMSnackbar>& snackbar, std::function<void()> finished) override {
    shown.push_back(snackbar);
    finish.push_back(std::move(finished));
  }
  std::vector<std::shared_ptr<QEMSnackbar>> shown;
  std::vector<std::function<void()>> finish;
};

TEST(QEMSnackbarManagerTest, ShowsOneAtATimeInOrder) {
  auto manager = std::make_shared<QEMSnackbarManagerImpl>();
  manager->showSnackbarForMessage("first", QEMSnackbarCategoryMeetingFailure);
  manager->showSnackbarForMessage("second", QEMSnackbarCategoryNotice);
  // Without a presenter they wait.
  EXPECT_EQ(manager->currentSnackbar(), nullptr);
  EXPECT_EQ(manager->pendingCount(), 2u);

  auto presenter = std::make_shared<RecordingPresenter>();
  manager->setPresenter(presenter);
  ASSERT_EQ(presenter->shown.size(), 1u);
  EXPECT_EQ(presenter->shown[0]->message(), "first");
  manager->showSnackbarForMessage("third", QEMSnackbarCategoryNotice);
  EXPECT_EQ(presenter->shown.size(), 1u);

  presenter->finish[0]();
  ASSERT_EQ(presenter->shown.size(), 2u);
  EXPECT_EQ(presenter->shown[1]->message(), "second");
  // A second finish of the first one must not skip the second.
  presenter->finish[0]();
  EXPECT_EQ(presenter->shown.size(), 2u);
  presenter->finish[1]();
  ASSERT_EQ(presenter->shown.size(), 3u);
  EXPECT_EQ(presenter->shown[2]->message(), "third");
  presenter->finish[2]();
  EXPECT_EQ(manager->currentSnackbar(), nullptr);
  EXPECT_EQ(manager->pendingCount(), 0u);
}

TEST(QEMSnackbarManagerTest, DurationsByCategoryAndAction) {
  auto manager = std::make_shared<QEMSnackbarManagerImpl>();
  auto failure = manager->showSnackbarForMessage("a", QEMSnackbarCategoryMeetingFailure);
  auto notice = manager->showSnackbarForMessage("b", QEMSnackbarCategoryNotice);
  bool ran = false;
  auto withAction = manager->showSnackbar("c", QEMSnackbarCategoryNotice, QEMSnackbarAction{"Retry", [&] { ran = true; }});
  EXPECT_EQ(failure->duration(), QEMSnackbarDuration::longDuration);
  EXPECT_EQ(notice->duration(), QEMSnackbarDuration::shortDuration);
  EXPECT_EQ(withAction->duration(), QEMSnackbarDuration::untilDismissed);
  EXPECT_LT(*QEMSnackbarDurationInterval(notice->duration()), *QEMSnackbarDurationInterval(failure->duration()));
  EXPECT_EQ(QEMSnackbarDurationInterval(withAction->duration()), std::nullopt);
  ASSERT_TRUE(withAction->action().has_value());
  withAction->action()->handler();
  EXPECT_TRUE(ran);
}

TEST(QEMSnackbarManagerTest, PresenterMayFinishAtOnce) {
  class Immediate final : public QEMSnackbarPresenter {
   public:
    void present(const std::shared_ptr<QEMSnackbar>& s, std::function<void()> finished) override {
      messages.push_back(s->message());
      finished();
    }
    std::vector<std::string> messages;
  };
  auto manager = std::make_shared<QEMSnackbarManagerImpl>();
  auto presenter = std::make_shared<Immediate>();
  manager->setPresenter(presenter);
  manager->showSnackbarForMessage("x", 2);
  manager->showSnackbarForMessage("y", 2);
  EXPECT_EQ(presenter->messages, (std::vector<std::string>{"x", "y"}));
}

}  // namespace
