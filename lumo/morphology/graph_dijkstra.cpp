// Shortest paths on a graph given by its adjacency matrix, with an index heap on the distances.
#include "lumo/lumo.h"

#include <limits>
#include <utility>

namespace lumo_library {

// Finds the shortest distances from one node by keeping the unsettled nodes in the first m slots
// of a binary heap ordered by distance. Each turn settles the root, relaxes its edges to the other
// live nodes, then removes it. It stops once the ending node reaches the root, so other distances
// may still be provisional; an ending node of N or more settles the whole graph. Weights must not
// be negative.
template<typename T>
Lumo<T> Lumo<T>::_get_dijkstra(const unsigned int starting_node, const unsigned int ending_node,
                               Lumo<float> &previous_node) const {
  if (_width != _height || _depth != 1 || _spectrum != 1 || is_empty())
    throw LumoInstanceException(LUMO_INSTANCE "dijkstra(): Instance is not a graph adjacency matrix.", lumo_instance);
  const unsigned int N = _width;
  if (starting_node >= N)
    throw LumoArgumentException("Lumo<%s>::dijkstra(): Specified indice of starting node %u is higher than number "
                                "of nodes %u.",
                                pixel_type(), starting_node, N);
  const float no_edge = std::numeric_limits<float>::max();
  Lumo<T> dist(1, N, 1, 1, no_edge);
  dist[starting_node] = 0;
  Lumo<float> previous(1, N, 1, 1, -1.0f);
  // The start is its own predecessor, which ends a walk back along a path; -1 marks nodes not
  // reached.
  previous[starting_node] = (float)starting_node;
  Lumo<unsigned int> heap(N);
  for (unsigned int k = 0; k < N; ++k) heap[k] = k;
  std::swap(heap[0], heap[starting_node]);
  unsigned int m = N;
  const T *const weights = _data;
  float *const d = dist._data;
  while (m > 0) {
    const unsigned int u = heap[0];
    if (u == ending_node) break;
    const T *const row = weights + (std::uint64_t)u * N;
    for (unsigned int k = 1; k < m; ++k) {
      const unsigned int v = heap[k];
      // At least the largest float, infinite or NaN: no edge.
      const float w = row[v];
      if (!(w < no_edge)) continue;
      const float e = d[u] + w;
      if (!(e < d[v])) continue;
      d[v] = e;
      previous[v] = (float)u;
      // Sifting up only moves nodes from slots below k, already relaxed, into slots up to k, so
      // the scan misses none. With no negative weight, u stays at the root.
      for (unsigned int j = k; j > 0;) {
        const unsigned int p = (j + 1) / 2 - 1;
        if (!(d[heap[j]] < d[heap[p]])) break;
        std::swap(heap[j], heap[p]);
        j = p;
      }
    }
    --m;
    heap[0] = heap[m];
    for (unsigned int k = 0;;) {
      const unsigned int l = 2 * k + 1, r = l + 1;
      const float dk = d[heap[k]];
      if (!((l < m && dk > d[heap[l]]) || (r < m && dk > d[heap[r]]))) break;
      // The smaller child rises, the right one on a tie; slots from m on hold settled nodes and
      // are not compared.
      const unsigned int child = r < m && d[heap[r]] <= d[heap[l]] ? r : l;
      std::swap(heap[k], heap[child]);
      k = child;
    }
  }
  previous.move_to(previous_node);
  return dist;
}

template Lumo<float> Lumo<float>::_get_dijkstra(unsigned int, unsigned int, Lumo<float> &) const;

}  // namespace lumo_library
