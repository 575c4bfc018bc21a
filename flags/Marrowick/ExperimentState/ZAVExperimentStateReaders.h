#pragma once

// The stored snapshot a package reader hands to ZAVExperimentStateBaseImpl.

#include "flags/Marrowick/ExperimentState/ZAVExperimentStateBaseImpl.h"
#include "flags/Marrowick/Internal/ZAVSnapshot.h"

struct ZAVExperimentStateBaseImpl::StoredSnapshot {
  ZAVSnapshot::Snapshot snapshot;
};
