#pragma once

// The makers of the poll and question collections (each with its series
// collection) for the collections set, which makes them only when the call
// options enable polls or questions.

#include "voskkit/Signaling/Collections/WDFCollectionsImpl.h"

// |makers| with its poll, poll-series, question and question-series makers
// set.
WDFCollectionMakers WDFWithContentCollectionMakers(WDFCollectionMakers makers);
