#pragma once

// Named module initialisers. Native modules declare them as static registrar
// objects; at static initialisation each enters itself into one process-wide
// registry under a type ("module") and a unique name. Nothing runs them until
// a runner asks (InitZintra, RunModuleInitializers): then every initialiser
// runs once, after the initialisers it declared it depends on.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "absl/status/status.h"

namespace base {

class InitializerRegistry;

class ModuleInitializer {
 public:
  using Function = void (*)();

  // Registers in the process-wide registry. A second registrar under the same
  // name, or the same registrar constructed twice, is fatal.
  ModuleInitializer(const char* type, const char* name, Function fn);
  // Registers in |registry| (tests use their own).
  ModuleInitializer(InitializerRegistry* registry, const char* type, const char* name, Function fn);
  ModuleInitializer(const ModuleInitializer&) = delete;
  ModuleInitializer& operator=(const ModuleInitializer&) = delete;

  const char* type() const { return type_; }
  const char* name() const { return name_; }
  Function function() const { return fn_; }

 private:
  const char* type_;
  const char* name_;
  Function fn_;
  // Cleared at registration; not otherwise used.
  bool flag_a_;
  bool flag_b_;
};

// Declares that initialiser |name| needs |depends_on| to have run first.
class ModuleInitializerDependency {
 public:
  ModuleInitializerDependency(const char* type, const char* name, const char* depends_on);
  ModuleInitializerDependency(InitializerRegistry* registry, const char* type, const char* name,
                              const char* depends_on);
};

class InitializerRegistry {
 public:
  InitializerRegistry();
  ~InitializerRegistry();
  InitializerRegistry(const InitializerRegistry&) = delete;
  InitializerRegistry& operator=(const InitializerRegistry&) = delete;

  // The process-wide registry, created on first registration.
  static InitializerRegistry& Global();

  void Register(ModuleInitializer* initializer);
  void AddDependency(std::string_view type, std::string_view name, std::string_view depends_on);

  // Runs every initialiser of |type| that has not run, each after its
  // dependencies, otherwise in name order. Nothing runs when a dependency is
  // not registered (failed precondition) or the dependencies form a cycle
  // (invalid argument, naming the cycle). Marks the type as executed, so a
  // later registration is logged as too late.
  absl::Status RunAll(std::string_view type);
  // Runs |name| and everything it depends on, if not run yet.
  absl::Status Require(std::string_view type, std::string_view name);

  bool HasRun(std::string_view type, std::string_view name) const;
  bool TypeExecuted(std::string_view type) const;
  // Names of the registered initialisers of |type|, in name order.
  std::vector<std::string> Names(std::string_view type) const;

 private:
  struct State;
  absl::Status RunClosure(std::string_view type, const std::vector<std::string>* roots);

  std::unique_ptr<State> state_;
};

// The process-wide registry's runners.
absl::Status RunModuleInitializers(std::string_view type = "module");
// Fatal when |name| (or one of its dependencies) cannot run.
void RequireModuleInitialized(std::string_view type, std::string_view name);

}  // namespace base

#define ORV_MODULE_INITIALIZER_CONCAT_(a, b) a##b
#define ORV_MODULE_INITIALIZER_CONCAT(a, b) ORV_MODULE_INITIALIZER_CONCAT_(a, b)

// REGISTER_MODULE_INITIALIZER(name, { body; }) at namespace scope.
#define REGISTER_MODULE_INITIALIZER(name, body)                                       \
  namespace {                                                                         \
  void orv_module_initializer_fn_##name() { body; }                                   \
  ::base::ModuleInitializer orv_module_initializer_##name("module", #name,            \
                                                          &orv_module_initializer_fn_##name); \
  }

// Runs |second| only after |first|.
#define REGISTER_MODULE_INITIALIZER_SEQUENCE(first, second)               \
  namespace {                                                             \
  ::base::ModuleInitializerDependency ORV_MODULE_INITIALIZER_CONCAT(      \
      orv_module_initializer_sequence_##first##_##second, __LINE__)("module", #second, #first); \
  }

#define REQUIRE_MODULE_INITIALIZED(name) ::base::RequireModuleInitialized("module", #name)
