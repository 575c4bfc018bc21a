#include "communication/stennic/collections/collection_helper.h"

#include <rtc_base/checks.h>
#include <rtc_base/logging.h>

#include <utility>

#include "protos/wire/chat/frontend/tolvanes/media_push.pb.h"

namespace stennic {
namespace {

namespace tolvanes = chat::frontend::tolvanes;

constexpr char kMediaSessionQueryPath[] = "media_sessions/query?alt=proto";
constexpr char kMediaStreamSearchPath[] = "media_streams/search?alt=proto";

std::string GetAddResponseType(const std::string& type_name) { return type_name + "AddResponse"; }
std::string GetModifyResponseType(const std::string& type_name) { return type_name + "ModifyResponse"; }
std::string GetQueryResponseType(const std::string& type_name) { return type_name + "QueryResponse"; }
std::string GetSearchResponseType(const std::string& type_name) { return type_name + "SearchResponse"; }

// A missing sync_metadata reads as version 0.
template <class Message>
int64_t CollectionHelperVersionOf(const Message& message) {
  return message.has_sync_metadata() ? message.sync_metadata().version() : 0;
}

// The caller picks the response type from its own RPC, so a mismatch is ours.
template <class Expected>
const Expected& CollectionHelperCast(const google::protobuf::Message& message) {
  return static_cast<const Expected&>(message);
}

}  // namespace

std::string MediaStreamId(const std::string& session_id, const std::string& stream_id) {
  std::string id;
  id.reserve(128);
  id.append(session_id).append("/").append(stream_id);
  return id;
}

// Media sessions.

MediaSessionCollectionHelper::MediaSessionCollectionHelper(std::string session_id)
    : type_name_(tolvanes::MediaSession::descriptor()->full_name()), session_id_(std::move(session_id)) {}

std::string MediaSessionCollectionHelper::GetResourceId(const google::protobuf::Message& resource) const {
  RTC_CHECK(resource.GetTypeName() == type_name_);
  return CollectionHelperCast<tolvanes::MediaSession>(resource).session_id();
}

std::unique_ptr<Update> MediaSessionCollectionHelper::ParseAddResponse(
    const google::protobuf::Message& response) const {
  RTC_CHECK(response.GetTypeName() == GetAddResponseType(type_name_));
  const auto& add = CollectionHelperCast<tolvanes::MediaSessionAddResponse>(response);
  UpdateBuilder builder(CollectionHelperVersionOf(add), /*full=*/false);
  for (const auto& session : add.resource()) builder.AddModifiedResource(session);
  return builder.Release();
}

std::unique_ptr<KvozRpcInterface> MediaSessionCollectionHelper::CreateSyncRpc(std::optional<int64_t> version) const {
  auto rpc = std::make_unique<KvozCookieRpc<tolvanes::MediaSessionQueryRequest, tolvanes::MediaSessionQueryResponse>>(
      kMediaSessionQueryPath);
  rpc->mutable_request()->set_session_id(session_id_);
  if (version) rpc->mutable_request()->mutable_sync_metadata()->set_version(*version);
  return rpc;
}

std::unique_ptr<tolvanes::TolvaneBulkRequestEntry> MediaSessionCollectionHelper::CreateBulkEntry(
    std::optional<int64_t> version) const {
  auto entry = std::make_unique<tolvanes::TolvaneBulkRequestEntry>();
  auto* request = entry->mutable_media_session_query_request();
  request->set_session_id(session_id_);
  if (version) request->mutable_sync_metadata()->set_version(*version);
  return entry;
}

std::unique_ptr<Update> MediaSessionCollectionHelper::ParseSyncResponse(
    const google::protobuf::Message& response) const {
  RTC_CHECK(response.GetTypeName() == GetQueryResponseType(type_name_));
  const auto& query = CollectionHelperCast<tolvanes::MediaSessionQueryResponse>(response);
  UpdateBuilder builder(CollectionHelperVersionOf(query), /*full=*/true);
  // Without a session the answer still says "exactly one, empty".
  builder.AddModifiedResource(query.session());
  return builder.Release();
}

std::unique_ptr<Update> MediaSessionCollectionHelper::ParseModifyResponse(
    const google::protobuf::Message& response) const {
  RTC_CHECK(response.GetTypeName() == GetModifyResponseType(type_name_));
  const auto& modify = CollectionHelperCast<tolvanes::MediaSessionModifyResponse>(response);
  UpdateBuilder builder(CollectionHelperVersionOf(modify), /*full=*/false);
  for (const auto& session : modify.resource()) builder.AddModifiedResource(session);
  return builder.Release();
}

std::unique_ptr<Update> MediaSessionCollectionHelper::ParseRemoveResponse(KvozRpcInterface*) const {
  RTC_CHECK(false) << "MediaSessions.Remove is not supported";
  return nullptr;
}

std::unique_ptr<Update> MediaSessionCollectionHelper::ParseBulkEntry(
    const tolvanes::TolvaneBulkResponseEntry& entry) const {
  if (!entry.has_media_session_query_response()) return nullptr;
  return ParseSyncResponse(entry.media_session_query_response());
}

bool MediaSessionCollectionHelper::IsResyncPush(const tolvanes::PushNotification& push) const {
  return push.has_media_sessions_push() && push.media_sessions_push().has_resync();
}

std::unique_ptr<Update> MediaSessionCollectionHelper::ParseUpdateFromPush(
    const tolvanes::PushNotification& push) const {
  if (!push.has_media_sessions_push()) return nullptr;
  const auto& sessions = push.media_sessions_push();
  UpdateBuilder builder(CollectionHelperVersionOf(sessions), /*full=*/false);
  for (const auto& session : sessions.modified()) {
    if (session.session_id() == session_id_) builder.AddModifiedResource(session);
  }
  for (const auto& removed : sessions.removed()) {
    if (removed.session_id() == session_id_) builder.AddRemovedId(removed.session_id());
  }
  if (builder.empty()) return nullptr;
  return builder.Release();
}

// Media streams.

MediaStreamCollectionHelper::MediaStreamCollectionHelper(std::string session_id, bool up)
    : type_name_(tolvanes::MediaStream::descriptor()->full_name()),
      session_id_(std::move(session_id)),
      direction_(up ? tolvanes::UP : tolvanes::DOWN) {
  // The id comes from the server's add answer: an empty one must not abort.
  if (session_id_.empty()) {
    RTC_LOG(LS_ERROR) << "Media-stream collection without a session id; its searches will find nothing.";
  }
}

std::string MediaStreamCollectionHelper::GetResourceId(const google::protobuf::Message& resource) const {
  RTC_CHECK(resource.GetTypeName() == type_name_);
  const auto& stream = CollectionHelperCast<tolvanes::MediaStream>(resource);
  return MediaStreamId(stream.session_id(), stream.stream_id());
}

std::unique_ptr<Update> MediaStreamCollectionHelper::ParseAddResponse(const google::protobuf::Message& response) const {
  RTC_CHECK(response.GetTypeName() == GetAddResponseType(type_name_));
  const auto& add = CollectionHelperCast<tolvanes::MediaStreamAddResponse>(response);
  UpdateBuilder builder(CollectionHelperVersionOf(add), /*full=*/direction_ == tolvanes::UP);
  for (const auto& stream : add.resource()) builder.AddModifiedResource(stream);
  return builder.Release();
}

std::unique_ptr<KvozRpcInterface> MediaStreamCollectionHelper::CreateSyncRpc(std::optional<int64_t> version) const {
  auto rpc = std::make_unique<KvozCookieRpc<tolvanes::MediaStreamSearchRequest, tolvanes::MediaStreamSearchResponse>>(
      kMediaStreamSearchPath);
  rpc->mutable_request()->set_session_id(session_id_);
  rpc->mutable_request()->set_direction(direction_);
  if (version) rpc->mutable_request()->mutable_sync_metadata()->set_version(*version);
  return rpc;
}

std::unique_ptr<tolvanes::TolvaneBulkRequestEntry> MediaStreamCollectionHelper::CreateBulkEntry(
    std::optional<int64_t> version) const {
  auto entry = std::make_unique<tolvanes::TolvaneBulkRequestEntry>();
  auto* request = entry->mutable_media_stream_search_request();
  request->set_session_id(session_id_);
  request->set_direction(direction_);
  if (version) request->mutable_sync_metadata()->set_version(*version);
  return entry;
}

std::unique_ptr<Update> MediaStreamCollectionHelper::ParseSyncResponse(
    const google::protobuf::Message& response) const {
  RTC_CHECK(response.GetTypeName() == GetSearchResponseType(type_name_));
  const auto& search = CollectionHelperCast<tolvanes::MediaStreamSearchResponse>(response);
  UpdateBuilder builder(CollectionHelperVersionOf(search), /*full=*/true);
  for (const auto& stream : search.result()) builder.AddModifiedResource(stream);
  return builder.Release();
}

std::unique_ptr<Update> MediaStreamCollectionHelper::ParseModifyResponse(
    const google::protobuf::Message& response) const {
  RTC_CHECK(response.GetTypeName() == GetModifyResponseType(type_name_));
  const auto& modify = CollectionHelperCast<tolvanes::MediaStreamModifyResponse>(response);
  UpdateBuilder builder(CollectionHelperVersionOf(modify), /*full=*/false);
  for (const auto& stream : modify.resource()) builder.AddModifiedResource(stream);
  return builder.Release();
}

std::unique_ptr<Update> MediaStreamCollectionHelper::ParseRemoveResponse(KvozRpcInterface*) const { return nullptr; }

std::unique_ptr<Update> MediaStreamCollectionHelper::ParseBulkEntry(
    const tolvanes::TolvaneBulkResponseEntry& entry) const {
  if (!entry.has_media_stream_search_response()) return nullptr;
  return ParseSyncResponse(entry.media_stream_search_response());
}

bool MediaStreamCollectionHelper::IsResyncPush(const tolvanes::PushNotification& push) const {
  return push.has_media_streams_push() && push.media_streams_push().has_resync() &&
         push.media_streams_push().resync().direction() == direction_;
}

std::unique_ptr<Update> MediaStreamCollectionHelper::ParseUpdateFromPush(
    const tolvanes::PushNotification& push) const {
  if (!push.has_media_streams_push()) return nullptr;
  const auto& streams = push.media_streams_push();
  UpdateBuilder builder(CollectionHelperVersionOf(streams), /*full=*/false);
  for (const auto& stream : streams.modified()) {
    if (stream.direction() == direction_) builder.AddModifiedResource(stream);
  }
  for (const auto& removed : streams.removed()) {
    if (removed.direction() == direction_) builder.AddRemovedId(MediaStreamId(removed.session_id(), removed.stream_id()));
  }
  if (builder.empty()) return nullptr;
  return builder.Release();
}

}  // namespace stennic
