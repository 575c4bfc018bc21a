#pragma once

// Carries the completion of the media library's typed REST calls (media
// session create, update and get, large-audience join, session-log write)
// from the kit's REST clients back onto the signalling thread, and completes
// the library's call record there.
// Threading: the returned closure may be called on any thread, once; all it
// does to the record happens on the signalling thread. After the record's
// completion (or its interception) the bridge holds no reference to it.

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "absl/status/status.h"
#include "app/Async/Error.h"
#include "communication/stennic/api/session_rest_call.h"
#include "tolvaneskit/Signaling/MediaSession/BOJProtobufHelpers.h"
#include "tolvaneskit/Signaling/Thread/BOJSharedSignalingThread.h"

// An error domain whose codes are canonical status codes.
inline constexpr const char* kBOJGrpcErrorDomain = "io.grpc";

// The status of a REST error: "io.grpc" errors keep their code, any other
// domain is UNKNOWN; the message is the error's description.
absl::Status BOJStatusFromRestError(const Error& error);

namespace boj_rest_completion_detail {

template <class Call>
void finish(const std::shared_ptr<Call>& call, std::unique_ptr<typename decltype(Call::response)::element_type> response,
            const absl::Status& status) {
  if (call->intercept && call->intercept(response, status)) return;
  call->response = std::move(response);
  if (call->on_complete) call->on_complete(call, status);
}

// Takes the record out of the shared slot so a second call, or the closure
// outliving the request, keeps nothing alive.
template <class Call>
std::shared_ptr<Call> take(const std::shared_ptr<std::shared_ptr<Call>>& slot) {
  return std::exchange(*slot, nullptr);
}

}  // namespace boj_rest_completion_detail

// The completion closure for one typed call whose kit response is
// |KitResponse| (converted into the record's library response type).
template <class KitResponse, class Request, class Response>
std::function<void(std::shared_ptr<const KitResponse>, std::multimap<std::string, std::string>, std::optional<Error>)>
BOJMakeRestCompletion(std::shared_ptr<stennic::SessionRestCall<Request, Response>> call,
                      BOJSharedSignalingThread& thread) {
  using Call = stennic::SessionRestCall<Request, Response>;
  auto slot = std::make_shared<std::shared_ptr<Call>>(std::move(call));
  BOJSharedSignalingThread* signaling = &thread;
  return [slot, signaling](std::shared_ptr<const KitResponse> kitResponse,
                           std::multimap<std::string, std::string> headers, std::optional<Error> error) {
    std::shared_ptr<Call> record = boj_rest_completion_detail::take(slot);
    if (!record) return;
    signaling->execute([record = std::move(record), kitResponse = std::move(kitResponse),
                        headers = std::move(headers), error = std::move(error)]() mutable {
      if (error) {
        boj_rest_completion_detail::finish(record, std::unique_ptr<Response>(), BOJStatusFromRestError(*error));
        return;
      }
      auto response = std::make_unique<Response>();
      if (!kitResponse || !BOJProtobufHelpers::convertFromObjCProto(*kitResponse, response.get())) {
        // A body the library cannot read is a failure, not an empty success.
        boj_rest_completion_detail::finish(record, std::unique_ptr<Response>(),
                                           absl::InternalError("Unable to read the REST response."));
        return;
      }
      // A repeated key (from an earlier attempt, or twice in one answer)
      // keeps its latest value.
      for (auto& [key, value] : headers) record->response_headers[key] = value;
      boj_rest_completion_detail::finish(record, std::move(response), absl::OkStatus());
    });
  };
}

// The session-log write's completion: only an error, never a response.
template <class Request, class Response>
std::function<void(std::optional<Error>)> BOJMakeRestErrorCompletion(
    std::shared_ptr<stennic::SessionRestCall<Request, Response>> call, BOJSharedSignalingThread& thread) {
  using Call = stennic::SessionRestCall<Request, Response>;
  auto slot = std::make_shared<std::shared_ptr<Call>>(std::move(call));
  BOJSharedSignalingThread* signaling = &thread;
  return [slot, signaling](std::optional<Error> error) {
    std::shared_ptr<Call> record = boj_rest_completion_detail::take(slot);
    if (!record) return;
    signaling->execute([record = std::move(record), error = std::move(error)] {
      boj_rest_completion_detail::finish(record, std::unique_ptr<Response>(),
                                         error ? BOJStatusFromRestError(*error) : absl::OkStatus());
    });
  };
}
