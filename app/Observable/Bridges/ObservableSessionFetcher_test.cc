#include "app/Observable/Bridges/ObservableSessionFetcher.h"

#include <curl/curl.h>
#include <gtest/gtest.h>

#include <fstream>
#include <vector>

#include "app/FileManager/FileManager.h"
#include "app/Observable/Bridges/CurlSessionFetcherService.h"
#include "platform/dispatch/MainRunLoop.h"
#include "platform/network/testing/LoopbackHttpServer.h"
#include "platform/storage/ScopedTemporaryHome.h"

namespace vantrel {
namespace {

namespace fs = std::filesystem;
using platform::dispatch::MainRunLoop;
using platform::network::LoopbackHttpResponse;
using platform::network::LoopbackHttpServer;
using Result = ObservableSessionFetcher::Result;

std::string text(const Result& result) {
  const auto* data = result.data();
  return data ? std::string(data->begin(), data->end()) : std::string();
}

// Records every value a subscriber receives.
struct Recorder {
  std::vector<Result> values;
  ValueCallback<Result> callback() {
    return [this](const Result& r) { values.push_back(r); };
  }
};

// A fetch whose outcome the test decides.
class FakeFetcher : public SessionFetcher {
 public:
  void setDestinationFileURL(std::optional<fs::path> destination) override { this->destination = destination; }
  void setConfigurationBlock(ConfigurationBlock block) override { configuration = std::move(block); }
  void setDownloadProgressBlock(ProgressBlock block) override { progress = std::move(block); }
  void beginFetch(CompletionHandler handler) override {
    URLSessionConfiguration settings;
    if (configuration) configuration(*this, settings);
    completion = std::move(handler);
  }
  void stopFetching() override { ++stops; }

  std::optional<fs::path> destination;
  ConfigurationBlock configuration;
  ProgressBlock progress;
  CompletionHandler completion;
  int stops = 0;
};

class FakeFetcherService : public SessionFetcherService {
 public:
  std::shared_ptr<SessionFetcher> fetcherWithRequest(const URLRequest& request) override {
    requests.push_back(request);
    fetchers.push_back(std::make_shared<FakeFetcher>());
    return fetchers.back();
  }
  std::vector<URLRequest> requests;
  std::vector<std::shared_ptr<FakeFetcher>> fetchers;
};

class ObservableSessionFetcherFakeTest : public ::testing::Test {
 protected:
  std::shared_ptr<ObservableSessionFetcher> make(std::optional<fs::path> destination = std::nullopt,
                                                 bool cached = true) {
    return ObservableSessionFetcher::create("http://127.0.0.1/x", destination, cached, FileManager::defaultManager(),
                                            service_);
  }
  FakeFetcher& fetch(size_t i = 0) { return *service_->fetchers.at(i); }

