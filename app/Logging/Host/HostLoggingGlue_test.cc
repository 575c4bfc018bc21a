#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/Logging/FrontEnd/FrontEndTestSupport.h"
#include "app/Logging/Host/LUQMarrowickConfigurationService.h"
#include "app/Logging/Host/OIVMainBundle.h"
#include "app/Logging/Host/VKMHostLoggingBindings.h"
#include "app/Logging/Host/VKMMetadataWriters.h"
#include "app/Logging/Host/VKMVEEventHandler.h"
#include "app/Logging/Host/VKMVisualElements.h"
#include "app/Logging/Host/YIQBramwispVEDOdovorizer.h"
#include "app/ServiceRegistry/SRLBindingsModule.h"
#include "app/ServiceRegistry/SRLServiceLookup.h"
#include "app/Util/EUKAccountID.h"
#include "flags/Marrowick/FlatFile/ZAVFlagTestSupport.h"
#include "flags/Marrowick/FlatFile/ZAVForegroundSessionScopeManager.h"
#include "logging/YIQBramwispLoggerProvider.h"
#include "orvandakit/TUOEventHandlerConfigurationService.h"
#include "protos/client/client_request_context.pb.h"
#include "protos/wire/muskel/logging/client_extension.pb.h"

namespace {

using muskel::logging::LibraryOrigin;
using muskel::logging::MusKelClientExtension;
using muskel::logging::MusKelVisualElementMetadata;

struct FixedSSOService : QEMSSOService {};
struct FixedContainer : QEMSSOServiceContainer {
  std::shared_ptr<QEMSSOService> service = std::make_shared<FixedSSOService>();
  std::shared_ptr<QEMSSOService> ssoService() override { return service; }
};

TEST(YIQBramwispVEDOdovorizerTest, PrefersTheGivenServiceOverTheContainers) {
  auto container = std::make_shared<FixedContainer>();
  auto given = std::make_shared<FixedSSOService>();
  EXPECT_EQ(YIQBramwispVEDOdovorizer(given, container).ssoService(), given);
  EXPECT_EQ(YIQBramwispVEDOdovorizer(nullptr, container).ssoService(), container->service);
  EXPECT_FALSE(YIQBramwispVEDOdovorizer(nullptr, nullptr).ssoService());
}

// One flag store for the suite: the metrics package registers with the
// shared client once per process, whichever of these tests comes first.
class LUQMarrowickConfigurationServiceTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { store_ = new zav_client_test::FlagStoreFixture; }
  static void TearDownTestSuite() {
    delete store_;
    store_ = nullptr;
  }
  static zav_client_test::FlagStoreFixture* store_;
};
zav_client_test::FlagStoreFixture* LUQMarrowickConfigurationServiceTest::store_ = nullptr;

TEST_F(LUQMarrowickConfigurationServiceTest, PackageRegisteredWithTheSharedClientForSource604) {
  const std::string package = LUQMarrowickConfigurationService::marrowickPackageName();
  EXPECT_EQ(package, "com.zintra.ios.quillop#" + OIVMainBundle::current().bundleIdentifier);
  LUQMarrowickConfigurationService first;
  LUQMarrowickConfigurationService second;
  EXPECT_EQ(first.flags()->packageName(), package);
  // The client's work queue is serial: once this answer arrives, the
  // service's registration is stored.
  ASSERT_FALSE(zav_client_test::registerAndWait(*ZAVMarrowick::sharedInstance(), "com.zintra.test.flush"));

  auto stored = zav_client_test::readFile(store_->shared("registration/" + package + ".pb"));
  ASSERT_TRUE(stored);
  experiments::marrowick::ios::RegistrationData registration;
  ASSERT_TRUE(registration.ParseFromString(*stored));
  EXPECT_EQ(registration.version_code(), 1);
  EXPECT_FALSE(registration.has_prandiloom_info());
  auto mapping = zav_client_test::readFile(store_->local("log_sources/all.pb"));
  ASSERT_TRUE(mapping);
  experiments::marrowick::ios::LogSourceMapping sources;
  ASSERT_TRUE(sources.ParseFromString(*mapping));
  ASSERT_EQ(sources.entry().count(604), 1u);
  EXPECT_EQ(std::vector<std::string>(sources.entry().at(604).config_package().begin(),
                                     sources.entry().at(604).config_package().end()),
            std::vector<std::string>{package});
}

