#include <gtest/gtest.h>

#include <dlfcn.h>

#include <string>
#include <vector>

#include "app/Logging/Host/CMCCodeModuleCache.h"
#include "app/Logging/Host/CMCLoadedImages.h"
#include "protos/client/log_record.pb.h"

namespace {

CMCCodeModuleRef module(std::string path, int64_t base, uint64_t size, std::optional<std::string> id = std::nullopt) {
  return std::make_shared<const CMCCodeModule>(std::move(path), base, size, std::move(id));
}

TEST(CMCCodeModuleTest, EqualityHashAndProto) {
  auto a = module("/app/bin/Orvanda", 0x1000, 0x200, "ABC0");
  EXPECT_EQ(a->fileName(), "Orvanda");
  EXPECT_TRUE(a->isEqual(*module("/app/bin/Orvanda", 0x1000, 0x200, "ABC0")));
  EXPECT_FALSE(a->isEqual(*module("/app/bin/Orvanda", 0x1000, 0x200)));
  EXPECT_TRUE(module("/x", 1, 2)->isEqual(*module("/x", 1, 2)));
  EXPECT_FALSE(a->isEqual(*module("/app/bin/Orvanda", 0x1000, 0x201, "ABC0")));
  const uint64_t expected = (std::hash<std::string>()("/x") * 961 + 5 * 31 + 7) * 31 + std::hash<std::string>()("id");
  EXPECT_EQ(module("/x", 5, 7, "id")->hash(), expected);

  auto proto = a->codeModuleProto();
  EXPECT_EQ(proto, a->codeModuleProto());
  EXPECT_EQ(proto->base_address(), 0x1000);
  EXPECT_EQ(proto->size(), 0x200u);
  EXPECT_EQ(proto->code_file(), "Orvanda");
  EXPECT_EQ(proto->debug_identifier(), "ABC0");
  EXPECT_FALSE(module("/x", 1, 2)->codeModuleProto()->has_debug_identifier());
}

class CMCCodeModuleCacheTest : public ::testing::Test {
 protected:
  CMCCodeModuleCache cache{"/app/bundle"};
  void SetUp() override {
    cache.addCodeModule(module("/app/bundle/Orvanda", 0x1000, 0x1000));
    cache.addCodeModule(module("/usr/lib/libc.so.6", 0x4000, 0x800));
  }
};

TEST_F(CMCCodeModuleCacheTest, LooksUpAddressesInsideModulesOnly) {
  struct Case {
    int64_t address;
    const char* file;  // nullptr: no module
  };
  const std::vector<Case> cases = {
      {0xfff, nullptr},  {0x1000, "Orvanda"},     {0x1fff, "Orvanda"}, {0x2000, nullptr},
      {0x3fff, nullptr}, {0x4000, "libc.so.6"}, {0x47ff, "libc.so.6"}, {0x4800, nullptr},
  };
  for (const auto& c : cases) {
    auto found = cache.codeModuleForAddress(c.address);
    if (c.file) {
      ASSERT_TRUE(found) << std::hex << c.address;
      EXPECT_EQ(found->fileName(), c.file);
    } else {
      EXPECT_FALSE(found) << std::hex << c.address;
    }
  }
}

TEST_F(CMCCodeModuleCacheTest, OverlappingOrPathlessModulesAreIgnored) {
  cache.addCodeModule(module("/overlaps/start", 0x1800, 0x100));
  cache.addCodeModule(module("/overlaps/end", 0x3f00, 0x200));
  cache.addCodeModule(module("/covers", 0x0, 0x10000));
  cache.addCodeModule(module("", 0x3000, 0x10));
  cache.addCodeModule(nullptr);
  EXPECT_EQ(cache.modules().size(), 2u);
  cache.addCodeModule(module("/fits/between", 0x2000, 0x2000));
  auto all = cache.modules();
  ASSERT_EQ(all.size(), 3u);
  EXPECT_EQ(all[1]->filePath(), "/fits/between");
}

TEST_F(CMCCodeModuleCacheTest, RemovesOnlyExactBasesAndTracksTheBundle) {
  cache.addCodeModule(module("/app/bundle/Frameworks/libmeet.so", 0x8000, 0x100));
  EXPECT_EQ(cache.codeModulesInAppBundle().size(), 2u);
  cache.removeCodeModuleWithBaseAddress(0x8001);
  EXPECT_EQ(cache.modules().size(), 3u);
  cache.removeCodeModuleWithBaseAddress(0x8000);
  EXPECT_EQ(cache.modules().size(), 2u);
  auto bundle = cache.codeModulesInAppBundle();
  ASSERT_EQ(bundle.size(), 1u);
  EXPECT_EQ(bundle[0]->fileName(), "Orvanda");
  EXPECT_FALSE(cache.codeModuleForAddress(0x8000));
}

TEST(CMCCodeModuleCacheTest2, MainBundlePathEndsInSlash) {
  EXPECT_EQ(CMCCodeModuleCache("/app").mainBundlePath(), "/app/");
  EXPECT_EQ(CMCCodeModuleCache("/app/").mainBundlePath(), "/app/");
  // "/application" is not inside "/app".
  CMCCodeModuleCache cache("/app");
  cache.addCodeModule(module("/application/x", 0x10, 0x10));
  EXPECT_TRUE(cache.codeModulesInAppBundle().empty());
}

TEST(CMCSharedCacheTest, LiteralsAreConstantAndHeapStringsAreNot) {
  auto cache = CMCCodeModuleCache::sharedInstance();
  static const char* const kLiteral = "A format %d fixed at compile time";
  std::string built = std::string("A format ") + std::to_string(rand()) + " built at run time, long enough";
  EXPECT_TRUE(cache->isCompileTimeConstantString(std::string_view(kLiteral)));
  EXPECT_FALSE(cache->isCompileTimeConstantString(std::string_view(built)));
  EXPECT_TRUE(cache->isCompileTimeConstantString(std::string_view()));
  EXPECT_FALSE(cache->isCompileTimeConstantString(std::nullopt));
}

TEST(CMCSharedCacheTest, KnowsTheProgramWithItsIdentifierAndBundle) {
  auto cache = CMCCodeModuleCache::sharedInstance();
  auto self = cache->codeModuleForAddress(reinterpret_cast<intptr_t>(&CMCDebugIdentifierFromBuildID));
  ASSERT_TRUE(self);
  EXPECT_EQ(self->fileName(), "app_logging_host_test");
  ASSERT_TRUE(self->identifier());
  EXPECT_EQ(self->identifier()->size(), 33u);
  EXPECT_EQ(self->identifier()->back(), '0');
  auto bundle = cache->codeModulesInAppBundle();
  EXPECT_TRUE(std::any_of(bundle.begin(), bundle.end(), [&](auto& m) { return m == self; }));
  // A system library is known but outside the bundle.
  auto libc = cache->codeModuleForAddress(reinterpret_cast<intptr_t>(dlsym(RTLD_DEFAULT, "strlen")));
  ASSERT_TRUE(libc);
  EXPECT_TRUE(std::none_of(bundle.begin(), bundle.end(), [&](auto& m) { return m == libc; }));
}

TEST(CMCSharedCacheTest, FollowsLibrariesLoadedLater) {
  auto cache = CMCCodeModuleCache::sharedInstance();
  cache->loadModules();
  void* handle = dlopen("libsqlite3.so.0", RTLD_NOW | RTLD_LOCAL);
  if (!handle) GTEST_SKIP() << "libsqlite3.so.0 is not installed";
  void* symbol = dlsym(handle, "sqlite3_libversion");
  ASSERT_TRUE(symbol);
  auto module = cache->codeModuleForAddress(reinterpret_cast<intptr_t>(symbol));
  ASSERT_TRUE(module);
  EXPECT_EQ(module->fileName().rfind("libsqlite3.so", 0), 0u);
  dlclose(handle);
}

TEST(CMCDebugIdentifierTest, BuildIdBecomesGuidWithAge) {
  struct Case {
    std::vector<uint8_t> buildID;
    std::string identifier;
  };
  const std::vector<Case> cases = {
      {{0x00, 0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x77, 0x88, 0x99, 0xaa, 0xbb, 0xcc, 0xdd, 0xee, 0xff, 0x01, 0x02,
        0x03, 0x04},
       "33221100554477668899AABBCCDDEEFF0"},
      {{0x01, 0x02, 0x03, 0x04, 0x05}, "04030201000500000000000000000000" "0"},
  };
  for (const auto& c : cases) EXPECT_EQ(CMCDebugIdentifierFromBuildID(c.buildID), c.identifier);
}

}  // namespace
