// A memoised registry lookup against a plain hash-map find of the same key.

#include <benchmark/benchmark.h>

#include <memory>
#include <unordered_map>

#include "app/ServiceRegistry/SRLBindings.h"
#include "app/ServiceRegistry/SRLBindingsModule.h"
#include "app/ServiceRegistry/SRLRegistry.h"

class BenchTagName final : public SRLScopeTag, public std::enable_shared_from_this<BenchTagName> {
public:
    bool isEqual(const SRLScopeTag& other) const override { return dynamic_cast<const BenchTagName*>(&other); }
    std::size_t hash() const override { return 17; }
    std::string description() const override { return "bench"; }
    SRLScopeTagRef copy() const override { return shared_from_this(); }
};

class BenchService {
public:
    virtual ~BenchService() = default;
};
SRL_API(BenchService, SRLScopeTypeApplication);
class BenchServiceImpl : public BenchService {};
SRL_IMPLEMENTATION(BenchServiceImpl, SRLScopeTypeApplication, SRLLifetimeMemoized, BenchService) {
    return std::make_shared<BenchServiceImpl>();
}

class BenchAccountService {
public:
    virtual ~BenchAccountService() = default;
};
SRL_API(BenchAccountService, SRLScopeTypeAccount);
class BenchAccountServiceImpl : public BenchAccountService {};
SRL_IMPLEMENTATION(BenchAccountServiceImpl, SRLScopeTypeAccount, SRLLifetimeMemoized, BenchAccountService) {
    return std::make_shared<BenchAccountServiceImpl>();
}

namespace {

std::shared_ptr<SRLRegistry> benchRegistry() {
    static const _SRLBindingsRegistrationData* module = [] {
        SRLBindingsModuleBuilder builder;
        builder.bind<BenchService, BenchServiceImpl>();
        builder.bind<BenchAccountService, BenchAccountServiceImpl>();
        return builder.build();
    }();
    auto registry = SRLRegistry::create();
    registry->internalRegisterBindings({module});
    return registry;
}

void BM_RegistryMemoizedLookup(benchmark::State& state) {
    auto registry = benchRegistry();
    const auto* api = &SRLAPIRecord<BenchService>;
    const SRLScopeTagSet tags{};
    benchmark::DoNotOptimize(registry->internalService(api, tags));
    for (auto _ : state) {
        benchmark::DoNotOptimize(registry->internalService(api, tags));
    }
}
BENCHMARK(BM_RegistryMemoizedLookup);

void BM_RegistryMemoizedLookupSharedInstance(benchmark::State& state) {
    auto previous = SRLRegistry::setSharedInstance(benchRegistry());
    benchmark::DoNotOptimize(SRLService<BenchService>());
    for (auto _ : state) {
        benchmark::DoNotOptimize(SRLService<BenchService>());
    }
    SRLRegistry::setSharedInstance(previous);
}
BENCHMARK(BM_RegistryMemoizedLookupSharedInstance);

void BM_RegistryMemoizedAccountLookup(benchmark::State& state) {
    auto registry = benchRegistry();
    const auto* api = &SRLAPIRecord<BenchAccountService>;
    const auto tags = SRLScopeTagSetCreateWithOneTag(std::make_shared<const BenchTagName>());
    benchmark::DoNotOptimize(registry->internalService(api, tags));
    for (auto _ : state) {
        benchmark::DoNotOptimize(registry->internalService(api, tags));
    }
}
BENCHMARK(BM_RegistryMemoizedAccountLookup);

void BM_UnorderedMapFind(benchmark::State& state) {
    std::unordered_map<const void*, SRLInstance> map;
    const void* key = &SRLAPIRecord<BenchService>;
    map.emplace(key, std::make_shared<BenchServiceImpl>());
    for (auto _ : state) {
        auto it = map.find(key);
        SRLInstance instance = it == map.end() ? nullptr : it->second;
        benchmark::DoNotOptimize(instance);
    }
}
BENCHMARK(BM_UnorderedMapFind);

}  // namespace
