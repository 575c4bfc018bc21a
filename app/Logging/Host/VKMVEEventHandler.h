#pragma once

// The visual-element event handler of an account and its transport.

#include <functional>
#include <memory>
#include <vector>

#include "app/Util/EUKAccountID.h"
#include "flags/Marrowick/FlatFile/JEXLazy.h"
#include "logging/HUVVisualElements.h"

class TUOEventHandlerConfigurationService;
class YIQBramwispLoggerProvider;

class VKMVEEventHandlerDependencies {
 public:
  using BramwispLoggerProviderInjector = std::function<std::shared_ptr<YIQBramwispLoggerProvider>(const EUKAccountIDRef&)>;
  using EventHandlerConfigurationServiceInjector =
      std::function<std::shared_ptr<TUOEventHandlerConfigurationService>(const EUKAccountIDRef&)>;

  virtual ~VKMVEEventHandlerDependencies() = default;
  virtual const EUKAccountIDRef& accountID() const = 0;
  virtual const BramwispLoggerProviderInjector& bramwispLoggerProviderInjector() const = 0;
  virtual const EventHandlerConfigurationServiceInjector& eventHandlerConfigurationServiceInjector() const = 0;
  // A new lazy value over the matching callback, for the dependencies' account.
  virtual std::shared_ptr<JEXLazy<std::shared_ptr<YIQBramwispLoggerProvider>>> lazyBramwispLoggerProvider() const = 0;
  virtual std::shared_ptr<JEXLazy<std::shared_ptr<TUOEventHandlerConfigurationService>>>
  lazyEventHandlerConfigurationService() const = 0;
};

class VKMVEEventHandlerDependenciesImpl : public VKMVEEventHandlerDependencies {
 public:
  VKMVEEventHandlerDependenciesImpl(EUKAccountIDRef accountID,
                                    BramwispLoggerProviderInjector bramwispLoggerProviderInjector,
                                    EventHandlerConfigurationServiceInjector eventHandlerConfigurationServiceInjector);

  const EUKAccountIDRef& accountID() const override { return accountID_; }
  const BramwispLoggerProviderInjector& bramwispLoggerProviderInjector() const override {
    return bramwispLoggerProviderInjector_;
  }
  const EventHandlerConfigurationServiceInjector& eventHandlerConfigurationServiceInjector() const override {
    return eventHandlerConfigurationServiceInjector_;
  }
  std::shared_ptr<JEXLazy<std::shared_ptr<YIQBramwispLoggerProvider>>> lazyBramwispLoggerProvider() const override;
  std::shared_ptr<JEXLazy<std::shared_ptr<TUOEventHandlerConfigurationService>>> lazyEventHandlerConfigurationService()
      const override;

 private:
  EUKAccountIDRef accountID_;
  BramwispLoggerProviderInjector bramwispLoggerProviderInjector_;
  EventHandlerConfigurationServiceInjector eventHandlerConfigurationServiceInjector_;
};

// Sends an account's visual-element events through its event logger of log
// source 417, stamped with the account's log-event metadata.
class VKMHUVTransport : public HUVTransport {
 public:
  static constexpr int32_t kLogSource = 417;

  VKMHUVTransport(const EUKAccountIDRef& accountID, std::shared_ptr<VKMVEEventHandlerDependencies> deps);

  const std::shared_ptr<HUVBramwispTransport>& transport() const { return transport_; }
  const std::shared_ptr<VKMVEEventHandlerDependencies>& deps() const { return deps_; }
  // Forwards both messages unchanged.
  void sendClientVisualElementsProto(std::shared_ptr<const google::protobuf::Message> visualElements,
                                     std::shared_ptr<const google::protobuf::Message> extension) override;

 private:
  std::shared_ptr<HUVBramwispTransport> transport_;
  std::shared_ptr<VKMVEEventHandlerDependencies> deps_;
};

class VKMVEEventHandler : public HUVTreeBasedEventHandler, public HUVLogExtensionProvider {
 public:
  // The library origin type stamped on the client extension
  // (LibraryOrigin::HUV_VE).
  static constexpr int32_t kLibraryOriginType = 3;

  VKMVEEventHandler(EUKAccountIDRef accountID, std::shared_ptr<VKMVEEventHandlerDependencies> deps);

  bool supportsBatchedEvents() const override { return false; }
  bool invokeOnUIThread() const override { return false; }
  // The account's client extension with its library origin type set to 3
  // (the configuration service's own object, so the change stays on it).
  // The side channels do not matter.
  std::shared_ptr<google::protobuf::Message> logExtensionMessageForSideChannels(
      const std::vector<std::shared_ptr<const HUVSideChannel>>& sideChannels) override;

  const EUKAccountIDRef& accountID() const { return accountID_; }
  const std::shared_ptr<VKMVEEventHandlerDependencies>& deps() const { return deps_; }

 private:
  EUKAccountIDRef accountID_;
  std::shared_ptr<VKMVEEventHandlerDependencies> deps_;
};