TEST_F(LUQMarrowickConfigurationServiceTest, OneFlagPerExactNameNamedInLowerCase) {
  const std::string package = "com.zintra.test.quillop";
  auto client = store_->makeClient();
  ASSERT_FALSE(zav_client_test::registerAndWait(*client, package));
  const std::string configuration("\x08\x01", 2);
  zav_client_test::writeUncommitted(
      *store_, package, "",
      zav_client_test::makeSnapshot(
          "", {zav_client_test::bytesParam("ClientConfiguration__configuration_for_startup", configuration),
               zav_client_test::bytesParam("ClientConfiguration__configuration_for_broken", "\xff\xff")}));
  auto flags = ZAVMarrowickFlags::create(package, "", client, /*autoUpdate=*/false);
  flags->update();
  LUQMarrowickConfigurationService service(flags);

  auto startup = service.configurationForSpecList("Startup");
  ASSERT_TRUE(startup);
  EXPECT_EQ(startup->SerializeAsString(), configuration);
  EXPECT_TRUE(service.configurationForSpecList("STARTUP"));
  // Unparsable bytes and a missing flag give the default: none.
  EXPECT_FALSE(service.configurationForSpecList("Broken"));
  EXPECT_FALSE(service.configurationForSpecList("Missing"));

  auto dict = service.specListNamesToConfigurationsDict();
  ASSERT_EQ(dict.size(), 4u);
  EXPECT_EQ(dict.at("Startup")->name(), "ClientConfiguration__configuration_for_startup");
  EXPECT_EQ(dict.at("STARTUP")->name(), "ClientConfiguration__configuration_for_startup");
  EXPECT_NE(dict.at("Startup"), dict.at("STARTUP"));
  service.configurationForSpecList("Startup");
  EXPECT_EQ(service.specListNamesToConfigurationsDict().at("Startup"), dict.at("Startup"));
}

class FakeEventHandlerConfiguration : public TUOEventHandlerConfigurationService {
 public:
  std::shared_ptr<const YIQLogEventMetadata> logEventMetadata() override { return metadata; }
  std::shared_ptr<MusKelClientExtension> muskelClientExtension() override { return extension; }
  std::shared_ptr<const YIQLogEventMetadata> metadata = std::make_shared<YIQLogEventMetadata>();
  std::shared_ptr<MusKelClientExtension> extension = std::make_shared<MusKelClientExtension>();
};

// An account's event loggers, as the registry makes them.
class RegistryLoggerProvider : public YIQBramwispLoggerProviderImpl {
 public:
  using YIQBramwispLoggerProviderImpl::YIQBramwispLoggerProviderImpl;
};

}  // namespace

SRL_IMPLEMENTATION(RegistryLoggerProvider, SRLScopeTypeAccount, SRLLifetimeMemoized, YIQBramwispLoggerProvider) {
  auto account = std::dynamic_pointer_cast<const EUKAccountID>(context.tag(0));
  return std::make_shared<RegistryLoggerProvider>(account ? std::optional<std::string>(account->identifier())
                                                          : std::nullopt);
}
SRL_IMPLEMENTATION(FakeEventHandlerConfiguration, SRLScopeTypeAccount, SRLLifetimeMemoized,
                   TUOEventHandlerConfigurationService) {
  return std::make_shared<FakeEventHandlerConfiguration>();
}

