#pragma once

#include <functional>
#include <memory>
#include <optional>

#include "app/Async/Error.h"
#include "app/ServiceRegistry/SRLAPI.h"
#include "qem/Services/LinkRouter/JEOFileIDResourceKeyPair.h"

// The in-app previewer of stored documents, per account. Not bound in this
// product.
class QEMDocumentPreviewService {
 public:
  using Completion = std::function<void(bool success, const std::optional<Error>& error)>;
  virtual ~QEMDocumentPreviewService() = default;
  virtual void openDocument(const std::shared_ptr<const JEOFileIDResourceKeyPair>& pair, Completion completion) = 0;
  virtual void closeWithAnimation(bool animated) = 0;
  virtual void closeWithAnimation(bool animated, std::function<void()> completion) = 0;
};

SRL_API(QEMDocumentPreviewService, SRLScopeTypeAccount);
