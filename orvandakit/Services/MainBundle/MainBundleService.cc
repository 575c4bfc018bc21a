#include "orvandakit/Services/MainBundle/MainBundleService.h"

#include "app/ServiceRegistry/SRLBindingsModule.h"

void TUOAddMainBundleBindings(SRLBindingsModuleBuilder& builder) {
  builder.bind<platform::bundle::MainBundle, platform::bundle::MainBundle>();
}