namespace {

TEST_F(LUQMarrowickConfigurationServiceTest, RegistryProvidersBuildTheGlueOfAnAccount) {
  SRLBindingsModuleBuilder builder;
  VKMAddHostLoggingBindings(builder);
  ZAVAddFlatFileBindings(builder);
  builder.bind<YIQBramwispLoggerProvider, RegistryLoggerProvider>();
  builder.bind<TUOEventHandlerConfigurationService, FakeEventHandlerConfiguration>();
  builder.addConfiguration<LUQInMemoryQuillopService>(
      [] { return std::make_shared<LUQQuillopServiceOptions>(LUQQuillopServiceOptions{false}); });
  auto registry = SRLRegistry::create();
  registry->internalRegisterBindings({builder.build()});
  auto previous = SRLRegistry::setSharedInstance(registry);
  struct Restore {
    std::shared_ptr<SRLRegistry> previous;
    ~Restore() { SRLRegistry::setSharedInstance(previous); }
  } restore{previous};

  EXPECT_EQ(SRLService<ZAVMarrowick>(), ZAVMarrowick::sharedInstance());
  auto account = EUKTumoAccountID::accountIDWithTumoID("tumo-7");
  auto provider = SRLService<YIQBramwispLoggerProvider>(account);
  ASSERT_TRUE(provider);

  auto transport =
      std::dynamic_pointer_cast<LUQQuillopBramwispTransport>(SRLService<LUQQuillopTransportService>(account));
  ASSERT_TRUE(transport);
  EXPECT_EQ(transport->bramwispLogger(), provider->loggerWithLogSource(-1));
  auto configuration = SRLService<LUQQuillopConfigurationService>();
  EXPECT_TRUE(std::dynamic_pointer_cast<LUQMarrowickConfigurationService>(configuration));
  auto metrics = SRLService<LUQInMemoryQuillopService>(account);
  ASSERT_TRUE(metrics);
  EXPECT_EQ(metrics->transport(), transport);
  EXPECT_EQ(metrics->configurationService(), configuration);
  EXPECT_FALSE(metrics->options().sendingEnabled);

  auto deps = SRLService<VKMVEEventHandlerDependencies>(account);
  ASSERT_TRUE(deps);
  EXPECT_EQ(deps->accountID(), account);
  EXPECT_EQ(deps->lazyBramwispLoggerProvider()->value(), provider);
  auto handlerConfiguration = std::static_pointer_cast<FakeEventHandlerConfiguration>(
      SRLService<TUOEventHandlerConfigurationService>(account));
  EXPECT_EQ(deps->lazyEventHandlerConfigurationService()->value(), handlerConfiguration);
  auto handler = std::dynamic_pointer_cast<VKMVEEventHandler>(SRLService<HUVTreeBasedEventHandler>(account));
  ASSERT_TRUE(handler);
  EXPECT_EQ(handler->accountID(), account);
  EXPECT_EQ(handler->deps(), deps);
  auto veTransport = std::dynamic_pointer_cast<VKMHUVTransport>(handler->transport());
  ASSERT_TRUE(veTransport);
  EXPECT_EQ(veTransport->transport()->bramwispLogger(), provider->loggerWithLogSource(417));
  EXPECT_EQ(veTransport->transport()->logEventMetadata(), handlerConfiguration->metadata);
  EXPECT_EQ(handler->logExtensionMessageForSideChannels({}), handlerConfiguration->extension);

  // Another account gets its own.
  auto other = EUKTumoAccountID::accountIDWithTumoID("tumo-8");
  EXPECT_NE(SRLService<HUVTreeBasedEventHandler>(other), handler);
  EXPECT_NE(SRLService<LUQInMemoryQuillopService>(other), metrics);
  EXPECT_EQ(SRLService<LUQQuillopConfigurationService>(), configuration);
}

class VisualElementHandlerTest : public ::testing::Test {
 protected:
  EUKAccountIDRef account = EUKTumoAccountID::accountIDWithTumoID("tumo-1");
  std::shared_ptr<YIQBramwispLoggerProvider> provider = std::make_shared<YIQBramwispLoggerProviderImpl>("tumo-1");
  std::shared_ptr<FakeEventHandlerConfiguration> configuration = std::make_shared<FakeEventHandlerConfiguration>();
  std::vector<EUKAccountIDRef> askedAccounts;
  std::shared_ptr<VKMVEEventHandlerDependenciesImpl> deps = std::make_shared<VKMVEEventHandlerDependenciesImpl>(
      account,
      [this](const EUKAccountIDRef& a) {
        askedAccounts.push_back(a);
        return provider;
      },
      [this](const EUKAccountIDRef& a) -> std::shared_ptr<TUOEventHandlerConfigurationService> {
        askedAccounts.push_back(a);
        return configuration;
      });
};

TEST_F(VisualElementHandlerTest, TransportWritesToSource417WithTheAccountsMetadata) {
  VKMHUVTransport transport(account, deps);
  ASSERT_TRUE(transport.transport()->bramwispLogger());
  EXPECT_EQ(transport.transport()->bramwispLogger()->configuration().logSource(), 417);
  EXPECT_EQ(transport.transport()->logEventMetadata(), configuration->metadata);
  auto elements = std::make_shared<logs::VisualElementLiteProto>();
  auto extension = std::make_shared<MusKelClientExtension>();
  transport.sendClientVisualElementsProto(elements, extension);
  auto events = provider->loggerWithLogSource(417)->queuedEvents();
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0]->clientVisualElements(), elements);
  EXPECT_EQ(events[0]->extension(), extension);
  for (const auto& a : askedAccounts) EXPECT_EQ(a, account);
}

