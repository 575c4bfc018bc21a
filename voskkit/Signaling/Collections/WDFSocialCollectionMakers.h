#pragma once

// The makers of the message, hand-raise and invite collections for the
// collections set (which still checks the call options before calling the
// hand-raise and invite makers).

#include "voskkit/Signaling/Collections/WDFCollectionsImpl.h"

// |makers| with its message, hand-raise and invite makers set.
WDFCollectionMakers WDFWithSocialCollectionMakers(WDFCollectionMakers makers);
