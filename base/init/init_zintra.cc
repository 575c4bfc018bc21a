#include "base/init/init_zintra.h"

#include <atomic>

#include "absl/base/internal/raw_logging.h"
#include "base/init/abseil_internal_log.h"
#include "base/init/base_flags.h"
#include "base/init/image_info.h"
#include "base/init/module_initializer.h"

namespace base {
namespace {
std::atomic<bool> doing_command_line_flags_parsing{false};
std::atomic<bool> after_command_line_flags_parsing{false};
std::atomic<bool> init_started{false};
}  // namespace

bool DoingCommandLineFlagsParsing() { return doing_command_line_flags_parsing.load(); }
bool AfterCommandLineFlagsParsing() { return after_command_line_flags_parsing.load(); }

absl::Status InitZintra() {
  if (init_started.exchange(true)) {
    return absl::FailedPreconditionError("InitZintra has already run");
  }
  // The start-up settings and the log hook are part of this library's start.
  (void)CurrentBaseFlags();
  (void)Zintra3AbseilInternalLog::Installed();

  InitializerRegistry& registry = InitializerRegistry::Global();
  doing_command_line_flags_parsing.store(true);
  absl::Status status = registry.Require("module", "command_line_flags_parsing");
  doing_command_line_flags_parsing.store(false);
  if (!status.ok()) return status;
  after_command_line_flags_parsing.store(true);
  status = registry.Require("module", "command_line_flags_parsed");
  if (!status.ok()) return status;
  return registry.RunAll("module");
}

}  // namespace base

REGISTER_MODULE_INITIALIZER(command_line_flags_parsing, {
  if (!::base::DoingCommandLineFlagsParsing()) {
    ABSL_RAW_LOG(FATAL,
                 "Check doing_command_line_flags_parsing failed: Can't call "
                 "REQUIRE_MODULE_INITIALIZED(command_line_flags_parsing): InitZintra does it for you.");
  }
});

REGISTER_MODULE_INITIALIZER(command_line_flags_parsed, {
  if (!::base::AfterCommandLineFlagsParsing()) {
    ABSL_RAW_LOG(FATAL,
                 "Check after_command_line_flags_parsing failed: Can't call "
                 "REQUIRE_MODULE_INITIALIZED(command_line_flags_parsed): InitZintra does it for you.");
  }
});

REGISTER_MODULE_INITIALIZER(util_os_core_image_info_initializer, { ::base::InitializeImageInfo(); });
REGISTER_MODULE_INITIALIZER_SEQUENCE(command_line_flags_parsed, util_os_core_image_info_initializer);
