// What nested runs share: in-use marks, scopes cut back, and the selected images taken out of a
// caller's lists and put back.
#include "frov/run/flow/nested.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include "lumo/core/utilities.h"

using frov_core::in_use_mark;
using frov_core::shared_lists_lock;

using namespace lumo_library;

namespace frov_run {

namespace {

// Images and names inserted at pos, one by one, so that only shared images are copied.
void move_images(LumoList<float> &images, LumoList<char> &names, LumoList<float> &to_images, LumoList<char> &to_names,
                 unsigned int pos) {
  for (unsigned int k = 0; k < images._count; ++k) {
    images[k].move_to(to_images, pos + k);
    names[k].move_to(to_names, pos + k);
  }
  images.assign();
  names.assign();
}
}  // namespace

//----------------------------------------------------------------------
// Scopes.
//----------------------------------------------------------------------
scope_sizes::scope_sizes(const frov &fr) : call_stack(fr.call_stack._count) {
  for (unsigned int s = 0; s < 128; ++s) variables[s] = fr.variable_name_slots[s]->_count;
}

//----------------------------------------------------------------------
// Working lists.
//----------------------------------------------------------------------
working_lists::working_lists(frov &fr, LumoList<float> &caller_images, LumoList<char> &caller_names,
                             const Lumo<unsigned int> &selection)
    : _fr(fr), _caller_images(caller_images), _caller_names(caller_names), _selection(selection) {}

working_lists::~working_lists() {
  if (_is_out) put_back();
}

void working_lists::copy_in(bool is_marked, const char *command) {
  refuse_images_in_use(_fr, _caller_images, _caller_names, _selection, command);
  const unsigned int n = _selection.is_empty() ? 0U : (unsigned int)_selection.size();
  images.assign(n);
  names.assign(n);
  for (unsigned int k = 0; k < n; ++k) {
    const unsigned int ind = _selection[k];
    images[k].assign(_caller_images[ind], false);
    names[k] = is_marked ? _caller_names[ind].get_copymark() : _caller_names[ind];
  }
}

void working_lists::take_out(const char *command) {
  const unsigned int n = _selection.is_empty() ? 0U : (unsigned int)_selection.size();
  images.assign(n);
  names.assign(n);
  _marks.clear();
  _marks.resize(n);
  for (unsigned int k = 0; k < n; ++k) names[k] = _caller_names[_selection[k]];
  {
    const shared_lists_lock lock;
    refuse_images_in_use(_fr, _caller_images, _caller_names, _selection, command);
    unsigned int k = 0;
    try {
      for (; k < n; ++k) {
        Lumo<float> &img = _caller_images[_selection[k]];
        if (img._is_shared) {
          images[k].assign(img, false);
          continue;
        }
        // The mark exists before the image moves.
        std::unique_ptr<in_use_mark> mark(new in_use_mark(img._data));
        images[k].swap(img);
        mark->place_in(img);
        _marks[k] = std::move(mark);
      }
    } catch (...) {
      // What moved goes back: a failure leaves the caller's list as it was.
      for (unsigned int j = 0; j < k; ++j)
        if (_marks[j]) {
          _caller_images[_selection[j]].swap(images[j]);
          images[j].assign();
          _marks[j].reset();
        }
      throw;
    }
    _is_out = true;
  }
}

// Where the k-th selected image is now: its position, unless the list has moved under it
// (then its placeholder is looked for); ~0U when it can't be found.
unsigned int working_lists::place_of(unsigned int k) const {
  const unsigned int ind = _selection[k];
  const in_use_mark *const mark = _marks[k].get();
  if (!mark) return ind < _caller_images._count ? ind : ~0U;
  if (ind < _caller_images._count && mark->is_placeholder(_caller_images[ind])) return ind;
  for (unsigned int l = 0; l < _caller_images._count; ++l)
    if (mark->is_placeholder(_caller_images[l])) return l;
  return ~0U;
}

void working_lists::put_back() {
  _is_out = false;
  const unsigned int n = _selection.is_empty() ? 0U : (unsigned int)_selection.size();
  const auto keep_first_error = [&] {
    if (!put_back_error) put_back_error = std::current_exception();
  };
  const shared_lists_lock lock;
  const unsigned int nb = n < images._count ? n : images._count;
  std::vector<unsigned int> places(n);
  for (unsigned int k = 0; k < n; ++k) places[k] = place_of(k);
  // Every placeholder gets an image back (or is removed below), whatever happens to the others.
  for (unsigned int k = 0; k < nb; ++k) {
    if (places[k] == ~0U) continue;
    Lumo<float> &target = _caller_images[places[k]];
    bool is_placed = true;
    if (!_marks[k]) {
      // A view keeps its buffer: it takes the values, when they fit (the image stays as it was otherwise).
      try {
        target.assign(images[k]);
      } catch (...) {
        keep_first_error();
        is_placed = false;
      }
      images[k].assign();
    } else {
      target.swap(images[k]);
      images[k].assign();
    }
    if (is_placed) _caller_names[places[k]].swap(names[k]);
  }
  try {
    if (nb < n) {
      std::vector<unsigned int> surplus;
      for (unsigned int k = nb; k < n; ++k)
        if (places[k] != ~0U) surplus.push_back(places[k]);
      std::sort(surplus.begin(), surplus.end());
      if (!surplus.empty()) {
        Lumo<unsigned int> removed(1, (unsigned int)surplus.size());
        std::copy(surplus.begin(), surplus.end(), removed._data);
        _fr.remove_images(_caller_images, _caller_names, removed, 0, (unsigned int)surplus.size() - 1);
      }
      images.assign();
      names.assign();
    } else {
      if (nb) {
        images.remove(0, nb - 1);
        names.remove(0, nb - 1);
      }
      unsigned int pos = _caller_images._count;
      if (n) {
        pos = 0;
        for (unsigned int k = 0; k < n; ++k)
          if (places[k] != ~0U && places[k] + 1 > pos) pos = places[k] + 1;
      }
      move_images(images, names, _caller_images, _caller_names, pos);
    }
  } catch (...) {
    keep_first_error();
  }
  images.assign();
  names.assign();
  // A placeholder that could not be given its image back (a failed removal) goes as an empty image.
  for (unsigned int k = 0; k < n; ++k)
    if (_marks[k] && places[k] != ~0U && places[k] < _caller_images._count &&
        _marks[k]->is_placeholder(_caller_images[places[k]]))
      _caller_images[places[k]].assign();
  _marks.clear();
  // Names and images stay paired, whatever failed above.
  while (_caller_names._count < _caller_images._count) Lumo<char>::string("[unnamed]").move_to(_caller_names);
  if (_caller_names._count > _caller_images._count) _caller_names.remove(_caller_images._count, _caller_names._count - 1);
}

void working_lists::append_results(bool is_marked) {
  _is_out = false;
  if (is_marked)
    for (Lumo<char> &name : names) name.copymark();
  move_images(images, names, _caller_images, _caller_names, _caller_images._count);
}

//----------------------------------------------------------------------
// Operations whose expression runs command lines.
//----------------------------------------------------------------------
void apply_apart(frame &f, const std::function<void(Lumo<float> &)> &op) {
  for (unsigned int k = 0; k < f.selection_size(); ++k) {
    const unsigned int ind = f.selection[k];
    Lumo<float> result;
    Lumo<char> name;
    {
      image_apart apart(f.images, ind);
      if (!apart.is_apart()) continue;
      if (!f.is_plus) {
        op(apart.image());
        continue;
      }
      result.assign(apart.image(), false);
      name = f.names[ind].get_copymark();
      op(result);
    }
    // Appended once the source is back in its place.
    const shared_lists_lock lock;
    result.move_to(f.images);
    name.move_to(f.names);
  }
  f.images_changed();
}

}  // namespace frov_run
