#pragma once

#include <functional>
#include <memory>

#include "platform/app/Application.h"

class QEMApplicationService;

// Whether system URL opens go through the host's router first. Off in this
// build: URLs go straight to the platform.
inline constexpr bool kQEMRouteSystemURLOpens = false;

// The application object: a thin shell over the host's application service.
class QEMApplication : public platform::app::Application {
 public:
  explicit QEMApplication(bool routeSystemURLOpens = kQEMRouteSystemURLOpens);

  std::shared_ptr<platform::app::Responder> nextResponder() const override;
  // The application service sees every event before the platform does.
  void sendEvent(const platform::app::Event& event) override;
  void openURL(const platform::app::URL& url, const platform::app::Dictionary& options,
               std::function<void(bool)> completion) override;
  // Asks the host router to open |url|; returns whether it took the request.
  bool maybeOpenQemURL(const platform::app::URL& url, const platform::app::Dictionary& options,
                       std::function<void(bool)> completion);

 private:
  void platformOpenURL(const platform::app::URL& url, const platform::app::Dictionary& options,
                       std::function<void(bool)> completion);

  const std::shared_ptr<QEMApplicationService> applicationService_;
  const bool routeSystemURLOpens_;
};
