// What nested runs share: in-use marks, scopes cut back, and the selected images taken out of a
// caller's lists and put back.
#include "frov/run/flow/nested.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include "lumo/core/utilities.h"

using namespace lumo_library;

namespace frov_run {

namespace {
// What an in-use mark holds for an image that has no buffer: an address that no buffer has.
const float no_buffer_token = 0;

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
// In-use marks.
//----------------------------------------------------------------------
void mark_in_use(Lumo<float> &slot, const float *buffer) {
  if (!buffer) buffer = &no_buffer_token;
  const std::uintptr_t address = (std::uintptr_t)buffer;
  slot._width = (unsigned int)(address & 0xFFFFFFFFU);
  slot._height = (unsigned int)((std::uint64_t)address >> 32);
  slot._depth = slot._spectrum = 0;
  slot._data = nullptr;
  slot._is_shared = false;
}

const float *in_use_buffer(const Lumo<float> &slot) {
  return (const float *)(std::uintptr_t)(((std::uint64_t)slot._height << 32) | slot._width);
}

//----------------------------------------------------------------------
// Scopes.
//----------------------------------------------------------------------
scope_sizes::scope_sizes(const frov &fr) : call_stack(fr.call_stack._count) {
  for (unsigned int s = 0; s < 128; ++s) variables[s] = fr.variable_name_slots[s]->_count;
}

void cut_variables(frov &fr, const unsigned int *sizes) {
  for (unsigned int s = 0; s < 126; ++s) {
    LumoList<char> &names = *fr.variable_name_slots[s], &values = *fr.variable_value_slots[s];
    if (names._count > sizes[s]) names.remove(sizes[s], names._count - 1);
    if (values._count > sizes[s]) values.remove(sizes[s], values._count - 1);
  }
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

void working_lists::copy_in(bool is_marked) {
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
  _moved.assign(1, n > 0 ? n : 1, 1, 1, nullptr);
  for (unsigned int k = 0; k < n; ++k) names[k] = _caller_names[_selection[k]];
  unsigned int used = ~0U;
  {
    lumo::mutex_guard lock(27);
    unsigned int k = 0;
    for (; k < n; ++k) {
      Lumo<float> &img = _caller_images[_selection[k]];
      if (is_in_use(img)) break;
      if (img._is_shared) {
        images[k].assign(img, false);
      } else {
        _moved[k] = img._data;
        images[k].swap(img);
        mark_in_use(img, _moved[k]);
      }
    }
    if (k < n) {
      used = _selection[k];
      for (unsigned int j = 0; j < k; ++j)
        if (_moved[j]) {
          _caller_images[_selection[j]].swap(images[j]);
          images[j].assign();
          _moved[j] = nullptr;
        }
    }
  }
  if (used != ~0U) {
    Lumo<char> text;
    _fr.selection2string(_selection, _caller_names, 1, text);
    const char *const shown = *text._data == 's' ? text._data + 1 : text._data;
    _fr.error(_caller_images, nullptr, command,
              "Command '%s': Invalid selection%s (image [%u] is already used in another thread).", command, shown, used);
  }
  _is_out = true;
}

// Where the k-th selected image is now: its position, unless the list has moved under it
// (then its in-use mark is looked for); ~0U when it can't be found.
unsigned int working_lists::place_of(unsigned int k) const {
  const unsigned int ind = _selection[k];
  if (!_moved[k]) return ind < _caller_images._count ? ind : ~0U;
  const auto is_mine = [&](unsigned int l) {
    const Lumo<float> &slot = _caller_images[l];
    return is_in_use(slot) && in_use_buffer(slot) == (_moved[k] ? _moved[k] : &no_buffer_token);
  };
  if (ind < _caller_images._count && is_mine(ind)) return ind;
  for (unsigned int l = 0; l < _caller_images._count; ++l)
    if (is_mine(l)) return l;
  return ~0U;
}

void working_lists::put_back() {
  _is_out = false;
  const unsigned int n = _selection.is_empty() ? 0U : (unsigned int)_selection.size();
  const auto keep_first_error = [&] {
    if (!put_back_error) put_back_error = std::current_exception();
  };
  lumo::mutex_guard lock(27);
  const unsigned int nb = n < images._count ? n : images._count;
  std::vector<unsigned int> places(n);
  for (unsigned int k = 0; k < n; ++k) places[k] = place_of(k);
  // Every placeholder gets an image back (or is removed below), whatever happens to the others.
  for (unsigned int k = 0; k < nb; ++k) {
    if (places[k] == ~0U) continue;
    Lumo<float> &target = _caller_images[places[k]];
    bool is_placed = true;
    if (target._is_shared) {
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
// Fills whose expression runs command lines.
//----------------------------------------------------------------------
bool calls_ext(const char *expression) {
  const auto is_name = [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
  };
  for (const char *p = std::strstr(expression, "ext"); p; p = std::strstr(p + 1, "ext")) {
    if (p > expression && is_name(p[-1])) continue;
    const char *q = p + 3;
    while (*q == ' ') ++q;
    if (*q == '(') return true;
  }
  return false;
}

void fill_apart(LumoList<float> &images, unsigned int ind, const char *expression) {
  Lumo<float> target;
  const float *buffer;
  {
    lumo::mutex_guard lock(27);
    // An earlier line may have removed images, or taken this one.
    if (ind >= images._count || is_in_use(images[ind])) return;
    target.swap(images[ind]);
    buffer = target._data;
    mark_in_use(images[ind], buffer);
  }
  const float *const mark = buffer ? buffer : &no_buffer_token;
  // Back to where its mark is now, on every way out.
  struct comeback {
    LumoList<float> &images;
    Lumo<float> &target;
    unsigned int ind;
    const float *mark;
    ~comeback() {
      lumo::mutex_guard lock(27);
      const auto is_mine = [&](unsigned int l) { return is_in_use(images[l]) && in_use_buffer(images[l]) == mark; };
      unsigned int place = ind < images._count && is_mine(ind) ? ind : ~0U;
      for (unsigned int l = 0; place == ~0U && l < images._count; ++l)
        if (is_mine(l)) place = l;
      if (place != ~0U) images[place].swap(target);
    }
  } back{images, target, ind, mark};
  target._fill(expression, true, true, &images, &images, "fill", nullptr);
}

}  // namespace frov_run
