#include "base/init/image_info.h"

#include <atomic>
#include <cstdlib>

#include "absl/base/internal/raw_logging.h"
#include "absl/strings/str_format.h"
#include <mutex>

namespace base {
namespace {

// This build carries no build time stamp.
constexpr int64_t kBuildTimestamp = 0;

std::atomic<const std::vector<ImageInfo>*> published_table{nullptr};
std::atomic<StackTraceLinkHook> link_hook{nullptr};

std::mutex service_base_mu;
std::string* service_base = nullptr;  // guarded by service_base_mu

std::string ServiceBase() {
  std::lock_guard<std::mutex> lock(service_base_mu);
  return service_base == nullptr ? std::string() : *service_base;
}

void WriteLinkForCurrentTable(absl::Span<void* const> pcs,
                              absl::FunctionRef<void(std::string_view)> writer) {
  WriteSymbolizationLink(pcs, ImageTable(), ServiceBase(), writer);
}

std::string HexBytes(std::string_view bytes) {
  std::string out;
  for (unsigned char c : bytes) out += absl::StrFormat("%02x", c);
  return out;
}

}  // namespace

const std::vector<ImageInfo>& ImageTable() {
  static const std::vector<ImageInfo> empty;
  const std::vector<ImageInfo>* table = published_table.load(std::memory_order_acquire);
  return table == nullptr ? empty : *table;
}

bool ImageTablePublished() { return published_table.load(std::memory_order_acquire) != nullptr; }

void InitializeImageInfo() {
  if (getenv("TEST_TMPDIR") == nullptr && kBuildTimestamp != 0) {
    link_hook.store(&WriteLinkForCurrentTable);
  }
  ABSL_RAW_LOG(INFO, "GetImageInfo not implemented.");
  static const std::vector<ImageInfo>* table = new std::vector<ImageInfo>();
  published_table.store(table, std::memory_order_release);
}

void SetSymbolizationServiceBase(std::string base) {
  std::lock_guard<std::mutex> lock(service_base_mu);
  delete service_base;
  service_base = new std::string(std::move(base));
}

void WriteSymbolizationLink(absl::Span<void* const> pcs, absl::Span<const ImageInfo> images,
                            std::string_view base, absl::FunctionRef<void(std::string_view)> writer) {
  std::string link(base);
  link += "/r/?trace=";
  for (size_t i = 0; i < pcs.size(); ++i) {
    uintptr_t pc = reinterpret_cast<uintptr_t>(pcs[i]);
    if (i > 0) pc -= 1;
    link += absl::StrFormat("%x%s", pc, i + 1 < pcs.size() ? "," : "");
  }
  link += "&map=";
  bool first = true;
  for (const ImageInfo& image : images) {
    bool holds_one = false;
    for (void* pc : pcs) {
      const uintptr_t a = reinterpret_cast<uintptr_t>(pc);
      if (a >= image.start && a < image.end) {
        holds_one = true;
        break;
      }
    }
    if (!holds_one) continue;
    link += absl::StrFormat("%s%s:%x-%x", first ? "" : ",", image.name, image.start, image.end);
    if (!image.id.empty()) link += "@" + HexBytes(image.id);
    first = false;
  }
  link += " \n";
  writer(link);
}

StackTraceLinkHook CurrentStackTraceLinkHook() { return link_hook.load(); }

}  // namespace base
