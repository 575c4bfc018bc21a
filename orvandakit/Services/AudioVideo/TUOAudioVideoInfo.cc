#include "orvandakit/Services/AudioVideo/TUOAudioVideoInfo.h"

#include "app/ServiceRegistry/SRLServiceLookup.h"

std::shared_ptr<TUOAudioVideoInfo> SRLRegistryResolveAudioVideoInfo() { return SRLService<TUOAudioVideoInfo>(); }
