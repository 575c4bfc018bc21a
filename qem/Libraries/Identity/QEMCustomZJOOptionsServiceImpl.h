#pragma once

#include "app/ServiceRegistry/SRLBindings.h"
#include "qem/Libraries/Identity/PUZCustomZjoOptionsService.h"

// The host decides the appearance of the identity screens: an explicit style
// 3 keeps the SDK from taking over the account menu's colour theme.
class QEMCustomZJOOptionsServiceImpl : public PUZCustomZjoOptionsService {
 public:
  QEMCustomZJOOptionsServiceImpl();
  // The same object every time.
  std::shared_ptr<const ZJOOptions> zjoOptions() const override { return options_; }

 private:
  std::shared_ptr<const ZJOOptions> options_;
};

SRL_IMPLEMENTATION(QEMCustomZJOOptionsServiceImpl, SRLScopeTypeApplication, SRLLifetimeMemoized,
                   PUZCustomZjoOptionsService) {
  return std::make_shared<QEMCustomZJOOptionsServiceImpl>();
}
