#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "app/Async/Error.h"
#include "app/ServiceRegistry/SRLBindings.h"
#include "app/Util/EUKAccountID.h"
#include "orvandakit/Services/Experiments/Marrowick.h"
#include "orvandakit/Services/Experiments/TUOExperimentsDeps.h"
#include "orvandakit/Services/Experiments/TUOExperimentsFlagReader.h"
#include "orvandakit/Services/Experiments/TUOExperimentsService.h"
#include "platform/dispatch/DispatchQueue.h"

class OIVAccountsService;
class PHSChannel;
class ZAVMarrowickAccountService;
namespace accounts_kestrow_deps {
class SSOServiceContainer;
}

// How the build identifies itself to the flag service.
enum class ExperimentsChannel : int32_t { unknown = 0, dev = 1, teamfood = 2, dogfood = 3, prod = 4 };

struct ExperimentsBuildProperty {
  // Dot-separated numbers: major, minor, patch.
  std::string version;
  ExperimentsChannel channel = ExperimentsChannel::unknown;
};
struct JuxBuildProperty : ExperimentsBuildProperty {};
struct QuiroBuildProperty : ExperimentsBuildProperty {};
struct QAVBuildProperty : ExperimentsBuildProperty {};

struct ExperimentsClientType {
  struct Jux { JuxBuildProperty property; };
  struct Quiro { QuiroBuildProperty property; };
  struct QemAsVosk { QAVBuildProperty property; };
  struct Demo {};
  struct QemShell {};
  using Value = std::variant<Jux, Quiro, QemAsVosk, Demo, QemShell>;

  static ExperimentsClientType jux(JuxBuildProperty p) { return {Jux{std::move(p)}}; }
  static ExperimentsClientType quiro(QuiroBuildProperty p) { return {Quiro{std::move(p)}}; }
  static ExperimentsClientType qemAsVosk(QAVBuildProperty p) { return {QemAsVosk{std::move(p)}}; }
  static ExperimentsClientType demo() { return {Demo{}}; }
  static ExperimentsClientType qemShell() { return {QemShell{}}; }

  // jux, quiro or qemAsVosk with the dev channel.
  bool isDevBuild() const;

  Value value = Demo{};
};

// The implementation configuration bound with the service.
struct ExperimentsServiceOptions {
  bool attachExperimentsToBreakpad = false;
  ExperimentsClientType clientType;
};

// The deployment's help-centre and app-store links: the defaults of the link
// flags.
struct TUOExperimentsDefaultLinks {
  std::string cannotCreateNewMeetingSupportUrl = "https://support.zintra.com/education/answer/create-meeting";
  std::string abuseVideoRecordingLearnMoreURL = "https://support.zintra.com/meetings/answer/abuse-video-clips";
  std::string abuseLearnMoreURL = "https://support.zintra.com/meetings/answer/report-abuse";
  std::string coHostDemotionLearnMoreLink = "https://support.zintra.com/meetings/answer/co-host-artifacts";
  std::string paygatePromoURL = "https://support.zintra.com/meetings/answer/upgrade";
  std::string cloudEncryptionLearnMoreURL = "https://support.zintra.com/meetings/answer/cloud-encryption";
  std::string multiModerationLearnMoreLink = "https://support.zintra.com/meetings/answer/moderation";
  // App-store pages for upgradeURL.
  std::string siblingCallingAppStoreURL = "https://apps.zintra.com/app/calling";
  std::string mailAppStoreURL = "https://apps.zintra.com/app/mail";
  std::string meetingAppStoreURL = "https://apps.zintra.com/app/meetings";
};

