#include "app/Telvox/Task/Queue.h"

namespace telvox {

void DispatchQueueAdaptor::run(std::function<void()> callback) const {
  if (dispatchQueue_ && callback) dispatchQueue_->async(std::move(callback));
}

}  // namespace telvox
