#include "platform/ui/Picker.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/ui/Diagnostics.h"

namespace platform::ui {
namespace {

using ::testing::ElementsAre;

struct PickerRowsSource : PickerViewDataSource, PickerViewDelegate {
  std::vector<int> rows{3, 0};
  std::vector<std::string> picked;
  int numberOfComponents(PickerView&) override { return static_cast<int>(rows.size()); }
  int numberOfRows(PickerView&, int component) override { return rows[static_cast<size_t>(component)]; }
  void didSelectRow(PickerView&, int row, int component) override {
    picked.push_back(std::to_string(component) + ":" + std::to_string(row));
  }
};

TEST(PickerViewTest, SelectionStaysWithinRowsAndOnlyTheUsersPickIsReported) {
  std::vector<std::string> warnings;
  ScopedWarningHandler capture([&](const std::string& m) { warnings.push_back(m); });
  auto source = std::make_shared<PickerRowsSource>();
  auto picker = std::make_shared<PickerView>();
  picker->setDataSource(source);
  picker->setDelegate(source);

  picker->selectRow(7, 0);
  EXPECT_EQ(picker->selectedRow(0), 2);
  EXPECT_EQ(picker->selectedRow(1), -1) << "a component without rows has no selection";
  picker->selectRow(0, 1);
  picker->selectRow(0, 5);
  EXPECT_EQ(warnings.size(), 2u);
  EXPECT_TRUE(source->picked.empty());

  picker->pickRow(-4, 0);
  EXPECT_THAT(source->picked, ElementsAre("0:0"));
  source->rows[0] = 1;
  picker->selectRow(0, 0);
  picker->reloadAllComponents();
  EXPECT_EQ(picker->numberOfRows(0), 1);
  EXPECT_EQ(picker->selectedRow(0), 0);
}

TEST(DatePickerTest, DateStaysBetweenLimitsAndUserChoiceSendsValueChanged) {
  using namespace std::chrono;
  auto picker = std::make_shared<DatePicker>();
  int changes = 0;
  picker->addTarget([&](Control&) { ++changes; }, ControlEvents::ValueChanged);
  DatePicker::Date start{seconds(1'000'000)};
  picker->setMinimumDate(start);
  picker->setMaximumDate(start + hours(24));
  EXPECT_EQ(picker->date(), start);
  picker->setDate(start + hours(48));
  EXPECT_EQ(picker->date(), start + hours(24));
  EXPECT_EQ(changes, 0);
  picker->pickDate(start + hours(1));
  picker->pickDate(start + hours(1));
  EXPECT_EQ(changes, 1) << "picking the date already shown changes nothing";
}

}  // namespace
}  // namespace platform::ui
