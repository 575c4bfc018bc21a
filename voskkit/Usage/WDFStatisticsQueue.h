#pragma once

// The serial queue on which usage logs, impressions and latency marks are
// built and sent, so they stay ordered and never block their callers.
// Threading: any queue may post to it.

#include "platform/dispatch/DispatchQueue.h"

// The process-wide statistics queue ("statisticsQueue", serial, background
// quality of service), made on first use.
platform::dispatch::QueuePtr WDFStatisticsQueue();

// Runs |block| on |queue|: inline when the caller already runs there (a sync
// onto itself would wait forever), else by a synchronous dispatch.
void WDFRunSyncOnQueue(const platform::dispatch::QueuePtr& queue, const platform::dispatch::Block& block);
