#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include "platform/storage/AtomicFile.h"
#include "platform/storage/DataRoot.h"
#include "platform/storage/FileLock.h"
#include "platform/storage/ScopedTemporaryHome.h"
#include "platform/storage/SecretStore.h"

namespace platform::storage {
namespace {
namespace fs = std::filesystem;

class ScopedEnv {
 public:
  ScopedEnv(const char* name, const char* value) : name_(name) {
    if (const char* old = getenv(name)) old_ = old;
    if (value) {
      setenv(name, value, 1);
    } else {
      unsetenv(name);
    }
  }
  ~ScopedEnv() {
    if (old_) {
      setenv(name_, old_->c_str(), 1);
    } else {
      unsetenv(name_);
    }
  }

 private:
  const char* name_;
  std::optional<std::string> old_;
};

mode_t modeOf(const fs::path& p) {
  struct stat st {};
  EXPECT_EQ(0, ::stat(p.c_str(), &st)) << p;
  return st.st_mode & 0777;
}

std::vector<std::string> namesIn(const fs::path& dir) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(dir)) names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

TEST(DataRootTest, ResolvesRootAndCachesFromEnvironment) {
  struct Case {
    const char* orvandaHome;
    const char* xdgData;
    const char* xdgCache;
    const char* root;
    const char* caches;
  } cases[] = {
      {"/o", "/x/data", "/x/cache", "/o", "/o/caches"},
      {nullptr, "/x/data", "/x/cache", "/x/data/orvanda", "/x/cache/orvanda"},
      {nullptr, "relative", "relative", "/h/.local/share/orvanda", "/h/.cache/orvanda"},
      {"", nullptr, nullptr, "/h/.local/share/orvanda", "/h/.cache/orvanda"},
  };
  ScopedEnv home("HOME", "/h");
  for (const auto& c : cases) {
    ScopedEnv a("ORVANDA_HOME", c.orvandaHome), b("XDG_DATA_HOME", c.xdgData), d("XDG_CACHE_HOME", c.xdgCache);
    EXPECT_EQ(fs::path(c.root), dataRoot());
    EXPECT_EQ(fs::path(c.caches), userCachesDirectory());
  }
}

TEST(DataRootTest, DocumentsDirectoryStaysUnderTheTestRootAndTakesOnlyAbsolutePaths) {
  struct Case {
    const char* orvandaHome;
    const char* xdgDocuments;
    const char* home;
    const char* documents;
  } cases[] = {
      {"/o", "/x/docs", "/h", "/o/Documents"},
      {nullptr, "/x/docs", "/h", "/x/docs"},
      {nullptr, "relative", "/h", "/h/Documents"},
      {"", nullptr, "/h", "/h/Documents"},
      {nullptr, nullptr, "relative", "/x/data/orvanda/Documents"},
  };
  ScopedEnv data("XDG_DATA_HOME", "/x/data");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.documents);
    ScopedEnv a("ORVANDA_HOME", c.orvandaHome), b("XDG_DOCUMENTS_DIR", c.xdgDocuments), d("HOME", c.home);
    EXPECT_EQ(fs::path(c.documents), documentsDirectory());
  }
}

TEST(DataRootTest, AppGroupContainerIsPrivateDirectoryUnderRoot) {
  ScopedTemporaryHome home;
  auto container = appGroupContainer("group.com.example.common");
  ASSERT_TRUE(container);
  EXPECT_EQ(home.path() / "group" / "group.com.example.common", *container);
  EXPECT_TRUE(fs::is_directory(*container));
  EXPECT_EQ(0700u, modeOf(*container));
  for (const char* bad : {"", ".", "..", "../escape", "a/b"}) {
    EXPECT_FALSE(appGroupContainer(bad)) << bad;
  }
  EXPECT_FALSE(fs::exists(home.path() / "escape"));
}

TEST(AtomicFileTest, ReplacesContentsWithoutLeavingTemporaries) {
  ScopedTemporaryHome home;
  fs::path file = home.path() / "value";
  ASSERT_FALSE(writeFileAtomically(file, "first"));
  ASSERT_FALSE(writeFileAtomically(file, "second", 0600));
  EXPECT_EQ("second", readFile(file).value_or("?"));
  EXPECT_EQ(0600u, modeOf(file));
  EXPECT_EQ(std::vector<std::string>{"value"}, namesIn(home.path()));
}

TEST(AtomicFileTest, FailedWriteKeepsOldFileAndReportsError) {
  ScopedTemporaryHome home;
  EXPECT_TRUE(writeFileAtomically(home.path() / "missing" / "file", "x"));
  // A directory in the way of the rename.
  fs::create_directory(home.path() / "dir");
  fs::path blocked = home.path() / "dir";
  std::ofstream(blocked / "keep") << "old";
  EXPECT_TRUE(writeFileAtomically(blocked, "new"));
  EXPECT_EQ(std::vector<std::string>{"dir"}, namesIn(home.path()));
  EXPECT_EQ("old", readFile(blocked / "keep").value_or("?"));
}

