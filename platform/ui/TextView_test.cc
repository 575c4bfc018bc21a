#include "platform/ui/TextView.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/dispatch/Clock.h"
#include "platform/ui/TouchSimulator.h"
#include "platform/ui/Window.h"

namespace platform::ui {
namespace {

using ::testing::ElementsAre;

struct NotesDelegateLog : TextViewDelegate {
  std::vector<std::string> log;
  bool shouldChangeText(TextView&, TextRange range, const std::string& text) override {
    log.push_back("change" + range.toString() + text);
    return text != "!";
  }
  void textViewDidChange(TextView& view) override { log.push_back("did:" + view.text()); }
};

TEST(TextViewTest, TapStartsEditingAndTypedTextGoesThroughTheDelegate) {
  platform::dispatch::ScopedManualClock clock;
  auto window = Window::create(Rect::make(0, 0, 400, 800));
  window->makeKeyAndVisible();
  auto notes = std::make_shared<TextView>();
  notes->setFrame(Rect::make(0, 0, 400, 300));
  window->addSubview(notes);
  auto delegate = std::make_shared<NotesDelegateLog>();
  notes->setDelegate(delegate);
  notes->setText("ab");
  EXPECT_TRUE(delegate->log.empty()) << "text set in code tells no one";

  testing::TouchSimulator sim(window);
  sim.tap({50, 50});
  ASSERT_TRUE(notes->isFirstResponder());
  notes->setSelectedRange({1, 0});
  Keyboard::shared().type("!\n");
  Keyboard::shared().pressDelete();
  EXPECT_EQ(notes->text(), "ab");
  EXPECT_THAT(delegate->log,
              ElementsAre("change{1, 0}!", "change{1, 0}\n", "did:a\nb", "change{1, 1}", "did:ab"));

  notes->setEditable(false);
  EXPECT_FALSE(notes->isFirstResponder()) << "a text view made read-only stops editing";
  sim.tap({50, 50});
  EXPECT_FALSE(notes->isFirstResponder());
}

}  // namespace
}  // namespace platform::ui
