#pragma once

// The older crash helper lives with the crash reporting services.
#include "qem/Services/CrashReport/QEMBreakpadHelper.h"
