#pragma once

#include <cstddef>
#include <utility>
#include <vector>

#include "app/Concurrency/RWAtomic.h"
#include "app/Observable/Observable.h"
#include "app/Concurrency/ProgrammingError.h"

namespace vantrel {

// A subject with a current value: a new subscriber first receives the last
// bufferSize values (oldest first), then every later value. The buffer always
// holds between 1 and bufferSize values.
template <typename T>
class ReplaySubject : public Observable<T>, public Observer<T> {
 public:
  using Observable<T>::subscribe;

  explicit ReplaySubject(T initial, int bufferSize = 1)
      : buffer_(std::vector<T>{std::move(initial)}), bufferSize_(checkedSize(bufferSize)) {}

  int bufferSize() const { return bufferSize_; }

  // The most recently sent value (the initial one before any send).
  T value() const {
    return buffer_.read([](const std::vector<T>& b) { return b.back(); });
  }

  std::vector<T> buffer() const { return buffer_.value(); }
  // Keeps the last bufferSize values of |values|; an empty list is refused
  // (reported) because the subject must always have a current value.
  void setBuffer(std::vector<T> values) {
    if (values.empty()) {
      reportProgrammingError("ReplaySubject buffer cannot be empty.");
      return;
    }
    trim(values);
    buffer_.setValue(std::move(values));
  }
  RWAtomic<std::vector<T>>& bufferBox() { return buffer_; }

  void send(const T& value) override {
    buffer_.mutate([&](std::vector<T>& b) {
      b.push_back(value);
      trim(b);
    });
    this->notifyObservers(value);
  }

  ObservationTokenPtr subscribe(ValueCallback<T> valueDidChange) override {
    ValueCallback<T> callback = valueDidChange;
    auto token = Observable<T>::subscribe(std::move(valueDidChange));
    if (callback) {
      // Replayed without any lock held, so the callback may send here.
      for (const T& v : buffer_.value()) callback(v);
    }
    return token;
  }

 private:
  static int checkedSize(int size) {
    if (size >= 1) return size;
    reportProgrammingError("ReplaySubject bufferSize must be at least 1.");
    return 1;
  }

  void trim(std::vector<T>& b) const {
    const size_t max = static_cast<size_t>(bufferSize_);
    if (b.size() > max) b.erase(b.begin(), b.end() - static_cast<std::ptrdiff_t>(max));
  }

  RWAtomic<std::vector<T>> buffer_;
  const int bufferSize_;
};

}  // namespace vantrel
