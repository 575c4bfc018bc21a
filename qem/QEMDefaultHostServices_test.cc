#include "qem/QEMDefaultHostServices.h"

#include <gtest/gtest.h>

#include "app/Logging/EUKLogMultiplexer.h"
#include "app/Logging/Host/CLIClientLogger.h"

namespace {

// The multiplexer's sets are shared snapshots, null when never set.
template <typename SetT>
size_t sizeOf(const SetT& set) {
  return set ? set->size() : 0;
}

template <typename SetT, typename Pred>
size_t countIf(const SetT& set, Pred pred) {
  size_t n = 0;
  if (set) {
    for (const auto& item : *set) n += pred(item) ? 1 : 0;
  }
  return n;
}

TEST(QEMDebugLoggingServiceTest, SetsUpAndRemovesItsFilterAndLoggers) {
  auto multiplexer = EUKLogMultiplexer::sharedInstance();
  const size_t filtersBefore = sizeOf(multiplexer->filters());
  const size_t syncBefore = sizeOf(multiplexer->syncLoggers());
  auto isClientLogger = [](const auto& l) { return std::dynamic_pointer_cast<CLIClientLogger>(l) != nullptr; };
  {
    QEMDebugLoggingServiceImpl service(QEMDebugLoggingOptions{});
    EXPECT_EQ(sizeOf(multiplexer->filters()), filtersBefore + 1);
    EXPECT_GE(sizeOf(multiplexer->syncLoggers()), syncBefore);
    EXPECT_EQ(countIf(multiplexer->asyncLoggers(), isClientLogger), 1u);
    service.removeLoggers();
    EXPECT_EQ(sizeOf(multiplexer->filters()), filtersBefore);
    EXPECT_EQ(countIf(multiplexer->asyncLoggers(), isClientLogger), 0u);
  }
  {
    QEMDebugLoggingOptions quiet;
    quiet.consoleLoggingEnabled = false;
    quiet.applicationName.clear();
    const size_t sync = sizeOf(multiplexer->syncLoggers());
    QEMDebugLoggingServiceImpl service(quiet);
    EXPECT_EQ(countIf(multiplexer->asyncLoggers(), isClientLogger), 0u);
    EXPECT_LE(sizeOf(multiplexer->syncLoggers()), sync);
  }
}

}  // namespace
