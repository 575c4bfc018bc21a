#include "qem/Services/Flags/QEMMarrowickRegistrar.h"

#include "flags/Marrowick/FlatFile/ZAVMarrowick.h"

namespace {

class SharedClientRegistrar : public QEMMarrowickRegistrar {
 public:
  void registerPackage(const std::string& packageName, int64_t version, const std::vector<int32_t>& logSources,
                       const std::string& params, Callback callback) override {
    ZAVMarrowick::sharedInstance()->registerPackage(packageName, version, logSources, params, std::move(callback));
  }
};

}  // namespace

std::shared_ptr<QEMMarrowickRegistrar> QEMMarrowickRegistrar::shared() {
  static auto* registrar = new std::shared_ptr<QEMMarrowickRegistrar>(std::make_shared<SharedClientRegistrar>());
  return *registrar;
}
