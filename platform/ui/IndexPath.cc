#include "platform/ui/IndexPath.h"

namespace platform::ui {

std::string IndexPath::description() const {
  return "[" + std::to_string(section) + ", " + std::to_string(item) + "]";
}

IndexSet IndexSet::range(int64_t first, int64_t count) {
  IndexSet s;
  for (int64_t i = 0; i < count; ++i) s.add(first + i);
  return s;
}

int64_t IndexSet::countBelow(int64_t index) const {
  return static_cast<int64_t>(std::distance(indexes_.begin(), indexes_.lower_bound(index)));
}

}  // namespace platform::ui
