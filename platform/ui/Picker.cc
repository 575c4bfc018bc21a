#include "platform/ui/Picker.h"

#include <algorithm>

#include "platform/ui/Diagnostics.h"

namespace platform::ui {

void PickerView::setDataSource(std::weak_ptr<PickerViewDataSource> source) {
  dataSource_ = std::move(source);
  reloadAllComponents();
}

int PickerView::numberOfRows(int component) const {
  if (component < 0 || component >= numberOfComponents()) return 0;
  return rows_[static_cast<size_t>(component)];
}

int PickerView::selectedRow(int component) const {
  if (numberOfRows(component) == 0) return -1;
  return selected_[static_cast<size_t>(component)];
}

void PickerView::selectRow(int row, int component, bool animated) {
  (void)animated;
  int rows = numberOfRows(component);
  if (rows == 0) {
    warn("PickerView: no component " + std::to_string(component) + " with rows to select in");
    return;
  }
  selected_[static_cast<size_t>(component)] = std::clamp(row, 0, rows - 1);
}

void PickerView::reloadAllComponents() {
  auto source = dataSource();
  int components = source ? std::max(0, source->numberOfComponents(*this)) : 0;
  rows_.assign(static_cast<size_t>(components), 0);
  selected_.resize(static_cast<size_t>(components), 0);
  for (int c = 0; c < components; ++c) reloadComponent(c);
}

void PickerView::reloadComponent(int component) {
  auto source = dataSource();
  if (!source || component < 0 || component >= numberOfComponents()) return;
  auto i = static_cast<size_t>(component);
  rows_[i] = std::max(0, source->numberOfRows(*this, component));
  selected_[i] = std::clamp(selected_[i], 0, std::max(0, rows_[i] - 1));
}

void PickerView::pickRow(int row, int component) {
  selectRow(row, component);
  int chosen = selectedRow(component);
  if (chosen < 0) return;
  auto keep = shared_from_this();
  if (auto d = delegate()) d->didSelectRow(*this, chosen, component);
}

DatePicker::Date DatePicker::clamped(Date date) const {
  if (minimumDate_ && date < *minimumDate_) date = *minimumDate_;
  if (maximumDate_ && date > *maximumDate_) date = *maximumDate_;
  return date;
}

void DatePicker::setDate(Date date, bool animated) {
  (void)animated;
  date_ = clamped(date);
}

void DatePicker::setMinimumDate(std::optional<Date> date) {
  minimumDate_ = date;
  date_ = clamped(date_);
}

void DatePicker::setMaximumDate(std::optional<Date> date) {
  maximumDate_ = date;
  date_ = clamped(date_);
}

void DatePicker::setMinuteInterval(int minutes) {
  if (minutes < 1 || minutes > 30 || 60 % minutes != 0) {
    warn("DatePicker: minute interval " + std::to_string(minutes) + " ignored");
    return;
  }
  minuteInterval_ = minutes;
}

void DatePicker::pickDate(Date date) {
  Date before = date_;
  date_ = clamped(date);
  if (date_ != before) sendActions(ControlEvents::ValueChanged);
}

}  // namespace platform::ui
