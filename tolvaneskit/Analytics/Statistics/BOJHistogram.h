#pragma once

// Accumulates integer samples (count, sum, sum of squares, minimum,
// maximum) and turns them into a histogram message.
// Threading: none; feed each instance from one place.
// Errors: none. Sums wrap instead of trapping; the message fields are the
// values truncated to 32 bits.

#include <cstdint>
#include <string>

class Histogram;

class BOJHistogram {
 public:
  explicit BOJHistogram(std::string tag = {});

  // Takes the tag only while none is set.
  void setTag(const std::string& tag);
  void addDatapoint(int64_t value);
  void reset();

  const std::string& tag() const { return tag_; }
  int32_t count() const { return count_; }
  // The integer quotient sum / count; 0 when empty.
  double mean() const;
  // sqrt of the integer quotient (count * sumOfSquares - sum^2) / count^2;
  // 0 when empty.
  double standardDeviation() const;
  // Meaningful once a sample was added.
  int64_t max() const { return max_; }
  int64_t min() const { return min_; }
  // An empty histogram gives minimum and maximum -1, mean, stddev and
  // count 0.
  Histogram histogram() const;

 private:
  std::string tag_;
  int64_t sum_ = 0;
  int64_t sumOfSquares_ = 0;
  int32_t count_ = 0;
  int64_t max_ = 0;
  int64_t min_ = 0;
};
