#pragma once

#include <cstdint>

#include "app/ServiceRegistry/SRLAPI.h"
#include "app/Util/EUKAccountID.h"

// The kind of user behind an account.
enum QEMUserType : int64_t {
  QEMUserTypeUnknown = 0,
  // A managed account of the maker's own staff.
  QEMUserTypeZintrar = 1,
  // Another managed (business) account.
  QEMUserTypePomrik = 2,
  QEMUserTypeConsumer = 3,
  // An account id that is not an identity account.
  QEMUserTypeNotTumo = 4,
};

// Tells what kind of user an account belongs to (from its cached profile).
// Optional: without a binding every account reads as unknown.
class QEMAccountHelper {
 public:
  virtual ~QEMAccountHelper() = default;
  virtual int64_t userTypeFromAccountID(const EUKAccountIDRef& accountID) const = 0;
};

SRL_API(QEMAccountHelper, SRLScopeTypeApplication);
