// Internal to lumo/draw: the marching-cubes tables, indexed by the corner configuration (bit k
// set when corner k lies below the isovalue).
#pragma once

namespace lumo_library {
namespace iso_detail {

// Crossed edges of each configuration (bit e = edge e).
extern const unsigned int marching_cubes_edges[256];
// Up to five triangles per configuration as triples of edges, ended and filled by -1: the
// standard published table for this edge numbering (820 triangles in all).
extern const int marching_cubes_triangles[256][16];

}  // namespace iso_detail
}  // namespace lumo_library
