#include "communication/stennic/root/libsrtp_warmup.h"

#include <api/field_trials_view.h>
#include <pc/srtp_session.h>
#include <rtc_base/logging.h>
#include <rtc_base/ssl_stream_adapter.h>

#include <cstdint>
#include <string>
#include <thread>
#include <vector>

namespace stennic {

namespace {

// AES-CM-128 with HMAC-SHA1-80: 16 bytes of key and 14 of salt. The key
// protects nothing; the session only holds a use of libsrtp.
constexpr size_t kWarmupKeyLength = 30;

// The process-wide field trials may be replaced meanwhile by a root being
// set up; this session needs none.
class NoFieldTrials : public webrtc::FieldTrialsView {
 public:
  std::string Lookup(absl::string_view) const override { return {}; }
};

bool HoldLibsrtp() {
  // Never destroyed: the process keeps libsrtp from here on. (Destroying a
  // session must happen on the thread that keyed it, which ends below.)
  static const NoFieldTrials* const trials = new NoFieldTrials();
  static cricket::SrtpSession* const session = new cricket::SrtpSession(*trials);
  const std::vector<uint8_t> key(kWarmupKeyLength, 0x5a);
  const bool warm = session->SetSend(rtc::kSrtpAes128CmSha1_80, key.data(), key.size(), {});
  if (!warm) RTC_LOG(LS_WARNING) << "libsrtp warm-up failed; the first SRTP session initialises it.";
  return warm;
}

}  // namespace

std::shared_future<bool> WarmUpLibsrtp() {
  static const std::shared_future<bool> outcome = [] {
    std::packaged_task<bool()> task(HoldLibsrtp);
    std::shared_future<bool> future = task.get_future().share();
    std::thread(std::move(task)).detach();
    return future;
  }();
  return outcome;
}

}  // namespace stennic
