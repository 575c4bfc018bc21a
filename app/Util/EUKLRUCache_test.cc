#include "app/Util/EUKLRUCache.h"

#include <gtest/gtest.h>

#include "platform/storage/NotificationCenter.h"

namespace {
using platform::storage::PropertyValue;

using IntCache = EUKLRUCache<int>;

void fill(IntCache& cache, int n) {
  for (int i = 0; i < n; ++i) cache.setObject(i, "k" + std::to_string(i));
}

TEST(EUKLRUCacheTest, EvictsLeastRecentlyUsed) {
  auto cache = IntCache::initWithCacheSize(2);
  cache->setObject(1, "a");
  cache->setObject(2, "b");
  EXPECT_EQ(1, cache->objectForKey("a"));
  cache->setObject(3, "c");
  EXPECT_FALSE(cache->objectForKey("b"));
  EXPECT_EQ((std::vector<std::string>{"a", "c"}), cache->accessOrder());
  cache->setObject(4, "a");  // replacing counts as use
  EXPECT_EQ((std::vector<std::string>{"c", "a"}), cache->accessOrder());
  cache->removeObjectForKey("c");
  EXPECT_EQ(1u, cache->count());
  cache->flush();
  EXPECT_EQ(0u, cache->count());
  EXPECT_EQ(40u, IntCache::create()->cacheSize());
}

TEST(EUKLRUCacheTest, MemoryWarningKeepsFortyOfManyOrNoneOfFew) {
  struct Case {
    int entries;
    size_t kept;
  } cases[] = {{150, 40}, {100, 0}, {101, 40}, {5, 0}};
  for (const auto& c : cases) {
    auto cache = IntCache::initWithCacheSize(1000);
    fill(*cache, c.entries);
    platform::storage::NotificationCenter::defaultCenter().post(
        platform::storage::kApplicationDidReceiveMemoryWarningNotification);
    EXPECT_EQ(c.kept, cache->count()) << c.entries;
    if (c.kept) {
      EXPECT_TRUE(cache->objectForKey("k" + std::to_string(c.entries - 1)));
      EXPECT_FALSE(cache->objectForKey("k" + std::to_string(c.entries - 41)));
    }
  }
}

TEST(EUKLRUCacheTest, ArchiveRoundTripsAndRejectsInconsistentArchives) {
  auto cache = IntCache::initWithCacheSize(3);
  cache->setObject(1, "a");
  cache->setObject(2, "b");
  cache->objectForKey("a");
  auto encode = [](const int& v) { return PropertyValue(v); };
  auto decode = [](const PropertyValue& p) -> std::optional<int> {
    auto i = p.asInteger();
    return i ? std::optional<int>(static_cast<int>(*i)) : std::nullopt;
  };
  auto archive = cache->archive(encode);
  auto restored = IntCache::unarchive(*platform::storage::decodePropertyJson(encodePropertyJson(archive)), decode);
  ASSERT_TRUE(restored);
  EXPECT_EQ(3u, restored->cacheSize());
  EXPECT_EQ((std::vector<std::string>{"b", "a"}), restored->accessOrder());
  EXPECT_EQ(2, restored->objectForKey("b"));

  auto with = [&](const char* key, PropertyValue value) {
    auto dict = *archive.asDictionary();
    dict[key] = std::move(value);
    return PropertyValue(dict);
  };
  using platform::storage::PropertyDictionary;
  PropertyValue bad[] = {
      PropertyValue(5),
      with("kEUKLRUCacheCacheSizeKey", PropertyValue(-1)),
      with("kEUKLRUCacheCacheSizeKey", PropertyValue("3")),
      with("kEUKLRUCacheAccessKey", PropertyValue::stringArray({"a", "a"})),
      with("kEUKLRUCacheAccessKey", PropertyValue::stringArray({"a", "z"})),
      with("kEUKLRUCacheAccessKey", PropertyValue::stringArray({"a"})),
      with("kEUKLRUCacheCacheKey", PropertyValue(PropertyDictionary{{"a", PropertyValue("x")}, {"b", PropertyValue(1)}})),
      with("extra", PropertyValue(1)),
  };
  for (const auto& archiveValue : bad) EXPECT_FALSE(IntCache::unarchive(archiveValue, decode)) << encodePropertyJson(archiveValue);
}

TEST(EUKLRUCacheTest, CopySharesEntriesButNotState) {
  auto cache = EUKLRUCache<std::shared_ptr<int>>::initWithCacheSize(5);
  auto object = std::make_shared<int>(7);
  cache->setObject(object, "a");
  auto copy = cache->copy();
  EXPECT_EQ(object, *copy->objectForKey("a"));
  EXPECT_EQ(5u, copy->cacheSize());
  copy->removeObjectForKey("a");
  EXPECT_EQ(1u, cache->count());
  EXPECT_NE(std::string::npos, cache->description().find(" 1/5"));
}

}  // namespace
