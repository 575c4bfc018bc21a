#pragma once

namespace platform::ui {

// How fast a flung scroll view slows down: the share of its velocity kept
// after each millisecond.
struct ScrollViewDecelerationRate {
  static constexpr double Normal = 0.998;
  static constexpr double Fast = 0.99;
};

// The deceleration curve: velocity falls by |rate| every millisecond, so a
// fling at v points per millisecond travels v * rate / (1 - rate) in all.
namespace deceleration {

// Where a fling from |offset| at |velocityPerMs| comes to rest.
double projectedOffset(double offset, double velocityPerMs, double rate);
// The offset |elapsedMs| into a deceleration from |start| to |target|.
double offsetAt(double start, double target, double rate, double elapsedMs);
// How long until a deceleration over |distance| is within half a point of
// its end (0 for a shorter distance).
double durationMs(double distance, double rate);

}  // namespace deceleration
}  // namespace platform::ui
