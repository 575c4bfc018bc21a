#include "platform/ui/Diagnostics.h"

#include <cstdio>
#include <mutex>

namespace platform::ui {
namespace {

std::mutex& handlerMutex() {
  static std::mutex m;
  return m;
}

WarningHandler& currentHandler() {
  static WarningHandler handler;
  return handler;
}

}  // namespace

void setWarningHandler(WarningHandler handler) {
  std::lock_guard<std::mutex> lock(handlerMutex());
  currentHandler() = std::move(handler);
}

void warn(const std::string& message) {
  WarningHandler handler;
  {
    std::lock_guard<std::mutex> lock(handlerMutex());
    handler = currentHandler();
  }
  if (handler) {
    handler(message);
  } else {
    std::fprintf(stderr, "[ui] %s\n", message.c_str());
  }
}

ScopedWarningHandler::ScopedWarningHandler(WarningHandler handler) {
  std::lock_guard<std::mutex> lock(handlerMutex());
  previous_ = std::move(currentHandler());
  currentHandler() = std::move(handler);
}

ScopedWarningHandler::~ScopedWarningHandler() {
  std::lock_guard<std::mutex> lock(handlerMutex());
  currentHandler() = std::move(previous_);
}

}  // namespace platform::ui
