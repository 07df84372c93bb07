// The image viewer: the selected images shown in the library's list viewer, titled with their
// indices and names; without a display screen, the log line and the description of the images.
#include <cstdio>
#include <cstring>
#include <string>

#include "frov/core/interpreter.h"
#include "lumo/lumo.h"

using namespace lumo_library;

namespace {

// "[i] name": the whole name when the text after its last '.' is longer than an extension,
// else its file-name part.
std::string view_title(unsigned int ind, const char *name) {
  if (!name) name = "";
  const char *const dot = std::strrchr(name, '.');
  const char *const shown = dot && std::strlen(dot + 1) > 6 ? name : frov::basename(name);
  const int length = std::snprintf(nullptr, 0, "[%u] %s", ind, shown);
  std::string res((std::size_t)length + 1, '\0');
  std::snprintf(&res[0], res.size(), "[%u] %s", ind, shown);
  res.pop_back();
  return res;
}

// The views take their sources' shared flags while the viewer runs; they get their own back
// before the list goes, on every exit, or a view marked as owner would free its source's buffer.
class shared_flags_restorer {
 public:
  shared_flags_restorer(LumoList<float> &views, const LumoList<float> &images, const Lumo<unsigned int> &selection)
      : _views(views), _saved(1, views._count) {
    for (unsigned int k = 0; k < views._count; ++k) {
      _saved[k] = views[k]._is_shared;
      views[k]._is_shared = images[selection[k]]._is_shared;
    }
  }
  ~shared_flags_restorer() {
    for (unsigned int k = 0; k < _views._count; ++k) _views[k]._is_shared = _saved[k];
  }
  shared_flags_restorer(const shared_flags_restorer &) = delete;
  shared_flags_restorer &operator=(const shared_flags_restorer &) = delete;

 private:
  LumoList<float> &_views;
  Lumo<bool> _saved;
};

}  // namespace

template<>
frov &frov::display_images(const LumoList<float> &images, const LumoList<char> &images_names,
                           const Lumo<unsigned int> &selection, unsigned int *const XYZ, bool exit_on_anykey) {
  if (images.is_empty() || images_names.is_empty() || selection.is_empty()) {
    print(images, nullptr, "Display image [].");
    return *this;
  }
  Lumo<char> indices = Lumo<char>::string("");
  if (_is_verbose()) selection2string(selection, images_names, 1, indices);
  if (!is_display_available) {
    print(images, nullptr, "Display image%s", indices._data);
    if (_is_verbose()) {
      lumo::mutex_guard lock(29);
      std::FILE *const out = lumo::output();
      if (XYZ) std::fprintf(out, ", from point (%u,%u,%u)", XYZ[0], XYZ[1], XYZ[2]);
      std::fprintf(out, " (console output only, no display %s).\n", "available");
      std::fflush(out);
      pending_line_breaks = 0;
    }
    return print_images(images, images_names, selection, false);
  }

  const unsigned int rows = (unsigned int)selection.size();
  LumoList<float> views;
  LumoList<char> titles;
  for (unsigned int l = 0; l < rows; ++l) {
    const unsigned int ind = selection[l];
    const Lumo<float> &img = images[ind];
    if (img._data) views.insert(img, ~0U, true);
    else views.insert(Lumo<float>::const_empty());
    const std::string title = view_title(ind, images_names[ind]._data);
    Lumo<char>::string(title.c_str()).move_to(titles);
  }
  Lumo<char> names_text;
  selection2string(selection, images_names, 2, names_text);
  char shortened[81];
  lumo::strellipsize(names_text._data, shortened, 80, false);
  print(images, nullptr, "Display image%s = '%s'", indices._data, shortened);
  if (_is_verbose()) {
    lumo::mutex_guard lock(29);
    std::FILE *const out = lumo::output();
    if (XYZ) std::fprintf(out, ", from point (%u,%u,%u).\n", XYZ[0], XYZ[1], XYZ[2]);
    else std::fputs(".\n", out);
    std::fflush(out);
    pending_line_breaks = 0;
  }

  LumoDisplay local_window, &disp = instant_windows[0].is_empty() ? local_window : instant_windows[0];
  const shared_flags_restorer restorer(views, images, selection);
  print_images(images, images_names, selection, false);
  bool exit_all = false;
  views._display(disp, nullptr, &titles, false, 'x', 0.5f, XYZ, exit_on_anykey, 0, true, exit_all);
  return *this;
}
