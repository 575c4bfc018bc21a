// Cost of one bus delivery against calling the same handler directly.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>

#include "app/PubSub/PSEvent.h"
#include "app/PubSub/PSObject.h"

namespace {

class BenchEvent : public PSEvent {
    PS_EVENT_CLASS(BenchEvent, PSEvent)
public:
    BenchEvent() = default;
    explicit BenchEvent(int64_t value) : value(value) {}
    const int64_t value = 0;
};

struct BenchParticipant : PSObject {
    int64_t sum = 0;
};

const auto kHandler = [](BenchParticipant& self, const BenchEvent& event) { self.sum += event.value; };

// Subscribed and published on the same (main) thread, so the bus calls the
// handler inline: the cost is the table look-up on the work queue plus the
// delivery bookkeeping.
void BM_PubSubPublishSameQueueSubscriber(benchmark::State& state) {
    auto publisher = std::make_shared<BenchParticipant>();
    auto subscriber = std::make_shared<BenchParticipant>();
    publisher->addSubscriber<BenchEvent>(subscriber, kHandler);
    const PSEventRef event = std::make_shared<const BenchEvent>(1);
    for (auto _ : state) {
        benchmark::DoNotOptimize(publisher->publishEvent(event));
    }
    if (subscriber->sum != static_cast<int64_t>(state.iterations())) {
        state.SkipWithError("handler was not called inline once per publish");
    }
}
BENCHMARK(BM_PubSubPublishSameQueueSubscriber);

void BM_PubSubDirectHandlerCall(benchmark::State& state) {
    auto subscriber = std::make_shared<BenchParticipant>();
    const auto event = std::make_shared<const BenchEvent>(1);
    for (auto _ : state) {
        kHandler(*subscriber, *event);
        benchmark::DoNotOptimize(subscriber->sum);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_PubSubDirectHandlerCall);

}  // namespace
