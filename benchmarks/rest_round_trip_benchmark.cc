// One media-library REST request against the local meetings service's REST
// front on 127.0.0.1: BM_RestThroughTransport goes through the call's REST
// transport (path check, bearer, headers, loop thread, hop to the main
// queue); BM_RestBareCurl sends the same request with a bare libcurl easy
// handle. The ratio shows what the transport costs per round trip.

#include <benchmark/benchmark.h>
#include <curl/curl.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/dispatch/MainRunLoop.h"
#include "tolvaneskit/Call/BOJLoksetClientDelegate.h"
#include "tolvaneskit/Signaling/Rest/BOJTolvaneLoksetClient.h"
#include "tolvaneskit/testing/FakeTolvaneCall.h"
#include "tools/local-meetings/LocalMeetingsRest.h"

namespace {

using platform::dispatch::MainRunLoop;

constexpr char kRestBenchToken[] = "bench-token";
constexpr char kRestBenchPath[] = "media_sessions/add?alt=proto";

struct RestBenchServer {
  RestBenchServer() : rest(nullptr) {
    rest.setHandler([](const local_meetings::RestRequest& request) {
      return local_meetings::RestReply{200, std::string(256, 'a') + request.body, {}};
    });
    rest.start();
  }
  local_meetings::LocalMeetingsRest rest;
};

const std::string kRestBenchBody(512, 'r');

void BM_RestThroughTransport(benchmark::State& state) {
  RestBenchServer server;
  auto delegate = std::make_shared<FakeLoksetClientDelegate>();
  delegate->fakeAuthorizer = std::make_shared<FakeAuthorizer>();
  delegate->fakeAuthorizer->token = kRestBenchToken;
  auto client = BOJTolvaneLoksetClient::create(delegate, server.rest.baseURL(), "plog", nullptr);
  for (auto _ : state) {
    bool done = false;
    uint64_t result = 99;
    client->issueStennicLoksetRequest(kRestBenchBody, kRestBenchPath, {{"X-Request", "1"}}, 10,
                                      [&](uint64_t code, std::optional<std::string>, auto) {
                                        result = code;
                                        done = true;
                                      });
    MainRunLoop::runUntil([&] { return done; });
    if (result != 0) state.SkipWithError("request failed");
  }
}
BENCHMARK(BM_RestThroughTransport)->UseRealTime();

size_t restBenchDiscard(char*, size_t size, size_t count, void*) { return size * count; }

void BM_RestBareCurl(benchmark::State& state) {
  RestBenchServer server;
  const std::string url = server.rest.baseURL() + kRestBenchPath;
  curl_slist* headers = nullptr;
  headers = curl_slist_append(headers, (std::string("Authorization: Bearer ") + kRestBenchToken).c_str());
  headers = curl_slist_append(headers, "Content-Type: application/x-protobuf");
  headers = curl_slist_append(headers, "X-Request: 1");
  for (auto _ : state) {
    CURL* easy = curl_easy_init();
    curl_easy_setopt(easy, CURLOPT_URL, url.c_str());
    curl_easy_setopt(easy, CURLOPT_HTTPHEADER, headers);
    curl_easy_setopt(easy, CURLOPT_POSTFIELDS, kRestBenchBody.data());
    curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE, static_cast<long>(kRestBenchBody.size()));
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &restBenchDiscard);
    long status = 0;
    if (curl_easy_perform(easy) != CURLE_OK ||
        (curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &status), status != 200)) {
      state.SkipWithError("request failed");
    }
    curl_easy_cleanup(easy);
  }
  curl_slist_free_all(headers);
}
BENCHMARK(BM_RestBareCurl)->UseRealTime();

}  // namespace
