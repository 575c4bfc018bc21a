#pragma once

#include <cstdint>
#include <string>

#include "app/ServiceRegistry/SRLAPI.h"

// The meeting client's answers to experiment questions that do not depend on
// the signed-in account. Each answer is computed once per process.
class TUODeviceExperimentsService {
 public:
  virtual ~TUODeviceExperimentsService() = default;

#define TUO_DEVICE_DECLARE(type, property) virtual type property() = 0;
#define TUO_DEVICE_FLAG(type, property, packageProperty, flagName, packageDefault) TUO_DEVICE_DECLARE(type, property)
#define TUO_DEVICE_CHANNEL1_FLAG(type, property, packageProperty, flagName, packageDefault) \
  TUO_DEVICE_DECLARE(type, property)
#define TUO_DEVICE_FIXED(type, property, value) TUO_DEVICE_DECLARE(type, property)
#define TUO_DEVICE_RULE(type, property) TUO_DEVICE_DECLARE(type, property)
#include "orvandakit/Services/DeviceExperimentsService/TUODeviceExperimentsTable.inc"
#undef TUO_DEVICE_DECLARE
};

SRL_API_DECLARATION(TUODeviceExperimentsService, "DeviceExperimentsService", SRLScopeTypeApplication, false, false);
