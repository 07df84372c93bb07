// Shared views of the images of a run's lists. A view never owns its buffer: before a buffer is
// freed or reallocated, every image that views it becomes an owning copy of its values, so no
// image of a list ever points into freed memory (`sh rm[0] fill 1`).
//
// The lists searched are the run's own image list and those of the runs of the same interpreter
// that enclose it (a custom command may free an image whose views stayed with its caller).
// Views are rare: when the lists hold none, each call costs one pass over their records.
#pragma once

#include <cstdint>
#include <vector>

#include "lumo/core/image.h"
#include "lumo/core/list.h"

struct frov;

namespace frov_run {

using lumo_library::Lumo;
using lumo_library::LumoList;

struct frame;

// Before the images at the selection rows start to end (ascending indices of f.images) are
// freed. Views that are among those images are left alone: they go with them.
void own_views_of(frame &f, const Lumo<unsigned int> &selection, unsigned int start, unsigned int end);
// Before images[index] is freed.
void own_views_of(frame &f, unsigned int index);

// Around an operation that changes f.images[index] in place and may give it a new buffer:
// the views into it are copied first, and take their copies only when the buffer did change
// (otherwise they stay views and see the change). Also when the operation throws.
class views_keeper {
 public:
  views_keeper(frame &f, unsigned int index);
  ~views_keeper();
  views_keeper(const views_keeper &) = delete;
  views_keeper &operator=(const views_keeper &) = delete;

 private:
  struct kept_view {
    LumoList<float> *list;
    unsigned int index;
    const float *data;
    Lumo<float> copy;
  };
  LumoList<float> &_images;
  const frov &_interpreter;  // whose threads may share the lists of the views
  unsigned int _index;
  const float *_data;
  std::uint64_t _size;
  std::vector<kept_view> _views;
};

// Whether some list of the run holds a view (the test that lets callers skip the keepers).
bool has_views(frame &f);

// f.images[index] takes the values of result: its buffer, or a copy of its values when either is
// a view (Lumo::move_to), with the views into the old buffer kept as above. result ends empty.
void replace_image(frame &f, unsigned int index, Lumo<float> &result);

}  // namespace frov_run