  platform::storage::ScopedTemporaryHome home_;
  std::shared_ptr<FakeFetcherService> service_ = std::make_shared<FakeFetcherService>();
};

TEST_F(ObservableSessionFetcherFakeTest, SubscribersShareOneFetchAndLateOnesGetTheStoredOutcome) {
  auto download = make();
  Recorder first, second, late;
  std::vector<int> order;
  auto a = download->subscribe([&](const Result&) { order.push_back(1); });
  auto b = download->subscribe(second.callback());
  auto c = download->subscribe([&](const Result& r) { order.push_back(3), first.values.push_back(r); });
  ASSERT_EQ(service_->requests.size(), 1u);
  EXPECT_EQ(service_->requests[0].url, "http://127.0.0.1/x");
  EXPECT_EQ(service_->requests[0].timeoutInterval, 60);

  fetch().completion(SessionFetcher::Data{'h', 'i'}, std::nullopt);
  EXPECT_EQ(order, (std::vector<int>{1, 3}));
  ASSERT_EQ(second.values.size(), 1u);
  EXPECT_EQ(text(second.values[0]), "hi");

  auto lateToken = download->subscribe(late.callback());
  ASSERT_EQ(late.values.size(), 1u);
  EXPECT_EQ(text(late.values[0]), "hi");
  lateToken->cancel();
  EXPECT_EQ(service_->requests.size(), 1u);
  EXPECT_EQ(fetch().stops, 0);
}

TEST_F(ObservableSessionFetcherFakeTest, CompletionWithoutBytesOrErrorIsUnknownAndErrorsAreNetworkErrors) {
  auto download = make();
  Recorder r;
  auto token = download->subscribe(r.callback());
  fetch().completion(std::nullopt, std::nullopt);
  ASSERT_EQ(r.values.size(), 1u);
  ASSERT_NE(r.values[0].error(), nullptr);
  EXPECT_EQ(r.values[0].error()->kind(), ObservableSessionFetcherError::Kind::unknown);
  EXPECT_EQ(r.values[0].error()->description(), "UNKNOWN ERROR");

  auto failing = make();
  Recorder f;
  auto token2 = failing->subscribe(f.callback());
  fetch(1).completion(std::nullopt, ::Error("Transport", 7));
  ASSERT_EQ(f.values.size(), 1u);
  const auto* error = f.values[0].error();
  ASSERT_NE(error, nullptr);
  EXPECT_EQ(error->kind(), ObservableSessionFetcherError::Kind::networkError);
  EXPECT_EQ(error->description(), "[NETWORK ERROR] " + ::Error("Transport", 7).description());
  EXPECT_EQ(error->asError().localizedDescription(), error->description());
}

TEST_F(ObservableSessionFetcherFakeTest, LeavingSubscribersNeverStrandTheOthers) {
  auto download = make();
  Recorder first, second;
  auto a = download->subscribe(first.callback());
  auto b = download->subscribe(second.callback());
  a->cancel();  // the subscriber that started the download leaves
  EXPECT_EQ(fetch().stops, 0);
  fetch().completion(SessionFetcher::Data{'o', 'k'}, std::nullopt);
  EXPECT_TRUE(first.values.empty());
  ASSERT_EQ(second.values.size(), 1u);
  EXPECT_EQ(text(second.values[0]), "ok");
}

TEST_F(ObservableSessionFetcherFakeTest, LastSubscriberLeavingStopsTheDownloadAndTheNextStartsAfresh) {
  auto download = make();
  Recorder ignored, next;
  auto a = download->subscribe(ignored.callback());
  auto b = download->subscribe(ignored.callback());
  a->cancel();
  b.reset();  // releasing counts as leaving
  EXPECT_EQ(fetch().stops, 1);
  EXPECT_EQ(download->fetcher(), nullptr);

  // A late completion of the stopped fetch is not taken as the outcome.
  fetch().completion(SessionFetcher::Data{'x'}, std::nullopt);
  EXPECT_FALSE(download->isFinished());

  auto c = download->subscribe(next.callback());
  ASSERT_EQ(service_->fetchers.size(), 2u);
  fetch(1).completion(SessionFetcher::Data{'y'}, std::nullopt);
  ASSERT_EQ(next.values.size(), 1u);
  EXPECT_EQ(text(next.values[0]), "y");
  EXPECT_TRUE(ignored.values.empty());
}

TEST_F(ObservableSessionFetcherFakeTest, TokensKeepTheDownloadAliveAndCallbacksReachTheCurrentBlocks) {
  std::vector<int64_t> seen;
  int configured = 0;
  Recorder r;
  ObservationTokenPtr token;
  {
    auto download = make()->withConfigurationBlock([&](SessionFetcher&, URLSessionConfiguration&) { ++configured; });
    token = download->subscribe(r.callback());
    download->withProgressBlock([&](const ObservableSessionFetcher::ProgressData& p) {
      seen.insert(seen.end(), {p.bytesWritten, p.totalBytesWritten, p.totalBytesExpectedToWrite});
    });
  }
  EXPECT_EQ(configured, 1);
  fetch().progress(3, 5, 9);
  EXPECT_EQ(seen, (std::vector<int64_t>{3, 5, 9}));
  fetch().completion(SessionFetcher::Data{'z'}, std::nullopt);
  EXPECT_EQ(r.values.size(), 1u);
}

TEST_F(ObservableSessionFetcherFakeTest, CachedDestinationAnswersWithoutFetchingOnlyWhenAllowed) {
  const fs::path destination = home_.path() / "cache" / "thumb.png";
  fs::create_directories(destination.parent_path());
  std::ofstream(destination) << "cached";

  Recorder r;
  auto token = make(destination, true)->subscribe(r.callback());
  ASSERT_EQ(r.values.size(), 1u);
  EXPECT_EQ(text(r.values[0]), "cached");
  EXPECT_TRUE(service_->fetchers.empty());

  Recorder fresh;
  auto download = make(destination, false);
  auto token2 = download->subscribe(fresh.callback());
  EXPECT_TRUE(fresh.values.empty());
  ASSERT_EQ(service_->fetchers.size(), 1u);
  EXPECT_EQ(fetch().destination, destination);
  // The fetch wrote the file itself and reports neither bytes nor error.
  std::ofstream(destination) << "new body";
  fetch().completion(std::nullopt, std::nullopt);
  ASSERT_EQ(fresh.values.size(), 1u);
  EXPECT_EQ(text(fresh.values[0]), "new body");
}

// Against a real server, through the libcurl facility.
class ObservableSessionFetcherHttpTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ::setenv("NO_PROXY", "127.0.0.1", 1);
    ASSERT_TRUE(server_.isRunning());
  }
  void TearDown() override {
    service_.reset();
    server_.stop();
  }

