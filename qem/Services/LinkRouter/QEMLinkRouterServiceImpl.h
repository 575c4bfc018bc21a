#pragma once

#include <memory>
#include <optional>
#include <string>

#include "app/ServiceRegistry/SRLBindings.h"
#include "qem/Services/AppRouter/QEMSystemURLOpening.h"
#include "qem/Services/LinkRouter/QEMLinkRouterService.h"
#include "qem/Services/LinkRouter/QEMLinkRouterServiceDependencies.h"

// The link router of one account. The hashed user id of the account's
// single-sign-on identity is fixed at creation.
class QEMLinkRouterServiceImpl : public QEMLinkRouterService {
 public:
  QEMLinkRouterServiceImpl(std::shared_ptr<const QEMLinkRouterServiceDependencies> deps,
                           std::shared_ptr<QEMSystemURLOpening> system = QEMSystemURLOpening::platformOpener(),
                           std::shared_ptr<qem_router_deps::ASWLinkOpener> linkOpener = nullptr);

  void requestOpenURL(const platform::app::URL& url, Completion completion) override;
  void requestOpenURL(const platform::app::URL& url, const platform::app::Dictionary& options,
                      Completion completion) override;
  void requestOpenURL(const platform::app::URL& url, const platform::app::URL& redirectorURL,
                      std::function<bool(const platform::app::URL&)> redirectorURLEvaluator,
                      Completion completion) override;
  void requestOpenURLWithSessionCompletion(const platform::app::URL& url, std::function<void(int64_t)> sessionCompletion,
                                           Completion completion) override;
  void requestOpenURLWithAccountID(const platform::app::URL& url, const EUKAccountIDRef& accountID,
                                   Completion completion) override;
  void openURLInSVC(const platform::app::URL& url) override;

  // The previewer for document links whose editor is missing, else the link
  // opener.
  void openURLExternally(const platform::app::URL& url,
                         const std::optional<qem_router_deps::ASWLinkOpenerOptions>& options,
                         const std::optional<std::string>& hashedUserID, Completion completion);
  // True when the document previewer took the URL; |completion| then gets
  // whether it opened the document.
  bool handleURLUsingPorlaKit(const platform::app::URL& url, std::function<void(bool)> completion);
  void handleURLUsingPellark(const platform::app::URL& url,
                             const std::optional<qem_router_deps::ASWLinkOpenerOptions>& options,
                             const std::optional<std::string>& hashedUserID, Completion completion);

  const std::optional<std::string>& hashedUserID() const { return hashedUserID_; }

 private:
  std::optional<std::string> hashedUserIDForAccount(const EUKAccountIDRef& accountID) const;

  const std::shared_ptr<const QEMLinkRouterServiceDependencies> deps_;
  const std::shared_ptr<QEMSystemURLOpening> system_;
  const std::shared_ptr<qem_router_deps::ASWLinkOpener> linkOpener_;
  std::optional<std::string> hashedUserID_;
};

// A completion for callers that pass none: reports failures.
QEMLinkRouterService::Completion QEMLinkRouterFailureLoggingCompletion();

SRL_IMPLEMENTATION(QEMLinkRouterServiceImpl, SRLScopeTypeAccount, SRLLifetimeMemoized, QEMLinkRouterService) {
  auto accountID = std::dynamic_pointer_cast<const EUKAccountID>(context.tag(0));
  return std::make_shared<QEMLinkRouterServiceImpl>(
      QEMLinkRouterServiceDependencies::dependenciesWithRegistry(context.registry().weak_from_this(), accountID));
}
