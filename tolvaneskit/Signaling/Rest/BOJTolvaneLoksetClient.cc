#include "tolvaneskit/Signaling/Rest/BOJTolvaneLoksetClient.h"

#include <curl/curl.h>
#include <google/protobuf/descriptor.h>
#include <google/protobuf/message.h>

#include <cstdlib>
#include <mutex>
#include <utility>
#include <variant>

#include "app/Logging/EUKLog.h"
#include "platform/dispatch/DispatchQueue.h"
#include "platform/network/CurlClient.h"
#include "platform/network/CurlTransferLoop.h"
#include "protos/wire/chat/frontend/tolvanes/invitation.pb.h"
#include "tolvaneskit/Call/BOJLoksetClientDelegate.h"

namespace {

// A larger answer fails the request (oversize) instead of filling memory.
constexpr int64_t kLoksetMaximumBodyBytes = 64 * 1024 * 1024;
// Bodies quoted in the error log are cut to this.
constexpr size_t kLoksetLoggedBodyBytes = 1024;

// The loops are never destroyed: a request may still finish while the
// process exits.
platform::network::CurlTransferLoop& loksetSharedLoop() {
  static auto* loop = new platform::network::CurlTransferLoop();
  return *loop;
}

platform::network::CurlTransferLoop& loksetStennicLoop() {
  static auto* loop =
      new platform::network::CurlTransferLoop(BOJTolvaneLoksetClient::kMaxConnectionsPerHostForStennicFetcher);
  return *loop;
}

int loksetApplyVoipServiceClass(void*, curl_socket_t fd, curlsocktype purpose) {
  if (purpose == CURLSOCKTYPE_IPCXN) BOJLoksetCommon::applyVoipServiceClass(fd);
  return CURL_SOCKOPT_OK;
}

void loksetDeliverOnMain(std::function<void()> block) {
  if (platform::dispatch::isMainThread()) {
    block();
  } else {
    platform::dispatch::DispatchQueue::main()->async(std::move(block));
  }
}

}  // namespace

struct BOJTolvaneLoksetClient::Fetch : platform::network::CurlLoopTransfer,
                                       std::enable_shared_from_this<BOJTolvaneLoksetClient::Fetch> {
  platform::network::CurlRequest request;
  std::string caFile;
  platform::network::CurlTransferLoop* loop = nullptr;
  std::unique_ptr<platform::network::CurlClient> client;
  DataCompletion completion;
  std::once_flag completed;

  CURL* handle() const override { return client ? client->handle() : nullptr; }
  bool isStopped() const override { return false; }
  void discard() override {}

  void complete(uint64_t code, std::optional<std::string> data, platform::network::HttpHeaders headers) {
    std::call_once(completed, [&] {
      loksetDeliverOnMain([completion = std::move(completion), code, data = std::move(data),
                           headers = std::move(headers)]() mutable {
        completion(code, std::move(data), std::move(headers));
      });
    });
  }

  void failWithURLError(int64_t urlCode, const std::string& message) {
    BOJLoksetFetchError error{BOJLoksetErrorDomain::kURLLoading, urlCode, std::nullopt, message};
    EUK_LOG_ERROR("Lokset fetch error: %@, Data: %@", "code:" + std::to_string(urlCode) + " " + message,
                  std::optional<std::string>());
    complete(BOJLoksetCommon::loksetErrorForFetcherError(error), std::nullopt, {});
  }

  void start() {
    client = std::make_unique<platform::network::CurlClient>(request);
    // The token is in the client now; drop this copy.
    request.headers = {};
    if (auto error = client->prepare()) {
      failWithURLError(error->kind == platform::network::CurlError::kUnsupportedUrl
                           ? BOJURLError::kUnsupportedURL
                           : BOJLoksetCommon::urlErrorForCurlCode(error->code),
                       error->message);
      return;
    }
    curl_easy_setopt(client->handle(), CURLOPT_SOCKOPTFUNCTION, &loksetApplyVoipServiceClass);
    if (!caFile.empty()) curl_easy_setopt(client->handle(), CURLOPT_CAINFO, caFile.c_str());
    loop->add(shared_from_this());
  }

  void finish(CURLcode code) override {
    platform::network::CurlResult result = client->finish(code);
    if (auto* error = std::get_if<platform::network::CurlError>(&result)) {
      int64_t urlCode = BOJURLError::kUnknown;
      switch (error->kind) {
        case platform::network::CurlError::kTooLarge:
          urlCode = BOJURLError::kDataLengthExceedsMaximum;
          break;
        case platform::network::CurlError::kAborted:
          urlCode = BOJURLError::kCancelled;
          break;
        case platform::network::CurlError::kUnsupportedUrl:
          urlCode = BOJURLError::kUnsupportedURL;
          break;
        case platform::network::CurlError::kTransport:
          urlCode = BOJLoksetCommon::urlErrorForCurlCode(error->code);
          break;
      }
      failWithURLError(urlCode, error->message);
      return;
    }
    auto& response = std::get<platform::network::CurlResponse>(result);
    std::string body = std::move(response.body);
    auto encoding = response.headers.get("X-Qalv-Safety-Encoding");
    if (encoding && *encoding == "base64") body = BOJLoksetCommon::decodeBase64Lenient(body);
    if (response.status < 200 || response.status > 299) {
      BOJLoksetFetchError error = BOJLoksetCommon::fetchErrorForHttpStatus(response.status, body);
      EUK_LOG_ERROR("Lokset fetch error: %@, Data: %@", error.description,
                    body.empty() ? std::optional<std::string>()
                                 : std::optional<std::string>(body.substr(0, kLoksetLoggedBodyBytes)));
      complete(BOJLoksetCommon::loksetErrorForFetcherError(error), std::nullopt, std::move(response.headers));
      return;
    }
    complete(0, std::move(body), std::move(response.headers));
  }
};

