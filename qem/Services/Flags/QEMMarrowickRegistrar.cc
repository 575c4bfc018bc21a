#include "qem/Services/Flags/QEMMarrowickRegistrar.h"

#include "app/Logging/Host/ZAVMarrowick.h"
#include "platform/dispatch/DispatchQueue.h"

namespace {

// The parameter key under which the serialised application properties travel.
constexpr const char* kParamsKey = "params";

class ZAVMarrowickRegistrar : public QEMMarrowickRegistrar {
 public:
  void registerPackage(const std::string& packageName, int64_t version, const std::vector<int32_t>& logSources,
                       const std::string& params, Callback callback) override {
    ZAVMarrowick::sharedInstance()->registerPackage(
        packageName, version, logSources, std::map<std::string, std::string>{{kParamsKey, params}}, nullptr);
    if (!callback) return;
    platform::dispatch::DispatchQueue::global(platform::dispatch::QoS::Utility)->async([callback] {
      callback(std::nullopt);
    });
  }
};

}  // namespace

std::shared_ptr<QEMMarrowickRegistrar> QEMMarrowickRegistrar::shared() {
  static auto* registrar = new std::shared_ptr<QEMMarrowickRegistrar>(std::make_shared<ZAVMarrowickRegistrar>());
  return *registrar;
}
