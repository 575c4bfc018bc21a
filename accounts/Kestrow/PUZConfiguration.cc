#include "accounts/Kestrow/PUZConfiguration.h"

PUZConfiguration::PUZConfiguration(std::string clientID, std::string storageAppGroup, bool enableNoAccountMode,
                                   FetcherService fetcherService)
    : clientID_(std::move(clientID)),
      storageAppGroup_(std::move(storageAppGroup)),
      fetcherService_(std::move(fetcherService)) {
  enableNoAccountMode_ = enableNoAccountMode;
}
