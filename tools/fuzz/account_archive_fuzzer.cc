// The account files: the id list of the flat-file store, single archived
// ids, and archived accounts. What decodes is written and read back equal.
#include <json/json.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <exception>
#include <memory>
#include <string_view>

#include "accounts/MolvenKit/AccountManager/PUZFileURLUtils.h"
#include "accounts/core/Accounts/OIVAccount.h"
#include "accounts/core/Accounts/OIVAccountIDKinds.h"
#include "app/Logging/EUKLogMultiplexer.h"
#include "app/Util/EUKAccountID.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  EUKLogMultiplexer::sharedInstance()->stopForwardingMessagesToZEBLogger();
  EUKLogMultiplexer::sharedInstance()->setCaptureCallStack(false);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);

  if (auto ids = PUZFileURLUtils::decodeAccountIDs(text)) {
    auto again = PUZFileURLUtils::decodeAccountIDs(PUZFileURLUtils::encodeAccountIDs(*ids));
    if (!again || !OIVOrderedSetsEqual(*again, *ids)) std::abort();
  }
  if (auto id = EUKUnarchiveAccountID(text)) {
    auto again = EUKUnarchiveAccountID(EUKArchiveAccountID(*id));
    if (!again || !OIVAccountIDsEqual(again, id)) std::abort();
  }

  Json::CharReaderBuilder builder;
  Json::CharReaderBuilder::strictMode(&builder.settings_);
  std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
  Json::Value archive;
  try {
    if (!reader->parse(text.data(), text.data() + text.size(), &archive, nullptr)) return 0;
  } catch (const std::exception&) {
    return 0;
  }
  OIVUnarchiveAccountIDValue(archive);
  if (auto account = OIVAccount::initWithCoder(archive)) {
    account->userType();
    account->userGender();
    account->domainRestriction();
    account->isChild();
    account->description();
    Json::Value written(Json::objectValue);
    account->encodeWithCoder(written);
    auto again = OIVAccount::initWithCoder(written);
    if (!again || !again->isEqual(*account)) std::abort();
  }
  return 0;
}
