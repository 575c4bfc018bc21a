#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "app/ServiceRegistry/SRLAPI.h"
#include "orvandakit/Services/Experiments/TUOExperimentsMessages.h"

// The meeting client's per-account experiments: typed answers read at call
// time from the account's flag package (or fixed, or derived from the build's
// client type). Every answer has a default and never fails.
class TUOExperimentsService {
 public:
  virtual ~TUOExperimentsService() = default;

#define TUO_EXP_BOOL(property, flagName) virtual bool property() const = 0;
#define TUO_EXP_GATED_BOOL(property, flagName, gate) virtual bool property() const = 0;
#define TUO_EXP_FIXED(type, property, value) virtual type property() const = 0;
#define TUO_EXP_INT64(property, flagName, defaultValue) virtual int64_t property() const = 0;
#define TUO_EXP_INT32(property, flagName, defaultValue) virtual int32_t property() const = 0;
#define TUO_EXP_STRING(property, flagName, defaultValue) virtual std::string property() const = 0;
#define TUO_EXP_LINK(property, flagName) virtual std::string property() const = 0;
#define TUO_EXP_STRING_LIST(property, flagName) virtual std::vector<std::string> property() const = 0;
#define TUO_EXP_MESSAGE(property, flagName, MessageType) \
  virtual std::shared_ptr<const experiments_deps::MessageType> property() const = 0;
#define TUO_EXP_RULE(type, property) virtual type property() const = 0;
#include "orvandakit/Services/Experiments/TUOExperimentsFlagTable.inc"

  // Syncs the flag store for the signed-in accounts.
  virtual void sync() = 0;
};

// The registry's name of the interface.
using ExperimentsService = TUOExperimentsService;
SRL_API_DECLARATION(TUOExperimentsService, "ExperimentsService", SRLScopeTypeAccount, false, false);