// The meeting client's per-account experiments service: registers the
// meeting flag package for the account, keeps its live reader, syncs after
// registration, and puts the account's experiment ids into crash reports.
class RawMarrowickExperimentsServiceImpl : public TUOExperimentsService,
                                           public std::enable_shared_from_this<RawMarrowickExperimentsServiceImpl> {
 public:
  static constexpr const char* kBasePackageName = "com.zintra.orvandakit";
  static constexpr const char* kCounterQueueLabel = "com.zintra.orvandakit.ExperimentsService";
  static constexpr const char* kUpdateQueueLabel = "RawMarrowickExperimentsServiceImpl";

  using FlagReaderFactory =
      std::function<std::shared_ptr<TUOExperimentsFlagReader>(const std::string& packageName, const std::string& userID)>;

  // The process-wide package name: the base name namespaced for this app
  // bundle in multi-commit mode.
  static const std::string& packageName();

  // Runs the construction steps (registration included).
  static std::shared_ptr<RawMarrowickExperimentsServiceImpl> init(
      EUKAccountIDRef accountID, std::shared_ptr<OIVAccountsService> accountsService,
      std::shared_ptr<experiments_deps::MarrowickRegistrationProvider> registrationProvider,
      std::shared_ptr<accounts_kestrow_deps::SSOServiceContainer> ssoServiceProvider, ExperimentsServiceOptions options,
      std::shared_ptr<Marrowick> marrowick, FlagReaderFactory flagReaderFactory = nullptr,
      TUOExperimentsDefaultLinks links = {});
  ~RawMarrowickExperimentsServiceImpl() override;

#define TUO_EXP_BOOL(property, flagName) bool property() const override;
#define TUO_EXP_GATED_BOOL(property, flagName, gate) bool property() const override;
#define TUO_EXP_FIXED(type, property, value) type property() const override;
#define TUO_EXP_INT64(property, flagName, defaultValue) int64_t property() const override;
#define TUO_EXP_INT32(property, flagName, defaultValue) int32_t property() const override;
#define TUO_EXP_STRING(property, flagName, defaultValue) std::string property() const override;
#define TUO_EXP_LINK(property, flagName) std::string property() const override;
#define TUO_EXP_STRING_LIST(property, flagName) std::vector<std::string> property() const override;
#define TUO_EXP_MESSAGE(property, flagName, MessageType) \
  std::shared_ptr<const experiments_deps::MessageType> property() const override;
#define TUO_EXP_RULE(type, property) type property() const override;
#include "orvandakit/Services/Experiments/TUOExperimentsFlagTable.inc"

  // Flag "109" of the package, outside the interface.
  bool isLegacyFlag109Enabled() const;

  void sync() override;
  // The reader's change callback.
  void flagsDidChange();
  // Puts the experiment ids into the Breakpad upload parameter and, for the
  // foreground account, into the crash annotation.
  void updateAttachedExperiments();

  const EUKAccountIDRef& accountID() const { return accountID_; }
  const std::string& breakpadParameterKey() const { return breakpadParameterKey_; }
  const std::shared_ptr<TUOExperimentsFlagReader>& allFlags() const { return allFlags_; }
  const ExperimentsServiceOptions& options() const { return options_; }
  const platform::dispatch::QueuePtr& updateAttachedExperimentsQueue() const { return updateAttachedExperimentsQueue_; }

  // The application-properties message of |clientType|, serialised.
  static std::string applicationPropertiesForClientType(const ExperimentsClientType& clientType);
  struct ParsedVersion {
    int64_t major = 0, minor = 0, patch = 0;
  };
  static ParsedVersion parseVersion(const std::string& version);

  struct PassKey {};
  RawMarrowickExperimentsServiceImpl(PassKey, EUKAccountIDRef accountID, std::shared_ptr<OIVAccountsService> accountsService,
                                     std::shared_ptr<experiments_deps::MarrowickRegistrationProvider> registrationProvider,
                                     std::shared_ptr<accounts_kestrow_deps::SSOServiceContainer> ssoServiceProvider,
                                     ExperimentsServiceOptions options, std::shared_ptr<Marrowick> marrowick,
                                     TUOExperimentsDefaultLinks links);

 private:
  void construct(FlagReaderFactory flagReaderFactory);
  void registrationDidComplete(const std::optional<Error>& error);
  std::optional<double> number(const char* flagName) const;
  std::optional<std::string> string(const char* flagName) const;

  const EUKAccountIDRef accountID_;
  const std::shared_ptr<OIVAccountsService> accountsService_;
  std::shared_ptr<PHSChannel> accountListChannel_;
  std::string breakpadParameterKey_;
  const std::shared_ptr<accounts_kestrow_deps::SSOServiceContainer> ssoServiceProvider_;
  const std::shared_ptr<Marrowick> marrowick_;
  const std::shared_ptr<experiments_deps::MarrowickRegistrationProvider> registrationProvider_;
  const ExperimentsServiceOptions options_;
  platform::dispatch::QueuePtr updateAttachedExperimentsQueue_;
  std::shared_ptr<TUOExperimentsFlagReader> allFlags_;
  const TUOExperimentsDefaultLinks links_;
};

class SRLBindingsModuleBuilder;
// Binds the meeting experiments service with |options| as its implementation
// configuration.
void TUOAddExperimentsBindings(SRLBindingsModuleBuilder& builder, ExperimentsServiceOptions options);

std::shared_ptr<RawMarrowickExperimentsServiceImpl> RawMarrowickExperimentsServiceImplMake(
    SRLRegistry& registry, const SRLScopeTagSet& tags, std::shared_ptr<ExperimentsServiceOptions> options);

SRL_CONFIGURED_IMPLEMENTATION(RawMarrowickExperimentsServiceImpl, ExperimentsServiceOptions, true, SRLScopeTypeAccount,
                              SRLLifetimeMemoized, TUOExperimentsService) {
  return RawMarrowickExperimentsServiceImplMake(context.registry(), context.tags(), context.configuration());
}