TEST(AtomicFileTest, ReadFileRefusesOversizedAndNonRegularFiles) {
  ScopedTemporaryHome home;
  fs::path file = home.path() / "big";
  ASSERT_FALSE(writeFileAtomically(file, std::string(100, 'x')));
  std::string contents;
  EXPECT_EQ(std::make_error_code(std::errc::file_too_large), readFile(file, contents, 99));
  EXPECT_FALSE(readFile(file, contents, 100));
  EXPECT_EQ(100u, contents.size());
  EXPECT_TRUE(readFile(home.path(), contents));
  EXPECT_TRUE(readFile(home.path() / "absent", contents));
}

TEST(FileLockTest, ExclusiveExcludesOthersUntilReleased) {
  ScopedTemporaryHome home;
  fs::path lockFile = home.path() / "lock";
  auto held = FileLock::acquire(lockFile);
  ASSERT_TRUE(held);
  EXPECT_FALSE(FileLock::tryAcquire(lockFile));
  EXPECT_FALSE(FileLock::tryAcquire(lockFile, FileLock::Mode::Shared));
  // Another process sees the lock too.
  pid_t child = fork();
  if (child == 0) _exit(FileLock::tryAcquire(lockFile) ? 1 : 0);
  int status = 0;
  waitpid(child, &status, 0);
  EXPECT_EQ(0, WEXITSTATUS(status));
  held->unlock();
  EXPECT_TRUE(FileLock::tryAcquire(lockFile));
}

TEST(FileLockTest, SharedLocksCoexistAndMovePreservesOwnership) {
  ScopedTemporaryHome home;
  fs::path lockFile = home.path() / "lock";
  auto a = FileLock::tryAcquire(lockFile, FileLock::Mode::Shared);
  auto b = FileLock::tryAcquire(lockFile, FileLock::Mode::Shared);
  ASSERT_TRUE(a && b);
  EXPECT_FALSE(FileLock::tryAcquire(lockFile));
  FileLock moved = std::move(*a);
  a.reset();
  b.reset();
  EXPECT_FALSE(FileLock::tryAcquire(lockFile));
  moved.unlock();
  EXPECT_TRUE(FileLock::tryAcquire(lockFile));
  std::error_code ec;
  EXPECT_FALSE(FileLock::acquire(home.path() / "no" / "such" / "lock", FileLock::Mode::Exclusive, &ec));
  EXPECT_TRUE(ec);
}

TEST(SecretStoreTest, StoresEachSecretInPrivateFile) {
  ScopedTemporaryHome home;
  SecretStore store;
  EXPECT_EQ(home.path() / "secrets", store.directory());
  ASSERT_FALSE(store.set("svc", "alice", "s3cret"));
  ASSERT_FALSE(store.set("svc", "", "empty-account"));
  ASSERT_FALSE(store.set("svc", "alice", "changed"));
  EXPECT_EQ("changed", store.get("svc", "alice").value_or("?"));
  EXPECT_EQ("empty-account", store.get("svc", "").value_or("?"));
  std::error_code ec;
  EXPECT_FALSE(store.get("svc", "bob", &ec));
  EXPECT_EQ(std::make_error_code(std::errc::no_such_file_or_directory), ec);

  for (const auto& entry : fs::recursive_directory_iterator(store.directory())) {
    EXPECT_EQ(entry.is_directory() ? 0700u : 0600u, modeOf(entry.path())) << entry.path();
  }
  EXPECT_EQ(0700u, modeOf(store.directory()));

  EXPECT_FALSE(store.remove("svc", "alice"));
  EXPECT_FALSE(store.get("svc", "alice"));
  EXPECT_EQ(std::make_error_code(std::errc::no_such_file_or_directory), store.remove("svc", "alice"));
}

TEST(SecretStoreTest, HostileNamesStayInsideStoreAndOverlongNamesAreRefused) {
  ScopedTemporaryHome home;
  SecretStore store(home.path() / "vault");
  ASSERT_FALSE(store.set("../../etc", "../passwd", "x"));
  ASSERT_FALSE(store.set("a/b", "c/d", "y"));
  EXPECT_EQ("x", store.get("../../etc", "../passwd").value_or("?"));
  EXPECT_EQ("y", store.get("a/b", "c/d").value_or("?"));
  EXPECT_EQ((std::vector<std::string>{"vault"}), namesIn(home.path()));
  std::string longName(SecretStore::kMaxNameLength + 1, 'n');
  EXPECT_EQ(std::make_error_code(std::errc::invalid_argument), store.set(longName, "a", "z"));
  EXPECT_EQ(std::make_error_code(std::errc::invalid_argument), store.set("", "a", "z"));
}

}  // namespace
}  // namespace platform::storage
