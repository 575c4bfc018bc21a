#pragma once

// The media-session REST transport of one call: binary protocol-buffer
// bodies over HTTPS against the call's REST base URL, authorised with the
// account's bearer token, sent on libcurl through a CurlTransferLoop.
// Threading: requests may be issued from any thread. Completions run on the
// main queue, except the immediate refusals (not authorised: code 1; a path
// that leaves the base URL: code 2), which run on the caller's thread.
// Ownership: the delegate (token provider) is held weakly and read at each
// request; a request made after it is gone is not authorised. In-flight
// requests keep what they need alive; the transport may go first.
// Errors: every failure is a non-zero code (see BOJLoksetCommon) with no
// body or message. Nothing is retried. Request headers (the Authorization
// header, cookies) are never logged.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "platform/network/HttpMessage.h"
#include "tolvaneskit/Signaling/Rest/BOJLoksetCommon.h"

namespace google::protobuf {
class Message;
}
namespace platform::network {
class CurlTransferLoop;
}
class BOJLoksetClientDelegate;

// Start and end marks of the media library's requests (join latency).
class BOJLoksetRequestMarking {
 public:
  virtual ~BOJLoksetRequestMarking() = default;
  virtual void markStartDatapoint(const std::string& path) = 0;
  virtual void markEndDatapoint(const std::string& path, bool success) = 0;
};

// What the call and the platform helper hold.
class BOJTolvaneLoksetClienting {
 public:
  using DataCompletion =
      std::function<void(uint64_t code, std::optional<std::string> data, platform::network::HttpHeaders headers)>;
  using MessageCompletion = std::function<void(uint64_t code, std::unique_ptr<google::protobuf::Message> response)>;
  using AckCompletion = MessageCompletion;

  virtual ~BOJTolvaneLoksetClienting() = default;
  virtual const chat::frontend::ClientRequestHeader& requestHeader() const = 0;
  virtual std::string clientResource() const = 0;
  // |responsePrototype| names the response type (its default instance).
  virtual void issueLoksetRequest(const google::protobuf::Message& request, const std::string& path,
                                  const google::protobuf::Message& responsePrototype, bool logRequest,
                                  MessageCompletion completion) = 0;
  virtual void issueStennicLoksetRequest(std::string data, const std::string& path,
                                         std::map<std::string, std::string> additionalHeaders, double timeoutSeconds,
                                         DataCompletion completion) = 0;
  // The response is a TolvaneInvitationAckResponse.
  virtual void ackTolvaneInviteRequest(const std::string& tolvaneID, const std::string& inviteID, int32_t userAction,
                                       int32_t indirectUserAction, AckCompletion completion) = 0;
  virtual std::shared_ptr<BOJLoksetClientDelegate> delegate() const = 0;
};

// Transport settings beyond the Part's: where libcurl finds trusted roots
// (a test's own certificate) and the environment facts.
struct BOJLoksetTransportOptions {
  // Empty: the system's store.
  std::string caFile;
  BOJLoksetEnvironment environment = BOJLoksetEnvironment::current();
};

class BOJTolvaneLoksetClient : public BOJTolvaneLoksetClienting,
                               public std::enable_shared_from_this<BOJTolvaneLoksetClient> {
 public:
  static constexpr long kMaxConnectionsPerHostForStennicFetcher = 8;
  // Differentiated services code point EF, the VoIP class.
  static constexpr int kVoipTypeOfService = 0xB8;

  static std::shared_ptr<BOJTolvaneLoksetClient> create(std::weak_ptr<BOJLoksetClientDelegate> delegate,
                                                        std::string loksetBaseURL, std::string participantLogID,
                                                        std::shared_ptr<BOJLoksetRequestMarking> markReporter,
                                                        BOJLoksetTransportOptions options = {});
  ~BOJTolvaneLoksetClient() override;

  const chat::frontend::ClientRequestHeader& requestHeader() const override { return requestHeader_; }
  std::string clientResource() const override { return requestHeader_.client_identifier().resource(); }
  std::shared_ptr<BOJLoksetClientDelegate> delegate() const override { return delegate_.lock(); }
  const std::string& loksetBaseURL() const { return loksetBaseURL_; }

  // Raw body on |path|: no extra headers, no time-out, no connection limit.
  void issueLoksetRequest(std::string data, const std::string& path, DataCompletion completion);
  void issueLoksetRequest(const google::protobuf::Message& request, const std::string& path,
                          const google::protobuf::Message& responsePrototype, bool logRequest,
                          MessageCompletion completion) override;
  void issueStennicLoksetRequest(std::string data, const std::string& path,
                                 std::map<std::string, std::string> additionalHeaders, double timeoutSeconds,
                                 DataCompletion completion) override;
  void ackTolvaneInviteRequest(const std::string& tolvaneID, const std::string& inviteID, int32_t userAction,
                               int32_t indirectUserAction, AckCompletion completion) override;

 private:
  struct Fetch;
  BOJTolvaneLoksetClient(std::weak_ptr<BOJLoksetClientDelegate> delegate, std::string loksetBaseURL,
                         std::string participantLogID, std::shared_ptr<BOJLoksetRequestMarking> markReporter,
                         BOJLoksetTransportOptions options);

  // Builds the fetch; nullopt (with the completion called, code 2) when the
  // path is refused.
  std::shared_ptr<Fetch> createFetch(std::string data, const std::string& path,
                                     const std::map<std::string, std::string>& additionalHeaders,
                                     double timeoutSeconds, bool stennic, DataCompletion& completion);
  void issueWithFetch(std::shared_ptr<Fetch> fetch, DataCompletion completion);

  const BOJLoksetTransportOptions options_;
  const chat::frontend::ClientRequestHeader requestHeader_;
  const std::shared_ptr<BOJLoksetRequestMarking> markReporter_;
  const std::string loksetBaseURL_;
  const std::weak_ptr<BOJLoksetClientDelegate> delegate_;
};
