#pragma once

// Whether the metrics core manager leaves the crash continuous collectible
// out of collection. Kept apart from the collectible's header: the core
// manager's header names the collectible classes with marker types of its own.
bool VDLCrashpadCrashContinuousCollectibleIsDenylisted();
