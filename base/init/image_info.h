#pragma once

// The table of loaded images used by symbolisation links, and the link
// writer itself. This platform has no image query: the table stays empty.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "absl/functional/function_ref.h"
#include "absl/types/span.h"

namespace base {

struct ImageInfo {
  std::string name;
  uintptr_t start = 0;
  uintptr_t end = 0;  // exclusive
  std::string id;     // build identifier bytes; may be empty
};

// The published table (empty until the image-information initialiser runs,
// and empty after it on this platform).
const std::vector<ImageInfo>& ImageTable();
bool ImageTablePublished();

// Body of the "util_os_core_image_info_initializer" initialiser.
void InitializeImageInfo();

// The internal symbolisation service's base address (not configured by
// default).
void SetSymbolizationServiceBase(std::string base);

// Writes "<base>/r/?trace=<pcs>&map=<images> \n" for a stack trace: each
// address in hexadecimal, all but the first reduced by 1 (return addresses),
// then every image that holds one of them.
void WriteSymbolizationLink(absl::Span<void* const> pcs, absl::Span<const ImageInfo> images,
                            std::string_view service_base,
                            absl::FunctionRef<void(std::string_view)> writer);

// The process's stack-trace link hook (null unless installed).
using StackTraceLinkHook = void (*)(absl::Span<void* const> pcs,
                                    absl::FunctionRef<void(std::string_view)> writer);
StackTraceLinkHook CurrentStackTraceLinkHook();

}  // namespace base
