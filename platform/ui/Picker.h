#pragma once

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/ui/Control.h"
#include "platform/ui/View.h"

namespace platform::ui {

class PickerView;

// Components and rows. Held weakly.
class PickerViewDataSource {
 public:
  virtual ~PickerViewDataSource() = default;
  virtual int numberOfComponents(PickerView& picker) = 0;
  virtual int numberOfRows(PickerView& picker, int component) = 0;
};

// Every method is optional. Held weakly.
class PickerViewDelegate {
 public:
  virtual ~PickerViewDelegate() = default;
  virtual std::optional<std::string> titleForRow(PickerView& picker, int row, int component) {
    return (void)picker, (void)row, (void)component, std::nullopt;
  }
  virtual void didSelectRow(PickerView& picker, int row, int component) { (void)picker, (void)row, (void)component; }
};

// Spinning wheels, one per component. Selecting in code tells no one; a
// row picked by the user (pickRow) is selected and reported to the
// delegate. Rows are kept within what the data source has.
class PickerView : public View {
 public:
  const char* typeName() const override { return "PickerView"; }

  std::shared_ptr<PickerViewDataSource> dataSource() const { return dataSource_.lock(); }
  void setDataSource(std::weak_ptr<PickerViewDataSource> source);
  std::shared_ptr<PickerViewDelegate> delegate() const { return delegate_.lock(); }
  void setDelegate(std::weak_ptr<PickerViewDelegate> delegate) { delegate_ = std::move(delegate); }

  int numberOfComponents() const { return static_cast<int>(rows_.size()); }
  int numberOfRows(int component) const;
  // -1 for an unknown component or one without rows.
  int selectedRow(int component) const;
  void selectRow(int row, int component, bool animated = false);
  void reloadAllComponents();
  void reloadComponent(int component);
  // The user spins |component| to |row|.
  void pickRow(int row, int component);

 private:
  std::weak_ptr<PickerViewDataSource> dataSource_;
  std::weak_ptr<PickerViewDelegate> delegate_;
  std::vector<int> rows_;
  std::vector<int> selected_;
};

// Platform raw values.
enum class DatePickerMode : int { Time = 0, Date = 1, DateAndTime = 2, CountDownTimer = 3 };

// A date chooser. Its date stays between the minimum and maximum dates;
// the user's choice (pickDate) sends ValueChanged, a date set in code does
// not.
class DatePicker : public Control {
 public:
  using Date = std::chrono::system_clock::time_point;

  const char* typeName() const override { return "DatePicker"; }

  Date date() const { return date_; }
  void setDate(Date date, bool animated = false);
  const std::optional<Date>& minimumDate() const { return minimumDate_; }
  void setMinimumDate(std::optional<Date> date);
  const std::optional<Date>& maximumDate() const { return maximumDate_; }
  void setMaximumDate(std::optional<Date> date);
  DatePickerMode datePickerMode() const { return mode_; }
  void setDatePickerMode(DatePickerMode mode) { mode_ = mode; }
  int minuteInterval() const { return minuteInterval_; }
  // 1...30 and a divisor of 60, as the platform takes; others are ignored.
  void setMinuteInterval(int minutes);

  void pickDate(Date date);

 private:
  Date clamped(Date date) const;
  Date date_{};
  std::optional<Date> minimumDate_;
  std::optional<Date> maximumDate_;
  DatePickerMode mode_ = DatePickerMode::DateAndTime;
  int minuteInterval_ = 1;
};

}  // namespace platform::ui
