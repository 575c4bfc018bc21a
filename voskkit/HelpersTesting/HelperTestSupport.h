#pragma once

// Test support for the meeting helpers: an impression reporter that records
// what it is told, and the production request sender on a client whose
// meetings back end is a given address, for tests against an in-process
// server on 127.0.0.1 (no account delegate, no meeting headers).
//
//   LoopbackGrpcServer server({&service});  // LoopbackGrpcServer.h
//   auto sender = std::make_shared<GRPCChannelRequestSender>(server.target());
//   helper = std::make_shared<WDFMeetingSpaceHelper>(sender, reporter);
//   ... MainRunLoop::runUntil([&] { return !promise.isPending(); });
//
// Requests run one at a time, in the order sent, so a server sees them in
// that order. Completions run on the main queue. Transient failures are
// retried after delays on the process clock, like in production.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "voskkit/Meeting/WDFImpressionReporter.h"
#include "voskkit/Signaling/WDFGRPCRequestSender.h"

class RecordingImpressionReporter : public WDFImpressionReporter {
 public:
  struct Entry {
    int32_t type;
    WDFImpressionFields fields;
  };
  void reportImpressionWithFields(int32_t type, const WDFImpressionFields& fields) override {
    entries.push_back({type, fields});
  }
  std::vector<int32_t> types() const {
    std::vector<int32_t> out;
    for (const Entry& e : entries) out.push_back(e.type);
    return out;
  }
  std::vector<Entry> entries;
};

class GRPCChannelRequestSender : public WDFGRPCRequestSender {
 public:
  explicit GRPCChannelRequestSender(const std::string& target);
  std::shared_ptr<WDFGRPCRequest> sendRequest(const std::string& methodPath, std::string request,
                                              WDFGRPCRequestOptions options,
                                              WDFGRPCRequestCompletion completion) override;

 private:
  struct Queue;
  std::shared_ptr<Queue> queue_;
};
