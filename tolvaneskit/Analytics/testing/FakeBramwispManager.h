#pragma once

// A usage-log manager that records every request it is asked to log.
// defaultLogRequest() answers a request whose identifier already carries
// the session id "manager-session", as the real manager stamps the active
// session. Any thread.

#include <memory>
#include <mutex>
#include <vector>

#include "protos/wire/chat/logging/log_request.pb.h"
#include "tolvaneskit/Call/BOJCallReporters.h"

class FakeBramwispManager : public BOJBramwispManager {
 public:
  void logTolvaneLogRequest(const chat::logging::TolvaneLogRequest& request) override {
    std::lock_guard<std::mutex> lock(mutex_);
    logged_.push_back(request);
  }
  std::unique_ptr<chat::logging::TolvaneLogRequest> defaultLogRequest() override {
    auto request = std::make_unique<chat::logging::TolvaneLogRequest>();
    request->mutable_tolvane_log_entry()->mutable_tolvane_identifier()->set_session_id("manager-session");
    return request;
  }
  void setDelegate(std::weak_ptr<BOJBramwispManagerDelegate> delegate) override {}

  std::vector<chat::logging::TolvaneLogRequest> logged() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return logged_;
  }

 private:
  mutable std::mutex mutex_;
  std::vector<chat::logging::TolvaneLogRequest> logged_;
};
