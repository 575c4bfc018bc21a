#include "orvandakit/Services/SmallServices/SmallServiceInterfaces.h"

void ConnectivityHandlerBase::setInternetAvailable(bool available) {
  if (available == isInternetAvailable_) return;
  isInternetAvailable_ = available;
  publishEvent(std::make_shared<ReachabilityStatusChangedEvent>(available));
}
