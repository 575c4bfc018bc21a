#pragma once

// What the sounds manager uses of its neighbours: the call core's ongoing
// call and call state, the account's experiment flag and
// the app's sound resources. The call core is not built yet, so the least of
// it lives here.

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "app/ServiceRegistry/SRLAPI.h"
#include "app/Util/EUKAccountID.h"
#include "orvandakit/Services/SystemSoundsManager/SystemSoundsAudioPlayer.h"
#include "orvandakit/Services/TimerService/TimerService.h"
#include "platform/dispatch/Clock.h"

namespace systemsounds_deps {

// How this device takes part in a call.
enum class CallParticipationMode { fullCall, companion };

// The account's ongoing call, if any (call core).
class OngoingCallMonitor {
 public:
  virtual ~OngoingCallMonitor() = default;
  // The identifier of the ongoing call's id, or none.
  virtual std::optional<std::string> ongoingCallID() const = 0;
};

// The call core's timer service; its timers ride the calling thread's run
// loop (the main run loop here).
using ::TimerProtocol;
using ::TimerService;

// The flag that chooses the sound set.
class SystemSoundsFlags {
 public:
  virtual ~SystemSoundsFlags() = default;
  virtual bool isSystemSoundsRefreshEnabled() const = 0;
};

// Where the app's sound files are.
class SystemSoundsResources {
 public:
  virtual ~SystemSoundsResources() = default;
  // None when the bundle has no such file.
  virtual std::optional<std::filesystem::path> urlForResource(const std::string& name,
                                                              const std::string& extension) const = 0;
};

// Files under a directory: <directory>/<name>.<extension>.
class DirectorySystemSoundsResources : public SystemSoundsResources {
 public:
  explicit DirectorySystemSoundsResources(std::filesystem::path directory) : directory_(std::move(directory)) {}
  // The "SystemSounds" folder beside the program.
  static std::shared_ptr<DirectorySystemSoundsResources> mainBundle();
  std::optional<std::filesystem::path> urlForResource(const std::string& name,
                                                      const std::string& extension) const override;

 private:
  const std::filesystem::path directory_;
};

}  // namespace systemsounds_deps

SRL_API_DECLARATION(systemsounds_deps::OngoingCallMonitor, "OngoingCallMonitor", SRLScopeTypeAccount, false, false);

// The composed dependencies of the sounds manager.
class SystemSoundsManagerImplDependencies {
 public:
  virtual ~SystemSoundsManagerImplDependencies() = default;
  virtual const EUKAccountIDRef& accountID() const = 0;
  // The participation mode of a call, asked anew every time; none when the
  // call is unknown.
  virtual std::optional<systemsounds_deps::CallParticipationMode> callParticipationMode(
      const std::string& callID) const = 0;
  virtual std::shared_ptr<systemsounds_deps::SystemSoundsFlags> experimentsService() const = 0;
  virtual std::shared_ptr<systemsounds_deps::OngoingCallMonitor> ongoingCallMonitor() const = 0;
  virtual std::shared_ptr<systemsounds_deps::TimerService> timerService() const = 0;
  virtual std::shared_ptr<SystemSoundsAudioPlayerFactory> audioPlayerFactory() const = 0;
  virtual std::shared_ptr<systemsounds_deps::SystemSoundsResources> resources() const = 0;
};

SRL_API(SystemSoundsManagerImplDependencies, SRLScopeTypeAccount);
