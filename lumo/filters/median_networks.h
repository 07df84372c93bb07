// Min-max networks of the median filter, built at compile time (internal to the median unit).
#pragma once

#include <cstdint>

namespace lumo_library {
namespace median_networks {

// A network is a graph of min and max nodes over its inputs, built by merging sorted lists. The
// programs below keep only the nodes that lead to an output and give each value a slot that is
// reused once its last reader has run, so that a program unrolls into straight-line code.
constexpr unsigned int capacity = 4096;

struct node {
  unsigned short a, b;
  bool is_max;
};

struct graph {
  unsigned int inputs = 0, count = 0;
  node nodes[capacity] = {};
  constexpr unsigned int make(bool is_max, unsigned int a, unsigned int b) {
    nodes[count] = node{(unsigned short)a, (unsigned short)b, is_max};
    return inputs + count++;
  }
};

// Values of a graph in increasing order.
struct sorted_list {
  unsigned short v[64] = {};
  unsigned int n = 0;
  constexpr void push(unsigned int x) { v[n++] = (unsigned short)x; }
};

// Batcher's odd-even merge, for any two lengths.
constexpr sorted_list merge(graph &g, const sorted_list &A, const sorted_list &B) {
  if (!A.n) return B;
  if (!B.n) return A;
  sorted_list r;
  if (A.n == 1 && B.n == 1) {
    r.push(g.make(false, A.v[0], B.v[0]));
    r.push(g.make(true, A.v[0], B.v[0]));
    return r;
  }
  sorted_list Ae, Ao, Be, Bo;
  for (unsigned int i = 0; i < A.n; ++i) (i % 2 ? Ao : Ae).push(A.v[i]);
  for (unsigned int i = 0; i < B.n; ++i) (i % 2 ? Bo : Be).push(B.v[i]);
  const sorted_list V = merge(g, Ae, Be), W = merge(g, Ao, Bo);
  r.push(V.v[0]);
  unsigned int i = 0;
  for (; i < W.n && i + 1 < V.n; ++i) {
    r.push(g.make(false, W.v[i], V.v[i + 1]));
    r.push(g.make(true, W.v[i], V.v[i + 1]));
  }
  for (unsigned int j = i; j < W.n; ++j) r.push(W.v[j]);
  for (unsigned int j = i + 1; j < V.n; ++j) r.push(V.v[j]);
  return r;
}

// The value of rank k of the union of two sorted lists: the smallest, over the ways of taking i
// values from B and k + 1 - i from A, of the larger of the last values taken.
constexpr unsigned int select_rank(graph &g, const sorted_list &A, const sorted_list &B, unsigned int k) {
  unsigned int r = ~0U;
  const unsigned int lo = k + 1 > A.n ? k + 1 - A.n : 0, hi = k + 1 < B.n ? k + 1 : B.n;
  for (unsigned int i = lo; i <= hi; ++i) {
    const int ai = (int)k - (int)i, bi = (int)i - 1;
    const unsigned int c = ai < 0 ? B.v[bi] : bi < 0 ? A.v[ai] : g.make(true, A.v[ai], B.v[bi]);
    r = r == ~0U ? c : g.make(false, r, c);
  }
  return r;
}

// Sorted lists merged pairwise, as a balanced tree.
constexpr sorted_list merge_all(graph &g, const sorted_list *lists, unsigned int count) {
  sorted_list L[16] = {};
  for (unsigned int i = 0; i < count; ++i) L[i] = lists[i];
  if (!count) return sorted_list{};
  while (count > 1) {
    unsigned int m = 0;
    for (unsigned int i = 0; i + 1 < count; i += 2) L[m++] = merge(g, L[i], L[i + 1]);
    if (count % 2) L[m++] = L[count - 1];
    count = m;
  }
  return L[0];
}

// Sorts n values.
template<unsigned int N>
struct line_sort {
  static constexpr unsigned int outputs = N;
  graph g;
  unsigned int outs[N] = {};
  constexpr line_sort() {
    g.inputs = N;
    sorted_list single[N] = {};
    for (unsigned int i = 0; i < N; ++i) single[i].push(i);
    const sorted_list s = merge_all(g, single, N);
    for (unsigned int i = 0; i < N; ++i) outs[i] = s.v[i];
  }
};

// The medians of P windows of N sorted lines of N values each, window w made of lines w … w + N - 1
// (input j of line q is input q·N + j). Windows share the merges of the lines they have in common:
// a group of windows merges its common lines once, then each half adds the lines its own windows
// share, down to single windows, which select their middle value against their last line.
template<unsigned int N, unsigned int P>
struct window_medians {
  static_assert(N % 2 == 1 && N + P - 1 <= 16, "odd windows of at most 16 lines in all");
  static constexpr unsigned int outputs = P, lines = N + P - 1, middle = (N * N - 1) / 2;
  graph g;
  unsigned int outs[P] = {};
  sorted_list line[lines] = {};

