#pragma once

// The least of the diagnostics service the work provider leans on; its own
// subsystem will implement it under the same API name.

#include <optional>

#include "app/Async/Promise.h"
#include "app/Async/Void.h"
#include "app/ServiceRegistry/SRLAPI.h"

namespace work_provider_deps {

// Uploads the pending diagnostic logs.
class TUOBackgroundLogUploadManager {
 public:
  virtual ~TUOBackgroundLogUploadManager() = default;
  // Starts uploading; the promise settles when the uploads are done. None
  // when there is nothing to upload.
  virtual std::optional<Promise<Void>> startUploads() = 0;
  // Cancels the uploads in progress.
  virtual void cancelUploads() = 0;
};

}  // namespace work_provider_deps

SRL_API_DECLARATION(work_provider_deps::TUOBackgroundLogUploadManager, "TUOBackgroundLogUploadManager",
                    SRLScopeTypeApplication, false, false);
