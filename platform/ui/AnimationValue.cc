#include "platform/ui/AnimationValue.h"

#include <algorithm>
#include <cstdio>

namespace platform::ui {
namespace {

double blendValues(double a, double b, double p) { return a + (b - a) * p; }

Point blendValues(Point a, Point b, double p) { return {blendValues(a.x, b.x, p), blendValues(a.y, b.y, p)}; }
Size blendValues(Size a, Size b, double p) {
  return {blendValues(a.width, b.width, p), blendValues(a.height, b.height, p)};
}

Color blendValues(const Color& a, const Color& b, double p) {
  auto channel = [p](double x, double y) { return std::clamp(blendValues(x, y, p), 0.0, 1.0); };
  const Color ra = a.resolved(), rb = b.resolved();
  return Color(channel(ra.redComponent(), rb.redComponent()), channel(ra.greenComponent(), rb.greenComponent()),
               channel(ra.blueComponent(), rb.blueComponent()), channel(ra.alphaComponent(), rb.alphaComponent()));
}

}  // namespace

AnimatableValue interpolate(const AnimatableValue& from, const AnimatableValue& to, double p) {
  if (from.index() != to.index()) return p < 0.5 ? from : to;
  return std::visit(
      [&](const auto& a) -> AnimatableValue {
        using T = std::decay_t<decltype(a)>;
        const T& b = std::get<T>(to);
        if constexpr (std::is_same_v<T, Rect>) {
          return Rect{blendValues(a.origin, b.origin, p), blendValues(a.size, b.size, p)};
        } else if constexpr (std::is_same_v<T, std::vector<double>>) {
          if (a.size() != b.size()) return p < 0.5 ? a : b;
          std::vector<double> out(a.size());
          for (size_t i = 0; i < a.size(); ++i) out[i] = blendValues(a[i], b[i], p);
          return out;
        } else {
          return blendValues(a, b, p);
        }
      },
      from);
}

std::string describe(const AnimatableValue& value) {
  char buf[128];
  return std::visit(
      [&](const auto& v) -> std::string {
        using T = std::decay_t<decltype(v)>;
        if constexpr (std::is_same_v<T, double>) {
          std::snprintf(buf, sizeof buf, "%g", v);
        } else if constexpr (std::is_same_v<T, Point>) {
          std::snprintf(buf, sizeof buf, "(%g, %g)", v.x, v.y);
        } else if constexpr (std::is_same_v<T, Size>) {
          std::snprintf(buf, sizeof buf, "(%g x %g)", v.width, v.height);
        } else if constexpr (std::is_same_v<T, Rect>) {
          std::snprintf(buf, sizeof buf, "(%g %g; %g %g)", v.origin.x, v.origin.y, v.size.width, v.size.height);
        } else if constexpr (std::is_same_v<T, Color>) {
          return v.hexString();
        } else {
          std::string s = "[";
          for (size_t i = 0; i < v.size(); ++i) {
            std::snprintf(buf, sizeof buf, i ? ", %g" : "%g", v[i]);
            s += buf;
          }
          return s + "]";
        }
        return buf;
      },
      value);
}

}  // namespace platform::ui
