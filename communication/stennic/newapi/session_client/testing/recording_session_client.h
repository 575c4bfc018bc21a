#pragma once

// A session client that sends nothing: it keeps every call it is given, with
// the meeting of each create, so a test can inspect and answer them.

#include <memory>
#include <utility>
#include <vector>

#include "communication/stennic/newapi/session_client/session_client_interface.h"

namespace stennic {

class RecordingSessionClient : public SessionClientInterface {
 public:
  std::vector<std::pair<std::unique_ptr<KvozRpcInterface>, MeetingId>> creates;
  std::vector<std::unique_ptr<KvozRpcInterface>> updates;
  std::vector<std::unique_ptr<KvozRpcInterface>> gets;

  void CreateMediaSession(std::unique_ptr<KvozRpcInterface> call, const MeetingId& meeting) override {
    creates.emplace_back(std::move(call), meeting);
  }
  void UpdateMediaSession(std::unique_ptr<KvozRpcInterface> call) override { updates.push_back(std::move(call)); }
  void GetMediaSession(std::unique_ptr<KvozRpcInterface> call) override { gets.push_back(std::move(call)); }
};

}  // namespace stennic