TEST_F(VisualElementHandlerTest, HandlerStampsLibraryOriginOnTheSharedExtension) {
  VKMVEEventHandler handler(account, deps);
  EXPECT_FALSE(handler.supportsBatchedEvents());
  EXPECT_FALSE(handler.invokeOnUIThread());
  EXPECT_TRUE(handler.supportsComponent(HUVComponentID("quiro_ios")));
  EXPECT_TRUE(handler.supportsComponent(*HUVComponentID::applicationComponentID()));
  EXPECT_FALSE(handler.supportsComponent(HUVComponentID("other")));
  auto message = handler.logExtensionMessageForSideChannels({VKMAutomatedSideChannel::sharedInstance()});
  EXPECT_EQ(message, configuration->extension);
  EXPECT_EQ(configuration->extension->client_entry().visual_element_metadata().library_origin().type(),
            LibraryOrigin::HUV_VE);
  // client_entry (8) > visual_element_metadata (3) > library_origin (62) > type (1) = 3
  EXPECT_EQ(configuration->extension->SerializeAsString(), std::string("\x42\x07\x1a\x05\xf2\x03\x02\x08\x03"));
}

TEST_F(VisualElementHandlerTest, LazyDependenciesResolveOnceOnFirstUse) {
  auto lazy = deps->lazyBramwispLoggerProvider();
  EXPECT_TRUE(askedAccounts.empty());
  EXPECT_EQ(lazy->value(), provider);
  lazy->value();
  EXPECT_EQ(askedAccounts.size(), 1u);
  EXPECT_NE(deps->lazyEventHandlerConfigurationService(), deps->lazyEventHandlerConfigurationService());
  EXPECT_EQ(deps->lazyEventHandlerConfigurationService()->value(), configuration);
}

TEST(VKMHUVTransportTest, MissingServicesGiveATransportThatDropsEvents) {
  auto deps = std::make_shared<VKMVEEventHandlerDependenciesImpl>(nullptr, nullptr, nullptr);
  VKMHUVTransport transport(nullptr, deps);
  EXPECT_FALSE(transport.transport()->bramwispLogger());
  transport.sendClientVisualElementsProto(nullptr, nullptr);
  VKMVEEventHandler handler(nullptr, deps);
  EXPECT_FALSE(handler.logExtensionMessageForSideChannels({}));
}

class VisualElementFaultTest : public ::testing::Test {
 protected:
  ScopedLogCapture capture;
  std::vector<std::string> faults() {
    std::vector<std::string> texts;
    for (const auto& m : capture.messages()) {
      EXPECT_EQ(m->level(), 4u);
      EXPECT_EQ(m->logMetadata()->component(), "com.zintra.quiro");
      texts.push_back(m->formattedString().value_or(""));
    }
    return texts;
  }
};

