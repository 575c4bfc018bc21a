#include "platform/ui/ScreenChanges.h"

#include <map>

namespace platform::ui {
namespace {

struct Observers {
  uint64_t nextId = 1;
  std::map<uint64_t, ScreenChanges::Observer> byId;
};

Observers& observers() {
  static Observers o;
  return o;
}

}  // namespace

uint64_t ScreenChanges::addObserver(Observer observer) {
  const uint64_t id = observers().nextId++;
  observers().byId.emplace(id, std::move(observer));
  return id;
}

void ScreenChanges::removeObserver(uint64_t id) { observers().byId.erase(id); }

void ScreenChanges::notify() {
  if (observers().byId.empty()) return;
  // A copy, so an observer that goes away while told does not disturb the walk.
  const auto current = observers().byId;
  for (const auto& [id, observer] : current) observer();
}

}  // namespace platform::ui
