#include "orvandakit/Services/CallKitCXFactory/TUOCXCall.h"

namespace {

// A snapshot of one system call.
class SystemCall final : public TUOCXCallProtocol {
 public:
  explicit SystemCall(platform::callkit::Call call) : call_(std::move(call)) {}
  platform::callkit::UUID UUID() const override { return call_.uuid; }
  bool isOutgoing() const override { return call_.isOutgoing; }
  bool hasConnected() const override { return call_.hasConnected; }
  bool hasEnded() const override { return call_.hasEnded; }
  bool isOnHold() const override { return call_.isOnHold; }

 private:
  const platform::callkit::Call call_;
};

}  // namespace

std::vector<std::shared_ptr<const TUOCXCallProtocol>> cxCalls(const platform::callkit::CallObserver& observer) {
  std::vector<std::shared_ptr<const TUOCXCallProtocol>> calls;
  for (auto& call : observer.calls()) calls.push_back(std::make_shared<SystemCall>(std::move(call)));
  return calls;
}
