#include "base/init/module_initializer.h"

#include <memory>
#include <new>
#include <string>
#include <utility>
#include <ostream>
#include <vector>

#include "gmock/gmock.h"
#include "gtest/gtest.h"

namespace base {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;

std::vector<std::string>& Ran() {
  static std::vector<std::string> ran;
  return ran;
}
void RunA() { Ran().push_back("a"); }
void RunB() { Ran().push_back("b"); }
void RunC() { Ran().push_back("c"); }
void RunD() { Ran().push_back("d"); }

struct Named {
  const char* name;
  ModuleInitializer::Function fn;
};
const Named kInitializers[] = {{"a", &RunA}, {"b", &RunB}, {"c", &RunC}, {"d", &RunD}};

// A private registry holding a, b, c and d with the given dependencies.
class Fixture {
 public:
  explicit Fixture(const std::vector<std::pair<const char*, const char*>>& dependencies) {
    Ran().clear();
    for (const Named& n : kInitializers) {
      registrars_.push_back(std::make_unique<ModuleInitializer>(&registry_, "module", n.name, n.fn));
    }
    for (auto [name, depends_on] : dependencies) {
      ModuleInitializerDependency(&registry_, "module", name, depends_on);
    }
  }
  InitializerRegistry& registry() { return registry_; }

 private:
  InitializerRegistry registry_;
  std::vector<std::unique_ptr<ModuleInitializer>> registrars_;
};

struct OrderCase {
  const char* name;
  std::vector<std::pair<const char*, const char*>> dependencies;  // (name, needs)
  std::vector<std::string> order;
  absl::StatusCode code;
  const char* message;
};

void PrintTo(const OrderCase& c, std::ostream* os) { *os << c.name; }

class RunAllTest : public ::testing::TestWithParam<OrderCase> {};

TEST_P(RunAllTest, RunsDependenciesFirstThenByNameOrRunsNothing) {
  const OrderCase& c = GetParam();
  Fixture f(c.dependencies);
  absl::Status status = f.registry().RunAll("module");
  EXPECT_EQ(status.code(), c.code) << status;
  EXPECT_THAT(std::string(status.message()), HasSubstr(c.message));
  EXPECT_EQ(Ran(), c.order);
  EXPECT_EQ(f.registry().TypeExecuted("module"), status.ok());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RunAllTest,
    ::testing::Values(
        OrderCase{"NoDependencies", {}, {"a", "b", "c", "d"}, absl::StatusCode::kOk, ""},
        OrderCase{"Chain", {{"c", "a"}, {"a", "d"}}, {"b", "d", "a", "c"}, absl::StatusCode::kOk, ""},
        OrderCase{"SharedDependency", {{"a", "d"}, {"b", "d"}}, {"c", "d", "a", "b"}, absl::StatusCode::kOk, ""},
        OrderCase{"Cycle",
                  {{"a", "b"}, {"b", "c"}, {"c", "a"}},
                  {},
                  absl::StatusCode::kInvalidArgument,
                  "Initializer dependency cycle: a -> c -> b -> a"},
        OrderCase{"MissingDependency",
                  {{"b", "zz"}},
                  {},
                  absl::StatusCode::kFailedPrecondition,
                  "Initializer 'b' depends on 'zz', which is not registered"}),
    [](const ::testing::TestParamInfo<OrderCase>& info) { return info.param.name; });

TEST(InitializerRegistryTest, RequireRunsOnlyTheClosureAndNothingRunsTwice) {
  Fixture f({{"c", "b"}, {"b", "a"}});
  ASSERT_TRUE(f.registry().Require("module", "b").ok());
  EXPECT_THAT(Ran(), ElementsAre("a", "b"));
  EXPECT_TRUE(f.registry().HasRun("module", "b"));
  EXPECT_FALSE(f.registry().HasRun("module", "c"));
  EXPECT_FALSE(f.registry().TypeExecuted("module"));

  ASSERT_TRUE(f.registry().RunAll("module").ok());
  EXPECT_THAT(Ran(), ElementsAre("a", "b", "c", "d"));
  ASSERT_TRUE(f.registry().RunAll("module").ok());
  ASSERT_TRUE(f.registry().Require("module", "c").ok());
  EXPECT_EQ(Ran().size(), 4u);

  absl::Status unknown = f.registry().Require("module", "nope");
  EXPECT_EQ(unknown.code(), absl::StatusCode::kNotFound);
  EXPECT_THAT(std::string(unknown.message()), HasSubstr("'nope'"));
  EXPECT_THAT(f.registry().Names("module"), ElementsAre("a", "b", "c", "d"));
}

InitializerRegistry* reentrant_registry = nullptr;
absl::Status inner_status;
void RequiresD() {
  inner_status = reentrant_registry->Require("module", "d");
  Ran().push_back("outer");
}
void RequiresItself() { inner_status = reentrant_registry->Require("module", "self"); }

TEST(InitializerRegistryTest, AnInitializerMayRequireAnotherButNotItself) {
  Fixture f({});
  reentrant_registry = &f.registry();
  ModuleInitializer outer(&f.registry(), "module", "outer", &RequiresD);
  ASSERT_TRUE(f.registry().Require("module", "outer").ok());
  EXPECT_TRUE(inner_status.ok());
  EXPECT_THAT(Ran(), ElementsAre("d", "outer"));

  ModuleInitializer self(&f.registry(), "module", "self", &RequiresItself);
  ASSERT_TRUE(f.registry().Require("module", "self").ok());
  EXPECT_EQ(inner_status.code(), absl::StatusCode::kFailedPrecondition);
  EXPECT_THAT(std::string(inner_status.message()), HasSubstr("'self' is still running"));
  EXPECT_TRUE(f.registry().HasRun("module", "self"));
  reentrant_registry = nullptr;
}

TEST(InitializerRegistryTest, RegistrationAfterARunIsLoggedAsTooLate) {
  Fixture f({});
  ASSERT_TRUE(f.registry().RunAll("module").ok());
  testing::internal::CaptureStderr();
  ModuleInitializer late(&f.registry(), "module", "late", &RunA);
  EXPECT_THAT(testing::internal::GetCapturedStderr(),
              HasSubstr("Registering initializer 'late' too late: some initializers of type 'module' "
                        "have executed"));
  ASSERT_TRUE(f.registry().RunAll("module").ok());
  EXPECT_TRUE(f.registry().HasRun("module", "late"));
}

TEST(InitializerRegistryDeathTest, DuplicateNamesAndRegistrarsAreFatal) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_DEATH(
      {
        InitializerRegistry registry;
        ModuleInitializer first(&registry, "module", "dup", &RunA);
        ModuleInitializer second(&registry, "module", "dup", &RunB);
      },
      "There is more than one initializer with name 'dup'");
  EXPECT_DEATH(
      {
        InitializerRegistry registry;
        alignas(ModuleInitializer) unsigned char storage[sizeof(ModuleInitializer)];
        new (storage) ModuleInitializer(&registry, "module", "twice", &RunA);
        new (storage) ModuleInitializer(&registry, "module", "twice", &RunA);
      },
      "Multiple occurrences of initializer 'twice'");
}

}  // namespace
}  // namespace base
