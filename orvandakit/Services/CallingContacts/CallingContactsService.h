#pragma once

// Turns the people a call request names (by e-mail address or account id)
// into the host's calling contacts. One instance per account.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/Async/Error.h"
#include "app/Async/Promise.h"
#include "app/ServiceRegistry/SRLAPI.h"
#include "qem/Services/Calling/Entities/QEMCallingResolveInfo.h"

// Errors of this domain carry the raw value as code.
enum class CallingContactsServiceError : int64_t {
  noEmailsFound = 0,
  noTumoIDsFound = 1,
};

inline constexpr const char* kCallingContactsServiceErrorDomain = "OrvandaKit.CallingContactsServiceError";

Error MakeCallingContactsServiceError(CallingContactsServiceError error);
// Nothing for a code that is no case.
std::optional<CallingContactsServiceError> CallingContactsServiceErrorFromCode(int64_t code);

class CallingContactsService {
 public:
  using Contacts = std::vector<std::shared_ptr<QEMCallingContact>>;
  virtual ~CallingContactsService() = default;

  // An empty list is rejected with noEmailsFound, before any look-up.
  Promise<Contacts> resolveContactsFromEmails(const std::vector<std::string>& emails);
  // An empty list is rejected with noTumoIDsFound, before any look-up.
  Promise<Contacts> resolveContactsFromTumoIDs(const std::vector<std::string>& tumoIDs);

 protected:
  // Given at least one entry; the implementation's failures pass through.
  virtual Promise<Contacts> lookUpEmails(const std::vector<std::string>& emails) = 0;
  virtual Promise<Contacts> lookUpTumoIDs(const std::vector<std::string>& tumoIDs) = 0;
};

SRL_API(CallingContactsService, SRLScopeTypeAccount);
