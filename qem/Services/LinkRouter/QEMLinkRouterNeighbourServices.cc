#include "qem/Services/LinkRouter/QEMLinkRouterNeighbourServices.h"

#include "qem/Services/AppRouter/QEMSystemURLOpening.h"

namespace qem_router_deps {
namespace {

class SystemLinkOpener : public ASWLinkOpener {
 public:
  explicit SystemLinkOpener(std::shared_ptr<QEMSystemURLOpening> system) : system_(std::move(system)) {}

  void openURL(const platform::app::URL& url, const std::optional<ASWLinkOpenerOptions>&,
               const std::optional<std::string>&, Completion completion) override {
    system_->openURL(url, {}, [completion = std::move(completion)](bool opened) {
      if (!completion) return;
      if (opened) {
        completion(true, std::nullopt);
      } else {
        completion(false, Error(kASWLinkOpenerErrorDomain, 1,
                                {{kErrorLocalizedDescriptionKey, std::string("No app could open the link.")}}));
      }
    });
  }

 private:
  std::shared_ptr<QEMSystemURLOpening> system_;
};

}  // namespace

std::shared_ptr<ASWLinkOpener> ASWLinkOpener::create(std::shared_ptr<QEMSystemURLOpening> system) {
  return std::make_shared<SystemLinkOpener>(system ? std::move(system) : QEMSystemURLOpening::platformOpener());
}

}  // namespace qem_router_deps
