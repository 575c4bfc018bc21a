#pragma once

#include <functional>
#include <string>

namespace platform::ui {

// Misuse the platform would only complain about on the console (presenting
// from a controller that already presents, pushing a controller twice...) is
// refused and reported here. The default handler writes to stderr; tests
// install their own to assert on the messages.
using WarningHandler = std::function<void(const std::string& message)>;

void setWarningHandler(WarningHandler handler);  // nullptr restores stderr
void warn(const std::string& message);

// Installs a handler for the lifetime of the object, then restores the old one.
class ScopedWarningHandler {
 public:
  explicit ScopedWarningHandler(WarningHandler handler);
  ~ScopedWarningHandler();
  ScopedWarningHandler(const ScopedWarningHandler&) = delete;
  ScopedWarningHandler& operator=(const ScopedWarningHandler&) = delete;

 private:
  WarningHandler previous_;
};

}  // namespace platform::ui
