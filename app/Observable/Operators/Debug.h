#pragma once

#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <utility>
#include <variant>

#include "app/Observable/Observable.h"
#include "app/Observable/Operators/OperatorSupport.h"
#include "platform/dispatch/Clock.h"

namespace vantrel {

// Formats wall-clock instants as "HH:mm:ss.SSS" in the local time zone.
class DebugDateFormatter {
 public:
  std::string string(platform::dispatch::WallTime time) const;
};

namespace debug_output {
// Writes |line| and a line break to standard output in one write.
void writeLine(const std::string& line);
// A readable name of a type, for values that have no textual form.
std::string typeName(const std::type_info& type);
}  // namespace debug_output

// The value's default textual form: what operator<< writes, or the type's
// name in angle brackets when the type cannot be streamed.
template <typename T>
std::string defaultDebugDescription(const T& value) {
  if constexpr (requires(std::ostream& os, const T& v) { os << v; }) {
    std::ostringstream out;
    out << std::boolalpha << value;
    return out.str();
  } else {
    return "<" + debug_output::typeName(typeid(T)) + ">";
  }
}

template <typename T>
struct DebugPrint {
  std::string prefix;
  std::function<std::string(const T&)> debugDescription;  // optional
};

template <typename T>
struct DebugSideEffect {
  std::function<void(const T&)> callback;
};

template <typename T>
using DebugMode = std::variant<DebugPrint<T>, DebugSideEffect<T>>;

// Logs or taps each value, then passes it on unchanged.
template <typename T>
class DebugSink final : public Observer<T> {
 public:
  DebugSink(ValueCallback<T> valueDidChange, DebugMode<T> debugMode)
      : valueDidChange_(std::move(valueDidChange)), debugMode_(std::move(debugMode)) {}

  void send(const T& value) override {
    if (const auto* sideEffect = std::get_if<DebugSideEffect<T>>(&debugMode_)) {
      if (sideEffect->callback) sideEffect->callback(value);
    } else if (const auto* print = std::get_if<DebugPrint<T>>(&debugMode_)) {
      const std::string time = formatter_.string(platform::dispatch::clock().wallNow());
      const std::string description =
          print->debugDescription ? print->debugDescription(value) : defaultDebugDescription(value);
      debug_output::writeLine("[" + time + "] " + print->prefix + ": " + description);
    }
    valueDidChange_(value);
  }

 private:
  const ValueCallback<T> valueDidChange_;
  const DebugMode<T> debugMode_;
  const DebugDateFormatter formatter_{};
};

template <typename T>
class Debug final : public Observable<T> {
 public:
  using Observable<T>::subscribe;

  Debug(ObservablePtr<T> parent, DebugMode<T> debugMode) : parent_(std::move(parent)), debugMode_(std::move(debugMode)) {}

  ObservationTokenPtr subscribe(ValueCallback<T> valueDidChange) override {
    return subscribeSink<T>(parent_, std::make_shared<DebugSink<T>>(std::move(valueDidChange), debugMode_));
  }

 private:
  const ObservablePtr<T> parent_;
  const DebugMode<T> debugMode_;
};

// Writes "[HH:mm:ss.SSS] prefix: description" to standard output for every
// value; without |debugDescription| the value's default textual form is used.
template <ObservableClass S, typename T = ObservableValue<S>>
ObservablePtr<T> debug(const std::shared_ptr<S>& source, std::string prefix,
                       std::type_identity_t<std::function<std::string(const T&)>> debugDescription = {}) {
  return std::make_shared<Debug<T>>(source, DebugPrint<T>{std::move(prefix), std::move(debugDescription)});
}

// Calls |sideEffect| with every value before passing it on.
template <ObservableClass S, typename F, typename T = ObservableValue<S>>
  requires(std::is_invocable_v<F&, const T&> && !std::is_convertible_v<F, std::string>)
ObservablePtr<T> debug(const std::shared_ptr<S>& source, F sideEffect) {
  return std::make_shared<Debug<T>>(source, DebugSideEffect<T>{std::function<void(const T&)>(std::move(sideEffect))});
}

}  // namespace vantrel
