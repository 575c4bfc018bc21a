#include "orvandakit/Common/Concurrency/WeakContainers.h"

#include <gtest/gtest.h>

#include <iterator>
#include <unordered_set>

namespace {

struct Token {
  int value = 0;
};

// Standard algorithms may treat it as a random-access range.
static_assert(std::random_access_iterator<WeakArray<Token>::const_iterator>);

TEST(WeakArrayTest, ReleasedObjectsReadAbsentButKeepTheirPlace) {
  auto a = std::make_shared<Token>(Token{1});
  auto b = std::make_shared<Token>(Token{2});
  WeakArray<Token> array{a, b};
  b.reset();
  ASSERT_EQ(array.size(), 2u);
  EXPECT_EQ(array[0], a);
  EXPECT_EQ(array[1], nullptr);
  EXPECT_EQ(array.liveObjects(), std::vector<std::shared_ptr<Token>>{a});
  int absent = 0;
  for (const auto& element : array) absent += element ? 0 : 1;
  EXPECT_EQ(absent, 1);
  // Explicit removal is the only way a wrapper goes.
  array.removeAll([](const auto& element) { return !element; });
  EXPECT_EQ(array.size(), 1u);
}

TEST(WeakArrayTest, NullElementsAreNeverStored) {
  auto a = std::make_shared<Token>();
  auto b = std::make_shared<Token>();
  auto c = std::make_shared<Token>();
  WeakArray<Token> array;
  array.append(nullptr);
  EXPECT_TRUE(array.empty());
  array.append(std::vector<std::shared_ptr<Token>>{a, nullptr, c});
  array.insert(b, 1);
  array.insert(nullptr, 0);
  EXPECT_EQ(array.liveObjects(), (std::vector<std::shared_ptr<Token>>{a, b, c}));
  // Replacing by nothing shrinks the array.
  array.replace(1, nullptr);
  EXPECT_EQ(array.liveObjects(), (std::vector<std::shared_ptr<Token>>{a, c}));
  array.remove(0);
  EXPECT_EQ(array.liveObjects(), std::vector<std::shared_ptr<Token>>{c});
}

TEST(WeakValueDictionaryTest, ReadingAReleasedEntryRemovesIt) {
  WeakValueDictionary<std::string, Token> dictionary;
  auto kept = std::make_shared<Token>();
  auto released = std::make_shared<Token>();
  dictionary.set("a", released);
  dictionary.set("b", kept);
  released.reset();
  EXPECT_EQ(dictionary.liveCount(), 1u);
  EXPECT_EQ(dictionary.dictionary().size(), 2u);  // counting removes nothing
  EXPECT_EQ(dictionary.get("a"), nullptr);
  EXPECT_EQ(dictionary.dictionary().size(), 1u);
  EXPECT_EQ(dictionary.get("b"), kept);
  dictionary.set("b", nullptr);
  EXPECT_EQ(dictionary.get("b"), nullptr);
  EXPECT_TRUE(dictionary.dictionary().empty());
}

TEST(WeakWrapperTest, HoldsWeaklyAndHashableOnesCompareByIdOnly) {
  auto object = std::make_shared<Token>();
  WeakWrapper<Token> plain(object);
  HashableWeakWrapper<Token> first(object);
  HashableWeakWrapper<Token> second(object);
  EXPECT_FALSE(first == second);
  const size_t hashBefore = std::hash<HashableWeakWrapper<Token>>()(first);
  std::unordered_set<HashableWeakWrapper<Token>> set{first, second};
  EXPECT_EQ(set.size(), 2u);
  object.reset();
  EXPECT_EQ(plain.value(), nullptr);
  EXPECT_EQ(first.value(), nullptr);
  EXPECT_TRUE(first == first);
  EXPECT_EQ(std::hash<HashableWeakWrapper<Token>>()(first), hashBefore);
}

}  // namespace
