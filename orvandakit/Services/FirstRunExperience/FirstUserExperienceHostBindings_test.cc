#include "orvandakit/Services/FirstRunExperience/FirstUserExperienceHostBindings.h"

#include <gtest/gtest.h>

#include "orvandakit/UI/FirstRun/FirstUserExperienceLegalText.h"
#include "platform/storage/ScopedTemporaryHome.h"

namespace {

// The legal links' hosts come from the user defaults; an unset key keeps the
// built-in host and a value that is not a plain host is refused.
TEST(FirstUserExperienceHostBindingsTest, LegalHostsComeFromTheSettings) {
  platform::storage::ScopedTemporaryHome home;
  auto defaults = platform::storage::UserDefaults::atPath(home.path() / "defaults.json");
  const FirstUserExperienceLegalHosts builtIn;
  struct Case {
    const char* policies;  // nullptr: unset
    const char* staticContent;
    std::string expectedPolicies, expectedStatic;
  };
  const Case cases[] = {
      {nullptr, nullptr, builtIn.policiesHost, builtIn.staticContentHost},
      {"policies.example.test", "127.0.0.1:8443", "policies.example.test", "127.0.0.1:8443"},
      {"evil.test/?x=", "a b", builtIn.policiesHost, builtIn.staticContentHost},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.policies ? c.policies : "unset");
    defaults->removeObjectForKey(kFirstUserExperiencePoliciesHostSettingKey);
    defaults->removeObjectForKey(kFirstUserExperienceStaticContentHostSettingKey);
    if (c.policies) defaults->setString(kFirstUserExperiencePoliciesHostSettingKey, c.policies);
    if (c.staticContent) defaults->setString(kFirstUserExperienceStaticContentHostSettingKey, c.staticContent);
    FirstUserExperienceApplyLegalHostsSettings(defaults);
    const auto hosts = FirstUserExperienceLegalHostsSetting();
    EXPECT_EQ(hosts.policiesHost, c.expectedPolicies);
    EXPECT_EQ(hosts.staticContentHost, c.expectedStatic);
  }
  SetFirstUserExperienceLegalHostsSetting(builtIn);
}

}  // namespace