  std::shared_ptr<ObservableSessionFetcher> make(const std::string& path, std::optional<fs::path> destination,
                                                 bool cached = true) {
    return ObservableSessionFetcher::create(server_.url(path), destination, cached, FileManager::defaultManager(),
                                            service_);
  }
  bool waitFor(const Recorder& r, size_t count = 1) {
    return MainRunLoop::runUntil([&] { return r.values.size() >= count; });
  }
  std::vector<std::string> filesIn(const fs::path& dir) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir)) names.push_back(entry.path().filename().string());
    return names;
  }

  platform::storage::ScopedTemporaryHome home_;
  LoopbackHttpServer server_;
  std::shared_ptr<CurlSessionFetcherService> service_ = std::make_shared<CurlSessionFetcherService>();
  const fs::path dir_ = home_.path() / "downloads";
};

TEST_F(ObservableSessionFetcherHttpTest, DownloadsIntoMemoryAndReportsProgress) {
  server_.route("/a", {200, "hello body"});
  int64_t total = 0;
  Recorder first, second;
  auto download = make("/a", std::nullopt)->withProgressBlock([&](const ObservableSessionFetcher::ProgressData& p) {
    total = p.totalBytesWritten;
    EXPECT_EQ(p.totalBytesExpectedToWrite, 10);
  });
  auto a = download->subscribe(first.callback());
  auto b = download->subscribe(second.callback());
  ASSERT_TRUE(waitFor(second));
  EXPECT_EQ(text(first.values.at(0)), "hello body");
  EXPECT_EQ(text(second.values.at(0)), "hello body");
  EXPECT_EQ(total, 10);
  EXPECT_EQ(server_.requestCount("/a"), 1);
}

TEST_F(ObservableSessionFetcherHttpTest, DestinationAppearsOnlyAfterACompleteSuccessfulDownload) {
  server_.route("/big", LoopbackHttpResponse(200, std::string(200000, 'b')).heldAfter(1000));
  const fs::path destination = dir_ / "nested" / "big.bin";
  Recorder r;
  auto token = make("/big", destination)->subscribe(r.callback());
  ASSERT_TRUE(MainRunLoop::runUntil([&] { return server_.heldCount("/big") == 1; }));
  // Half-way: only the hidden temporary file exists.
  EXPECT_FALSE(fs::exists(destination));
  server_.release("/big");
  ASSERT_TRUE(waitFor(r));
  ASSERT_TRUE(r.values[0].isSuccess());
  EXPECT_EQ(r.values[0].data()->size(), 200000u);
  EXPECT_EQ(filesIn(destination.parent_path()), std::vector<std::string>{"big.bin"});
}

