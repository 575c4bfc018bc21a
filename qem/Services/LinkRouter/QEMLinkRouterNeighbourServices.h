#pragma once

// The least of the app-switching services the link router calls, in the
// routers' namespace of neighbours (see QEMAppRouterNeighbourServices.h).

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "app/Async/Error.h"
#include "app/ServiceRegistry/SRLAPI.h"
#include "platform/app/ApplicationTypes.h"
#include "qem/Services/AppSwitching/QEMPellarkServices.h"

class QEMSystemURLOpening;

namespace qem_router_deps {

// Where the link opener should open a URL.
enum ASWOpenInOverride : int64_t {
  ASWOpenInOverrideNone = 0,
  ASWOpenInOverrideInAppBrowser = 2,
  ASWOpenInOverridePreferredAppNoPrompt = 4,
  ASWOpenInOverrideUniversalLinksOnly = 6,
  ASWOpenInOverrideAppStoreOnly = 7,
};

struct ASWLinkOpenerOptions {
  int64_t openInOverride = ASWOpenInOverrideNone;
  std::optional<platform::app::URL> redirectorURL;
  std::function<bool(const platform::app::URL&)> redirectorURLEvaluator;
  std::function<void(int64_t)> sessionCompletion;
};

// Opens a URL in an installed companion app, an in-app browser view, the
// browser or the store page.
class ASWLinkOpener {
 public:
  using Completion = std::function<void(bool success, const std::optional<Error>& error)>;
  virtual ~ASWLinkOpener() = default;
  virtual void openURL(const platform::app::URL& url, const std::optional<ASWLinkOpenerOptions>& options,
                       const std::optional<std::string>& hashedUserId, Completion completion) = 0;

  // The plain opener: hands the URL to the system and fails when nothing
  // opened it.
  static std::shared_ptr<ASWLinkOpener> create(std::shared_ptr<QEMSystemURLOpening> system);
};

inline constexpr const char* kASWLinkOpenerErrorDomain = "ASWLinkOpenerErrorDomain";

// Optional; one definition with the app-switching service's.
using ::QEMPellarkProtectedService;

}  // namespace qem_router_deps

