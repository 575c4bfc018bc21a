#include "flags/Marrowick/Internal/ZAVBreakableLock.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include "flags/Marrowick/Internal/ZAVMarrowickError.h"
#include "flags/Marrowick/Internal/ZAVMarrowickTestSupport.h"
#include "protos/marrowick/marrowick_store.pb.h"

namespace {

using experiments::marrowick::ios::BreakableLockData;

class BreakableLockTest : public zav_test::FlagStoreTest {
 protected:
  void SetUp() override {
    FlagStoreTest::SetUp();
    lockFile = *ZAVURL::syncerLockFile(nullptr);
  }
  void writeLock(int64_t uptime, uint64_t nonce = 1) {
    BreakableLockData data;
    data.set_lock_uptime_milliseconds(uptime);
    data.set_lock_nonce(nonce);
    write(lockFile, data.SerializeAsString());
  }
  std::filesystem::path lockFile;
};

TEST_F(BreakableLockTest, AgeOfAnExistingLockDecides) {
  const int64_t now = clock->uptime;
  struct Case {
    const char* what;
    int64_t lockUptime;
    bool taken;
  };
  const Case cases[] = {
      {"599999 ms old", now - 599'999, false},
      {"exactly ten minutes old", now - 600'000, false},
      {"600001 ms old", now - 600'001, true},
      {"from before a restart", now + 1, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    writeLock(c.lockUptime);
    ZAVBreakableLock lock(lockFile, clock);
    std::optional<Error> error;
    EXPECT_EQ(lock.lockWithError(&error), c.taken);
    if (c.taken) {
      EXPECT_TRUE(lock.haveLock());
      EXPECT_EQ(lock.fileLockData()->lock_uptime_milliseconds(), now);
    } else {
      EXPECT_TRUE(error && error->is(kZAVMarrowickErrorDomain, -11));
      EXPECT_FALSE(lock.haveLock());
    }
  }
}

TEST_F(BreakableLockTest, FreeLockCorruptLockAndDoubleLocking) {
  ZAVBreakableLock lock(lockFile, clock);
  ASSERT_TRUE(lock.lockWithError(nullptr));
  std::optional<Error> error;
  EXPECT_FALSE(lock.lockWithError(&error));
  EXPECT_TRUE(error && error->is(kZAVMarrowickErrorDomain, -1));
  // No temporary files are left beside the lock.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(lockFile.parent_path()), {}), 1);
  lock.unlock();
  EXPECT_FALSE(std::filesystem::exists(lockFile));

  write(lockFile, "\xff\xff\xff");
  ZAVBreakableLock other(lockFile, clock);
  EXPECT_TRUE(other.lockWithError(nullptr));
  EXPECT_TRUE(logged("Lock file corrupt."));
  EXPECT_TRUE(other.haveLock());
}

TEST_F(BreakableLockTest, BrokenLockIsNoticedAndLeftAlone) {
  ZAVBreakableLock first(lockFile, clock);
  ASSERT_TRUE(first.lockWithError(nullptr));
  clock->uptime += 600'001;
  ZAVBreakableLock second(lockFile, clock);
  ASSERT_TRUE(second.lockWithError(nullptr));
  EXPECT_FALSE(first.haveLock());
  first.unlock();
  EXPECT_TRUE(second.haveLock());
}

TEST_F(BreakableLockTest, SameMillisecondHoldersAreToldApartByTheirNonce) {
  ZAVBreakableLock mine(lockFile, clock);
  ASSERT_TRUE(mine.lockWithError(nullptr));
  // Another process broke the lock in the same millisecond and wrote last.
  BreakableLockData theirs = *mine.fileLockData();
  theirs.set_lock_nonce(theirs.lock_nonce() + 1);
  write(lockFile, theirs.SerializeAsString());
  EXPECT_FALSE(mine.haveLock());
  mine.unlock();
  EXPECT_TRUE(std::filesystem::exists(lockFile));
}

// Runs |body| in a child process and returns its exit status.
int runInChild(const std::function<int()>& body) {
  pid_t pid = ::fork();
  if (pid == 0) ::_exit(body());
  int status = 0;
  ::waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST_F(BreakableLockTest, ExcludesAnotherProcess) {
  // The child takes the lock and exits holding it.
  EXPECT_EQ(runInChild([&] {
              ZAVBreakableLock lock(lockFile, clock);
              return lock.lockWithError(nullptr) && lock.haveLock() ? 0 : 1;
            }),
            0);
  ZAVBreakableLock lock(lockFile, clock);
  std::optional<Error> error;
  EXPECT_FALSE(lock.lockWithError(&error));
  EXPECT_TRUE(error && error->is(kZAVMarrowickErrorDomain, -11));
  clock->uptime += 600'001;
  EXPECT_TRUE(lock.lockWithError(nullptr));
}

TEST_F(BreakableLockTest, TwoProcessesBreakingOneStaleLockAtOnceEndWithOneHolder) {
  for (int round = 0; round < 8; ++round) {
    SCOPED_TRACE(round);
    writeLock(clock->uptime - 700'000);  // stale
    int go[2], result[2], check[2], answer[2];
    ASSERT_EQ(::pipe(go), 0);
    ASSERT_EQ(::pipe(result), 0);
    ASSERT_EQ(::pipe(check), 0);
    ASSERT_EQ(::pipe(answer), 0);
    pid_t pid = ::fork();
    if (pid == 0) {
      char byte;
      ZAVBreakableLock lock(lockFile, clock);  // same uptime as the parent
      (void)!::read(go[0], &byte, 1);
      byte = lock.lockWithError(nullptr) ? 1 : 0;
      (void)!::write(result[1], &byte, 1);
      (void)!::read(check[0], &byte, 1);
      byte = lock.haveLock() ? 1 : 0;
      (void)!::write(answer[1], &byte, 1);
      ::_exit(0);
    }
    ZAVBreakableLock lock(lockFile, clock);
    char byte = 0;
    (void)!::write(go[1], &byte, 1);
    lock.lockWithError(nullptr);
    char childTook = 0;
    ASSERT_EQ(::read(result[0], &childTook, 1), 1);
    bool parentHolds = lock.haveLock();
    (void)!::write(check[1], &byte, 1);
    char childHolds = 0;
    ASSERT_EQ(::read(answer[0], &childHolds, 1), 1);
    ::waitpid(pid, nullptr, 0);
    for (int fd : {go[0], go[1], result[0], result[1], check[0], check[1], answer[0], answer[1]}) ::close(fd);
    EXPECT_EQ(int(parentHolds) + int(childHolds), 1);
    lock.unlock();
    std::filesystem::remove(lockFile);
  }
}

}  // namespace
