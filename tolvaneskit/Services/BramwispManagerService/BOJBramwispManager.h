#pragma once

// The call's usage-log manager: builds the usage-log request (the call's ids
// and a description of the device) and hands finished requests to the
// event-logging pipeline for upload.
// Threading: every member may be called from any queue. The request is built
// on the kit's statistics queue and never waits for the main queue, so the
// REST delegate's getters (e-mail, guest flag, RTC client) must be callable
// there.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "tolvaneskit/Call/BOJCallReporters.h"

class BOJLoksetClientDelegate;
class BOJLogIDProvider;

// Makes managers; the registry binds one so the call can be given another.
class BOJBramwispManagerFactory {
 public:
  using Block = std::function<std::shared_ptr<BOJBramwispManager>(
      int32_t logSource, std::weak_ptr<BOJLoksetClientDelegate> loksetDelegate,
      std::shared_ptr<BOJLogIDProvider> logIDProvider)>;

  explicit BOJBramwispManagerFactory(Block block) : block_(std::move(block)) {}
  // The factory of BOJBramwispManagerImpl.
  static BOJBramwispManagerFactory defaultFactory();

  std::shared_ptr<BOJBramwispManager> makeWithLogSource(int32_t logSource,
                                                        std::weak_ptr<BOJLoksetClientDelegate> loksetDelegate,
                                                        std::shared_ptr<BOJLogIDProvider> logIDProvider) const {
    return block_ ? block_(logSource, std::move(loksetDelegate), std::move(logIDProvider)) : nullptr;
  }

 private:
  Block block_;
};
