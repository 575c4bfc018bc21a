#include "orvandakit/Services/LinkOpener/LinkOpenerBindings.h"

#include "app/ServiceRegistry/SRLBindings.h"
#include "app/ServiceRegistry/SRLBindingsModule.h"
#include "orvandakit/Services/LinkOpener/LinkOpener.h"

SRL_IMPLEMENTATION(XdgLinkOpener, SRLScopeTypeApplication, SRLLifetimeMemoized, LinkOpener) {
  return std::make_shared<XdgLinkOpener>();
}

void TUOAddLinkOpenerBindings(SRLBindingsModuleBuilder& builder) { builder.bind<LinkOpener, XdgLinkOpener>(); }
