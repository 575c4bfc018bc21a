#include "orvandakit/Services/Experiments/Marrowick.h"

#include "app/Logging/EUKLog.h"
#include "flags/Marrowick/FlatFile/ZAVMarrowick.h"

MarrowickImpl::MarrowickImpl() : MarrowickImpl(ZAVMarrowick::sharedInstance()) {}

MarrowickImpl::MarrowickImpl(std::shared_ptr<ZAVMarrowick> marrowick) : marrowick_(std::move(marrowick)) {}

void MarrowickImpl::registerPackage(const std::string& packageName, int64_t version,
                                    const std::vector<int32_t>& logSources, const std::optional<std::string>& params,
                                    RegistrationCompletion completion) {
  if (!marrowick_) {
    if (completion) completion(Error("com.zintra.marrowick", -2, {{kErrorLocalizedDescriptionKey, std::string("No flag store.")}}));
    return;
  }
  ZAVMarrowickErrorCallback callback;
  if (completion) callback = [completion](const std::optional<Error>& error) { completion(error); };
  marrowick_->registerPackage(packageName, version, logSources, params, std::move(callback));
}

void MarrowickImpl::syncExperimentsWithServer(const std::shared_ptr<ZAVMarrowickAccountService>& accountService,
                                              SyncCompletion completion) {
  auto internal = std::dynamic_pointer_cast<ZAVMarrowickInternal>(marrowick_);
  if (!internal) {
    EUK_LOG_ERROR("The flag store cannot sync.");
    if (completion) completion(false, std::nullopt);
    return;
  }
  ZAVMarrowickSyncCallback callback;
  if (completion) {
    callback = [completion](bool attempted, const std::optional<Error>& error) { completion(attempted, error); };
  }
  internal->syncExperimentsWithServer(accountService, std::move(callback));
}