std::shared_ptr<BOJTolvaneLoksetClient> BOJTolvaneLoksetClient::create(
    std::weak_ptr<BOJLoksetClientDelegate> delegate, std::string loksetBaseURL, std::string participantLogID,
    std::shared_ptr<BOJLoksetRequestMarking> markReporter, BOJLoksetTransportOptions options) {
  return std::shared_ptr<BOJTolvaneLoksetClient>(new BOJTolvaneLoksetClient(
      std::move(delegate), std::move(loksetBaseURL), std::move(participantLogID), std::move(markReporter),
      std::move(options)));
}

BOJTolvaneLoksetClient::BOJTolvaneLoksetClient(std::weak_ptr<BOJLoksetClientDelegate> delegate,
                                               std::string loksetBaseURL, std::string participantLogID,
                                               std::shared_ptr<BOJLoksetRequestMarking> markReporter,
                                               BOJLoksetTransportOptions options)
    : options_(std::move(options)),
      requestHeader_(BOJLoksetCommon::requestHeaderWithDelegate(delegate.lock().get(), participantLogID,
                                                                options_.environment)),
      markReporter_(std::move(markReporter)),
      loksetBaseURL_(std::move(loksetBaseURL)),
      delegate_(std::move(delegate)) {}

BOJTolvaneLoksetClient::~BOJTolvaneLoksetClient() = default;

std::shared_ptr<BOJTolvaneLoksetClient::Fetch> BOJTolvaneLoksetClient::createFetch(
    std::string data, const std::string& path, const std::map<std::string, std::string>& additionalHeaders,
    double timeoutSeconds, bool stennic, DataCompletion& completion) {
  BOJLoksetResolvedURL resolved = BOJLoksetCommon::resolve(loksetBaseURL_, path);
  if (!resolved.ok()) {
    EUK_LOG_ERROR("Lokset request refused: %@", resolved.refusal);
    completion(2, std::nullopt, {});
    return nullptr;
  }
  auto fetch = std::make_shared<Fetch>();
  BOJLoksetHttpRequest template_ = BOJLoksetCommon::protoBufRequestForUrl(resolved.url, options_.environment);
  auto& request = fetch->request;
  request.method = "POST";
  request.url = resolved.url;
  request.headers = std::move(template_.headers);
  request.body = std::move(data);
  request.allowedSchemes = {resolved.url.rfind("https:", 0) == 0 ? "https" : "http"};
  request.maximumRedirects = 0;
  request.acceptEncoding = true;
  request.maximumBodyBytes = kLoksetMaximumBodyBytes;
  if (timeoutSeconds > 0) {
    request.timeout = std::chrono::milliseconds(static_cast<int64_t>(std::min(timeoutSeconds, 86400.0) * 1000));
  }
  for (const auto& [name, value] : additionalHeaders) request.headers.set(name, value);
  if (auto delegate = delegate_.lock()) {
    if (auto common = delegate->commonRequestHeaders()) {
      for (const auto& [name, value] : *common) request.headers.set(name, value);
    }
  }
  fetch->caFile = options_.caFile;
  fetch->loop = stennic ? &loksetStennicLoop() : &loksetSharedLoop();
  return fetch;
}

void BOJTolvaneLoksetClient::issueWithFetch(std::shared_ptr<Fetch> fetch, DataCompletion completion) {
  auto delegate = delegate_.lock();
  bool guest = delegate && delegate->isGuestUser().value_or(false);
  std::shared_ptr<BOJAuthorizer> authorizer = delegate && !guest && delegate->hasAuthorizer() ? delegate->authorizer()
                                                                                                : nullptr;
  if (!guest && !authorizer) {
    completion(1, std::nullopt, {});
    return;
  }
  fetch->completion = std::move(completion);
  if (guest) {
    fetch->start();
    return;
  }
  std::weak_ptr<BOJLoksetClientDelegate> weakDelegate = delegate_;
  authorizer->authorizeRequest([fetch, weakDelegate](std::optional<std::string> error) {
    auto delegate = weakDelegate.lock();
    std::optional<std::string> token = delegate && !error ? delegate->oauth2AccessToken() : std::nullopt;
    if (!token || token->empty()) {
      EUK_LOG_ERROR("Lokset request not authorised");
      fetch->complete(1, std::nullopt, {});
      return;
    }
    fetch->request.headers.set("Authorization", "Bearer " + *token);
    fetch->start();
  });
}

