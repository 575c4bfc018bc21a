#pragma once

// Readable failure output for layout tests.

#include <ostream>

#include "platform/ui/Geometry.h"

namespace platform::ui {

inline void PrintTo(const Rect& r, std::ostream* os) {
  *os << "(" << r.origin.x << " " << r.origin.y << "; " << r.size.width << " " << r.size.height << ")";
}
inline void PrintTo(const Size& s, std::ostream* os) { *os << "(" << s.width << " x " << s.height << ")"; }
inline void PrintTo(const EdgeInsets& e, std::ostream* os) {
  *os << "{top " << e.top << ", left " << e.left << ", bottom " << e.bottom << ", right " << e.right << "}";
}

}  // namespace platform::ui
