#include "orvandakit/Services/VisualElementLoggingService/Implementation/TUOEventHandlerBindings.h"

#include <google/protobuf/struct.pb.h>
#include <gtest/gtest.h>

#include "app/Logging/Host/VKMHostLoggingBindings.h"
#include "app/ServiceRegistry/SRLBindings.h"
#include "app/ServiceRegistry/SRLBindingsModule.h"
#include "logging/YIQBramwispLogger.h"
#include "orvandakit/Services/InCall/Neighbours.h"
#include "orvandakit/Services/VisualElementLoggingService/API/TUOEventHandler.h"

namespace bindings_test {

// The neighbours the event handler's factory reaches.
class LoggerProvider : public YIQBramwispLoggerProviderImpl {};
class LogSource : public in_call_deps::AppLogSource {
 public:
  int32_t logSource() const override { return 1042; }
};
class LogRequests : public TUOLogRequestProviderService {
 public:
  explicit LogRequests(std::string account) : account_(std::move(account)) {}
  std::shared_ptr<google::protobuf::Message> logRequest() override {
    auto request = std::make_shared<google::protobuf::Struct>();
    (*request->mutable_fields())["account"].set_string_value(account_);
    return request;
  }

 private:
  std::string account_;
};

}  // namespace bindings_test

SRL_IMPLEMENTATION(bindings_test::LoggerProvider, SRLScopeTypeAccount, SRLLifetimeMemoized, YIQBramwispLoggerProvider) {
  return std::make_shared<bindings_test::LoggerProvider>();
}
SRL_IMPLEMENTATION(bindings_test::LogSource, SRLScopeTypeApplication, SRLLifetimeMemoized, in_call_deps::AppLogSource) {
  return std::make_shared<bindings_test::LogSource>();
}
SRL_IMPLEMENTATION(bindings_test::LogRequests, SRLScopeTypeAccount, SRLLifetimeMemoized, TUOLogRequestProviderService) {
  auto account = std::dynamic_pointer_cast<const EUKAccountID>(context.tag(0));
  return std::make_shared<bindings_test::LogRequests>(account ? account->description() : "");
}

namespace {

using Provider = HUVGenerated_TUOEventHandler_TUOBramwispLogSourceProvider;
using Validators = HUVGenerated_zintramac_iPhone_OrvandaKit_Source_Common_VisualElementLogging_TUOEventHandler_validators;

const _SRLBindingsRegistrationData* module() {
  static const _SRLBindingsRegistrationData* m = [] {
    SRLBindingsModuleBuilder builder;
    TUOAddEventHandlerBindings(builder);
    builder.bind<YIQBramwispLoggerProvider, bindings_test::LoggerProvider>();
    builder.bind<in_call_deps::AppLogSource, bindings_test::LogSource>();
    builder.bind<TUOLogRequestProviderService, bindings_test::LogRequests>();
    return builder.build();
  }();
  return m;
}

class EventHandlerBindingsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    registry->internalRegisterBindings({module()});
    previous = SRLRegistry::setSharedInstance(registry);
  }
  void TearDown() override { SRLRegistry::setSharedInstance(previous); }

  std::shared_ptr<Provider> handlerFor(const EUKAccountIDRef& account) {
    auto handlers = SRLMultiBoundServices<HUVEventHandler>(SRLScopeTagSetCreateWithOneTag(account));
    EXPECT_EQ(handlers.size(), 1u);
    return handlers.empty() ? nullptr : std::dynamic_pointer_cast<Provider>(handlers[0]);
  }

  std::shared_ptr<SRLRegistry> registry = SRLRegistry::create();
  std::shared_ptr<SRLRegistry> previous;
  EUKAccountIDRef first = EUKTumoAccountID::accountIDWithTumoID("first");
  EUKAccountIDRef second = EUKTumoAccountID::accountIDWithTumoID("second");
};

TEST_F(EventHandlerBindingsTest, BindingsCarryTheGeneratedNames) {
  EXPECT_STREQ(SRLImplementationRecord<Provider>.identifier,
               "HUVGenerated_TUOEventHandler_TUOBramwispLogSourceProvider_HUVEventHandler");
  EXPECT_STREQ(SRLImplementationRecord<Validators>.identifier,
               "HUVGenerated_zintramac_iPhone_OrvandaKit_Source_Common_VisualElementLogging_TUOEventHandler_"
               "validators_HUVValidationSubscriber");
  EXPECT_STREQ(SRLAPIRecord<TUOLogRequestProviderService>.name, "LogRequestProvider_API");
}

TEST_F(EventHandlerBindingsTest, OneHandlerPerAccountWritingToTheAppsLogSource) {
  auto handler = handlerFor(first);
  ASSERT_TRUE(handler);
  EXPECT_EQ(handler, handlerFor(first)) << "kept by the account's scope";
  auto other = handlerFor(second);
  ASSERT_TRUE(other);
  EXPECT_NE(handler, other);
  EXPECT_EQ(handler->accountID(), first);
  EXPECT_FALSE(handler->invokeOnUIThread());

  auto transport = std::dynamic_pointer_cast<HUVBramwispTransport>(handler->transport());
  ASSERT_TRUE(transport);
  auto provider = SRLService<YIQBramwispLoggerProvider>(first);
  ASSERT_TRUE(transport->bramwispLogger());
  EXPECT_EQ(transport->bramwispLogger(), provider->loggerWithLogSource(1042)) << "the app's log source";

  // The log request is always the handler's own account's.
  auto request = std::dynamic_pointer_cast<google::protobuf::Struct>(handler->logExtensionMessageForSideChannels({}));
  ASSERT_TRUE(request);
  EXPECT_EQ(request->fields().at("account").string_value(), first->description());
}

TEST_F(EventHandlerBindingsTest, ValidatorsAreMadeAnewForEveryLookup) {
  auto a = SRLMultiBoundServices<HUVValidationSubscriber>();
  auto b = SRLMultiBoundServices<HUVValidationSubscriber>();
  ASSERT_EQ(a.size(), 1u);
  ASSERT_EQ(b.size(), 1u);
  EXPECT_NE(a[0], b[0]);
  ASSERT_EQ(a[0]->componentIDs().size(), 1u);
  EXPECT_EQ(a[0]->componentIDs()[0], TUOEventHandlerComponentID());
  EXPECT_EQ(a[0]->validatorIDs(), std::vector<int32_t>{5});
}

}  // namespace
