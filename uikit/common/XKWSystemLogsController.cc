#include "uikit/common/XKWSystemLogsController.h"

#include <zlib.h>

#include <optional>

#include "platform/storage/PropertyValue.h"
#include "uikit/common/MUVResources.h"

namespace {

constexpr std::string_view kCompressedSuffix = ".gz";

bool endsWith(const std::string& s, std::string_view suffix) {
  return s.size() >= suffix.size() && s.compare(s.size() - suffix.size(), suffix.size(), suffix) == 0;
}

// zlib or gzip data, header detected; none when the data is damaged,
// truncated or inflates past |limit| bytes.
std::optional<std::string> inflateLimited(const std::string& data, size_t limit) {
  z_stream stream{};
  if (inflateInit2(&stream, 15 + 32) != Z_OK) return std::nullopt;
  stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
  stream.avail_in = static_cast<uInt>(data.size());
  std::string out;
  char chunk[64 * 1024];
  int status = Z_OK;
  while (status == Z_OK) {
    stream.next_out = reinterpret_cast<Bytef*>(chunk);
    stream.avail_out = sizeof(chunk);
    status = inflate(&stream, Z_NO_FLUSH);
    if (status != Z_OK && status != Z_STREAM_END) break;
    const size_t produced = sizeof(chunk) - stream.avail_out;
    if (out.size() + produced > limit) {
      status = Z_MEM_ERROR;
      break;
    }
    out.append(chunk, produced);
    if (status == Z_OK && produced == 0 && stream.avail_in == 0) {
      status = Z_BUF_ERROR;  // input ended before the stream did
      break;
    }
  }
  inflateEnd(&stream);
  if (status != Z_STREAM_END) return std::nullopt;
  return out;
}

}  // namespace

std::string XKWUnreadableAttachmentText(const std::string& name, size_t byteCount) {
  return "[" + name + ": " + std::to_string(byteCount) + " bytes that cannot be shown as text]";
}

XKWSystemLogsController::XKWSystemLogsController(std::shared_ptr<const MUVFeedbackReport> feedbackReport,
                                                 std::string emailAddress)
    : feedbackReport_(std::move(feedbackReport)), emailAddress_(std::move(emailAddress)) {}

std::map<std::string, std::string> XKWSystemLogsController::binarySystemLogs() const {
  std::map<std::string, std::string> logs;
  if (!feedbackReport_) return logs;
  // The map visits names in ascending order.
  for (const auto& [name, data] : feedbackReport_->productSpecificBinaryData) {
    std::optional<std::string> text =
        endsWith(name, kCompressedSuffix) ? inflateLimited(data, kMaximumInflatedBytes) : std::optional(data);
    if (text && platform::storage::isValidUTF8(*text)) {
      logs[name] = std::move(*text);
    } else {
      logs[name] = XKWUnreadableAttachmentText(name, data.size());
    }
  }
  if (feedbackReport_->hasLogContents) {
    logs[MUVResources::sharedInstance().userFeedbackLocalizedStringForId(
        MUVFeedbackStringsUtil::kSystemLogsLogContentsLabel)] = feedbackReport_->logContents;
  }
  return logs;
}
