#pragma once

// The least of the meeting client's app configuration that these services
// read: which host app variant the build is. The call-controls layer owns the
// full configuration; until it is built this stand-in carries the API.

#include <cstdint>

#include "app/ServiceRegistry/SRLAPI.h"

namespace orvandakit_settings_deps {

class TUOAppConfiguration {
 public:
  virtual ~TUOAppConfiguration() = default;
  // 0...5: the host app variant of the build.
  virtual int64_t appIdentifier() const = 0;
  // 0...4: the release channel of the build.
  virtual int64_t appChannel() const = 0;
};

// A fixed configuration (start-up binds one with the build's values).
class TUOFixedAppConfiguration : public TUOAppConfiguration {
 public:
  TUOFixedAppConfiguration(int64_t appIdentifier, int64_t appChannel)
      : appIdentifier_(appIdentifier), appChannel_(appChannel) {}
  int64_t appIdentifier() const override { return appIdentifier_; }
  int64_t appChannel() const override { return appChannel_; }

 private:
  const int64_t appIdentifier_;
  const int64_t appChannel_;
};

}  // namespace orvandakit_settings_deps

SRL_API_DECLARATION(orvandakit_settings_deps::TUOAppConfiguration, "AppConfiguration", SRLScopeTypeApplication, false,
                    false);
