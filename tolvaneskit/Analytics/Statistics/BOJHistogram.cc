#include "tolvaneskit/Analytics/Statistics/BOJHistogram.h"

#include <cmath>
#include <limits>

#include "protos/wire/call_log.pb.h"

namespace {

// Two's-complement wrap, without the undefined behaviour of signed overflow.
int64_t BOJHistogramWrap(uint64_t v) { return static_cast<int64_t>(v); }

// Truncation toward zero into int32, saturating instead of undefined.
int32_t BOJHistogramToInt32(double v) {
  if (std::isnan(v)) return 0;
  if (v >= static_cast<double>(std::numeric_limits<int32_t>::max())) return std::numeric_limits<int32_t>::max();
  if (v <= static_cast<double>(std::numeric_limits<int32_t>::min())) return std::numeric_limits<int32_t>::min();
  return static_cast<int32_t>(v);
}

}  // namespace

BOJHistogram::BOJHistogram(std::string tag) {
  reset();
  tag_ = std::move(tag);
}

void BOJHistogram::setTag(const std::string& tag) {
  if (tag_.empty()) tag_ = tag;
}

void BOJHistogram::reset() {
  sum_ = 0;
  sumOfSquares_ = 0;
  count_ = 0;
  // The extremes, so that any first sample (negative ones too) replaces them.
  max_ = std::numeric_limits<int64_t>::min();
  min_ = std::numeric_limits<int64_t>::max();
}

void BOJHistogram::addDatapoint(int64_t value) {
  const uint64_t v = static_cast<uint64_t>(value);
  sum_ = BOJHistogramWrap(static_cast<uint64_t>(sum_) + v);
  sumOfSquares_ = BOJHistogramWrap(static_cast<uint64_t>(sumOfSquares_) + v * v);
  if (max_ < value) max_ = value;
  if (value < min_) min_ = value;
  ++count_;
}

double BOJHistogram::mean() const {
  if (count_ == 0) return 0.0;
  return static_cast<double>(sum_ / count_);
}

double BOJHistogram::standardDeviation() const {
  if (count_ == 0) return 0.0;
  const __int128 count = count_;
  const __int128 variance = (count * sumOfSquares_ - static_cast<__int128>(sum_) * sum_) / (count * count);
  // Only wrapped sums can make it negative.
  if (variance <= 0) return 0.0;
  return std::sqrt(static_cast<double>(variance));
}

Histogram BOJHistogram::histogram() const {
  Histogram message;
  message.set_mean(BOJHistogramToInt32(mean()));
  message.set_stddev(BOJHistogramToInt32(standardDeviation()));
  message.set_count(count_);
  if (count_ == 0) {
    message.set_maximum(-1);
    message.set_minimum(-1);
  } else {
    message.set_maximum(static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(max_))));
    message.set_minimum(static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(min_))));
  }
  return message;
}
