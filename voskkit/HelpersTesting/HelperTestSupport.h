#pragma once

// Test support for the meeting helpers: an impression reporter that records
// what it is told, and a request sender that makes each request one real
// gRPC call on a channel (no retries), for tests against an in-process
// server on 127.0.0.1.
//
//   LoopbackGrpcServer server({&service});  // LoopbackGrpcServer.h
//   auto sender = std::make_shared<GRPCChannelRequestSender>(server.target());
//   helper = std::make_shared<WDFMeetingSpaceHelper>(sender, reporter);
//   ... MainRunLoop::runUntil([&] { return !promise.isPending(); });
//
// The sender blocks the calling thread until the call ends and completes on
// the main queue, like the production sender.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "voskkit/Meeting/WDFImpressionReporter.h"
#include "voskkit/Signaling/WDFGRPCRequestSender.h"

namespace grpc {
class Channel;
}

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
  std::shared_ptr<grpc::Channel> channel_;
};
