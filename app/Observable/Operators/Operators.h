#pragma once

// Every operator of the observable library.

#include "app/Observable/Operators/Aggregate.h"
#include "app/Observable/Operators/CombineLatest.h"
#include "app/Observable/Operators/CompactMap.h"
#include "app/Observable/Operators/Debug.h"
#include "app/Observable/Operators/Delay.h"
#include "app/Observable/Operators/DistinctUntilChanged.h"
#include "app/Observable/Operators/Filter.h"
#include "app/Observable/Operators/FlatMapLatest.h"
#include "app/Observable/Operators/Limit.h"
#include "app/Observable/Operators/Map.h"
#include "app/Observable/Operators/Merge.h"
#include "app/Observable/Operators/MinimumTimeWindow.h"
#include "app/Observable/Operators/ObserveOn.h"
#include "app/Observable/Operators/Scan.h"
#include "app/Observable/Operators/Skip.h"
#include "app/Observable/Operators/StartsWith.h"
#include "app/Observable/Operators/Throttle.h"
#include "app/Observable/Operators/WithLatestFrom.h"
#include "app/Observable/Operators/Zip.h"
