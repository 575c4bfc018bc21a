#pragma once

#include <memory>

#include "app/ServiceRegistry/SRLBindings.h"
#include "platform/dispatch/Clock.h"

// The injectable clock of the app layer: the current date.
class EUKClock {
 public:
  virtual ~EUKClock() = default;
  virtual platform::dispatch::WallTime now() const = 0;
};

SRL_API(EUKClock, SRLScopeTypeApplication);

// Dates from the process clock, so a test's manual clock moves them too.
class EUKProcessClock final : public EUKClock {
 public:
  platform::dispatch::WallTime now() const override { return platform::dispatch::clock().wallNow(); }
};

SRL_IMPLEMENTATION(EUKProcessClock, SRLScopeTypeApplication, SRLLifetimeMemoized, EUKClock) {
  return std::make_shared<EUKProcessClock>();
}

class SRLBindingsModuleBuilder;
void TUOAddEUKClockBindings(SRLBindingsModuleBuilder& builder);
