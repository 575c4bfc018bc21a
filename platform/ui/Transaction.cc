#include "platform/ui/Transaction.h"

#include <cmath>
#include <memory>
#include <vector>

#include "platform/dispatch/DispatchQueue.h"
#include "platform/ui/AnimationStore.h"
#include "platform/ui/Diagnostics.h"

namespace platform::ui {
namespace {

struct TransactionLevel {
  bool implicit = false;
  std::optional<double> duration;
  std::optional<TimingFunction> timing;
  bool disableActions = false;
  std::shared_ptr<std::function<void()>> completion;
  std::shared_ptr<CompletionGroup> group;
};

std::vector<TransactionLevel>& transactionLevels() {
  static auto* stack = new std::vector<TransactionLevel>();
  return *stack;
}

void closeTransactionLevel(TransactionLevel& level) {
  if (!level.group) return;
  AnimationStore::shared().closeGroup(level.group);
  level.group->seal();
}

// The innermost transaction, opening an implicit one when none is open.
TransactionLevel& currentTransactionLevel() {
  auto& stack = transactionLevels();
  if (stack.empty()) {
    stack.push_back(TransactionLevel{true});
    platform::dispatch::DispatchQueue::main()->async([] {
      auto& s = transactionLevels();
      // Commits only the implicit transaction it opened; explicit ones left
      // open by mistake stay open.
      if (!s.empty() && s.front().implicit) {
        TransactionLevel level = std::move(s.front());
        s.erase(s.begin());
        closeTransactionLevel(level);
      }
    });
  }
  return stack.back();
}

}  // namespace

void Transaction::begin() { transactionLevels().push_back(TransactionLevel{}); }

void Transaction::commit() {
  auto& stack = transactionLevels();
  if (stack.empty() || stack.back().implicit) {
    warn("Transaction::commit without a matching begin");
    return;
  }
  TransactionLevel level = std::move(stack.back());
  stack.pop_back();
  closeTransactionLevel(level);
}

double Transaction::animationDuration() {
  for (auto it = transactionLevels().rbegin(); it != transactionLevels().rend(); ++it) {
    if (it->duration) return *it->duration;
  }
  return 0.25;
}

void Transaction::setAnimationDuration(double seconds) {
  currentTransactionLevel().duration = std::isfinite(seconds) && seconds >= 0 ? seconds : 0;
}

std::optional<TimingFunction> Transaction::animationTimingFunction() {
  for (auto it = transactionLevels().rbegin(); it != transactionLevels().rend(); ++it) {
    if (it->timing) return it->timing;
  }
  return std::nullopt;
}

void Transaction::setAnimationTimingFunction(std::optional<TimingFunction> function) {
  currentTransactionLevel().timing = std::move(function);
}

bool Transaction::disableActions() { return !transactionLevels().empty() && transactionLevels().back().disableActions; }

void Transaction::setDisableActions(bool disable) { currentTransactionLevel().disableActions = disable; }

void Transaction::setCompletionBlock(std::function<void()> completion) {
  TransactionLevel& level = currentTransactionLevel();
  if (!level.group) {
    level.completion = std::make_shared<std::function<void()>>();
    level.group = std::make_shared<CompletionGroup>([holder = level.completion](bool) {
      if (*holder) (*holder)();
    });
    AnimationStore::shared().openGroup(level.group);
  }
  *level.completion = std::move(completion);
}

int Transaction::depth() { return static_cast<int>(transactionLevels().size()); }

}  // namespace platform::ui
