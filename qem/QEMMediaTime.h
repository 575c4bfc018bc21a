#pragma once

// Seconds on the monotonic clock, the unit of the start-up traces.
double QEMCurrentMediaTime();

// Stores the main-entry time once (later calls keep the first value) and
// returns the stored value.
double QEMRecordMainEntryTime();
// The stored main-entry time, or 0 when none was recorded.
double QEMMainEntryTime();
void QEMResetMainEntryTimeForTesting();
