#pragma once

// Topological order of a graph whose nodes are the integers 0 ... n-1. The
// stable sorter always yields the smallest ready index next, so the order
// depends only on the graph. Cycles are a normal outcome: GetNext() reports
// them and can hand back one cycle.

#include <cstdint>
#include <vector>

#include "absl/container/inlined_vector.h"
#include "absl/status/statusor.h"

namespace util {
namespace internal {

template <bool kStable>
class DenseIntTopologicalSorterTpl {
 public:
  // Children of one node; four fit without allocating.
  using AdjacencyList = absl::InlinedVector<int32_t, 4>;

  DenseIntTopologicalSorterTpl() = default;
  // Reserves room for |num_nodes| nodes and adds them.
  explicit DenseIntTopologicalSorterTpl(int num_nodes);

  // Makes sure node |node_index| exists. Fatal after the traversal started or
  // for a negative index.
  void AddNode(int node_index);
  // Adds the edge from -> to (and the nodes). A repeated edge is stored once
  // while |from| has few children; longer lists are cleaned in batches.
  void AddEdge(int from, int to);

  // Freezes the graph; the first GetNext() calls it when needed.
  void StartTraversal();
  bool TraversalStarted() const { return traversal_started_; }

  // True with the next node. False when every node was returned (*cyclic
  // false) or when the rest of the graph is cyclic (*cyclic true; one cycle
  // is stored in |output_cycle_nodes| when given).
  bool GetNext(int* next_node_index, bool* cyclic, std::vector<int>* output_cycle_nodes = nullptr);

  // One cycle of the part of the graph not yet returned, as its nodes in
  // edge order, or empty when there is none.
  void ExtractCycle(std::vector<int>* cycle_nodes) const;

  // Drops later repeats within every list of at least
  // max(2, skip_lists_smaller_than) entries; returns how many were dropped.
  static int RemoveDuplicates(std::vector<AdjacencyList>* lists, int skip_lists_smaller_than);

  int num_nodes() const { return static_cast<int>(adjacency_lists_.size()); }
  int num_edges() const { return num_edges_; }

 private:
  // Lists longer than this skip the duplicate test on insertion.
  static constexpr int kLazyDuplicateDetectionSizeThreshold = 16;

  void PushReady(int node);
  int PopReady();

  std::vector<AdjacencyList> adjacency_lists_;
  std::vector<int32_t> indegree_;
  std::vector<int32_t> ready_;  // a min-heap when stable, a stack otherwise
  int32_t num_nodes_left_ = 0;
  bool traversal_started_ = false;
  int32_t num_edges_ = 0;
  int32_t num_edges_added_since_last_duplicate_removal_ = 0;
};

extern template class DenseIntTopologicalSorterTpl<true>;
extern template class DenseIntTopologicalSorterTpl<false>;

}  // namespace internal

using DenseIntStableTopologicalSorter = internal::DenseIntTopologicalSorterTpl<true>;
using DenseIntTopologicalSorter = internal::DenseIntTopologicalSorterTpl<false>;

// Depth-first search for one cycle in the graph given by its adjacency lists.
// Invalid-argument errors for a child outside the node range or a graph too
// large to index.
template <typename AdjacencyLists>
absl::StatusOr<std::vector<int>> FindCycleInGraph(const AdjacencyLists& adjacency_lists);

}  // namespace util
