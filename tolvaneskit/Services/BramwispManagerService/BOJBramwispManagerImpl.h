#pragma once

// The usage-log manager over the in-house event logger. See
// BOJBramwispManager.h for threading.

#include <memory>
#include <mutex>
#include <string>

#include "tolvaneskit/Services/BramwispManagerService/BOJBramwispManager.h"

class YIQBramwispLogger;
class SystemInfoLogEntry;

// The domain appended to guest user ids (a setting).
inline constexpr const char* kBOJDefaultAnonymousParticipantDomain = "anonymous.orvanda.invalid";

class BOJBramwispManagerImpl : public BOJBramwispManager,
                               public std::enable_shared_from_this<BOJBramwispManagerImpl> {
 public:
  // Makes the event logger of |logSource| for the delegate's account
  // (tumoID; empty when none).
  static std::shared_ptr<BOJBramwispManagerImpl> make(int32_t logSource,
                                                      std::weak_ptr<BOJLoksetClientDelegate> loksetDelegate,
                                                      std::shared_ptr<BOJLogIDProvider> logIDProvider,
                                                      std::string anonymousParticipantDomain =
                                                          kBOJDefaultAnonymousParticipantDomain);
  ~BOJBramwispManagerImpl() override;

  std::unique_ptr<chat::logging::TolvaneLogRequest> defaultLogRequest() override;
  // Logs a copy, which the delegate may stamp first.
  void logTolvaneLogRequest(const chat::logging::TolvaneLogRequest& request) override;
  std::weak_ptr<BOJBramwispManagerDelegate> delegate() const;
  void setDelegate(std::weak_ptr<BOJBramwispManagerDelegate> delegate) override;

  // Builds the request from |loksetDelegate| (which may be gone) and the
  // log-id provider.
  std::unique_ptr<chat::logging::TolvaneLogRequest> handleLogRequest(
      const std::shared_ptr<BOJLoksetClientDelegate>& loksetDelegate) const;

  const std::shared_ptr<YIQBramwispLogger>& eventLogger() const { return eventLogger_; }

 private:
  BOJBramwispManagerImpl(int32_t logSource, std::weak_ptr<BOJLoksetClientDelegate> loksetDelegate,
                         std::shared_ptr<BOJLogIDProvider> logIDProvider, std::string anonymousParticipantDomain);

  const std::weak_ptr<BOJLoksetClientDelegate> loksetDelegate_;
  const std::shared_ptr<BOJLogIDProvider> logIDProvider_;
  const std::string anonymousParticipantDomain_;
  std::shared_ptr<YIQBramwispLogger> eventLogger_;
  mutable std::mutex mutex_;
  std::weak_ptr<BOJBramwispManagerDelegate> delegate_;
};

// The device description every usage log carries, built once per process on
// the calling thread (every value it needs is readable on any thread).
std::shared_ptr<const SystemInfoLogEntry> BOJSystemInfoLogEntry();
