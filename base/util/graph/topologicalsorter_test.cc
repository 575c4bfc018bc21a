#include "base/util/graph/topologicalsorter.h"

#include <random>
#include <set>
#include <utility>
#include <ostream>
#include <vector>

#include "gmock/gmock.h"
#include "gtest/gtest.h"

namespace util {
namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::HasSubstr;

struct Traversal {
  std::vector<int> order;
  bool cyclic = false;
  std::vector<int> cycle;
};

template <typename Sorter>
Traversal Drain(Sorter& sorter) {
  Traversal t;
  int next = -1;
  while (sorter.GetNext(&next, &t.cyclic, &t.cycle)) t.order.push_back(next);
  return t;
}

struct SortCase {
  const char* name;
  int num_nodes;  // nodes 0 .. num_nodes-1 added up front (0: none)
  std::vector<std::pair<int, int>> edges;
  std::vector<int> order;
  bool cyclic;
  std::vector<int> cycle;
};

void PrintTo(const SortCase& c, std::ostream* os) { *os << c.name; }

class StableSortTest : public ::testing::TestWithParam<SortCase> {};

TEST_P(StableSortTest, YieldsSmallestReadyNodeFirstAndReportsCycles) {
  const SortCase& c = GetParam();
  DenseIntStableTopologicalSorter sorter;
  if (c.num_nodes > 0) sorter.AddNode(c.num_nodes - 1);
  for (auto [from, to] : c.edges) sorter.AddEdge(from, to);
  Traversal t = Drain(sorter);
  EXPECT_EQ(t.order, c.order);
  EXPECT_EQ(t.cyclic, c.cyclic);
  EXPECT_EQ(t.cycle, c.cycle);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, StableSortTest,
    ::testing::Values(
        SortCase{"Empty", 0, {}, {}, false, {}},
        SortCase{"NoEdges", 3, {}, {0, 1, 2}, false, {}},
        SortCase{"SmallestReadyFirst", 4, {{2, 1}, {3, 0}}, {2, 1, 3, 0}, false, {}},
        SortCase{"Diamond", 0, {{3, 1}, {3, 2}, {1, 0}, {2, 0}}, {3, 1, 2, 0}, false, {}},
        SortCase{"EdgesGrowTheGraph", 0, {{4, 0}}, {1, 2, 3, 4, 0}, false, {}},
        SortCase{"CycleAfterFreeNode", 4, {{0, 1}, {1, 2}, {2, 0}}, {3}, true, {0, 1, 2}},
        SortCase{"SelfEdge", 0, {{5, 5}}, {0, 1, 2, 3, 4}, true, {5}},
        SortCase{"CycleBehindReturnedNodes", 0, {{0, 1}, {1, 2}, {2, 3}, {3, 1}}, {0}, true,
                 {1, 2, 3}}),
    [](const ::testing::TestParamInfo<SortCase>& info) { return info.param.name; });

TEST(TopologicalSorterTest, RepeatedEdgeOnShortListIsStoredOnce) {
  DenseIntStableTopologicalSorter sorter;
  sorter.AddEdge(0, 1);
  sorter.AddEdge(0, 1);
  EXPECT_EQ(sorter.num_edges(), 1);
  EXPECT_THAT(Drain(sorter).order, ElementsAre(0, 1));
}

TEST(TopologicalSorterTest, LongListsAcceptRepeatsAndCleanThemInBatches) {
  DenseIntStableTopologicalSorter sorter;
  for (int child = 1; child <= 40; ++child) sorter.AddEdge(0, child);
  for (int round = 0; round < 3; ++round) {
    for (int child = 1; child <= 40; ++child) sorter.AddEdge(0, child);
  }
  // Batches ran along the way: far fewer than the 160 edges added survive,
  // and the order is unaffected by the repeats left over.
  EXPECT_LT(sorter.num_edges(), 160);
  EXPECT_GE(sorter.num_edges(), 40);
  std::vector<int> expected;
  for (int i = 0; i <= 40; ++i) expected.push_back(i);
  Traversal t = Drain(sorter);
  EXPECT_FALSE(t.cyclic);
  EXPECT_EQ(t.order, expected);
}

TEST(TopologicalSorterTest, RemoveDuplicatesKeepsFirstOccurrencesAndSkipsShortLists) {
  using List = DenseIntStableTopologicalSorter::AdjacencyList;
  // Values are node indices, so below the number of lists.
  std::vector<List> lists = {{2, 1, 2, 0, 1, 2}, {0, 0}, {1, 0, 1}};
  EXPECT_EQ(DenseIntStableTopologicalSorter::RemoveDuplicates(&lists, 4), 3);
  EXPECT_THAT(lists[0], ElementsAre(2, 1, 0));
  EXPECT_THAT(lists[1], ElementsAre(0, 0));
  EXPECT_THAT(lists[2], ElementsAre(1, 0, 1));

  EXPECT_EQ(DenseIntStableTopologicalSorter::RemoveDuplicates(&lists, 0), 2);
  EXPECT_THAT(lists[1], ElementsAre(0));
  EXPECT_THAT(lists[2], ElementsAre(1, 0));
}

// Kahn's algorithm with an ordered set: the reference stable order.
std::vector<int> ReferenceOrder(int n, const std::vector<std::pair<int, int>>& edges) {
  std::vector<std::set<int>> children(n);
  for (auto [from, to] : edges) children[from].insert(to);
  std::vector<int> indegree(n, 0);
  for (const auto& c : children) {
    for (int to : c) ++indegree[to];
  }
  std::set<int> ready;
  for (int i = 0; i < n; ++i) {
    if (indegree[i] == 0) ready.insert(i);
  }
  std::vector<int> order;
  while (!ready.empty()) {
    int node = *ready.begin();
    ready.erase(ready.begin());
    order.push_back(node);
    for (int to : children[node]) {
      if (--indegree[to] == 0) ready.insert(to);
    }
  }
  return order;
}

TEST(TopologicalSorterTest, RandomAcyclicGraphsMatchTheReferenceOrder) {
  std::mt19937 rng(7);
  for (int round = 0; round < 50; ++round) {
    const int n = 1 + static_cast<int>(rng() % 60);
    // A random permutation ranks the nodes; edges only go up in rank.
    std::vector<int> rank(n);
    for (int i = 0; i < n; ++i) rank[i] = i;
    std::shuffle(rank.begin(), rank.end(), rng);
    std::vector<std::pair<int, int>> edges;
    const int num_edges = static_cast<int>(rng() % (3 * n + 1));
    for (int e = 0; e < num_edges; ++e) {
      int a = static_cast<int>(rng() % n), b = static_cast<int>(rng() % n);
      if (rank[a] == rank[b]) continue;
      if (rank[a] > rank[b]) std::swap(a, b);
      edges.emplace_back(a, b);
      if (rng() % 4 == 0) edges.emplace_back(a, b);  // repeats
    }
    DenseIntStableTopologicalSorter stable;
    DenseIntTopologicalSorter unstable;
    stable.AddNode(n - 1);
    unstable.AddNode(n - 1);
    for (auto [a, b] : edges) {
      stable.AddEdge(a, b);
      unstable.AddEdge(a, b);
    }
    EXPECT_EQ(Drain(stable).order, ReferenceOrder(n, edges)) << "round " << round;

    Traversal u = Drain(unstable);
    ASSERT_FALSE(u.cyclic);
    ASSERT_EQ(static_cast<int>(u.order.size()), n);
    std::vector<int> position(n);
    for (int i = 0; i < n; ++i) position[u.order[i]] = i;
    for (auto [a, b] : edges) EXPECT_LT(position[a], position[b]);
  }
}

TEST(TopologicalSorterTest, ExtractCycleWithoutTraversalFindsACycleOrNothing) {
  DenseIntStableTopologicalSorter sorter;
  sorter.AddEdge(0, 1);
  sorter.AddEdge(1, 2);
  std::vector<int> cycle = {9};
  sorter.ExtractCycle(&cycle);
  EXPECT_TRUE(cycle.empty());
  sorter.AddEdge(2, 1);
  sorter.ExtractCycle(&cycle);
  EXPECT_THAT(cycle, ElementsAre(1, 2));
}

TEST(FindCycleInGraphTest, RejectsChildrenOutsideTheGraph) {
  std::vector<std::vector<int>> adj = {{1}, {7}};
  absl::StatusOr<std::vector<int>> cycle = FindCycleInGraph(adj);
  ASSERT_FALSE(cycle.ok());
  EXPECT_EQ(cycle.status().code(), absl::StatusCode::kInvalidArgument);
  EXPECT_THAT(std::string(cycle.status().message()), HasSubstr("Invalid child 7 in adj[1]"));

  adj = {{1}, {2}, {0}};
  EXPECT_THAT(*FindCycleInGraph(adj), ElementsAreArray({0, 1, 2}));
}

TEST(TopologicalSorterDeathTest, MisuseIsFatal) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_DEATH(
      {
        DenseIntStableTopologicalSorter sorter;
        sorter.AddEdge(0, 1);
        int next;
        bool cyclic;
        sorter.GetNext(&next, &cyclic);
        sorter.AddEdge(1, 2);
      },
      "Cannot add edges after starting traversal");
  EXPECT_DEATH(
      {
        DenseIntStableTopologicalSorter sorter;
        sorter.StartTraversal();
        sorter.AddNode(0);
      },
      "Cannot add nodes after starting traversal");
  EXPECT_DEATH(
      {
        DenseIntStableTopologicalSorter sorter;
        sorter.AddNode(-1);
      },
      "Index must not be negative");
  EXPECT_DEATH(
      {
        DenseIntStableTopologicalSorter sorter;
        sorter.AddEdge(-1, 3);
      },
      "Index must not be negative");
}

}  // namespace
}  // namespace util
