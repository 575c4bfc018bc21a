#pragma once

#include <memory>
#include <string>

#include "app/ServiceRegistry/SRLAPI.h"
#include "app/Util/EUKAccountID.h"

namespace platform::ui {
class View;
}

// The full-screen activity shield shown while accounts are added or
// activated. Shown and removed on the main thread.
class PUZActivityIndicatorUIService {
 public:
  virtual ~PUZActivityIndicatorUIService() = default;
  virtual void showActivityIndicatorOnAccountActivation(const EUKAccountIDRef& accountID,
                                                        const std::shared_ptr<platform::ui::View>& presentingView) = 0;
  virtual void showActivityIndicatorOnAddAccountWithPresentingView(
      const std::shared_ptr<platform::ui::View>& presentingView) = 0;
  virtual void stopAndRemove() = 0;
  virtual void displayAndAnimateWithTitle(const std::string& title,
                                          const std::shared_ptr<platform::ui::View>& presentingView) = 0;
};

SRL_API(PUZActivityIndicatorUIService, SRLScopeTypeApplication);