void BOJTolvaneLoksetClient::issueLoksetRequest(std::string data, const std::string& path,
                                                DataCompletion completion) {
  auto fetch = createFetch(std::move(data), path, {}, -1, false, completion);
  if (fetch) issueWithFetch(std::move(fetch), std::move(completion));
}

void BOJTolvaneLoksetClient::issueStennicLoksetRequest(std::string data, const std::string& path,
                                                       std::map<std::string, std::string> additionalHeaders,
                                                       double timeoutSeconds, DataCompletion completion) {
  auto fetch = createFetch(std::move(data), path, additionalHeaders, timeoutSeconds, true, completion);
  if (!fetch) return;
  if (markReporter_) markReporter_->markStartDatapoint(path);
  std::weak_ptr<BOJTolvaneLoksetClient> weakSelf = weak_from_this();
  issueWithFetch(std::move(fetch), [weakSelf, path, completion = std::move(completion)](
                                       uint64_t code, std::optional<std::string> data,
                                       platform::network::HttpHeaders headers) {
    if (auto self = weakSelf.lock()) {
      if (self->markReporter_) self->markReporter_->markEndDatapoint(path, code == 0);
    }
    completion(code, std::move(data), std::move(headers));
  });
}

void BOJTolvaneLoksetClient::issueLoksetRequest(const google::protobuf::Message& request, const std::string& path,
                                                const google::protobuf::Message& responsePrototype, bool logRequest,
                                                MessageCompletion completion) {
  if (logRequest) EUK_LOG_INFO("Request proto debug description: %@", request.ShortDebugString());
  std::unique_ptr<google::protobuf::Message> copy(request.New());
  copy->CopyFrom(request);
  const google::protobuf::FieldDescriptor* headerField = copy->GetDescriptor()->FindFieldByName("request_header");
  if (headerField && headerField->message_type() == chat::frontend::ClientRequestHeader::descriptor() &&
      !headerField->is_repeated()) {
    copy->GetReflection()->MutableMessage(copy.get(), headerField)->CopyFrom(requestHeader_);
  }
  std::string body;
  if (!copy->SerializeToString(&body)) {
    EUK_LOG_ERROR("Lokset request could not be serialised");
    loksetDeliverOnMain([completion = std::move(completion)] { completion(10, nullptr); });
    return;
  }
  std::shared_ptr<const google::protobuf::Message> prototype(responsePrototype.New());
  issueLoksetRequest(std::move(body), path,
                     [prototype, completion = std::move(completion)](
                         uint64_t code, std::optional<std::string> data, platform::network::HttpHeaders) {
                       if (code != 0) {
                         completion(code, nullptr);
                         return;
                       }
                       std::unique_ptr<google::protobuf::Message> response(prototype->New());
                       if (!data || !response->ParseFromString(*data)) {
                         EUK_LOG_ERROR("Lokset response does not parse as %@", response->GetTypeName());
                         completion(10, nullptr);
                         return;
                       }
                       std::string description = response->ShortDebugString();
                       if (!description.empty()) EUK_LOG_INFO("Response proto debug description: %@", description);
                       int32_t status = 0;
                       const auto* headerField = response->GetDescriptor()->FindFieldByName("response_header");
                       if (headerField &&
                           headerField->message_type() == chat::frontend::ClientResponseHeader::descriptor() &&
                           !headerField->is_repeated() && response->GetReflection()->HasField(*response, headerField)) {
                         const auto& header = static_cast<const chat::frontend::ClientResponseHeader&>(
                             response->GetReflection()->GetMessage(*response, headerField));
                         status = header.status();
                       }
                       completion(BOJLoksetCommon::loksetErrorForClientResponseStatus(status), std::move(response));
                     });
}

void BOJTolvaneLoksetClient::ackTolvaneInviteRequest(const std::string& tolvaneID, const std::string& inviteID,
                                                     int32_t userAction, int32_t indirectUserAction,
                                                     AckCompletion completion) {
  chat::frontend::tolvanes::TolvaneInvitationAckRequest request;
  auto* ack = request.mutable_ack();
  ack->set_tolvane_id(tolvaneID);
  ack->set_invitation_id(std::strtoll(inviteID.c_str(), nullptr, 10));
  using Ack = chat::frontend::tolvanes::TolvaneInvitationAck;
  if (userAction > 0 && Ack::UserAction_IsValid(userAction)) {
    ack->set_user_action(static_cast<Ack::UserAction>(userAction));
  }
  if (indirectUserAction > 0 && Ack::IndirectUserAction_IsValid(indirectUserAction)) {
    ack->set_indirect_action(static_cast<Ack::IndirectUserAction>(indirectUserAction));
  }
  issueLoksetRequest(request, "tolvane_invitations/ack?alt=proto",
                     chat::frontend::tolvanes::TolvaneInvitationAckResponse::default_instance(), true,
                     std::move(completion));
}
