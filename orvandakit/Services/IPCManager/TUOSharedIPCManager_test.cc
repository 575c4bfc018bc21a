#include "orvandakit/Services/IPCManager/TUOSharedIPCManager.h"

#include <gtest/gtest.h>

#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>

#include <cstring>

#include "app/ServiceRegistry/SRLBindingsModule.h"
#include "app/ServiceRegistry/SRLRegistry.h"
#include "orvandakit/Services/IPCManager/IPCTestSupport.h"
#include "orvandakit/Services/IPCManager/TUOSharedIPCManagerBindings.h"
#include "orvandakit/Services/IPCManager/TUOSharedIPCMessage.h"
#include "platform/dispatch/MainRunLoop.h"

namespace {

using platform::dispatch::MainRunLoop;

std::vector<uint8_t> bytes(const std::string& text) { return {text.begin(), text.end()}; }

TEST(SharedIPCMessageTest, DecodesOnlyRangesInsideTheData) {
  const auto good = TUOSharedIPCMessage{"Name", bytes("payload")}.encoded();
  auto decoded = TUOSharedIPCMessage::decode(good);
  ASSERT_TRUE(decoded);
  EXPECT_EQ(decoded->name, "Name");
  EXPECT_EQ(decoded->payload, bytes("payload"));

  auto trailing = good;
  trailing.push_back(0xAB);
  EXPECT_TRUE(TUOSharedIPCMessage::decode(trailing));

  struct Case {
    const char* name;
    std::vector<uint8_t> data;
  };
  auto withLength = [&](size_t offset, uint64_t value) {
    auto b = good;
    for (int i = 0; i < 8; ++i) b[offset + i] = static_cast<uint8_t>(value >> (8 * i));
    return b;
  };
  const Case cases[] = {
      {"empty", {}},
      {"cut in the name length", {4, 0, 0}},
      {"name past the end", withLength(0, 100)},
      {"name length wraps", withLength(0, ~uint64_t{0})},
      {"payload past the end", withLength(12, 8)},
      {"payload length wraps", withLength(12, ~uint64_t{0} - 3)},
      {"no payload length", std::vector<uint8_t>(good.begin(), good.begin() + 14)},
  };
  for (const auto& c : cases) EXPECT_FALSE(TUOSharedIPCMessage::decode(c.data)) << c.name;
}

class SharedIPCManagerTest : public ::testing::Test {
 protected:
  void subscribe(const std::string& name, std::vector<std::string>* into) {
    std::unique_ptr<Error> error;
    ASSERT_TRUE(manager.addSubscriber(name, "group.test", "Port", &error, [into](const std::vector<uint8_t>& p) {
      into->emplace_back(p.begin(), p.end());
    }));
  }

  ipc_test::TemporarySocketDirectory directory;
  TUOSharedIPCManager manager{directory.path()};
  ipc_test::LogLines logs;
};

TEST_F(SharedIPCManagerTest, DeliversEachMessageToItsSubscribersOnTheMainQueueInOrder) {
  std::vector<std::string> started, samples;
  subscribe("Started", &started);
  subscribe("Sample", &samples);
  EXPECT_EQ(ipc_test::modeOf(directory.path()), 0700u);
  EXPECT_EQ(ipc_test::modeOf(directory.path() / "group.test.Port"), 0600u);

  auto sender = TUOSharedIPCSender::connect(directory.path(), "group.test", "Port");
  ASSERT_TRUE(sender);
  ASSERT_TRUE(sender->send("Sample", bytes("one")));
  ASSERT_TRUE(sender->send("Started", {}));
  ASSERT_TRUE(sender->send("Sample", bytes("two")));
  ASSERT_TRUE(MainRunLoop::runUntil([&] { return samples.size() == 2 && started.size() == 1; }));
  EXPECT_EQ(samples, (std::vector<std::string>{"one", "two"}));
}

TEST_F(SharedIPCManagerTest, GarbageAndUnsubscribedMessagesAreDroppedWithALogLine) {
  std::vector<std::string> samples;
  subscribe("Sample", &samples);
  auto sender = TUOSharedIPCSender::connect(directory.path(), "group.test", "Port");
  ASSERT_TRUE(sender);
  const std::vector<uint8_t> garbage = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 1, 2, 3};
  ASSERT_TRUE(sender->sendRaw(garbage));
  ASSERT_TRUE(sender->send("SomethingElse", bytes("x")));
  ASSERT_TRUE(sender->send("Sample", bytes("after")));
  ASSERT_TRUE(MainRunLoop::runUntil([&] { return samples.size() == 1; }));
  EXPECT_EQ(samples, (std::vector<std::string>{"after"}));
  EXPECT_EQ(logs.countContaining("dropped a malformed message"), 1u);
  EXPECT_EQ(logs.countContaining("dropped a message without subscriber"), 1u);
}

