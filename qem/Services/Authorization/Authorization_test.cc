#include <gtest/gtest.h>

#include "qem/Services/Authorization/QEMHostAuthorizationScopesService.h"
#include "qem/Services/BuildConfiguration/QEMQemAsVoskConfigurationProviders.h"
#include "qem/Services/HostDependencies/QEMHostTestSupport.h"

namespace authorization_test {

class GuestScopes : public QEMGuestAuthorizationScopesService {
 public:
  std::vector<std::string> scopes() const override { return values; }
  std::vector<std::string> values;
};

class ChatScopes : public GuestScopes {
 public:
  ChatScopes() { values = {"https://scopes.test/chat", QEMQemAsVoskConfigurationProviders().supportContentScope()}; }
};

class MailScopes : public GuestScopes {
 public:
  MailScopes() { values = {"https://scopes.test/mail", "https://scopes.test/chat"}; }
};

}  // namespace authorization_test

using authorization_test::ChatScopes;
using authorization_test::MailScopes;

SRL_IMPLEMENTATION(ChatScopes, SRLScopeTypeApplication, SRLLifetimeMemoized, QEMGuestAuthorizationScopesService) {
  return std::make_shared<ChatScopes>();
}
SRL_IMPLEMENTATION(MailScopes, SRLScopeTypeApplication, SRLLifetimeMemoized, QEMGuestAuthorizationScopesService) {
  return std::make_shared<MailScopes>();
}

namespace {

TEST(HostAuthorizationScopesTest, WithoutGuestsOnlyTheSupportContentScope) {
  auto registry = qem_host_test::makeRegistry(QEMAddAuthorizationBindings);
  const auto scopes = qem_host_test::lookup<QEMHostAuthorizationScopesService>(registry)->scopes();
  ASSERT_EQ(scopes.size(), 1u);
  EXPECT_TRUE(scopes[0].ends_with("auth/supportcontent"));
  EXPECT_EQ(scopes[0], QEMQemAsVoskConfigurationProviders().supportContentScope());
}

TEST(HostAuthorizationScopesTest, GuestScopesAreAddedOnceEach) {
  auto registry = qem_host_test::makeRegistry([](SRLBindingsModuleBuilder& builder) {
    QEMAddAuthorizationBindings(builder);
    builder.bind<QEMGuestAuthorizationScopesService, ChatScopes, MailScopes>();
  });
  const auto scopes = qem_host_test::lookup<QEMHostAuthorizationScopesService>(registry)->scopes();
  EXPECT_EQ(scopes, (std::vector<std::string>{QEMQemAsVoskConfigurationProviders().supportContentScope(),
                                              "https://scopes.test/chat", "https://scopes.test/mail"}));
}

}  // namespace
