#pragma once

// The meeting client's share of the host's background fetch: while the
// device experiment for background log upload is on, one work that uploads
// the pending diagnostic logs.

#include <memory>
#include <vector>

#include "app/ServiceRegistry/SRLBindings.h"
#include "orvandakit/Clients/Qem/WorkProviderService/Neighbours.h"
#include "orvandakit/Services/DeviceExperimentsService/TUODeviceExperimentsService.h"
#include "qem/Services/BackgroundWork/QEMBackgroundWorkProviderService.h"

inline constexpr int64_t kWorkProviderBackgroundFetchInfo = 2;
inline constexpr char kWorkProviderBackgroundFetchIdentifier[] = "com.zintra.qem.Vosk.BackgroundFetch";

class WorkProviderServiceImpl final : public QEMBackgroundWorkProviderService,
                                      public std::enable_shared_from_this<WorkProviderServiceImpl> {
 public:
  WorkProviderServiceImpl(std::shared_ptr<work_provider_deps::TUOBackgroundLogUploadManager> backgroundLogUploadManager,
                          std::shared_ptr<TUODeviceExperimentsService> deviceExperiments);

  // Empty while background log upload is off; asked afresh at every fetch.
  std::vector<std::shared_ptr<QEMBackgroundFetchWork>> provideBackgroundFetchWork() override;

 private:
  // The work's block. With the service gone the work completes with no new
  // data, so the fetch never waits on a work that nothing will finish.
  static void performBackgroundLogUpload(const std::weak_ptr<WorkProviderServiceImpl>& weakSelf,
                                         const std::shared_ptr<QEMBackgroundFetchWorkContext>& context);
  void startUploads(const std::shared_ptr<QEMBackgroundFetchWorkContext>& context);

  const std::shared_ptr<work_provider_deps::TUOBackgroundLogUploadManager> backgroundLogUploadManager_;
  const std::shared_ptr<TUODeviceExperimentsService> deviceExperiments_;
};

// Resolves the upload manager and the device experiments (application scope);
// null, reported by the registry, when either is not bound.
std::shared_ptr<WorkProviderServiceImpl> WorkProviderServiceImplMake(SRLRegistry& registry);

template <>
struct SRLImplementationDeclaration<WorkProviderServiceImpl> {
  static constexpr char identifier[] = "WorkProviderServiceImpl_5335355_QEMBackgroundWorkProviderService";
  static constexpr SRLScopeType scope = SRLScopeTypeApplication;
  static constexpr SRLLifetime lifetime = SRLLifetimeMemoized;
  using APIs = SRLTypeList<QEMBackgroundWorkProviderService>;
  static std::shared_ptr<WorkProviderServiceImpl> make(const SRLFactoryContext<WorkProviderServiceImpl>& context) {
    return WorkProviderServiceImplMake(context.registry());
  }
};

class SRLBindingsModuleBuilder;
// Adds the service to the multi-bound background-work providers.
void TUOAddWorkProviderServiceBindings(SRLBindingsModuleBuilder& builder);
