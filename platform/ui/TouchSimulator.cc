#include "platform/ui/TouchSimulator.h"

#include <algorithm>
#include <chrono>

#include "platform/dispatch/Clock.h"
#include "platform/dispatch/MainRunLoop.h"
#include "platform/ui/Diagnostics.h"
#include "platform/ui/TouchDispatcher.h"
#include "platform/ui/Window.h"

namespace platform::ui::testing {
namespace {

uint64_t gNextFinger = 1;

Point pointBetween(Point a, Point b, double t) { return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t}; }

}  // namespace

TouchSimulator::TouchSimulator(std::shared_ptr<Window> window) : window_(std::move(window)) {}

TouchSimulator::~TouchSimulator() {
  // A test that stops in the middle of a gesture must not leave the next
  // test a finger still down.
  if (!fingers_.empty()) cancelAll();
}

double TouchSimulator::now() const {
  return std::chrono::duration<double>(platform::dispatch::clock().now().time_since_epoch()).count();
}

void TouchSimulator::wait(double seconds) {
  auto* manual = dynamic_cast<platform::dispatch::ManualClock*>(&platform::dispatch::clock());
  if (!manual) {
    warn("TouchSimulator needs a manual clock: time does not pass");
  } else if (seconds > 0) {
    manual->advance(std::chrono::duration_cast<platform::dispatch::Duration>(std::chrono::duration<double>(seconds)));
  }
  platform::dispatch::MainRunLoop::runUntilIdle();
}

std::vector<uint64_t> TouchSimulator::down(const std::vector<Point>& points) {
  std::vector<uint64_t> ids;
  std::vector<Touch> touches;
  for (Point p : points) {
    Touch t;
    t.identifier = gNextFinger++;
    t.locationInWindow = p;
    t.timestamp = now();
    ids.push_back(t.identifier);
    touches.push_back(t);
  }
  fingers_.insert(fingers_.end(), ids.begin(), ids.end());
  TouchDispatcher::shared().touchesBegan(*window_, touches);
  return ids;
}

uint64_t TouchSimulator::down(Point point) { return down(std::vector<Point>{point}).front(); }

void TouchSimulator::move(const std::vector<uint64_t>& fingers, const std::vector<Point>& points) {
  std::vector<Touch> touches;
  for (size_t i = 0; i < fingers.size() && i < points.size(); ++i) {
    Touch t;
    t.identifier = fingers[i];
    t.locationInWindow = points[i];
    t.timestamp = now();
    touches.push_back(t);
  }
  TouchDispatcher::shared().touchesMoved(touches);
}

void TouchSimulator::move(uint64_t finger, Point point) { move(std::vector<uint64_t>{finger}, {point}); }

void TouchSimulator::up(const std::vector<uint64_t>& fingers) {
  std::vector<Touch> touches;
  for (uint64_t id : fingers) {
    const Touch* active = TouchDispatcher::shared().activeTouch(id);
    Touch t;
    t.identifier = id;
    t.locationInWindow = active ? active->locationInWindow : Point{};
    t.timestamp = now();
    touches.push_back(t);
    fingers_.erase(std::remove(fingers_.begin(), fingers_.end(), id), fingers_.end());
  }
  TouchDispatcher::shared().touchesEnded(touches);
}

void TouchSimulator::up(uint64_t finger) { up(std::vector<uint64_t>{finger}); }

void TouchSimulator::cancelAll() {
  std::vector<Touch> touches;
  for (uint64_t id : fingers_) {
    Touch t;
    t.identifier = id;
    touches.push_back(t);
  }
  fingers_.clear();
  TouchDispatcher::shared().touchesCancelled(touches);
}

void TouchSimulator::tap(Point point, int taps, int fingers) {
  for (int i = 0; i < taps; ++i) {
    // Several fingers land side by side, 20 points apart.
    std::vector<Point> points;
    for (int f = 0; f < fingers; ++f) points.push_back({point.x + 20.0 * f, point.y});
    auto ids = down(points);
    wait(0.05);
    up(ids);
    wait(i + 1 < taps ? 0.1 : 0);
  }
}

void TouchSimulator::longPress(Point point, double seconds) {
  auto id = down(point);
  wait(seconds);
  up(id);
  wait(0);
}

void TouchSimulator::pan(const std::vector<Point>& path) {
  if (path.empty()) return;
  auto id = down(path.front());
  for (size_t i = 1; i < path.size(); ++i) {
    wait(kStep);
    move(id, path[i]);
  }
  wait(kStep);
  up(id);
  wait(0);
}

void TouchSimulator::drag(Point from, Point to, int steps) {
  std::vector<Point> path{from};
  steps = std::max(1, steps);
  for (int i = 1; i <= steps; ++i) path.push_back(pointBetween(from, to, static_cast<double>(i) / steps));
  pan(path);
}

void TouchSimulator::pinch(Point centre, double fromDistance, double toDistance, int steps) {
  auto at = [&](double d) {
    return std::vector<Point>{{centre.x - d / 2, centre.y}, {centre.x + d / 2, centre.y}};
  };
  auto ids = down(at(fromDistance));
  steps = std::max(1, steps);
  for (int i = 1; i <= steps; ++i) {
    wait(kStep);
    move(ids, at(fromDistance + (toDistance - fromDistance) * i / steps));
  }
  wait(kStep);
  up(ids);
  wait(0);
}

void TouchSimulator::edgePan(uint32_t edge, double distance, int steps) {
  Rect b = window_->bounds();
  Point from{b.midX(), b.midY()};
  Point dir;
  if (edge & RectEdge::Left) from.x = b.minX() + 2, dir = {1, 0};
  else if (edge & RectEdge::Right) from.x = b.maxX() - 2, dir = {-1, 0};
  else if (edge & RectEdge::Top) from.y = b.minY() + 2, dir = {0, 1};
  else from.y = b.maxY() - 2, dir = {0, -1};
  drag(from, {from.x + dir.x * distance, from.y + dir.y * distance}, steps);
}

}  // namespace platform::ui::testing