TEST_F(VisualElementFaultTest, InvalidIdsAndMissingAccountsAreReported) {
  struct Case {
    const char* name;
    std::function<bool()> call;  // true when it returned something
    std::vector<std::string> faults;
  };
  VKMClientVisualElementServiceImpl service(EUKTumoAccountID::accountIDWithTumoID("t"));
  VKMClientVisualElementServiceImpl noAccount(nullptr);
  const std::vector<Case> cases = {
      {"valid params", [] { return !!VKMParamsForVisualElement(5, nullptr); }, {}},
      {"zero id", [] { return !!VKMParamsForVisualElement(0, nullptr); }, {"Invalid VE ID: 0."}},
      {"negative root id",
       [] { return !!VKMParamsForRootVisualElement(-3, EUKNoAccountID::sharedInstance(), nullptr); },
       {"Invalid VE ID: -3."}},
      {"root without account", [] { return !!VKMRootClientVisualElement(5, nullptr, nullptr); },
       {"Root CVE requires a non-nil account ID."}},
      {"service params", [&] { return !!service.paramsForVisualElementID(-1, nullptr); },
       {"Invalid VE ID: -1.", "HUVVisualElementParams is nil."}},
      {"service root without account", [&] { return !!noAccount.rootCveWithVisualElementID(5, nullptr); },
       {"Root CVE requires a non-nil account ID.", "HUVClientVisualElement is nil."}},
      {"service element", [&] { return !!service.cveWithVisualElementID(0, nullptr); },
       {"Invalid VE ID: 0.", "HUVClientVisualElement is nil."}},
      {"service root", [&] { return !!service.rootCveWithVisualElementID(8, nullptr); }, {}},
  };
  size_t seen = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.call(), c.faults.empty());
    auto all = faults();
    EXPECT_EQ(std::vector<std::string>(all.begin() + static_cast<std::ptrdiff_t>(seen), all.end()), c.faults);
    seen = all.size();
  }
}

TEST(VKMVisualElementsTest, ParamsGetDefaultChannelsAndMetadata) {
  auto account = EUKTumoAccountID::accountIDWithTumoID("t");
  auto metadata = std::make_shared<VKMVisualElementMetadata>(nullptr);
  auto element = VKMRootClientVisualElement(9, account, metadata);
  ASSERT_TRUE(element);
  const auto& params = *element->params();
  EXPECT_TRUE(params.isRoot());
  EXPECT_EQ(params.accountID(), account);
  auto channels = params.sideChannels();
  ASSERT_EQ(channels.size(), 2u);
  EXPECT_EQ(channels[0], VKMProductComponentID());
  EXPECT_EQ(channels[1], HUVAVEImpressionTracker::enabledImpressionTracker());
  ASSERT_EQ(params.metadata().size(), 1u);
  EXPECT_TRUE(VKMMakeClientVisualElement(2, nullptr)->params()->metadata().empty());
  EXPECT_EQ(VKMAutomatedSideChannel::sharedInstance(), VKMAutomatedSideChannel::sharedInstance());
  EXPECT_EQ(VKMAutomatedSideChannel::sharedInstance()->sideChannelKey(), VKMAutomatedSideChannel::sideChannelKeyType());
}

