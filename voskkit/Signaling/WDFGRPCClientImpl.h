#pragma once

// The meetings-API client over real gRPC: one channel per back-end address
// (TLS, plaintext only to loopback), the generated stubs of every service on
// it, and unary calls by method path. A back end made with environment 0
// has no channel, no stubs, and fails its calls with code 12.
// Threading: main queue; call handlers are posted to the main queue. The
// client never changes after construction.

#include <memory>
#include <string>

#include "voskkit/Signaling/WDFEnvironmentUtil.h"
#include "voskkit/Signaling/WDFGRPCClient.h"
#include "voskkit/Signaling/WDFMeetingDependenciesFactory.h"

namespace grpc {
class Channel;
}

class WDFGRPCClientImpl : public WDFGRPCClient, public std::enable_shared_from_this<WDFGRPCClientImpl> {
 public:
  struct Stubs;

  // "host:port" per back end; empty: no service.
  struct Addresses {
    std::string meetings;
    std::string las;
    std::string rtcSupport;
  };

  explicit WDFGRPCClientImpl(const WDFGRPCEnvironments& environments);
  explicit WDFGRPCClientImpl(const Addresses& addresses);
  ~WDFGRPCClientImpl() override;

  std::shared_ptr<WDFGRPCCall> startUnaryCall(const std::string& methodPath, std::string request,
                                              WDFGRPCCallOptions options, WDFGRPCResponseHandler handler) override;

  // The channel of a back end, or null when its environment is 0.
  std::shared_ptr<grpc::Channel> channelForBackEnd(WDFBackEnd backEnd) const;
  // "host:port" of a back end, empty when it has no channel.
  std::string addressForBackEnd(WDFBackEnd backEnd) const;
  // The generated stubs (WDFGRPCClientStubs.h); members are null for a back
  // end without a channel.
  const Stubs& stubs() const { return *stubs_; }

 private:
  static Addresses addressesForEnvironments(const WDFGRPCEnvironments& environments);

  std::shared_ptr<grpc::Channel> channels_[3];
  std::string addresses_[3];
  std::unique_ptr<Stubs> stubs_;
};
