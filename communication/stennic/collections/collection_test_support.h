#pragma once

// Fakes shared by the collection tests: an executor that keeps the RPCs it is
// given until the test answers them, and a recorder of collection signals.

#include <absl/strings/str_join.h>
#include <rtc_base/third_party/sigslot/sigslot.h>

#include <deque>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "communication/stennic/collections/kvoz_collection.h"
#include "communication/stennic/kvoz/kvoz_rpc_executor.h"
#include "protos/wire/chat/frontend/tolvanes/media.pb.h"

namespace stennic::testing_support {

class FakeKvozExecutor : public KvozRpcExecutor {
 public:
  void Execute(std::unique_ptr<KvozRpcInterface> rpc) override { rpcs.push_back(std::move(rpc)); }

  // Answers the oldest RPC: |fill| writes its response, then SignalComplete
  // fires and the RPC dies, as with the real client.
  template <class Response, class Fill>
  void Answer(Fill fill, KvozRpcResult result = KvozRpcResult::kSuccess,
              chat::frontend::ClientResponseStatus status = chat::frontend::OK) {
    std::unique_ptr<KvozRpcInterface> rpc = std::move(rpcs.front());
    rpcs.pop_front();
    fill(*static_cast<Response*>(rpc->mutable_response()));
    rpc->SignalComplete(rpc.get(), result, status);
  }

  std::deque<std::unique_ptr<KvozRpcInterface>> rpcs;
};

// Records every signal of a collection as one line.
class CollectionRecorder : public sigslot::has_slots<> {
 public:
  explicit CollectionRecorder(KvozCollection& collection) {
    collection.SignalResourcesChanged.connect(this, &CollectionRecorder::OnChanged);
    collection.SignalResourceAdded.connect(this, &CollectionRecorder::OnAdded);
    collection.SignalResourceModified.connect(this, &CollectionRecorder::OnModified);
    collection.SignalResourceRemoved.connect(this, &CollectionRecorder::OnRemoved);
    collection.SignalInitialSyncComplete.connect(this, &CollectionRecorder::OnInitial);
    collection.SignalError.connect(this, &CollectionRecorder::OnError);
  }

  // Only the change hints, "+a,b ~c -d".
  std::vector<std::string> hints;
  std::vector<std::string> events;

 private:
  void OnChanged(KvozCollection*, const ResourceChangeHint& hint) {
    hints.push_back("+" + absl::StrJoin(hint.added_ids, ",") + " ~" + absl::StrJoin(hint.modified_ids, ",") + " -" +
                    absl::StrJoin(hint.removed_ids, ","));
  }
  void OnAdded(KvozCollection*, const std::string& id) { events.push_back("added " + id); }
  void OnModified(KvozCollection*, const std::string& id) { events.push_back("modified " + id); }
  void OnRemoved(KvozCollection*, const std::string& id) { events.push_back("removed " + id); }
  void OnInitial(KvozCollection*) { events.push_back("initial"); }
  void OnError(KvozCollection*, KvozCollection::ErrorType type) {
    events.push_back("error " + std::to_string(static_cast<int>(type)));
  }
};

inline chat::frontend::tolvanes::MediaStream TestStream(const std::string& session, const std::string& stream,
                                                        bool up = false, const std::string& participant = "") {
  chat::frontend::tolvanes::MediaStream s;
  s.set_session_id(session);
  s.set_stream_id(stream);
  s.set_direction(up ? chat::frontend::tolvanes::UP : chat::frontend::tolvanes::DOWN);
  if (!participant.empty()) s.set_participant_id(participant);
  return s;
}

}  // namespace stennic::testing_support
