// Iso-surfaces of 3D scalar functions by marching cubes: the engine over a sampled box, the
// surface of a volume, the expression functor, and the engine's tables.
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#include "lumo/lumo.h"
#include "lumo/draw/iso_detail.h"
#include "lumo/draw/marching_cubes_tables.h"
#include "lumo/math/math_parser.h"

namespace lumo_library {
namespace iso_detail {

// Bit e of an entry is set when the surface crosses edge e of the cell, the index being the
// eight-corner configuration with a bit set for each corner below the isovalue. Edges 0 to 3 lie
// on the bottom face, 4 to 7 on the top face and 8 to 11 are vertical. Configuration 1, where just
// corner 0 is below, holds 0x109: bits 0, 3 and 8, the three edges that meet at that corner.
// Configuration 254 holds the same mask, since swapping below and above crosses the same edges.
const unsigned int marching_cubes_edges[256] = {
    0x0, 0x109, 0x203, 0x30a, 0x406, 0x50f, 0x605, 0x70c, 0x80c, 0x905, 0xa0f, 0xb06, 0xc0a, 0xd03, 0xe09, 0xf00,
    0x190, 0x99, 0x393, 0x29a, 0x596, 0x49f, 0x795, 0x69c, 0x99c, 0x895, 0xb9f, 0xa96, 0xd9a, 0xc93, 0xf99, 0xe90,
    0x230, 0x339, 0x33, 0x13a, 0x636, 0x73f, 0x435, 0x53c, 0xa3c, 0xb35, 0x83f, 0x936, 0xe3a, 0xf33, 0xc39, 0xd30,
    0x3a0, 0x2a9, 0x1a3, 0xaa, 0x7a6, 0x6af, 0x5a5, 0x4ac, 0xbac, 0xaa5, 0x9af, 0x8a6, 0xfaa, 0xea3, 0xda9, 0xca0,
    0x460, 0x569, 0x663, 0x76a, 0x66, 0x16f, 0x265, 0x36c, 0xc6c, 0xd65, 0xe6f, 0xf66, 0x86a, 0x963, 0xa69, 0xb60,
    0x5f0, 0x4f9, 0x7f3, 0x6fa, 0x1f6, 0xff, 0x3f5, 0x2fc, 0xdfc, 0xcf5, 0xfff, 0xef6, 0x9fa, 0x8f3, 0xbf9, 0xaf0,
    0x650, 0x759, 0x453, 0x55a, 0x256, 0x35f, 0x55, 0x15c, 0xe5c, 0xf55, 0xc5f, 0xd56, 0xa5a, 0xb53, 0x859, 0x950,
    0x7c0, 0x6c9, 0x5c3, 0x4ca, 0x3c6, 0x2cf, 0x1c5, 0xcc, 0xfcc, 0xec5, 0xdcf, 0xcc6, 0xbca, 0xac3, 0x9c9, 0x8c0,
    0x8c0, 0x9c9, 0xac3, 0xbca, 0xcc6, 0xdcf, 0xec5, 0xfcc, 0xcc, 0x1c5, 0x2cf, 0x3c6, 0x4ca, 0x5c3, 0x6c9, 0x7c0,
    0x950, 0x859, 0xb53, 0xa5a, 0xd56, 0xc5f, 0xf55, 0xe5c, 0x15c, 0x55, 0x35f, 0x256, 0x55a, 0x453, 0x759, 0x650,
    0xaf0, 0xbf9, 0x8f3, 0x9fa, 0xef6, 0xfff, 0xcf5, 0xdfc, 0x2fc, 0x3f5, 0xff, 0x1f6, 0x6fa, 0x7f3, 0x4f9, 0x5f0,
    0xb60, 0xa69, 0x963, 0x86a, 0xf66, 0xe6f, 0xd65, 0xc6c, 0x36c, 0x265, 0x16f, 0x66, 0x76a, 0x663, 0x569, 0x460,
    0xca0, 0xda9, 0xea3, 0xfaa, 0x8a6, 0x9af, 0xaa5, 0xbac, 0x4ac, 0x5a5, 0x6af, 0x7a6, 0xaa, 0x1a3, 0x2a9, 0x3a0,
    0xd30, 0xc39, 0xf33, 0xe3a, 0x936, 0x83f, 0xb35, 0xa3c, 0x53c, 0x435, 0x73f, 0x636, 0x13a, 0x33, 0x339, 0x230,
    0xe90, 0xf99, 0xc93, 0xd9a, 0xa96, 0xb9f, 0x895, 0x99c, 0x69c, 0x795, 0x49f, 0x596, 0x29a, 0x393, 0x99, 0x190,
    0xf00, 0xe09, 0xd03, 0xc0a, 0xb06, 0xa0f, 0x905, 0x80c, 0x70c, 0x605, 0x50f, 0x406, 0x30a, 0x203, 0x109, 0x0,
};

// Each row lists edge numbers in threes, one triangle per three, and ends with -1. The longest
// rows hold five triangles, 15 numbers, so the 16th column keeps a terminator for the loop in
// march_slabs. A row may name only edges whose bit is set in marching_cubes_edges for the same
// configuration, because march_slabs leaves the ids of the other edges uninitialized. Row 1 is {0,
// 8, 3}, matching the mask 0x109.
const int marching_cubes_triangles[256][16] = {
    {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1},
    {0, 8, 3, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1},
    {0, 1, 9, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1},
    {1, 8, 3, 9, 8, 1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1},
    {1, 2, 10, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1},
    {0, 8, 3, 1, 2, 10, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1},
    {9, 2, 10, 0, 2, 9, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1},
    {2, 8, 3, 2, 10, 8, 10, 9, 8, -1, -1, -1, -1, -1, -1, -1},
    {3, 11, 2, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1},
    {0, 11, 2, 8, 11, 0, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1},
    {1, 9, 0, 2, 3, 11, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1},
    {1, 11, 2, 1, 9, 11, 9, 8, 11, -1, -1, -1, -1, -1, -1, -1},
    {3, 10, 1, 11, 10, 3, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1},
    {0, 10, 1, 0, 8, 10, 8, 11, 10, -1, -1, -1, -1, -1, -1, -1},
    {3, 9, 0, 3, 11, 9, 11, 10, 9, -1, -1, -1, -1, -1, -1, -1},
    {9, 8, 10, 10, 8, 11, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1},
    {4, 7, 8, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1},
    {4, 3, 0, 7, 3, 4, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1},
    {0, 1, 9, 8, 4, 7, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1},
    {4, 1, 9, 4, 7, 1, 7, 3, 1, -1, -1, -1, -1, -1, -1, -1},
    {1, 2, 10, 8, 4, 7, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1},
    {3, 4, 7, 3, 0, 4, 1, 2, 10, -1, -1, -1, -1, -1, -1, -1},
    {9, 2, 10, 9, 0, 2, 8, 4, 7, -1, -1, -1, -1, -1, -1, -1},
    {2, 10, 9, 2, 9, 7, 2, 7, 3, 7, 9, 4, -1, -1, -1, -1},
    {8, 4, 7, 3, 11, 2, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1},
    {11, 4, 7, 11, 2, 4, 2, 0, 4, -1, -1, -1, -1, -1, -1, -1},
    {9, 0, 1, 8, 4, 7, 2, 3, 11, -1, -1, -1, -1, -1, -1, -1},
    {4, 7, 11, 9, 4, 11, 9, 11, 2, 9, 2, 1, -1, -1, -1, -1},
    {3, 10, 1, 3, 11, 10, 7, 8, 4, -1, -1, -1, -1, -1, -1, -1},
    {1, 11, 10, 1, 4, 11, 1, 0, 4, 7, 11, 4, -1, -1, -1, -1},
    {4, 7, 8, 9, 0, 11, 9, 11, 10, 11, 0, 3, -1, -1, -1, -1},
    {4, 7, 11, 4, 11, 9, 9, 11, 10, -1, -1, -1, -1, -1, -1, -1},
    {9, 5, 4, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1},
    {9, 5, 4, 0, 8, 3, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1},
    {0, 5, 4, 1, 5, 0, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1},
    {8, 5, 4, 8, 3, 5, 3, 1, 5, -1, -1, -1, -1, -1, -1, -1},
    {1, 2, 10, 9, 5, 4, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1},
    {3, 0, 8, 1, 2, 10, 4, 9, 5, -1, -1, -1, -1, -1, -1, -1},
    {5, 2, 10, 5, 4, 2, 4, 0, 2, -1, -1, -1, -1, -1, -1, -1},
    {2, 10, 5, 3, 2, 5, 3, 5, 4, 3, 4, 8, -1, -1, -1, -1},
    {9, 5, 4, 2, 3, 11, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1},
    {0, 11, 2, 0, 8, 11, 4, 9, 5, -1, -1, -1, -1, -1, -1, -1},
    {0, 5, 4, 0, 1, 5, 2, 3, 11, -1, -1, -1, -1, -1, -1, -1},
    {2, 1, 5, 2, 5, 8, 2, 8, 11, 4, 8, 5, -1, -1, -1, -1},
    {10, 3, 11, 10, 1, 3, 9, 5, 4, -1, -1, -1, -1, -1, -1, -1},
    {4, 9, 5, 0, 8, 1, 8, 10, 1, 8, 11, 10, -1, -1, -1, -1},
    {5, 4, 0, 5, 0, 11, 5, 11, 10, 11, 0, 3, -1, -1, -1, -1},
    {5, 4, 8, 5, 8, 10, 10, 8, 11, -1, -1, -1, -1, -1, -1, -1},
    {9, 7, 8, 5, 7, 9, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1},
    {9, 3, 0, 9, 5, 3, 5, 7, 3, -1, -1, -1, -1, -1, -1, -1},
    {0, 7, 8, 0, 1, 7, 1, 5, 7, -1, -1, -1, -1, -1, -1, -1},
    {1, 5, 3, 3, 5, 7, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1},
    {9, 7, 8, 9, 5, 7, 10, 1, 2, -1, -1, -1, -1, -1, -1, -1},
    {10, 1, 2, 9, 5, 0, 5, 3, 0, 5, 7, 3, -1, -1, -1, -1},
    {8, 0, 2, 8, 2, 5, 8, 5, 7, 10, 5, 2, -1, -1, -1, -1},
    {2, 10, 5, 2, 5, 3, 3, 5, 7, -1, -1, -1, -1, -1, -1, -1},
    {7, 9, 5, 7, 8, 9, 3, 11, 2, -1, -1, -1, -1, -1, -1, -1},
    {9, 5, 7, 9, 7, 2, 9, 2, 0, 2, 7, 11, -1, -1, -1, -1},
    {2, 3, 11, 0, 1, 8, 1, 7, 8, 1, 5, 7, -1, -1, -1, -1},
    {11, 2, 1, 11, 1, 7, 7, 1, 5, -1, -1, -1, -1, -1, -1, -1},
    {9, 5, 8, 8, 5, 7, 10, 1, 3, 10, 3, 11, -1, -1, -1, -1},
    {5, 7, 0, 5, 0, 9, 7, 11, 0, 1, 0, 10, 11, 10, 0, -1},
    {11, 10, 0, 11, 0, 3, 10, 5, 0, 8, 0, 7, 5, 7, 0, -1},
    {11, 10, 5, 7, 11, 5, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1},
    {10, 6, 5, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1},
    {0, 8, 3, 5, 10, 6, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1},
    {9, 0, 1, 5, 10, 6, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1},
    {1, 8, 3, 1, 9, 8, 5, 10, 6, -1, -1, -1, -1, -1, -1, -1},
    {1, 6, 5, 2, 6, 1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1},
    {1, 6, 5, 1, 2, 6, 3, 0, 8, -1, -1, -1, -1, -1, -1, -1},
    {9, 6, 5, 9, 0, 6, 0, 2, 6, -1, -1, -1, -1, -1, -1, -1},
    {5, 9, 8, 5, 8, 2, 5, 2, 6, 3, 2, 8, -1, -1, -1, -1},
    {2, 3, 11, 10, 6, 5, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1},
    {11, 0, 8, 11, 2, 0, 10, 6, 5, -1, -1, -1, -1, -1, -1, -1},
    {0, 1, 9, 2, 3, 11, 5, 10, 6, -1, -1, -1, -1, -1, -1, -1},
    {5, 10, 6, 1, 9, 2, 9, 11, 2, 9, 8, 11, -1, -1, -1, -1},
    {6, 3, 11, 6, 5, 3, 5, 1, 3, -1, -1, -1, -1, -1, -1, -1},
    {0, 8, 11, 0, 11, 5, 0, 5, 1, 5, 11, 6, -1, -1, -1, -1},
    {3, 11, 6, 0, 3, 6, 0, 6, 5, 0, 5, 9, -1, -1, -1, -1},
    {6, 5, 9, 6, 9, 11, 11, 9, 8, -1, -1, -1, -1, -1, -1, -1},
    {5, 10, 6, 4, 7, 8, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1},
    {4, 3, 0, 4, 7, 3, 6, 5, 10, -1, -1, -1, -1, -1, -1, -1},
    {1, 9, 0, 5, 10, 6, 8, 4, 7, -1, -1, -1, -1, -1, -1, -1},
    {10, 6, 5, 1, 9, 7, 1, 7, 3, 7, 9, 4, -1, -1, -1, -1},
    {6, 1, 2, 6, 5, 1, 4, 7, 8, -1, -1, -1, -1, -1, -1, -1},
    {1, 2, 5, 5, 2, 6, 3, 0, 4, 3, 4, 7, -1, -1, -1, -1},
    {8, 4, 7, 9, 0, 5, 0, 6, 5, 0, 2, 6, -1, -1, -1, -1},
    {7, 3, 9, 7, 9, 4, 3, 2, 9, 5, 9, 6, 2, 6, 9, -1},
    {3, 11, 2, 7, 8, 4, 10, 6, 5, -1, -1, -1, -1, -1, -1, -1},
    {5, 10, 6, 4, 7, 2, 4, 2, 0, 2, 7, 11, -1, -1, -1, -1},
    {0, 1, 9, 4, 7, 8, 2, 3, 11, 5, 10, 6, -1, -1, -1, -1},
    {9, 2, 1, 9, 11, 2, 9, 4, 11, 7, 11, 4, 5, 10, 6, -1},
    {8, 4, 7, 3, 11, 5, 3, 5, 1, 5, 11, 6, -1, -1, -1, -1},
    {5, 1, 11, 5, 11, 6, 1, 0, 11, 7, 11, 4, 0, 4, 11, -1},
    {0, 5, 9, 0, 6, 5, 0, 3, 6, 11, 6, 3, 8, 4, 7, -1},
    {6, 5, 9, 6, 9, 11, 4, 7, 9, 7, 11, 9, -1, -1, -1, -1},
    {10, 4, 9, 6, 4, 10, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1},
    {4, 10, 6, 4, 9, 10, 0, 8, 3, -1, -1, -1, -1, -1, -1, -1},
    {10, 0, 1, 10, 6, 0, 6, 4, 0, -1, -1, -1, -1, -1, -1, -1},
    {8, 3, 1, 8, 1, 6, 8, 6, 4, 6, 1, 10, -1, -1, -1, -1},
    {1, 4, 9, 1, 2, 4, 2, 6, 4, -1, -1, -1, -1, -1, -1, -1},
    {3, 0, 8, 1, 2, 9, 2, 4, 9, 2, 6, 4, -1, -1, -1, -1},
    {0, 2, 4, 4, 2, 6, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1},
    {8, 3, 2, 8, 2, 4, 4, 2, 6, -1, -1, -1, -1, -1, -1, -1},
    {10, 4, 9, 10, 6, 4, 11, 2, 3, -1, -1, -1, -1, -1, -1, -1},
    {0, 8, 2, 2, 8, 11, 4, 9, 10, 4, 10, 6, -1, -1, -1, -1},
    {3, 11, 2, 0, 1, 6, 0, 6, 4, 6, 1, 10, -1, -1, -1, -1},
    {6, 4, 1, 6, 1, 10, 4, 8, 1, 2, 1, 11, 8, 11, 1, -1},
    {9, 6, 4, 9, 3, 6, 9, 1, 3, 11, 6, 3, -1, -1, -1, -1},
    {8, 11, 1, 8, 1, 0, 11, 6, 1, 9, 1, 4, 6, 4, 1, -1},
    {3, 11, 6, 3, 6, 0, 0, 6, 4, -1, -1, -1, -1, -1, -1, -1},
    {6, 4, 8, 11, 6, 8, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1},
    {7, 10, 6, 7, 8, 10, 8, 9, 10, -1, -1, -1, -1, -1, -1, -1},
    {0, 7, 3, 0, 10, 7, 0, 9, 10, 6, 7, 10, -1, -1, -1, -1},
    {10, 6, 7, 1, 10, 7, 1, 7, 8, 1, 8, 0, -1, -1, -1, -1},
    {10, 6, 7, 10, 7, 1, 1, 7, 3, -1, -1, -1, -1, -1, -1, -1},
    {1, 2, 6, 1, 6, 8, 1, 8, 9, 8, 6, 7, -1, -1, -1, -1},
    {2, 6, 9, 2, 9, 1, 6, 7, 9, 0, 9, 3, 7, 3, 9, -1},
    {7, 8, 0, 7, 0, 6, 6, 0, 2, -1, -1, -1, -1, -1, -1, -1},
    {7, 3, 2, 6, 7, 2, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1},
    {2, 3, 11, 10, 6, 8, 10, 8, 9, 8, 6, 7, -1, -1, -1, -1},
    {2, 0, 7, 2, 7, 11, 0, 9, 7, 6, 7, 10, 9, 10, 7, -1},
    {1, 8, 0, 1, 7, 8, 1, 10, 7, 6, 7, 10, 2, 3, 11, -1},
    {11, 2, 1, 11, 1, 7, 10, 6, 1, 6, 7, 1, -1, -1, -1, -1},
    {8, 9, 6, 8, 6, 7, 9, 1, 6, 11, 6, 3, 1, 3, 6, -1},
    {0, 9, 1, 11, 6, 7, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1},
    {7, 8, 0, 7, 0, 6, 3, 11, 0, 11, 6, 0, -1, -1, -1, -1},
    {7, 11, 6, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1},
    {7, 6, 11, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1},
    {3, 0, 8, 11, 7, 6, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1},
    {0, 1, 9, 11, 7, 6, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1},
    {8, 1, 9, 8, 3, 1, 11, 7, 6, -1, -1, -1, -1, -1, -1, -1},
    {10, 1, 2, 6, 11, 7, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1},
    {1, 2, 10, 3, 0, 8, 6, 11, 7, -1, -1, -1, -1, -1, -1, -1},
    {2, 9, 0, 2, 10, 9, 6, 11, 7, -1, -1, -1, -1, -1, -1, -1},
    {6, 11, 7, 2, 10, 3, 10, 8, 3, 10, 9, 8, -1, -1, -1, -1},
    {7, 2, 3, 6, 2, 7, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1},
    {7, 0, 8, 7, 6, 0, 6, 2, 0, -1, -1, -1, -1, -1, -1, -1},
    {2, 7, 6, 2, 3, 7, 0, 1, 9, -1, -1, -1, -1, -1, -1, -1},
    {1, 6, 2, 1, 8, 6, 1, 9, 8, 8, 7, 6, -1, -1, -1, -1},
    {10, 7, 6, 10, 1, 7, 1, 3, 7, -1, -1, -1, -1, -1, -1, -1},
    {10, 7, 6, 1, 7, 10, 1, 8, 7, 1, 0, 8, -1, -1, -1, -1},
    {0, 3, 7, 0, 7, 10, 0, 10, 9, 6, 10, 7, -1, -1, -1, -1},
    {7, 6, 10, 7, 10, 8, 8, 10, 9, -1, -1, -1, -1, -1, -1, -1},
    {6, 8, 4, 11, 8, 6, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1},
    {3, 6, 11, 3, 0, 6, 0, 4, 6, -1, -1, -1, -1, -1, -1, -1},
    {8, 6, 11, 8, 4, 6, 9, 0, 1, -1, -1, -1, -1, -1, -1, -1},
    {9, 4, 6, 9, 6, 3, 9, 3, 1, 11, 3, 6, -1, -1, -1, -1},
    {6, 8, 4, 6, 11, 8, 2, 10, 1, -1, -1, -1, -1, -1, -1, -1},
    {1, 2, 10, 3, 0, 11, 0, 6, 11, 0, 4, 6, -1, -1, -1, -1},
    {4, 11, 8, 4, 6, 11, 0, 2, 9, 2, 10, 9, -1, -1, -1, -1},
    {10, 9, 3, 10, 3, 2, 9, 4, 3, 11, 3, 6, 4, 6, 3, -1},
    {8, 2, 3, 8, 4, 2, 4, 6, 2, -1, -1, -1, -1, -1, -1, -1},
    {0, 4, 2, 4, 6, 2, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1},
    {1, 9, 0, 2, 3, 4, 2, 4, 6, 4, 3, 8, -1, -1, -1, -1},
    {1, 9, 4, 1, 4, 2, 2, 4, 6, -1, -1, -1, -1, -1, -1, -1},
    {8, 1, 3, 8, 6, 1, 8, 4, 6, 6, 10, 1, -1, -1, -1, -1},
    {10, 1, 0, 10, 0, 6, 6, 0, 4, -1, -1, -1, -1, -1, -1, -1},
    {4, 6, 3, 4, 3, 8, 6, 10, 3, 0, 3, 9, 10, 9, 3, -1},
    {10, 9, 4, 6, 10, 4, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1},
    {4, 9, 5, 7, 6, 11, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1},
    {0, 8, 3, 4, 9, 5, 11, 7, 6, -1, -1, -1, -1, -1, -1, -1},
    {5, 0, 1, 5, 4, 0, 7, 6, 11, -1, -1, -1, -1, -1, -1, -1},
    {11, 7, 6, 8, 3, 4, 3, 5, 4, 3, 1, 5, -1, -1, -1, -1},
    {9, 5, 4, 10, 1, 2, 7, 6, 11, -1, -1, -1, -1, -1, -1, -1},
    {6, 11, 7, 1, 2, 10, 0, 8, 3, 4, 9, 5, -1, -1, -1, -1},
    {7, 6, 11, 5, 4, 10, 4, 2, 10, 4, 0, 2, -1, -1, -1, -1},
    {3, 4, 8, 3, 5, 4, 3, 2, 5, 10, 5, 2, 11, 7, 6, -1},
    {7, 2, 3, 7, 6, 2, 5, 4, 9, -1, -1, -1, -1, -1, -1, -1},
    {9, 5, 4, 0, 8, 6, 0, 6, 2, 6, 8, 7, -1, -1, -1, -1},
    {3, 6, 2, 3, 7, 6, 1, 5, 0, 5, 4, 0, -1, -1, -1, -1},
    {6, 2, 8, 6, 8, 7, 2, 1, 8, 4, 8, 5, 1, 5, 8, -1},
    {9, 5, 4, 10, 1, 6, 1, 7, 6, 1, 3, 7, -1, -1, -1, -1},
    {1, 6, 10, 1, 7, 6, 1, 0, 7, 8, 7, 0, 9, 5, 4, -1},
    {4, 0, 10, 4, 10, 5, 0, 3, 10, 6, 10, 7, 3, 7, 10, -1},
    {7, 6, 10, 7, 10, 8, 5, 4, 10, 4, 8, 10, -1, -1, -1, -1},
    {6, 9, 5, 6, 11, 9, 11, 8, 9, -1, -1, -1, -1, -1, -1, -1},
    {3, 6, 11, 0, 6, 3, 0, 5, 6, 0, 9, 5, -1, -1, -1, -1},
    {0, 11, 8, 0, 5, 11, 0, 1, 5, 5, 6, 11, -1, -1, -1, -1},
    {6, 11, 3, 6, 3, 5, 5, 3, 1, -1, -1, -1, -1, -1, -1, -1},
    {1, 2, 10, 9, 5, 11, 9, 11, 8, 11, 5, 6, -1, -1, -1, -1},
    {0, 11, 3, 0, 6, 11, 0, 9, 6, 5, 6, 9, 1, 2, 10, -1},
    {11, 8, 5, 11, 5, 6, 8, 0, 5, 10, 5, 2, 0, 2, 5, -1},
    {6, 11, 3, 6, 3, 5, 2, 10, 3, 10, 5, 3, -1, -1, -1, -1},
    {5, 8, 9, 5, 2, 8, 5, 6, 2, 3, 8, 2, -1, -1, -1, -1},
    {9, 5, 6, 9, 6, 0, 0, 6, 2, -1, -1, -1, -1, -1, -1, -1},
    {1, 5, 8, 1, 8, 0, 5, 6, 8, 3, 8, 2, 6, 2, 8, -1},
    {1, 5, 6, 2, 1, 6, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1},
    {1, 3, 6, 1, 6, 10, 3, 8, 6, 5, 6, 9, 8, 9, 6, -1},
    {10, 1, 0, 10, 0, 6, 9, 5, 0, 5, 6, 0, -1, -1, -1, -1},
    {0, 3, 8, 5, 6, 10, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1},
    {10, 5, 6, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1},
    {11, 5, 10, 7, 5, 11, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1},
    {11, 5, 10, 11, 7, 5, 8, 3, 0, -1, -1, -1, -1, -1, -1, -1},
    {5, 11, 7, 5, 10, 11, 1, 9, 0, -1, -1, -1, -1, -1, -1, -1},
    {10, 7, 5, 10, 11, 7, 9, 8, 1, 8, 3, 1, -1, -1, -1, -1},
    {11, 1, 2, 11, 7, 1, 7, 5, 1, -1, -1, -1, -1, -1, -1, -1},
    {0, 8, 3, 1, 2, 7, 1, 7, 5, 7, 2, 11, -1, -1, -1, -1},
    {9, 7, 5, 9, 2, 7, 9, 0, 2, 2, 11, 7, -1, -1, -1, -1},
    {7, 5, 2, 7, 2, 11, 5, 9, 2, 3, 2, 8, 9, 8, 2, -1},
    {2, 5, 10, 2, 3, 5, 3, 7, 5, -1, -1, -1, -1, -1, -1, -1},
    {8, 2, 0, 8, 5, 2, 8, 7, 5, 10, 2, 5, -1, -1, -1, -1},
    {9, 0, 1, 5, 10, 3, 5, 3, 7, 3, 10, 2, -1, -1, -1, -1},
    {9, 8, 2, 9, 2, 1, 8, 7, 2, 10, 2, 5, 7, 5, 2, -1},
    {1, 3, 5, 3, 7, 5, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1},
    {0, 8, 7, 0, 7, 1, 1, 7, 5, -1, -1, -1, -1, -1, -1, -1},
    {9, 0, 3, 9, 3, 5, 5, 3, 7, -1, -1, -1, -1, -1, -1, -1},
    {9, 8, 7, 5, 9, 7, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1},
    {5, 8, 4, 5, 10, 8, 10, 11, 8, -1, -1, -1, -1, -1, -1, -1},
    {5, 0, 4, 5, 11, 0, 5, 10, 11, 11, 3, 0, -1, -1, -1, -1},
    {0, 1, 9, 8, 4, 10, 8, 10, 11, 10, 4, 5, -1, -1, -1, -1},
    {10, 11, 4, 10, 4, 5, 11, 3, 4, 9, 4, 1, 3, 1, 4, -1},
    {2, 5, 1, 2, 8, 5, 2, 11, 8, 4, 5, 8, -1, -1, -1, -1},
    {0, 4, 11, 0, 11, 3, 4, 5, 11, 2, 11, 1, 5, 1, 11, -1},
    {0, 2, 5, 0, 5, 9, 2, 11, 5, 4, 5, 8, 11, 8, 5, -1},
    {9, 4, 5, 2, 11, 3, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1},
    {2, 5, 10, 3, 5, 2, 3, 4, 5, 3, 8, 4, -1, -1, -1, -1},
    {5, 10, 2, 5, 2, 4, 4, 2, 0, -1, -1, -1, -1, -1, -1, -1},
    {3, 10, 2, 3, 5, 10, 3, 8, 5, 4, 5, 8, 0, 1, 9, -1},
    {5, 10, 2, 5, 2, 4, 1, 9, 2, 9, 4, 2, -1, -1, -1, -1},
    {8, 4, 5, 8, 5, 3, 3, 5, 1, -1, -1, -1, -1, -1, -1, -1},
    {0, 4, 5, 1, 0, 5, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1},
    {8, 4, 5, 8, 5, 3, 9, 0, 5, 0, 3, 5, -1, -1, -1, -1},
    {9, 4, 5, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1},
    {4, 11, 7, 4, 9, 11, 9, 10, 11, -1, -1, -1, -1, -1, -1, -1},
    {0, 8, 3, 4, 9, 7, 9, 11, 7, 9, 10, 11, -1, -1, -1, -1},
    {1, 10, 11, 1, 11, 4, 1, 4, 0, 7, 4, 11, -1, -1, -1, -1},
    {3, 1, 4, 3, 4, 8, 1, 10, 4, 7, 4, 11, 10, 11, 4, -1},
    {4, 11, 7, 9, 11, 4, 9, 2, 11, 9, 1, 2, -1, -1, -1, -1},
    {9, 7, 4, 9, 11, 7, 9, 1, 11, 2, 11, 1, 0, 8, 3, -1},
    {11, 7, 4, 11, 4, 2, 2, 4, 0, -1, -1, -1, -1, -1, -1, -1},
    {11, 7, 4, 11, 4, 2, 8, 3, 4, 3, 2, 4, -1, -1, -1, -1},
    {2, 9, 10, 2, 7, 9, 2, 3, 7, 7, 4, 9, -1, -1, -1, -1},
    {9, 10, 7, 9, 7, 4, 10, 2, 7, 8, 7, 0, 2, 0, 7, -1},
    {3, 7, 10, 3, 10, 2, 7, 4, 10, 1, 10, 0, 4, 0, 10, -1},
    {1, 10, 2, 8, 7, 4, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1},
    {4, 9, 1, 4, 1, 7, 7, 1, 3, -1, -1, -1, -1, -1, -1, -1},
    {4, 9, 1, 4, 1, 7, 0, 8, 1, 8, 7, 1, -1, -1, -1, -1},
    {4, 0, 3, 7, 4, 3, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1},
    {4, 8, 7, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1},
    {9, 10, 8, 10, 11, 8, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1},
    {3, 0, 9, 3, 9, 11, 11, 9, 10, -1, -1, -1, -1, -1, -1, -1},
    {0, 1, 10, 0, 10, 8, 8, 10, 11, -1, -1, -1, -1, -1, -1, -1},
    {3, 1, 10, 11, 3, 10, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1},
    {1, 2, 11, 1, 11, 9, 9, 11, 8, -1, -1, -1, -1, -1, -1, -1},
    {3, 0, 9, 3, 9, 11, 1, 2, 9, 2, 11, 9, -1, -1, -1, -1},
    {0, 2, 11, 8, 0, 11, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1},
    {3, 2, 11, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1},
    {2, 3, 8, 2, 8, 10, 10, 8, 9, -1, -1, -1, -1, -1, -1, -1},
    {9, 10, 2, 0, 9, 2, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1},
    {2, 3, 8, 2, 8, 10, 0, 1, 8, 1, 10, 8, -1, -1, -1, -1},
    {1, 10, 2, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1},
    {1, 3, 8, 9, 1, 8, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1},
    {0, 9, 1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1},
    {0, 3, 8, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1},
    {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1},
};

// Functions that always give the same value at a point are sampled once per grid point of a
// slab's top face; the expression functor, which may keep state, is sampled cell by cell.
template<typename tfunc> struct is_pure_sampling { static constexpr bool value = true; };
// The flag also decides whether slabs may run in parallel: _isosurface3d cuts the grid into ranges
// only for pure functors, because two ranges both sample the plane they share and must get equal
// values there. A new functor that keeps state needs its own specialization here, as the primary
// template answers true.
template<> struct is_pure_sampling<Lumo<float>::_functor3d_expr> { static constexpr bool value = false; };

}  // namespace iso_detail

// The parser is built once here, so that each sample only has to evaluate it. If its construction
// throws, the functor's destructor does not run, so end() is called only on a fully built parser.
// The functor deletes the parser itself, and the engine takes functors by reference, which avoids
// copies sharing one pointer.
template<typename T>
Lumo<T>::_functor3d_expr::_functor3d_expr(const char *const expression)
    : parser(new _lumo_math_parser(expression, nullptr, Lumo<float>::const_empty(), nullptr, nullptr, nullptr,
                                   false)) {}

template<typename T>
Lumo<T>::_functor3d_expr::~_functor3d_expr() {
  // The parser member has to be cast back to its real type, both to call end() and for delete to
  // run the right destructor.
  _lumo_math_parser *const mp = (_lumo_math_parser *)parser;
  // The end block runs once; an error there cannot leave a destructor.
  try {
    mp->end();
  } catch (...) {
  }
  // Placed after the try block so that the parser is freed whether or not end() threw.
  delete mp;
}

// The method is const, but the cast yields a parser that is not, so an evaluation may change the
// parser's state. This is why the functor is marked as not pure and the number and order of the
// calls matter.
template<typename T>
float Lumo<T>::_functor3d_expr::operator()(const float x, const float y, const float z) const {
  return (float)(*(_lumo_math_parser *)parser)(x, y, z, 0);
}

namespace iso_detail {

// What one run of the engine over a range of slabs leaves: its vertices in creation order, its
// triangles, and the index slice of the plane it ends on. A range that does not start at the
// grid's first plane finds the vertices of that plane made by the range below: its triangles name
// them as external references (bit 31 set, then the entry's place in that plane's index slice).
struct slab_range_result {
  // Vertices are numbered from 0 within the range; _isosurface3d shifts the numbers when it joins
  // the ranges.
  vertex_list vertices;
  // Three ids per triangle, either local vertex numbers or tagged external references, until
  // _isosurface3d rewrites them in place as final numbers.
  std::vector<unsigned int> triangles;
  // Holds the local vertex number of each crossed edge lying in the plane and -1 for the others.
  // The vertical edges are left out, since they belong to a single slab and no other range can
  // refer to them.
  std::vector<int> last_plane;  // channels 0 and 1 of the index slice of the range's top plane
};

// Must differ from -1, which means that no vertex has been made yet. Both are negative, so
// march_slabs has to test for this value before its entry < 0 test, or it would make a second
// vertex for an edge the range below already owns.
constexpr int external_entry = -2;
// The remaining 31 bits carry the place in the index slice, so _isosurface3d can tell both kinds
// of id apart with one mask.
constexpr unsigned int external_bit = 0x80000000U;

// Marching cubes over the slabs [z_begin, z_end) of the grid. Pure functions are sampled once per
// grid point of each plane; the others cell by cell, the four top corners in the order F4..F7.
template<typename tfunc>
void march_slabs(const tfunc &func, const float a, const std::vector<float> &xs, const std::vector<float> &ys,
                 const std::vector<float> &zs, const float dx, const float dy, const float dz,
                 const unsigned int z_begin, const unsigned int z_end, slab_range_result &res) {
  // Only two planes of samples are held at a time, bottom and top. For each slab the top plane is
  // sampled, every cell gets its configuration, crossed edges get a vertex or reuse one through
  // the index slices, and the triangles are written from the table. The top then becomes the
  // bottom of the next slab.
  const unsigned int nx = (unsigned int)xs.size(), ny = (unsigned int)ys.size();
  // Widened before the multiplication, so that the product is not computed in 32 bits.
  const std::size_t plane = (std::size_t)nx * ny;
  const bool is_pure = is_pure_sampling<tfunc>::value;
  std::vector<float> bottom(plane), top(plane);
  // One flag per grid point, filled only for pure functions; for the others both vectors stay
  // empty.
  std::vector<unsigned char> bottom_below, top_below;
  // Index slices: the x-directed edge from (x, y) at [xy], the y-directed one at [plane + xy],
  // the vertical one (bottom slice only) at [2 plane + xy]. Entries set during a slab are listed,
  // so that a slice is reset by clearing them alone.
  std::vector<int> bottom_indices(3 * plane, -1), top_indices(3 * plane, -1);
  // Clearing through these lists costs time in proportion to the vertices made, not to the area of
  // the plane, and most of a plane is usually untouched by the surface.
  std::vector<std::size_t> bottom_set, top_set;
  std::vector<unsigned char> configurations(nx);
  vertex_list &vertices = res.vertices;
  std::vector<unsigned int> &triangles = res.triangles;

  // Values are stored row by row with x running fastest, the layout that the offsets o0 to o3 rely
  // on.
  const auto sample_plane = [&](std::vector<float> &values, const float Z) {
    for (unsigned int y = 0; y < ny; ++y) {
      float *const row = values.data() + (std::size_t)y * nx;
      for (unsigned int x = 0; x < nx; ++x) row[x] = func(xs[x], ys[y], Z);
    }
  };
  // The comparison is strict, so a value equal to the isovalue counts as above, and so does a NaN,
  // which compares false. It must stay identical to the tests that build the configuration in the
  // cell loop, or cells would be skipped that the full test finds crossed.
  const auto mark_below = [&](const std::vector<float> &values, std::vector<unsigned char> &below) {
    below.resize(plane);
    for (std::size_t k = 0; k < plane; ++k) below[k] = values[k] < a ? 1 : 0;
  };
  // The first bottom plane is sampled whole even for functions that are not pure, as the cell loop
  // only fills the top. In a range that starts higher up, this repeats the plane that the range
  // below samples as its last top; equal values there make both ranges find the same crossed
  // edges.
  sample_plane(bottom, zs[z_begin]);
  if (is_pure) mark_below(bottom, bottom_below);
  // Only the x and y channels are marked as external. The vertical edges of the first slab belong
  // to this range and keep -1, so their vertices are made here.
  if (z_begin)
    std::fill(bottom_indices.begin(), bottom_indices.begin() + 2 * plane, external_entry);

  for (unsigned int z = z_begin; z < z_end; ++z) {
    const float Z = zs[z], Z1 = zs[z + 1];
    // For functions that are not pure, the top is filled inside the cell loop instead.
    if (is_pure) {
      sample_plane(top, Z1);
      mark_below(top, top_below);
    }
    // Written as y + 1 < ny since a cell needs the row after it; the x loops do the same with the
    // next column.
    for (unsigned int y = 0; y + 1 < ny; ++y) {
      const float Y0 = ys[y], Y1 = ys[y + 1];
      const std::size_t row = y * (std::size_t)nx;
      if (is_pure) {
        // The configurations of the row at once; most cells are all below or all above.
        const unsigned char *const b0 = bottom_below.data() + row, *const b1 = b0 + nx,
                                   *const t0 = top_below.data() + row, *const t1 = t0 + nx;
        // The corners are numbered around each face, not row by row: bit 2 is (x + 1, y + 1) and
        // bit 3 is (x, y + 1). The tables depend on this order. If only the two corners at x of
        // row y are below, bits 0 and 4 give 1 + 16 = 17.
        for (unsigned int x = 0; x + 1 < nx; ++x)
          configurations[x] = (unsigned char)(b0[x] | (b0[x + 1] << 1) | (b1[x + 1] << 2) | (b1[x] << 3) |
                                              (t0[x] << 4) | (t0[x + 1] << 5) | (t1[x + 1] << 6) | (t1[x] << 7));
      }
      for (unsigned int x = 0; x + 1 < nx; ++x) {
        const std::size_t o0 = row + x, o1 = o0 + 1, o2 = o0 + nx + 1, o3 = o0 + nx;
        const float X0 = xs[x], X1 = xs[x + 1];
        if (is_pure) {
          // Adding 1 in eight bits sends 0 to 1 and 255 to 0, so one comparison skips both uniform
          // cases. Configuration 1 becomes 2 and goes on.
          if ((unsigned char)(configurations[x] + 1) <= 1) continue;
        } else {
          // An inner grid point is evaluated by four cells in turn, each overwriting the last
          // value, and what the last one leaves serves as the bottom of the next slab. These calls
          // run for every cell, before any test for a crossing, so that an expression with state
          // sees the same sequence of calls whatever the surface looks like.
          top[o0] = func(X0, Y0, Z1);
          top[o1] = func(X1, Y0, Z1);
          top[o2] = func(X1, Y1, Z1);
          top[o3] = func(X0, Y1, Z1);
        }
        const float F0 = bottom[o0], F1 = bottom[o1], F2 = bottom[o2], F3 = bottom[o3], F4 = top[o0], F5 = top[o1],
                    F6 = top[o2], F7 = top[o3];
        // For pure functions this gives configurations[x] again; the others have no such row and
        // get their configuration only here.
        const unsigned int configuration = (F0 < a ? 1U : 0U) | (F1 < a ? 2U : 0U) | (F2 < a ? 4U : 0U) |
                                           (F3 < a ? 8U : 0U) | (F4 < a ? 16U : 0U) | (F5 < a ? 32U : 0U) |
                                           (F6 < a ? 64U : 0U) | (F7 < a ? 128U : 0U);
        const unsigned int crossed = marching_cubes_edges[configuration];
        // Pure functions have already left uniform cells above; this catches them for the others.
        if (!crossed) continue;
        // Maps each edge to its place in an index slice, so that neighbouring cells meet at the
        // same entry. With nx = 4, ny = 3 and the cell at (1, 1), plane is 12, o0 is 5 and o1 is
        // 6, so edge 1 is at 12 + 6 = 18. The next cell, at (2, 1), has o0 = 6 and finds its edge
        // 3 at 12 + 6 = 18 too. Edges 4 to 7 repeat the places of 0 to 3 because they live in the
        // other slice.
        const std::size_t place[12] = {o0, plane + o1, o3, plane + o0, o0, plane + o1,
                                       o3, plane + o0, 2 * plane + o0, 2 * plane + o1, 2 * plane + o2, 2 * plane + o3};
        int *const b = bottom_indices.data(), *const t = top_indices.data();
        // Filled only for crossed edges, which are the only ones the triangle row names.
        unsigned int ids[12];
        for (unsigned int e = 0; e < 12; ++e) {
          if (!(crossed & (1U << e))) continue;
          const bool is_top = e >= 4 && e < 8;
          // The vertical edges 8 to 11 are kept with the bottom slice. The reference stays valid
          // through the push below, which grows the vertex list and not the slices.
          int &entry = (is_top ? t : b)[place[e]];
          // The vertex exists in the range below, whose numbering is not known while ranges run
          // side by side. The id therefore records where to look, and _isosurface3d resolves it
          // later.
          if (entry == external_entry) {
            ids[e] = external_bit | (unsigned int)place[e];
            continue;
          }
          // The first cell to reach an edge makes its vertex; the other cells around that edge
          // find the number here, so the surface shares vertices instead of repeating them.
          if (entry < 0) {
            entry = (int)vertices.size();
            (is_top ? top_set : bottom_set).push_back(place[e]);
            // An edge runs along one axis, so only one coordinate is interpolated. With F0 = 1, F1
            // = 3, an isovalue of 2 and dx = 1, case 0 gives X0 + (2 - 1) * 1 / (3 - 1) = X0 +
            // 0.5. Of the two ends of a crossed edge one is below the isovalue and the other is
            // not, so two finite end values differ.
            switch (e) {
              case 0: vertices.push(X0 + (a - F0) * dx / (F1 - F0), Y0, Z); break;
              case 1: vertices.push(X1, Y0 + (a - F1) * dy / (F2 - F1), Z); break;
              case 2: vertices.push(X0 + (a - F3) * dx / (F2 - F3), Y1, Z); break;
              case 3: vertices.push(X0, Y0 + (a - F0) * dy / (F3 - F0), Z); break;
              case 4: vertices.push(X0 + (a - F4) * dx / (F5 - F4), Y0, Z1); break;
              case 5: vertices.push(X1, Y0 + (a - F5) * dy / (F6 - F5), Z1); break;
              case 6: vertices.push(X0 + (a - F7) * dx / (F6 - F7), Y1, Z1); break;
              case 7: vertices.push(X0, Y0 + (a - F4) * dy / (F7 - F4), Z1); break;
              case 8: vertices.push(X0, Y0, Z + (a - F0) * dz / (F4 - F0)); break;
              case 9: vertices.push(X1, Y0, Z + (a - F1) * dz / (F5 - F1)); break;
              case 10: vertices.push(X1, Y1, Z + (a - F2) * dz / (F6 - F2)); break;
              default: vertices.push(X0, Y1, Z + (a - F3) * dz / (F7 - F3)); break;
            }
          }
          ids[e] = (unsigned int)entry;
        }
        // Emitted as (e1, e3, e2): the normal then points toward the values at or above.
        const int *const row_triangles = marching_cubes_triangles[configuration];
        // Stops at the first -1 of the row, so a row with two triangles runs for l = 0 and l = 3.
        for (unsigned int l = 0; row_triangles[l] >= 0; l += 3) {
          triangles.push_back(ids[row_triangles[l]]);
          triangles.push_back(ids[row_triangles[l + 2]]);
          triangles.push_back(ids[row_triangles[l + 1]]);
        }
      }
    }
    // The top plane becomes the next slab's bottom: the old bottom slice, cleared, is the next top.
    if (z + 1 == z_end) {
      // Copied before returning, as the range above may hold references into this plane. No swap
      // follows, because there is no next slab in this range.
      res.last_plane.assign(top_indices.begin(), top_indices.begin() + 2 * plane);
      break;
    }
    // External marks were not entered in bottom_set, so clearing by the list would leave them
    // behind. The slice is about to become a top slice, where a leftover mark would be taken for a
    // reference to the plane below the range. It happens once, after the first slab of a range
    // that does not start at 0.
    if (z == z_begin && z_begin) std::fill(bottom_indices.begin(), bottom_indices.begin() + 2 * plane, -1);
    // Has to come before the swap, so that the slice handed over as the next top holds only -1.
    for (const std::size_t k : bottom_set) bottom_indices[k] = -1;
    bottom_set.clear();
    bottom.swap(top);
    bottom_below.swap(top_below);
    bottom_indices.swap(top_indices);
    // The list must follow its slice. The new bottom list starts with the entries of the shared
    // plane, and the next slab adds its vertical edges to it, so one pass clears both.
    bottom_set.swap(top_set);
  }
}

}  // namespace iso_detail

// Samples func on a grid over the box and returns the vertices, with the triangles in primitives.
// It works in three steps: march_slabs runs on one or more ranges of slabs, the vertex counts of
// the ranges are summed into offsets, and the pieces are joined in order of z while their ids are
// rewritten.
template<typename T>
template<typename tfunc>
Lumo<float> Lumo<T>::_isosurface3d(LumoList<unsigned int> &primitives, const tfunc &func, const float isovalue,
                                   const float x0, const float y0, const float z0, const float x1, const float y1,
                                   const float z1, const int size_x, const int size_y, const int size_z) {
  using namespace iso_detail;
  const unsigned int nx = sample_count(size_x, x0, x1), ny = sample_count(size_y, y0, y1),
                     nz = sample_count(size_z, z0, z1);
  // Done before the early return, so that a grid too small for a single cell does not leave the
  // triangles of an earlier call in the list.
  primitives.assign();
  if (nx < 2 || ny < 2 || nz < 2) return Lumo<float>();
  // Each count is at least 2 here, so no divisor is zero. Five samples from 0 to 4 give a spacing
  // of 4 / 4 = 1.
  const float dx = (x1 - x0) / (nx - 1), dy = (y1 - y0) / (ny - 1), dz = (z1 - z0) / (nz - 1);
  // The positions are computed once and shared by all ranges, so two ranges sample their common
  // plane at exactly the same z.
  const std::vector<float> xs = grid_positions(nx, x0, dx), ys = grid_positions(ny, y0, dy),
                           zs = grid_positions(nz, z0, dz);

  // Ranges of slabs run side by side for pure functions; the vertices keep the numbers of a run
  // over all slabs at once, since each range's are numbered after those of the ranges below.
  const unsigned int nb_slabs = nz - 1;
  // One slot per slab, although only the slots at the start of a range are filled. The ranges can
  // then write their results without a lock and without knowing how many ranges there are.
  std::vector<slab_range_result> results(nb_slabs);
  // Elements are char and not bool because std::vector<bool> packs its flags into shared words,
  // which threads could not set independently.
  std::vector<char> is_start(nb_slabs, 0);
  // The product is formed in 64 bits, as 2048 points a side already give 2^33. A grid of 64 x 64 x
  // 64 points is exactly 2^18 and meets the threshold, while small grids and those with fewer than
  // 4 slabs do not.
  const bool is_parallel = is_pure_sampling<tfunc>::value &&
                           lumo::is_parallel((std::uint64_t)nx * ny * nz >= (1U << 18) && nb_slabs >= 4);
  lumo::parallel_ranges(nb_slabs, is_parallel, [&](const std::uint64_t begin, const std::uint64_t end) {
    // Marks the slab as the start of a range; the loops below find the filled results through this
    // flag, in order of z.
    is_start[begin] = 1;
    march_slabs(func, isovalue, xs, ys, zs, dx, dy, dz, (unsigned int)begin, (unsigned int)end, results[begin]);
  });

  std::uint64_t N = 0, nb_triangles = 0;
  std::vector<unsigned int> offsets(nb_slabs, 0);
  for (unsigned int s = 0; s < nb_slabs; ++s)
    if (is_start[s]) {
      // Running sum of the vertices below. If ranges start at slabs 0 and 8 with 10 and 7
      // vertices, their offsets are 0 and 10, and N ends at 17.
      offsets[s] = (unsigned int)N;
      N += results[s].vertices.size();
      nb_triangles += results[s].triangles.size() / 3;
    }
  // The sums are kept in 64 bits so that this test can see an overflow. An offset cut to 32 bits
  // above does no harm, since such a total throws here before the offsets are used.
  if (N > 0xFFFFFFFFULL || nb_triangles > 0xFFFFFFFFULL)
    throw LumoArgumentException("Lumo<float>::isosurface3d(): Iso-surface of %lu vertices and %lu triangles "
                                "exceeds the largest image size.",
                                (unsigned long)N, (unsigned long)nb_triangles);
  Lumo<float> vertices;
  // Without vertices the returned image stays as default constructed, and the copies below move
  // nothing.
  if (N) vertices.assign((unsigned int)N, 3);
  LumoList<unsigned int> list((unsigned int)nb_triangles);
  std::uint64_t n = 0, t = 0;
  // Start slab of the range just below the current one. The first range begins at slab 0 and holds
  // no external references, so -1 is not used as an index.
  int previous = -1;
  for (unsigned int s = 0; s < nb_slabs; ++s) {
    if (!is_start[s]) continue;
    slab_range_result &r = results[s];
    const std::size_t count = r.vertices.size();
    // The image is N wide and 3 high: all x first, then all y, then all z. With N = 5, vertex 2
    // has its coordinates at 2, 7 and 12.
    std::copy(r.vertices.xs.begin(), r.vertices.xs.end(), vertices._data + n);
    std::copy(r.vertices.ys.begin(), r.vertices.ys.end(), vertices._data + N + n);
    std::copy(r.vertices.zs.begin(), r.vertices.zs.end(), vertices._data + 2 * N + n);
    n += count;
    const unsigned int offset = offsets[s];
    // A local id is shifted by the offset of its own range: id 3 with offset 10 becomes 13. An
    // external one is looked up in the top plane of the range below and shifted by that range's
    // offset. The lookup lands on a real vertex, because both ranges sampled the shared plane with
    // a pure function and found the same edges crossed.
    for (unsigned int &id : r.triangles)
      id = id & external_bit ? (unsigned int)results[previous].last_plane[id & ~external_bit] + offsets[previous]
                             : id + offset;
    previous = (int)s;
    t += r.triangles.size() / 3;
  }
  // The triangles, one small image each, made side by side.
  std::vector<const unsigned int *> starts;
  // The pointers lead into the triangle vectors of results, which must not grow or be freed until
  // the copy below is over. They are gathered after the ids have been rewritten, and let the
  // parallel loop reach triangle k without searching for its range.
  starts.reserve(nb_triangles);
  for (unsigned int s = 0; s < nb_slabs; ++s)
    if (is_start[s])
      for (std::size_t k = 0; k < results[s].triangles.size(); k += 3) starts.push_back(results[s].triangles.data() + k);
  // Each turn of the loop writes only element k of the list, which already has its full length, so
  // the ranges do not touch each other's elements.
  lumo::parallel_ranges(starts.size(), is_parallel, [&](const std::uint64_t begin, const std::uint64_t end) {
    for (std::uint64_t k = begin; k < end; ++k) {
      list[(unsigned int)k].assign(1, 3);
      std::copy(starts[k], starts[k] + 3, list[(unsigned int)k]._data);
    }
  });
  (void)t;
  // The list is handed over only when complete, so an exception thrown while it is being filled
  // does not leave half of the triangles with the caller.
  primitives.swap(list);
  return vertices;
}

// Runs the engine on the voxels of the image, seen as a function of position.
template<typename T>
Lumo<float> Lumo<T>::_get_isosurface3d(LumoList<unsigned int> &primitives, const float isovalue) const {
  // The engine handles one value per point, so an image with several channels is refused and not
  // silently read through its first one.
  if (_spectrum > 1)
    throw LumoInstanceException(LUMO_INSTANCE "get_isosurface3d(): Instance is not a scalar image.", lumo_instance);
  if (is_empty()) return Lumo<float>(*this);
  // The box runs from 0 to the size minus 1 with one sample asked per voxel. For a width of 5 that
  // is 0 to 4 in 5 samples, a spacing of 1, so grid points fall on voxels and the vertices come
  // out in voxel coordinates.
  return _isosurface3d(primitives, _functor3d_int(*this), isovalue, 0, 0, 0, (float)_width - 1, (float)_height - 1,
                       (float)_depth - 1, width(), height(), depth());
}

// The template bodies are in this source file, so other source files can link only to what is
// instantiated from here on.
template struct Lumo<float>::_functor3d_expr;
#define LUMO_ISOSURFACE_INSTANCE_(functor)                                                                        \
  template Lumo<float> Lumo<float>::_isosurface3d(LumoList<unsigned int> &, const Lumo<float>::functor &, float, \
                                                  float, float, float, float, float, float, int, int, int);
// One line per functor type the engine accepts. A new functor needs a line here, and a
// specialization of is_pure_sampling if it keeps state.
LUMO_ISOSURFACE_INSTANCE_(_functor3d_int)
LUMO_ISOSURFACE_INSTANCE_(_functor3d_float)
LUMO_ISOSURFACE_INSTANCE_(_functor3d_expr)
#undef LUMO_ISOSURFACE_INSTANCE_
template Lumo<float> Lumo<float>::_get_isosurface3d(LumoList<unsigned int> &, float) const;

}  // namespace lumo_library