  // Lines that windows [a, b) all hold.
  static constexpr std::uint32_t common(unsigned int a, unsigned int b) {
    std::uint32_t m = 0;
    for (unsigned int q = b - 1; q < a + N; ++q) m |= 1U << q;
    return m;
  }
  constexpr sorted_list merged(std::uint32_t mask) {
    sorted_list L[16] = {};
    unsigned int count = 0;
    for (unsigned int q = 0; q < lines; ++q)
      if (mask >> q & 1) L[count++] = line[q];
    return merge_all(g, L, count);
  }
  constexpr void split(unsigned int a, unsigned int b, const sorted_list &S, std::uint32_t have) {
    if (b - a == 1) {
      const std::uint32_t rest = (((1U << N) - 1) << a) & ~have;
      outs[a] = select_rank(g, S, merged(rest), middle);
      return;
    }
    const unsigned int mid = (a + b) / 2;
    const unsigned int halves[2][2] = {{a, mid}, {mid, b}};
    for (const auto &h : halves) {
      if (h[1] - h[0] == 1) {
        split(h[0], h[1], S, have);
        continue;
      }
      const std::uint32_t add = common(h[0], h[1]) & ~have;
      split(h[0], h[1], add ? merge(g, S, merged(add)) : S, have | add);
    }
  }
  constexpr window_medians() {
    g.inputs = lines * N;
    for (unsigned int q = 0; q < lines; ++q)
      for (unsigned int j = 0; j < N; ++j) line[q].push(q * N + j);
    const std::uint32_t all = P <= N ? common(0, P) : 0;
    split(0, P, merged(all), all);
  }
};

// One operation of a program: slot dst = min or max of two operands, each an input or a slot.
struct step {
  unsigned short dst, a, b;
  bool is_max, a_is_input, b_is_input;
};

template<typename Source>
struct program {
  static constexpr unsigned int outputs = Source::outputs;
  step steps[capacity] = {};
  unsigned int count = 0, slots = 0, outs[outputs] = {};
  bool out_is_input[outputs] = {};

  constexpr program() {
    const Source source;
    const graph &g = source.g;
    bool live[capacity + 256] = {};
    for (unsigned int p = 0; p < outputs; ++p) live[source.outs[p]] = true;
    for (unsigned int i = g.count; i-- > 0;)
      if (live[g.inputs + i]) live[g.nodes[i].a] = live[g.nodes[i].b] = true;
    // The step after which a value is read no more (outputs never).
    unsigned int last[capacity + 256] = {};
    for (unsigned int i = 0; i < g.count; ++i)
      if (live[g.inputs + i]) last[g.nodes[i].a] = last[g.nodes[i].b] = g.inputs + i;
    for (unsigned int p = 0; p < outputs; ++p) last[source.outs[p]] = ~0U;
    unsigned int slot_of[capacity + 256] = {};
    bool busy[256] = {};
    for (unsigned int i = 0; i < g.count; ++i) {
      const unsigned int id = g.inputs + i;
      if (!live[id]) continue;
      const node &o = g.nodes[i];
      step s{};
      s.is_max = o.is_max;
      s.a_is_input = o.a < g.inputs;
      s.b_is_input = o.b < g.inputs;
      s.a = (unsigned short)(s.a_is_input ? o.a : slot_of[o.a]);
      s.b = (unsigned short)(s.b_is_input ? o.b : slot_of[o.b]);
      if (!s.a_is_input && last[o.a] == id) busy[slot_of[o.a]] = false;
      if (!s.b_is_input && last[o.b] == id) busy[slot_of[o.b]] = false;
      unsigned int d = 0;
      while (busy[d]) ++d;
      busy[d] = true;
      if (d + 1 > slots) slots = d + 1;
      slot_of[id] = d;
      s.dst = (unsigned short)d;
      steps[count++] = s;
    }
    for (unsigned int p = 0; p < outputs; ++p) {
      out_is_input[p] = source.outs[p] < g.inputs;
      outs[p] = out_is_input[p] ? source.outs[p] : slot_of[source.outs[p]];
    }
  }
};

template<typename Source> struct compiled {
  static constexpr program<Source> value{};
};

}  // namespace median_networks
}  // namespace lumo_library
