#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

// An immutable object that can travel inside log metadata or be printed with
// "%@": call stacks, safe parameters, error causes.
class EUKLogObject {
 public:
  virtual ~EUKLogObject() = default;
  virtual bool isEqual(const EUKLogObject& other) const = 0;
  virtual size_t hash() const = 0;
  virtual std::string description() const = 0;
};

// Equal when both are absent, the same object, or equal by isEqual.
bool EUKLogObjectsEqual(const EUKLogObject* a, const EUKLogObject* b);
template <typename A, typename B>
bool EUKLogObjectsEqual(const std::shared_ptr<A>& a, const std::shared_ptr<B>& b) {
  return EUKLogObjectsEqual(static_cast<const EUKLogObject*>(a.get()), static_cast<const EUKLogObject*>(b.get()));
}

// The platform's textual form of an array of strings:
// "(\n    a,\n    \"b c\"\n)"; elements that are not plain words are quoted.
std::string EUKDescribeStringArray(const std::vector<std::string>& items);

// Mixes |value| into |seed| (wrapping).
inline size_t EUKHashCombine(size_t seed, size_t value) {
  return seed ^ (value + 0x9e3779b97f4a7c15ULL + (seed << 6) + (seed >> 2));
}