TEST(VKMMetadataWritersTest, VisualElementMetadataWritesWhereEachMessageKeepsIt) {
  VKMVisualElementMetadata writer(
      [](MusKelVisualElementMetadata& m) { m.mutable_library_origin()->set_type(LibraryOrigin::HUV_AVE); });
  MusKelVisualElementMetadata direct;
  writer.writeMetadataToProto(direct);
  EXPECT_EQ(direct.library_origin().type(), LibraryOrigin::HUV_AVE);
  MusKelClientExtension extension;
  extension.mutable_client_entry()->mutable_visual_element_metadata()->mutable_section();
  writer.writeMetadataToProto(extension);
  EXPECT_EQ(extension.client_entry().visual_element_metadata().library_origin().type(), LibraryOrigin::HUV_AVE);
  EXPECT_TRUE(extension.client_entry().visual_element_metadata().has_section());  // edited, not replaced
  logs::VisualElementLiteProto element;
  writer.writeMetadataToProto(element);
  EXPECT_EQ(element.GetExtension(MusKelVisualElementMetadata::muskel_ve_metadata).library_origin().type(),
            LibraryOrigin::HUV_AVE);
  LibraryOrigin other;
  writer.writeMetadataToProto(other);
  EXPECT_FALSE(other.has_type());
  EXPECT_NE(writer.debugDescription().find("HUV_AVE"), std::string::npos);

  VKMVisualElementMetadata silent(nullptr);
  MusKelVisualElementMetadata untouched;
  silent.writeMetadataToProto(untouched);
  EXPECT_EQ(untouched.ByteSizeLong(), 0u);
}

TEST(VKMMetadataWritersTest, WritersThatWriteNothingLeaveTheCarriersAsTheyWere) {
  const VKMVisualElementMetadata absent(nullptr);
  const VKMVisualElementMetadata idle([](MusKelVisualElementMetadata&) {});
  for (const VKMVisualElementMetadata* writer : {&absent, &idle}) {
    SCOPED_TRACE(writer == &absent ? "no callback" : "callback writing nothing");
    logs::VisualElementLiteProto element;
    writer->writeMetadataToProto(element);
    EXPECT_FALSE(element.HasExtension(MusKelVisualElementMetadata::muskel_ve_metadata));
    EXPECT_EQ(element.ByteSizeLong(), 0u);

    MusKelClientExtension extension;
    writer->writeMetadataToProto(extension);
    EXPECT_FALSE(extension.has_client_entry());
    MusKelClientExtension withEntry;
    withEntry.mutable_client_entry();
    writer->writeMetadataToProto(withEntry);
    EXPECT_FALSE(withEntry.client_entry().has_visual_element_metadata());

    // Metadata a carrier already holds stays as it is.
    MusKelClientExtension held;
    held.mutable_client_entry()->mutable_visual_element_metadata()->mutable_library_origin()->set_type(
        LibraryOrigin::AVE);
    const std::string before = held.SerializeAsString();
    writer->writeMetadataToProto(held);
    EXPECT_EQ(held.SerializeAsString(), before);
  }

  orvanda::log::LOGClientRequestContext context;
  context.mutable_client_interaction_metadata()
      ->MutableExtension(MusKelVisualElementMetadata::muskel_interaction_metadata)
      ->mutable_library_origin()
      ->set_type(LibraryOrigin::AVE);
  const std::string before = context.SerializeAsString();
  VKMInteractionMetadata(nullptr).writeInteractionMetadataToClientRequestContext(context);
  EXPECT_EQ(context.SerializeAsString(), before);
}

TEST(VKMMetadataWritersTest, InteractionMetadataWritesOnlyAnExistingExtension) {
  int calls = 0;
  VKMInteractionMetadata writer([&](MusKelVisualElementMetadata& m) {
    ++calls;
    m.mutable_library_origin()->set_type(LibraryOrigin::AVE);
  });
  orvanda::log::LOGClientRequestContext empty;
  writer.writeInteractionMetadataToClientRequestContext(empty);
  EXPECT_EQ(calls, 0);
  orvanda::log::LOGClientRequestContext context;
  context.mutable_client_interaction_metadata()->MutableExtension(MusKelVisualElementMetadata::muskel_interaction_metadata);
  writer.writeInteractionMetadataToClientRequestContext(context);
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(context.client_interaction_metadata()
                .GetExtension(MusKelVisualElementMetadata::muskel_interaction_metadata)
                .library_origin()
                .type(),
            LibraryOrigin::AVE);
  EXPECT_EQ(VKMInteractionMetadata(nullptr).debugDescription(), "");
}

}  // namespace