TEST_F(ObservableSessionFetcherHttpTest, FailedDownloadsLeaveNoFileToServeAsCached) {
  struct Case {
    const char* path;
    LoopbackHttpResponse response;
    const char* domain;
    long code;
  };
  const Case cases[] = {
      {"/missing", {404, "no such thing"}, kSessionFetcherStatusErrorDomain, 404},
      {"/broken", {500, "oops"}, kSessionFetcherStatusErrorDomain, 500},
      {"/truncated", LoopbackHttpResponse(200, std::string(5000, 't')).truncatedAfter(100),
       kSessionFetcherTransportErrorDomain, CURLE_PARTIAL_FILE},
      // Redirects are followed over http and https only.
      {"/to-file", LoopbackHttpResponse(302).withHeader("Location", "file:///etc/passwd"),
       kSessionFetcherTransportErrorDomain, CURLE_UNSUPPORTED_PROTOCOL},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    server_.route(c.path, c.response);
    const fs::path destination = dir_ / (std::string(c.path + 1) + ".bin");
    Recorder r;
    auto token = make(c.path, destination)->subscribe(r.callback());
    ASSERT_TRUE(waitFor(r));
    const auto* error = r.values[0].error();
    ASSERT_NE(error, nullptr);
    ASSERT_TRUE(error->underlyingError());
    EXPECT_EQ(error->underlyingError()->domain(), c.domain);
    EXPECT_EQ(error->underlyingError()->code(), c.code);
    EXPECT_EQ(error->description().rfind("[NETWORK ERROR] ", 0), 0u);

    // A new object for the same destination fetches again instead of
    // answering from a partial file.
    Recorder again;
    auto token2 = make(c.path, destination)->subscribe(again.callback());
    EXPECT_TRUE(again.values.empty());
    ASSERT_TRUE(waitFor(again));
    EXPECT_EQ(server_.requestCount(c.path), 2);
  }
  EXPECT_TRUE(filesIn(dir_).empty());
}

TEST_F(ObservableSessionFetcherHttpTest, LastSubscriberLeavingStopsTheTransfer) {
  server_.route("/slow", LoopbackHttpResponse(200, std::string(100000, 's')).heldAfter(500));
  const fs::path destination = dir_ / "slow.bin";
  Recorder r;
  auto download = make("/slow", destination);
  auto a = download->subscribe(r.callback());
  auto b = download->subscribe(r.callback());
  ASSERT_TRUE(MainRunLoop::runUntil([&] { return server_.heldCount("/slow") == 1; }));
  a->cancel();
  b.reset();
  ASSERT_TRUE(MainRunLoop::runUntil([&] { return server_.abandonedCount("/slow") == 1; }));
  MainRunLoop::runUntil([&] { return filesIn(dir_).empty(); });
  EXPECT_TRUE(filesIn(dir_).empty());
  EXPECT_TRUE(r.values.empty());
}

TEST_F(ObservableSessionFetcherHttpTest, UnwritableDestinationFailsWithAFileError) {
  server_.route("/a", {200, "body"});
  fs::create_directories(dir_);
  std::ofstream(dir_ / "blocker") << "a file where a directory should be";
  Recorder r;
  auto token = make("/a", dir_ / "blocker" / "a.bin")->subscribe(r.callback());
  ASSERT_TRUE(waitFor(r));
  const auto* error = r.values[0].error();
  ASSERT_NE(error, nullptr);
  EXPECT_EQ(error->underlyingError()->domain(), kSessionFetcherFileErrorDomain);
  EXPECT_EQ(server_.requestCount("/a"), 0);
}

TEST_F(ObservableSessionFetcherHttpTest, RefusesUrlsThatAreNotHttp) {
  Recorder r;
  auto download = ObservableSessionFetcher::create("file:///etc/passwd", std::nullopt, true,
                                                   FileManager::defaultManager(), service_);
  auto token = download->subscribe(r.callback());
  ASSERT_TRUE(waitFor(r));
  const auto* error = r.values[0].error();
  ASSERT_NE(error, nullptr);
  EXPECT_EQ(error->underlyingError()->domain(), kSessionFetcherTransportErrorDomain);
}

}  // namespace
}  // namespace vantrel