// Even with the directory and socket opened up, a process of another user
// is turned away at the connection.
TEST_F(SharedIPCManagerTest, ConnectionsFromAnotherUserAreRefused) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to act as another user";
  std::vector<std::string> samples;
  subscribe("Sample", &samples);
  const auto socket = directory.path() / "group.test.Port";
  ::chmod(directory.path().parent_path().c_str(), 0711);
  ::chmod(directory.path().c_str(), 0711);
  ::chmod(socket.c_str(), 0666);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::strcpy(address.sun_path, socket.c_str());
  const auto record = TUOSharedIPCMessage{"Sample", bytes("intruder")}.encoded();
  const pid_t child = ::fork();
  if (child == 0) {
    // Only system calls here: the parent has other threads.
    if (::setgid(65534) != 0 || ::setuid(65534) != 0) ::_exit(2);
    const int fd = ::socket(AF_UNIX, SOCK_SEQPACKET, 0);
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) ::_exit(3);
    (void)::send(fd, record.data(), record.size(), MSG_NOSIGNAL);
    ::_exit(0);
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  ASSERT_TRUE(WIFEXITED(status));
  ASSERT_EQ(WEXITSTATUS(status), 0);
  auto sender = TUOSharedIPCSender::connect(directory.path(), "group.test", "Port");
  ASSERT_TRUE(sender);
  ASSERT_TRUE(sender->send("Sample", bytes("owner")));
  ASSERT_TRUE(MainRunLoop::runUntil([&] { return !samples.empty(); }));
  EXPECT_EQ(samples, (std::vector<std::string>{"owner"}));
  EXPECT_EQ(logs.countContaining("refused a connection from another user"), 1u);
}

TEST_F(SharedIPCManagerTest, PortNamesThatLeaveTheDirectoryAreRefused) {
  for (const char* port : {"../escape", "a/b", "", ".."}) {
    std::unique_ptr<Error> error;
    EXPECT_FALSE(manager.addSubscriber("Sample", "group.test", port, &error, [](const auto&) {})) << port;
    ASSERT_TRUE(error);
    EXPECT_TRUE(error->is(kTUOSharedIPCManagerErrorDomain, TUOSharedIPCManager::kInvalidPortName));
  }
}

TEST_F(SharedIPCManagerTest, ClosingAPortRemovesItsSocketAndStopsDelivery) {
  std::vector<std::string> samples;
  subscribe("Sample", &samples);
  auto sender = TUOSharedIPCSender::connect(directory.path(), "group.test", "Port");
  ASSERT_TRUE(sender);
  ASSERT_TRUE(sender->send("Sample", bytes("late")));
  manager.closePort("group.test", "Port");
  MainRunLoop::runUntilIdle();
  EXPECT_TRUE(samples.empty());
  EXPECT_FALSE(std::filesystem::exists(directory.path() / "group.test.Port"));
  EXPECT_FALSE(TUOSharedIPCSender::connect(directory.path(), "group.test", "Port"));
}

TEST(SharedIPCManagerDirectoryTest, ADirectoryThatCannotBeMadeFailsTheSubscription) {
  ipc_test::TemporarySocketDirectory directory;
  std::filesystem::create_directories(directory.path().parent_path());
  { FILE* f = std::fopen(directory.path().c_str(), "w"); std::fclose(f); }
  TUOSharedIPCManager manager(directory.path() / "sub");
  std::unique_ptr<Error> error;
  EXPECT_FALSE(manager.addSubscriber("Sample", "group", "Port", &error, [](const auto&) {}));
  ASSERT_TRUE(error);
  EXPECT_TRUE(error->is(kTUOSharedIPCManagerErrorDomain, TUOSharedIPCManager::kPortCreationFailed));
}

}  // namespace

namespace {

// The runtime directory when the session has one, else under the data root.
TEST(SharedIPCManagerDirectoryTest, DefaultDirectoryFollowsTheEnvironment) {
  auto saved = [](const char* name) {
    const char* v = std::getenv(name);
    return v ? std::optional<std::string>(v) : std::nullopt;
  };
  const auto runtime = saved("XDG_RUNTIME_DIR");
  const auto home = saved("ORVANDA_HOME");
  ::setenv("ORVANDA_HOME", "/tmp/orv-home", 1);
  ::setenv("XDG_RUNTIME_DIR", "/run/user/42", 1);
  EXPECT_EQ(TUOSharedIPCManager::defaultSocketDirectory(), "/run/user/42/orvanda");
  ::unsetenv("XDG_RUNTIME_DIR");
  EXPECT_EQ(TUOSharedIPCManager::defaultSocketDirectory(), "/tmp/orv-home/ipc");
  runtime ? ::setenv("XDG_RUNTIME_DIR", runtime->c_str(), 1) : ::unsetenv("XDG_RUNTIME_DIR");
  home ? ::setenv("ORVANDA_HOME", home->c_str(), 1) : ::unsetenv("ORVANDA_HOME");
}

}  // namespace

namespace {

TEST(SharedIPCManagerBindingTest, OneManagerForTheApplication) {
  SRLBindingsModuleBuilder builder;
  TUOAddSharedIPCManagerBindings(builder);
  auto registry = SRLRegistry::create();
  registry->internalRegisterBindings({builder.build()});
  auto first = SRLRegistryResolveSharedIPCManager(*registry);
  ASSERT_TRUE(first);
  EXPECT_EQ(first, SRLRegistryResolveSharedIPCManager(*registry));
}

}  // namespace
