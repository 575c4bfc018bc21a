#pragma once

// What a Kvoz collection needs to know of its resource type: how a resource's
// id is formed, which RPC or bulk entry syncs the collection, and how
// responses, bulk entries and pushes become Updates.
// Threading: immutable after construction; used on the signalling thread.
// Ownership: a helper is owned by its collection.
// Errors: a message of the wrong type is a programming error (fatal check);
// a push or bulk entry that does not concern the helper yields no update.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "communication/stennic/collections/update.h"
#include "communication/stennic/kvoz/kvoz_rpc.h"
#include "protos/wire/chat/frontend/tolvanes/bulk.pb.h"
#include "protos/wire/chat/frontend/tolvanes/media.pb.h"
#include "protos/wire/chat/frontend/tolvanes/push_notification.pb.h"

namespace stennic {

class CollectionHelper {
 public:
  virtual ~CollectionHelper() = default;

  // Full type name of the resource message.
  virtual const std::string& type_name() const = 0;
  virtual std::string GetResourceId(const google::protobuf::Message& resource) const = 0;
  virtual std::unique_ptr<Update> ParseAddResponse(const google::protobuf::Message& response) const = 0;
  // |version| set only for versioned syncs.
  virtual std::unique_ptr<KvozRpcInterface> CreateSyncRpc(std::optional<int64_t> version) const = 0;
  virtual std::unique_ptr<chat::frontend::tolvanes::TolvaneBulkRequestEntry> CreateBulkEntry(
      std::optional<int64_t> version) const = 0;
  // Always a full update.
  virtual std::unique_ptr<Update> ParseSyncResponse(const google::protobuf::Message& response) const = 0;
  // Always incremental.
  virtual std::unique_ptr<Update> ParseModifyResponse(const google::protobuf::Message& response) const = 0;
  virtual std::unique_ptr<Update> ParseRemoveResponse(KvozRpcInterface* rpc) const = 0;
  // Null when the entry carries nothing for this helper.
  virtual std::unique_ptr<Update> ParseBulkEntry(
      const chat::frontend::tolvanes::TolvaneBulkResponseEntry& entry) const = 0;
  virtual bool IsResyncPush(const chat::frontend::tolvanes::PushNotification& push) const = 0;
  // Null when the push carries nothing for this helper.
  virtual std::unique_ptr<Update> ParseUpdateFromPush(
      const chat::frontend::tolvanes::PushNotification& push) const = 0;
};

// Id of a media stream (and of the remote stream bookkeeping built on it):
// session id + "/" + stream id.
std::string MediaStreamId(const std::string& session_id, const std::string& stream_id);

// The media session of this client, keyed by session_id.
class MediaSessionCollectionHelper : public CollectionHelper {
 public:
  explicit MediaSessionCollectionHelper(std::string session_id);

  const std::string& type_name() const override { return type_name_; }
  std::string GetResourceId(const google::protobuf::Message& resource) const override;
  std::unique_ptr<Update> ParseAddResponse(const google::protobuf::Message& response) const override;
  std::unique_ptr<KvozRpcInterface> CreateSyncRpc(std::optional<int64_t> version) const override;
  std::unique_ptr<chat::frontend::tolvanes::TolvaneBulkRequestEntry> CreateBulkEntry(
      std::optional<int64_t> version) const override;
  std::unique_ptr<Update> ParseSyncResponse(const google::protobuf::Message& response) const override;
  std::unique_ptr<Update> ParseModifyResponse(const google::protobuf::Message& response) const override;
  // Sessions are never removed through a collection: fatal.
  std::unique_ptr<Update> ParseRemoveResponse(KvozRpcInterface* rpc) const override;
  std::unique_ptr<Update> ParseBulkEntry(
      const chat::frontend::tolvanes::TolvaneBulkResponseEntry& entry) const override;
  bool IsResyncPush(const chat::frontend::tolvanes::PushNotification& push) const override;
  std::unique_ptr<Update> ParseUpdateFromPush(const chat::frontend::tolvanes::PushNotification& push) const override;

  const std::string& session_id() const { return session_id_; }

 private:
  const std::string type_name_;
  const std::string session_id_;
};

// The media streams of one direction of one session, keyed by
// MediaStreamId(session_id, stream_id). The session id comes from the
// server's add answer: an empty one is logged, not fatal (the collection then
// simply finds nothing of its own).
class MediaStreamCollectionHelper : public CollectionHelper {
 public:
  MediaStreamCollectionHelper(std::string session_id, bool up);

  const std::string& type_name() const override { return type_name_; }
  std::string GetResourceId(const google::protobuf::Message& resource) const override;
  // Full for the up direction: the add answer of our own streams is their
  // complete state.
  std::unique_ptr<Update> ParseAddResponse(const google::protobuf::Message& response) const override;
  std::unique_ptr<KvozRpcInterface> CreateSyncRpc(std::optional<int64_t> version) const override;
  std::unique_ptr<chat::frontend::tolvanes::TolvaneBulkRequestEntry> CreateBulkEntry(
      std::optional<int64_t> version) const override;
  std::unique_ptr<Update> ParseSyncResponse(const google::protobuf::Message& response) const override;
  std::unique_ptr<Update> ParseModifyResponse(const google::protobuf::Message& response) const override;
  // Always null.
  std::unique_ptr<Update> ParseRemoveResponse(KvozRpcInterface* rpc) const override;
  std::unique_ptr<Update> ParseBulkEntry(
      const chat::frontend::tolvanes::TolvaneBulkResponseEntry& entry) const override;
  bool IsResyncPush(const chat::frontend::tolvanes::PushNotification& push) const override;
  std::unique_ptr<Update> ParseUpdateFromPush(const chat::frontend::tolvanes::PushNotification& push) const override;

  const std::string& session_id() const { return session_id_; }
  chat::frontend::tolvanes::MediaStreamDirection direction() const { return direction_; }

 private:
  const std::string type_name_;
  const std::string session_id_;
  const chat::frontend::tolvanes::MediaStreamDirection direction_;
};

}  // namespace stennic
