// Shortest paths on a graph: distances, predecessors, edge direction and messages.
#include <gtest/gtest.h>

#include <limits>
#include <vector>

#include "lumo/lumo.h"
#include "support/image_fixtures.h"
#include "support/test_helpers.h"

using namespace lumo_library;
using namespace lumo_test;

namespace {
// Checks shortest paths over an adjacency matrix in which graph(v, u) is the cost of the edge from
// u to v and the largest float means no edge. get_dijkstra() takes a start and an end node,
// returns one distance per node and fills the last argument with predecessors. Small graphs have
// their answers written out, and a larger one is compared with repeated relaxation.
const float flt_max = std::numeric_limits<float>::max();

// Starts with every edge missing, the diagonal included, so that each test sets only the edges it
// needs.
Lumo<float> no_edges(unsigned int n) { return Lumo<float>(n, n, 1, 1, flt_max); }
}  // namespace

TEST(GraphDijkstra, DistancesAndPredecessors) {
  Lumo<float> graph = no_edges(3);
  graph(1, 0) = 1;
  graph(2, 1) = 1;
  // The direct edge costs 5 but the way through node 1 costs 1 + 1 = 2, so node 2 must end with
  // predecessor 1.
  graph(2, 0) = 5;
  Lumo<float> previous;
  const Lumo<float> dist = graph.get_dijkstra(0, 3, previous);
  EXPECT_EQ(dist.width(), 1);
  EXPECT_EQ(row(dist), std::vector<double>({0, 1, 2}));
  EXPECT_EQ(row(previous), std::vector<double>({0, 0, 1}));
  // Stopping at the start settles nothing else.
  EXPECT_EQ(row(graph.get_dijkstra(1, 1, previous)), std::vector<double>({flt_max, 0, flt_max}));
  // A node that was not reached has predecessor -1, while the start is its own predecessor.
  EXPECT_EQ(row(previous), std::vector<double>({-1, 1, -1}));
  // The cost of 7 on the diagonal is a loop from the node to itself and must not raise the start's
  // distance of 0.
  Lumo<float> single(1, 1, 1, 1, 7);
  EXPECT_EQ(row(single.dijkstra(0, 0, previous)), std::vector<double>({0}));
  EXPECT_EQ(row(previous), std::vector<double>({0}));
}

TEST(GraphDijkstra, EdgesRunFromRowToColumnAndMissingOnesAreSkipped) {
  Lumo<float> graph = no_edges(2);
  // This edge leads from node 1 to node 0, so starting at 0 nothing else can be reached.
  graph(0, 1) = 1;
  Lumo<float> previous;
  EXPECT_EQ(row(graph.get_dijkstra(0, ~0U, previous)), std::vector<double>({0, flt_max}));
  EXPECT_EQ(row(previous), std::vector<double>({0, -1}));
  Lumo<float> specials = no_edges(4);
  // Infinite and NaN costs count as missing edges. Node 1 is then reached only through node 3, at
  // 2 + 0.5 = 2.5, and node 2 stays unreached.
  specials(1, 0) = std::numeric_limits<float>::infinity();
  specials(2, 0) = std::numeric_limits<float>::quiet_NaN();
  specials(3, 0) = 2;
  specials(1, 3) = 0.5f;
  EXPECT_EQ(row(specials.get_dijkstra(0, 9, previous)), std::vector<double>({0, 2.5, flt_max, 2}));
  EXPECT_EQ(row(previous), std::vector<double>({0, 3, -1, 0}));
}

TEST(GraphDijkstra, LongerChainsMatchRelaxationToTheEnd) {
  // A ring with chords: every node's distance is the smallest sum over its in-edges.
  const unsigned int n = 23;
  Lumo<float> graph = no_edges(n);
  for (unsigned int u = 0; u < n; ++u) {
    graph((u + 1) % n, u) = 1 + (float)(u % 3);
    // Costs are multiples of 0.5, so the sums are exact in float and can be compared with ==. For
    // u = 15 the chord also ends at node 16 and replaces the ring edge.
    graph((u * 7 + 3) % n, u) = 2.5f + (float)(u % 5);
  }
  Lumo<float> previous;
  const Lumo<float> dist = graph.get_dijkstra(4, ~0U, previous);
  std::vector<float> plain(n, flt_max);
  plain[4] = 0;
  // A shortest path has at most n - 1 edges, so n rounds settle every node. Adding a small cost to
  // the largest float leaves it unchanged, so unreached nodes pass nothing on.
  for (unsigned int round = 0; round < n; ++round)
    for (unsigned int u = 0; u < n; ++u)
      for (unsigned int v = 0; v < n; ++v)
        if (graph(v, u) < flt_max && plain[u] + graph(v, u) < plain[v]) plain[v] = plain[u] + graph(v, u);
  for (unsigned int v = 0; v < n; ++v) {
    EXPECT_EQ(dist[v], plain[v]) << v;
    // Equal paths may give different predecessors, so the test asks only that the recorded edge
    // accounts for the distance.
    if (v != 4) EXPECT_EQ(dist[v], dist[(unsigned int)previous[v]] + graph(v, (unsigned int)previous[v])) << v;
  }
}

TEST(GraphDijkstra, MessagesLeaveThePredecessorsAlone) {
  // The 9 is a marker: a call that throws must leave it, and the 1x1 size, as they are.
  Lumo<float> previous(1, 1, 1, 1, 9);
  const Lumo<float> wide(3, 2, 1, 1, 1.0f), empty_img;
  EXPECT_EQ(message_of<LumoInstanceException>([&] { wide.get_dijkstra(0, 0, previous); }),
            prefix(wide) + "dijkstra(): Instance is not a graph adjacency matrix.");
  EXPECT_EQ(message_of<LumoInstanceException>([&] { empty_img.get_dijkstra(0, 0, previous); }),
            prefix(empty_img) + "dijkstra(): Instance is not a graph adjacency matrix.");
  const Lumo<float> graph = no_edges(3);
  EXPECT_EQ(message_of<LumoArgumentException>([&] { graph.get_dijkstra(3, 0, previous); }),
            "Lumo<float>::dijkstra(): Specified indice of starting node 3 is higher than number of nodes 3.");
  EXPECT_EQ(row(previous), std::vector<double>({9}));
}
