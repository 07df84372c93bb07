// The .fvz archive: images and their names in one compressed native list file.
#include "lumo/lumo.h"

#include <utility>
#include <vector>

namespace lumo_library {

namespace {
char fvz_character(float value) { return (char)(unsigned char)(lumo::value_cast<int>(value) & 0xFF); }

// A name reads back as itself when it is one text: at least one character before its NUL and
// nothing but NULs after it; only the last name may go without its NUL.
bool is_valid_fvz_name(const Lumo<char> &name, bool is_last) {
  if (name.is_empty() || !name._data[0]) return false;
  const std::uint64_t n = name.size();
  std::uint64_t i = 0;
  while (i < n && name._data[i]) ++i;
  if (i == n) return is_last;
  for (; i < n; ++i)
    if (name._data[i]) return false;
  return true;
}
}  // namespace

template<typename T>
void Lumo<T>::_save_fvz(std::FILE *file, const char *filename, const LumoList<T> &images,
                        const LumoList<char> &names) {
  const char *const shown = filename ? filename : "(null)";
  // Archives its reader would reject are refused here, before anything is written.
  if (images._count != names._count)
    throw LumoArgumentException("Lumo<%s>::save_fvz(): Numbers of images (%u) and names (%u) do not match for file '%s'.",
                                pixel_type(), images._count, names._count, shown);
  std::uint64_t height = 4;
  for (unsigned int l = 0; l < names._count; ++l) {
    if (!is_valid_fvz_name(names[l], l + 1 == names._count))
      throw LumoArgumentException("Lumo<%s>::save_fvz(): Invalid name of image %u (empty, or not one zero-terminated "
                                  "text) for file '%s'.",
                                  pixel_type(), l, shown);
    height += names[l].size();
  }
  if (height > ~0U)
    throw LumoArgumentException("Lumo<%s>::save_fvz(): Names of %lu characters are too long for file '%s'.",
                                pixel_type(), (unsigned long)(height - 4), shown);

  LumoList<T> list;
  list.assign(images._count + 1);
  for (unsigned int l = 0; l < images._count; ++l) {
    const Lumo<T> &img = images[l];
    if (!img.is_empty()) list[l].assign(img._data, img._width, img._height, img._depth, img._spectrum, true);
  }
  // Characters are taken as signed bytes, so unsigned types store negative codes modulo 2^n.
  Lumo<T> &column = list[images._count];
  column.assign(1, (unsigned int)height);
  T *ptr = column._data;
  for (const char c : {'F', 'V', 'Z', '\0'}) *ptr++ = lumo::value_cast<T>((signed char)c);
  for (unsigned int l = 0; l < names._count; ++l)
    for (std::uint64_t i = 0, n = names[l].size(); i < n; ++i) *ptr++ = lumo::value_cast<T>((signed char)names[l]._data[i]);
  list._save_lumo(file, filename, true);
}

namespace lumo {

bool is_fvz_names(const Lumo<float> &img, bool by_value) {
  if (img.is_empty() || img._width != 1 || img._depth != 1 || img._spectrum != 1 || img._height < 4) return false;
  static const char magic[4] = {'F', 'V', 'Z', 0};
  for (int i = 0; i < 4; ++i)
    if (by_value ? img._data[i] != (float)magic[i] : fvz_character(img._data[i]) != magic[i]) return false;
  return true;
}

LumoList<char> get_fvz_names(const Lumo<float> &img, bool by_value) {
  LumoList<char> names;
  if (!is_fvz_names(img, by_value)) return names;
  const std::uint64_t n = img.size();
  const float *const v = img._data;
  const auto is_separator = [&](std::uint64_t i) { return by_value ? v[i] == 0 : fvz_character(v[i]) == 0; };
  // Pieces are maximal runs between separators; the first one is "FVZ".
  std::vector<std::pair<std::uint64_t, std::uint64_t>> pieces;
  for (std::uint64_t i = 0; i < n;) {
    if (is_separator(i)) {
      ++i;
      continue;
    }
    const std::uint64_t start = i;
    while (i < n && !is_separator(i)) ++i;
    pieces.emplace_back(start, i);
  }
  if (pieces.size() <= 1) return names;
  names.assign((unsigned int)(pieces.size() - 1));
  for (std::size_t k = 1; k < pieces.size(); ++k) {
    const std::uint64_t start = pieces[k].first, length = pieces[k].second - start;
    Lumo<char> &name = names[(unsigned int)(k - 1)];
    name.assign((unsigned int)length + 1);
    for (std::uint64_t i = 0; i < length; ++i) name._data[i] = fvz_character(v[start + i]);
    name._data[length] = 0;
  }
  return names;
}

}  // namespace lumo

#define LUMO_INSTANTIATE_FVZ_(T) \
  template void Lumo<T>::_save_fvz(std::FILE *, const char *, const LumoList<T> &, const LumoList<char> &);
LUMO_INSTANTIATE_FVZ_(char)
LUMO_INSTANTIATE_FVZ_(unsigned char)
LUMO_INSTANTIATE_FVZ_(short)
LUMO_INSTANTIATE_FVZ_(unsigned short)
LUMO_INSTANTIATE_FVZ_(int)
LUMO_INSTANTIATE_FVZ_(unsigned int)
LUMO_INSTANTIATE_FVZ_(long)
LUMO_INSTANTIATE_FVZ_(unsigned long)
LUMO_INSTANTIATE_FVZ_(float)
LUMO_INSTANTIATE_FVZ_(double)
#undef LUMO_INSTANTIATE_FVZ_

}  // namespace lumo_library
