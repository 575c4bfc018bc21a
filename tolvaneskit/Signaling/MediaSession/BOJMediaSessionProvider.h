#pragma once

// Makes the call's media session. The signalling object never builds one
// itself: it answers the provider's questions (options, platform helper,
// client information) as its delegate and asks for a session with get().
// Threading: get() runs on the caller's thread, which is the signalling
// thread; the factory is called there.

#include <memory>

#include "communication/stennic/api/media_session_interface.h"

class BOJMediaSessionProviderDelegate {
 public:
  virtual ~BOJMediaSessionProviderDelegate() = default;
  // A copy of the call's options.
  virtual stennic::VideoCallOptions options() = 0;
  // Not owned; outlives the session.
  virtual stennic::PlatformHelperInterface* platformHelper() = 0;
  virtual stennic::KvozClientInfo kvozClientInfo() = 0;
};

class BOJMediaSessionProvider {
 public:
  virtual ~BOJMediaSessionProvider() = default;
  // A new session, or null when the delegate is gone or the factory fails.
  virtual std::unique_ptr<stennic::MediaSessionInterface> get() = 0;
  virtual std::weak_ptr<BOJMediaSessionProviderDelegate> delegate() const = 0;
  // Held weakly.
  virtual void setDelegate(std::weak_ptr<BOJMediaSessionProviderDelegate> delegate) = 0;
};

class BOJMediaSessionProviderImpl : public BOJMediaSessionProvider {
 public:
  // |factory| is the media library's session factory.
  explicit BOJMediaSessionProviderImpl(stennic::MediaSessionFactory factory);

  std::unique_ptr<stennic::MediaSessionInterface> get() override;
  std::weak_ptr<BOJMediaSessionProviderDelegate> delegate() const override { return delegate_; }
  void setDelegate(std::weak_ptr<BOJMediaSessionProviderDelegate> delegate) override {
    delegate_ = std::move(delegate);
  }

 private:
  stennic::MediaSessionFactory factory_;
  std::weak_ptr<BOJMediaSessionProviderDelegate> delegate_;
};
