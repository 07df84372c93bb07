// Views of buffers that are about to be freed or reallocated become owning copies.
#include "frov/run/shared_views.h"

#include <algorithm>

#include "frov/core/registries.h"
#include "frov/core/shared_lists.h"
#include "frov/run/frame.h"
#include "lumo/core/utilities.h"

using namespace lumo_library;

namespace frov_run {

namespace {

// The image lists that may hold views: the run's own, then those of the enclosing runs of the
// same interpreter. The list of a thread of `parallel` is its caller's, which the sibling threads
// change meanwhile: it is read under the shared lists' lock.
std::vector<LumoList<float> *> lists_of_runs(frame &f) {
  std::vector<LumoList<float> *> lists{&f.images};
  const auto add = [&lists](void *list) {
    LumoList<float> *const l = static_cast<LumoList<float> *>(list);
    if (l && std::find(lists.begin(), lists.end(), l) == lists.end()) lists.push_back(l);
  };
  lumo::mutex_guard lock(24);
  for (const Lumo<void *> &record : frov_core::frov_runs)
    if (record._data && record.size() >= 4 && record[0] == (void *)&f.interpreter) {
      add(record[1]);
      add(record[3]);
    }
  return lists;
}

bool is_view(const Lumo<float> &img) { return img._is_shared && !img.is_empty(); }

// An owning copy of the view's values takes its place.
void own(Lumo<float> &view) {
  Lumo<float> copy(view, false);
  view.swap(copy);
}

struct region {
  const float *begin, *end;
};

}  // namespace

bool has_views(frame &f) {
  for (LumoList<float> *const list : lists_of_runs(f)) {
    const frov_core::shared_lists_lock lock(frov_core::is_shared_with_threads(f.interpreter, list));
    for (const Lumo<float> &img : *list)
      if (is_view(img)) return true;
  }
  return false;
}

void own_views_of(frame &f, const Lumo<unsigned int> &selection, unsigned int start, unsigned int end) {
  if (selection.is_empty() || start > end) return;
  std::vector<region> regions;
  for (unsigned int k = start; k <= end; ++k) {
    const Lumo<float> &img = f.images[selection[k]];
    if (!img._is_shared && !img.is_empty()) regions.push_back({img._data, img._data + img.size()});
  }
  if (regions.empty()) return;
  // Owning buffers never overlap: a view can only lie in the last region that begins before it ends.
  std::sort(regions.begin(), regions.end(), [](const region &a, const region &b) { return a.begin < b.begin; });
  const auto is_going = [&](unsigned int ind) {
    return std::binary_search(selection._data + start, selection._data + end + 1, ind);
  };
  for (LumoList<float> *const list : lists_of_runs(f)) {
    const frov_core::shared_lists_lock lock(frov_core::is_shared_with_threads(f.interpreter, list));
    for (unsigned int l = 0; l < list->_count; ++l) {
      Lumo<float> &img = (*list)[l];
      if (!is_view(img) || (list == &f.images && is_going(l))) continue;
      const float *const b = img._data, *const e = img._data + img.size();
      auto r = std::upper_bound(regions.begin(), regions.end(), e,
                                [](const float *p, const region &reg) { return p <= reg.begin; });
      if (r == regions.begin()) continue;
      --r;
      if (b < r->end) own(img);
    }
  }
}

void own_views_of(frame &f, unsigned int index) {
  Lumo<unsigned int> one(1, 1);
  one[0] = index;
  own_views_of(f, one, 0, 0);
}

views_keeper::views_keeper(frame &f, unsigned int index)
    : _images(f.images), _interpreter(f.interpreter), _index(index), _data(f.images[index]._data), _size(f.images[index].size()) {
  const Lumo<float> &source = f.images[index];
  // A view can not be given a new buffer: views into it are safe.
  if (source._is_shared || source.is_empty()) return;
  const float *const begin = _data, *const end = _data + _size;
  for (LumoList<float> *const list : lists_of_runs(f)) {
    const frov_core::shared_lists_lock lock(frov_core::is_shared_with_threads(f.interpreter, list));
    for (unsigned int l = 0; l < list->_count; ++l) {
      const Lumo<float> &img = (*list)[l];
      if (!is_view(img) || (list == &f.images && l == index)) continue;
      if (img._data < end && begin < img._data + img.size())
        _views.push_back({list, l, img._data, Lumo<float>(img, false)});
    }
  }
}

views_keeper::~views_keeper() {
  if (_views.empty()) return;
  const bool is_same_buffer =
      _index < _images._count && _images[_index]._data == _data && _images[_index].size() == _size;
  if (is_same_buffer) return;
  for (kept_view &v : _views) {
    const frov_core::shared_lists_lock lock(frov_core::is_shared_with_threads(_interpreter, v.list));
    if (v.index >= v.list->_count) continue;
    Lumo<float> &img = (*v.list)[v.index];
    if (img._is_shared && img._data == v.data) img.swap(v.copy);
  }
}

void replace_image(frame &f, unsigned int index, Lumo<float> &result) {
  if (!has_views(f)) {
    result.move_to(f.images[index]);
    return;
  }
  const views_keeper keeper(f, index);
  result.move_to(f.images[index]);
}

}  // namespace frov_run
