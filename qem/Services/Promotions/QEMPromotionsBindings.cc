#include "qem/Services/Promotions/QEMPromotionsBindings.h"

#include "app/ServiceRegistry/SRLBindingsModule.h"
#include "qem/Services/Promotions/QEMPromotionServiceImpl.h"

void QEMAddPromotionsBindings(SRLBindingsModuleBuilder& builder) {
  builder.bind<QEMPromotionService, QEMPromotionServiceFakeImpl>();
  builder.bind<QEMPromotionServiceFake, QEMPromotionServiceFakeImpl>();
}
