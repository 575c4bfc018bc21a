#include "base/util/graph/topologicalsorter.h"

#include <algorithm>
#include <functional>
#include <limits>
#include <utility>

#include "absl/base/internal/raw_logging.h"
#include "absl/status/status.h"
#include "absl/strings/str_format.h"
#include "base/init/vlog.h"

namespace util {

template <typename AdjacencyLists>
absl::StatusOr<std::vector<int>> FindCycleInGraph(const AdjacencyLists& adj) {
  if (adj.size() > static_cast<size_t>(std::numeric_limits<int32_t>::max())) {
    return absl::InvalidArgumentError(absl::StrFormat("Too many nodes: adj.size()=%d", adj.size()));
  }
  const int num_nodes = static_cast<int>(adj.size());
  std::vector<bool> done(num_nodes, false);
  std::vector<bool> on_stack(num_nodes, false);
  // (node, index of the next child to look at)
  std::vector<std::pair<int, size_t>> stack;
  for (int start = 0; start < num_nodes; ++start) {
    if (done[start]) continue;
    stack.emplace_back(start, 0);
    on_stack[start] = true;
    while (!stack.empty()) {
      auto& [node, next_child] = stack.back();
      const auto& children = adj[node];
      if (next_child >= children.size()) {
        done[node] = true;
        on_stack[node] = false;
        stack.pop_back();
        continue;
      }
      const int child = children[next_child++];
      if (child < 0 || child >= num_nodes) {
        return absl::InvalidArgumentError(absl::StrFormat("Invalid child %d in adj[%d]", child, node));
      }
      if (done[child]) continue;
      if (on_stack[child]) {
        auto it = std::find_if(stack.begin(), stack.end(),
                               [child](const auto& entry) { return entry.first == child; });
        std::vector<int> cycle;
        for (; it != stack.end(); ++it) cycle.push_back(it->first);
        return cycle;
      }
      if (adj[child].size() > static_cast<size_t>(std::numeric_limits<int32_t>::max())) {
        return absl::InvalidArgumentError(
            absl::StrFormat("Invalid adj[%d].size() = %d", child, adj[child].size()));
      }
      stack.emplace_back(child, 0);
      on_stack[child] = true;
    }
  }
  return std::vector<int>();
}

namespace internal {

template <bool kStable>
DenseIntTopologicalSorterTpl<kStable>::DenseIntTopologicalSorterTpl(int num_nodes) {
  if (num_nodes > 0) AddNode(num_nodes - 1);
}

template <bool kStable>
void DenseIntTopologicalSorterTpl<kStable>::AddNode(int node_index) {
  ABSL_RAW_CHECK(!TraversalStarted(), "Cannot add nodes after starting traversal");
  ABSL_RAW_CHECK(node_index >= 0, "Index must not be negative");
  if (static_cast<size_t>(node_index) >= adjacency_lists_.size()) {
    adjacency_lists_.resize(static_cast<size_t>(node_index) + 1);
  }
}

template <bool kStable>
void DenseIntTopologicalSorterTpl<kStable>::AddEdge(int from, int to) {
  ABSL_RAW_CHECK(!TraversalStarted(), "Cannot add edges after starting traversal");
  // Both ends are checked: only the larger one would otherwise be.
  ABSL_RAW_CHECK(from >= 0 && to >= 0, "Index must not be negative");
  AddNode(std::max(from, to));
  AdjacencyList& children = adjacency_lists_[from];
  if (static_cast<int>(children.size()) > kLazyDuplicateDetectionSizeThreshold) {
    children.push_back(to);
    const int32_t added_before = num_edges_added_since_last_duplicate_removal_++;
    ++num_edges_;
    if (added_before >= num_edges_ / 2) {
      num_edges_added_since_last_duplicate_removal_ = 0;
      num_edges_ -= RemoveDuplicates(&adjacency_lists_, 2 * kLazyDuplicateDetectionSizeThreshold);
    }
    return;
  }
  if (std::find(children.begin(), children.end(), to) != children.end()) return;
  children.push_back(to);
  ++num_edges_;
}

template <bool kStable>
int DenseIntTopologicalSorterTpl<kStable>::RemoveDuplicates(std::vector<AdjacencyList>* lists,
                                                            int skip_lists_smaller_than) {
  const size_t min_size = static_cast<size_t>(std::max(2, skip_lists_smaller_than));
  std::vector<bool> seen(lists->size(), false);
  int removed = 0;
  for (AdjacencyList& list : *lists) {
    if (list.size() < min_size) continue;
    size_t kept = 0;
    for (size_t i = 0; i < list.size(); ++i) {
      const int32_t child = list[i];
      if (child >= 0 && static_cast<size_t>(child) < seen.size()) {
        if (seen[child]) continue;
        seen[child] = true;
      }
      list[kept++] = child;
    }
    removed += static_cast<int>(list.size() - kept);
    list.resize(kept);
    for (int32_t child : list) {
      if (child >= 0 && static_cast<size_t>(child) < seen.size()) seen[child] = false;
    }
  }
  return removed;
}

template <bool kStable>
void DenseIntTopologicalSorterTpl<kStable>::PushReady(int node) {
  ready_.push_back(node);
  if constexpr (kStable) std::push_heap(ready_.begin(), ready_.end(), std::greater<int32_t>());
}

template <bool kStable>
int DenseIntTopologicalSorterTpl<kStable>::PopReady() {
  if constexpr (kStable) std::pop_heap(ready_.begin(), ready_.end(), std::greater<int32_t>());
  const int node = ready_.back();
  ready_.pop_back();
  return node;
}

template <bool kStable>
void DenseIntTopologicalSorterTpl<kStable>::StartTraversal() {
  if (traversal_started_) return;
  const int n = num_nodes();
  indegree_.assign(n, 0);
  for (const AdjacencyList& children : adjacency_lists_) {
    for (int32_t child : children) ++indegree_[child];
  }
  ready_.clear();
  if constexpr (kStable) {
    for (int node = 0; node < n; ++node) {
      if (indegree_[node] == 0) PushReady(node);
    }
  } else {
    // Popped from the back: push in decreasing order so small indices come
    // out first among the initial nodes.
    for (int node = n - 1; node >= 0; --node) {
      if (indegree_[node] == 0) PushReady(node);
    }
  }
  num_nodes_left_ = n;
  traversal_started_ = true;
}

template <bool kStable>
bool DenseIntTopologicalSorterTpl<kStable>::GetNext(int* next_node_index, bool* cyclic,
                                                    std::vector<int>* output_cycle_nodes) {
  if (!traversal_started_) StartTraversal();
  *cyclic = false;
  if (num_nodes_left_ == 0) return false;
  if (ready_.empty()) {
    BASE_VLOG(2,
              "Not all nodes have been visited (%d nodes left), but there aren't any zero-indegree "
              "nodes available.  This graph is cyclic! Use ExtractCycle() for more information.",
              static_cast<int>(num_nodes_left_));
    *cyclic = true;
    if (output_cycle_nodes != nullptr) ExtractCycle(output_cycle_nodes);
    return false;
  }
  --num_nodes_left_;
  const int node = PopReady();
  *next_node_index = node;
  // The node's children are handed over: visited nodes keep no edges.
  AdjacencyList children;
  children.swap(adjacency_lists_[node]);
  for (int32_t child : children) {
    if (--indegree_[child] == 0) PushReady(child);
  }
  return true;
}

template <bool kStable>
void DenseIntTopologicalSorterTpl<kStable>::ExtractCycle(std::vector<int>* cycle_nodes) const {
  absl::StatusOr<std::vector<int>> cycle = FindCycleInGraph(adjacency_lists_);
  ABSL_RAW_CHECK(cycle.ok(), "cycle search failed on a graph built with AddEdge");
  *cycle_nodes = *std::move(cycle);
}

template class DenseIntTopologicalSorterTpl<true>;
template class DenseIntTopologicalSorterTpl<false>;

}  // namespace internal

template absl::StatusOr<std::vector<int>> FindCycleInGraph(
    const std::vector<internal::DenseIntTopologicalSorterTpl<true>::AdjacencyList>&);
template absl::StatusOr<std::vector<int>> FindCycleInGraph(const std::vector<std::vector<int>>&);

}  // namespace util
