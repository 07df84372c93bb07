// Image-list management: keep, remove, move, reverse, name, shared, serialize, unserialize and
// endian. Images travel between slots by exchange of their records, never by copy, except where
// a copy is the point.
#include <array>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <type_traits>
#include <vector>

#include "frov/run/commands/command_helpers.h"
#include "frov/run/handlers.h"
#include "frov/run/shared_views.h"
#include "lumo/core/utilities.h"

using namespace lumo_library;

namespace frov_run {

namespace {

// The pixel types that serialize and endian name, with their aliases.
struct pixel_type_name {
  // The alias is null for a type that has one spelling, so it must be tested before it is
  // compared.
  const char *name, *alias;
};
constexpr pixel_type_name pixel_type_names[] = {
    {"uchar", "unsigned char"},
    {"char", nullptr},
    {"ushort", "unsigned short"},
    {"short", nullptr},
    {"uint", "unsigned int"},
    {"int", nullptr},
    {"uint64", "unsigned int64"},
    {"int64", nullptr},
    {"float", nullptr},
    {"double", nullptr},
};

// Matches the whole text and its case, so "unsigned char" is accepted but "unsigned" alone is not.
bool is_pixel_type_name(const char *text) {
  for (const pixel_type_name &t : pixel_type_names)
    if (!std::strcmp(text, t.name) || (t.alias && !std::strcmp(text, t.alias))) return true;
  return false;
}

const char *plural(unsigned int n) { return n == 1 ? "" : "s"; }

// Completes the log line of keep and remove with the count of images left.
void print_images_left(frame &f) {
  if (!f.is_verbose) return;
  // The lock is held until the flush, so that output from other threads taking the same lock
  // cannot split the line.
  lumo::mutex_guard lock(29);
  std::fprintf(lumo::output(), " (%u image%s left).", f.images._count, plural(f.images._count));
  std::fflush(lumo::output());
}

// An image and its name appended at the end of the lists.
void append(frame &f, Lumo<float> &img, Lumo<char> &name) {
  // Image and name are appended together because the two lists are matched by index and must stay
  // the same length.
  img.move_to(f.images);
  name.move_to(f.names);
}

}  // namespace

// The `+` form appends copies of the selected images and leaves the others in place; the plain
// form builds new lists from the selected records and exchanges them with the current ones.
bool run_keep(frame &f) {
  f.interpreter.print(f.images, nullptr, "Keep image%s", f.selection_text._data);
  const unsigned int n = f.selection_size();
  if (f.is_plus) {
    for (unsigned int k = 0; k < n; ++k) {
      Lumo<float> copy(f.images[f.selection[k]], false);
      f.append_copy_result(copy, f.selection[k]);
    }
  } else {
    // The images not kept are freed with the old lists.
    if (f.images._count > n) {
      // Collects the complement of the selection in one pass, which needs the selection to be
      // ascending and without duplicates. With 5 images and selection 1,3 it gives 0,2,4. Views of
      // these images must get their own buffers first, or they would point into freed memory.
      Lumo<unsigned int> dropped(1, f.images._count - n);
      for (unsigned int i = 0, k = 0, l = 0; i < f.images._count; ++i)
        if (k < n && f.selection[k] == i) ++k;
        else dropped[l++] = i;
      own_views_of(f, dropped, 0, dropped._height - 1);
    }
    LumoList<float> kept(n);
    LumoList<char> kept_names(n);
    for (unsigned int k = 0; k < n; ++k) {
      // Exchanging records moves the buffer pointer and not the pixels, so views of a kept image
      // stay valid.
      kept[k].swap(f.images[f.selection[k]]);
      kept_names[k].swap(f.names[f.selection[k]]);
    }
    // After this exchange the local lists hold the old slots, which are released at the end of the
    // block.
    f.images.swap(kept);
    f.names.swap(kept_names);
  }
  print_images_left(f);
  f.images_changed();
  return true;
}

bool run_remove(frame &f) {
  f.interpreter.print(f.images, nullptr, "Remove image%s", f.selection_text._data);
  const unsigned int n = f.selection_size();
  if (f.is_plus) {
    // The whole list as it was, then copies of what the removal leaves. No buffer is freed, so
    // the views among the first images stay views.
    const unsigned int count = f.images._count;
    // The bound is the count taken before the loop, because append makes f.images grow and the new
    // copies must not be visited. The index k advances along the ascending selection in step with
    // i.
    for (unsigned int i = 0, k = 0; i < count; ++i) {
      if (k < n && f.selection[k] == i) {
        ++k;
        continue;
      }
      Lumo<float> copy(f.images[i], false);
      Lumo<char> name(f.names[i]);
      append(f, copy, name);
    }
  } else if (n) {
    // This must come before the removal, which frees the buffers that views may refer to. The test
    // of n also keeps n - 1 from wrapping on an empty selection.
    own_views_of(f, f.selection, 0, n - 1);
    f.interpreter.remove_images(f.images, f.names, f.selection, 0, n - 1);
  }
  print_images_left(f);
  f.images_changed();
  return true;
}

// Moves the selected images, in their order, to a position counted in the list before the move.
// Empty slots are opened there, the images are put into them, and the slots they left are removed
// last, so that indices shift in one known way.
bool run_move(frame &f) {
  frov &fr = f.interpreter;
  const char *const argument = f.argument();
  const unsigned int count = f.images._count;
  float value;
  char sign = 0, end;
  if (std::sscanf(argument, "%f%c", &value, &end) != 1) {
    if (std::sscanf(argument, "%f%c%c", &value, &sign, &end) != 2 || sign != '%') f.invalid_argument("move");
    // A percentage is taken of the image count: "50%" of 4 images gives position 2, and "100%"
    // gives 4, the end of the list.
    value *= 0.01f * count;
  }
  int position;
  if (!nearest_int(std::floor(value + 0.5f), position)) f.invalid_argument("move");
  // Kept as typed for the error message, because a negative position is changed on the next line.
  const int written = position;
  // Negative positions count from the end: with 5 images, -1 becomes 4, just before the last
  // image. A position equal to the count is valid and appends.
  if (position < 0) position += (int)count;
  if (position < 0 || position > (int)count)
    fr.error(f.images, nullptr, "move", "Command 'move': Invalid position '%d' (not in range -%u...%u).", written,
             count, count - 1);
  fr.print(f.images, nullptr, "Move image%s to position %d.", f.selection_text._data, position);

  LumoList<float> copies;
  LumoList<char> copies_names;
  // The `+` form sets the original list aside here, then rearranges f.images as the plain form
  // does, and finally puts the saved list in front of the result.
  if (f.is_plus) {
    copies = LumoList<float>(f.images);  // views stay views, every other image is copied
    copies_names = LumoList<char>(f.names);
  }
  const unsigned int n = f.selection_size(), at = (unsigned int)position;
  LumoList<float> moved(n);
  LumoList<char> moved_names;
  for (unsigned int k = 0; k < n; ++k) {
    Lumo<float> &img = f.images[f.selection[k]];
    if (f.is_plus) img.move_to(moved[k]);  // a view's values are copied
    else moved[k].swap(img);
    f.names[f.selection[k]].move_to(moved_names);
  }
  f.images.insert(n, at);
  for (unsigned int k = 0; k < n; ++k) f.images[at + k].swap(moved[k]);
  moved_names.move_to(f.names, at);
  // The emptied slots, where the insertion left them.
  if (n) {
    Lumo<unsigned int> emptied(1, n);
    // Slots at or after the insertion point have shifted by n. With images A,B,C,D, selection 0,3
    // and position 2, the list is now empty,B,A,D,C,empty; the emptied slots are 0 and 3 + 2 = 5,
    // and removing them leaves B,A,D,C.
    for (unsigned int k = 0; k < n; ++k) emptied[k] = f.selection[k] < at ? f.selection[k] : f.selection[k] + n;
    fr.remove_images(f.images, f.names, emptied, 0, n - 1);
  }
  if (f.is_plus) {
    // Views left in the rearranged part get buffers of their own; those in the saved list remain
    // views.
    for (Lumo<float> &img : f.images)
      if (img._is_shared) {
        Lumo<float> copy(img, false);
        img.swap(copy);
      }
    const unsigned int m = copies._count;
    // Opens empty slots in front and exchanges records into them, so that a saved view is not
    // turned into a copy.
    f.images.insert(m, 0);
    for (unsigned int l = 0; l < m; ++l) f.images[l].swap(copies[l]);
    copies_names.move_to(f.names, 0);
  }
  f.consume_argument();
  f.images_changed();
  return true;
}

bool run_reverse(frame &f) {
  f.interpreter.print(f.images, nullptr, "Reverse positions of image%s.", f.selection_text._data);
  const unsigned int n = f.selection_size();
  if (f.is_plus) {
    for (unsigned int k = 0; k < n; ++k) {
      // Takes the selection from its end, so the appended copies come out in reverse order while
      // the originals stay where they are.
      const unsigned int ind = f.selection[n - 1 - k];
      Lumo<float> copy(f.images[ind], false);
      Lumo<char> name(f.names[ind]);
      append(f, copy, name);
    }
  } else {
    // Exchanges the outermost pair first and works inward; with an odd count the middle image
    // stays. For selection 0,2,5, images 0 and 5 change places and 2 does not move.
    for (unsigned int k = 0; k < n / 2; ++k) {
      const unsigned int a = f.selection[k], b = f.selection[n - 1 - k];
      f.images[a].swap(f.images[b]);
      f.names[a].swap(f.names[b]);
    }
  }
  f.images_changed();
  return true;
}

bool run_name(frame &f) {
  // Returning false refuses the `+` form.
  if (f.is_plus) return false;
  const char *const argument = f.argument(true);
  const unsigned int n = f.selection_size();
  LumoList<char> names;
  // Commas separate names when several images are selected; for a single image, or none, the whole
  // argument is one name.
  if (n > 1) {
    const std::size_t length = std::strlen(argument);
    if (length) {
      const char comma = ',';
      // Wraps the argument's characters without copying them and without the final zero, so the
      // parts have no terminator either.
      const Lumo<char> text(argument, (unsigned int)length, 1, 1, 1, true);
      const LumoList<char> parts = text.get_split(Lumo<char>(&comma, 1, 1, 1, 1, true), 0, false);
      for (const Lumo<char> &part : parts) {
        // One character more than the part, for the terminating zero that the string functions
        // below rely on.
        Lumo<char> name((unsigned int)part.size() + 1);
        std::memcpy(name._data, part._data, part.size());
        name[part.size()] = 0;
        name.move_to(names);
      }
    }
    // Nothing but commas: one empty name for every image, rather than none to share out.
    if (!names._count) Lumo<char>::string("").move_to(names);
  } else {
    Lumo<char>::string(argument).move_to(names);
  }
  f.interpreter.print(f.images, nullptr, "Set name%s of image%s to '%s'.", n > 1 ? "s" : "", f.selection_text._data,
                      f.argument_text());
  // Protected characters are restored after the split, so that none of them can act as a
  // separator.
  for (Lumo<char> &name : names) frov::strreplace_fw(name._data);
  // Names are reused in turn when there are fewer than images: "a,b" on five images gives
  // a,b,a,b,a. The list holds at least one name here, so the modulo never divides by zero.
  for (unsigned int k = 0; k < n; ++k) f.names[f.selection[k]] = names[k % names._count];
  f.consume_argument();
  return true;
}

// Appends views that use the buffers of the selected images, either whole or limited to the range
// given by one to five numbers. An argument that fits no pattern is left unconsumed and whole
// images are shared.
bool run_shared(frame &f) {
  frov &fr = f.interpreter;
  const char *const argument = f.argument();
  const unsigned int n = f.selection_size();
  const char *const s = n > 1 ? "s" : "";

  // c0; c0,c1; z0,z1,c; y0,y1,z,c; x0,x1,y,z,c: up to five numbers, each possibly a percentage.
  static const char *const patterns[] = {
      "%255[0-9.eE%+]%c",
      "%255[0-9.eE%+],%255[0-9.eE%+]%c",
      "%255[0-9.eE%+],%255[0-9.eE%+],%255[0-9.eE%+]%c",
      "%255[0-9.eE%+],%255[0-9.eE%+],%255[0-9.eE%+],%255[0-9.eE%+]%c",
      "%255[0-9.eE%+],%255[0-9.eE%+],%255[0-9.eE%+],%255[0-9.eE%+],%255[0-9.eE%+]%c",
  };
  char fields[5][256], end;
  float values[5] = {0};
  bool is_percent[5] = {false};
  unsigned int nb = 0;
  // Tries the longest pattern first and stops at the first whose fields are all numbers or
  // percentages.
  for (unsigned int m = 5; m >= 1 && !nb; --m) {
    char *const fs[5] = {fields[0], fields[1], fields[2], fields[3], fields[4]};
    // The pattern has m fields: the character after them goes where the next field would.
    if (std::sscanf(argument, patterns[m - 1], fs[0], m > 1 ? fs[1] : &end, m > 2 ? fs[2] : &end,
                    m > 3 ? fs[3] : &end, m > 4 ? fs[4] : &end, &end) != (int)m)
      continue;
    bool is_read = true;
    for (unsigned int k = 0; k < m && is_read; ++k) {
      char sign = 0, after;
      is_percent[k] = false;
      // A plain number fills one conversion. "50%" fills two, so it falls through to the second
      // scan, which demands that the extra character be a percent sign and the last one.
      if (std::sscanf(fields[k], "%f%c", &values[k], &after) == 1) continue;
      is_read = std::sscanf(fields[k], "%f%c%c", &values[k], &sign, &after) == 2 && sign == '%';
      is_percent[k] = true;
    }
    if (is_read) nb = m;
  }

  if (!nb) {
    fr.print(f.images, nullptr, "Insert shared buffer%s from image%s.", s, f.selection_text._data);
    for (unsigned int k = 0; k < n; ++k) {
      const unsigned int ind = f.selection[k];
      // ~0U stands for the end of the list and true asks for a shared buffer. Appending leaves the
      // selected indices valid for the next turn.
      f.images.insert(f.images[ind], ~0U, true);
      f.names[ind].get_copymark().move_to(f.names);
    }
    f.images_changed();
    return true;
  }

  const auto p = [&](unsigned int k) { return is_percent[k] ? "%" : ""; };
  const double v0 = values[0], v1 = values[1], v2 = values[2], v3 = values[3], v4 = values[4];
  switch (nb) {
    case 1:
      fr.print(f.images, nullptr, "Insert shared buffer%s from channel %g%s of image%s.", s, v0, p(0),
               f.selection_text._data);
      break;
    case 2:
      fr.print(f.images, nullptr, "Insert shared buffer%s from channels (%g%s->%g%s) of image%s.", s, v0, p(0), v1,
               p(1), f.selection_text._data);
      break;
    case 3:
      fr.print(f.images, nullptr, "Insert shared buffer%s from planes (%g%s->%g%s,%g%s) of image%s.", s, v0, p(0), v1,
               p(1), v2, p(2), f.selection_text._data);
      break;
    case 4:
      fr.print(f.images, nullptr, "Insert shared buffer%s from lines (%g%s->%g%s,%g%s,%g%s) of image%s.", s, v0, p(0),
               v1, p(1), v2, p(2), v3, p(3), f.selection_text._data);
      break;
    default:
      fr.print(f.images, nullptr, "Insert shared buffer%s from points (%g%s->%g%s,%g%s,%g%s,%g%s) of image%s.", s, v0,
               p(0), v1, p(1), v2, p(2), v3, p(3), v4, p(4), f.selection_text._data);
  }
  // The axis of each field, by the number of fields. Every coordinate is resolved before the
  // first view is made: one that is no unsigned integer fails the whole item.
  static const char axes_of[5][6] = {"c", "cc", "zzc", "yyzc", "xxyzc"};
  std::vector<std::array<unsigned int, 5>> coordinates(n);
  for (unsigned int k = 0; k < n; ++k) {
    const Lumo<float> &img = f.images[f.selection[k]];
    for (unsigned int l = 0; l < nb; ++l) {
      const char axis = axes_of[nb - 1][l];
      const unsigned int extent = size_along_named(img, axis);
      // A percentage runs over valid indices, from 0 to extent - 1: for an extent of 101, "50%"
      // gives 50 and "100%" gives 100, the last one.
      const float v = is_percent[l] ? values[l] * 0.01f * ((float)extent - 1) : values[l];
      if (!nearest_uint(std::floor(v + 0.5f), coordinates[k][l])) f.invalid_argument("shared");
    }
  }
  for (unsigned int k = 0; k < n; ++k) {
    const unsigned int ind = f.selection[k];
    Lumo<float> &img = f.images[ind];
    const unsigned int *const c = coordinates[k].data();
    // The view is made before the insertion, and img is not used after it, because the list may
    // move its records when it grows.
    const Lumo<float> view = nb == 1 ? img.get_shared_channels(c[0], c[0])
                           : nb == 2 ? img.get_shared_channels(c[0], c[1])
                           : nb == 3 ? img.get_shared_slices(c[0], c[1], c[2])
                           : nb == 4 ? img.get_shared_rows(c[0], c[1], c[2], c[3])
                                     : img.get_shared_points(c[0], c[1], c[2], c[3], c[4]);
    // The true flag matters: without sharing, the appended image would be a copy and changes to it
    // would not reach the source.
    f.images.insert(view, ~0U, true);
    f.names[ind].get_copymark().move_to(f.names);
  }
  f.consume_argument();
  f.images_changed();
  return true;
}

// Packs the selected images into one buffer image, by default compressed and with their names. The
// plain form puts it in the first selected slot and removes the others; the `+` form appends it.
bool run_serialize(frame &f) {
  frov &fr = f.interpreter;
  const char *const argument = f.argument();
  char type[256] = {0}, end;
  unsigned int is_compressed = 1, is_named = 1;
  // Each pattern must use up the whole argument, so "float,0,1" fails the first two and is read by
  // the third.
  const bool is_read = std::sscanf(argument, "%255[a-z ]%c", type, &end) == 1 ||
                       std::sscanf(argument, "%255[a-z ],%u%c", type, &is_compressed, &end) == 2 ||
                       std::sscanf(argument, "%255[a-z ],%u,%u%c", type, &is_compressed, &is_named, &end) == 3;
  const bool is_valid =
      is_read && (!std::strcmp(type, "auto") || is_pixel_type_name(type)) && is_compressed <= 1 && is_named <= 1;
  if (is_valid) {
    f.consume_argument();
  } else {
    // The scans may have stored values that were then refused, as the 2 in "float,2", so the type
    // and both flags are reset together.
    std::strcpy(type, "auto");
    is_compressed = is_named = 1;
  }
  const unsigned int n = f.selection_size();
  fr.print(f.images, nullptr, "Serialize %simage%s as %s%scompressed buffer%s, with datatype '%s'.",
           is_named ? "named " : "", f.selection_text._data, n <= 1 ? "a " : "", is_compressed ? "" : "un",
           n > 1 ? "s" : "", type);
  // The code below uses the first selected index and n - 1, neither of which exists for an empty
  // selection.
  if (!n) return true;

  LumoList<float> list;
  // The list holds views, so no pixels are copied here; it must be emptied before the images are
  // changed.
  for (unsigned int k = 0; k < n; ++k) list.insert(f.images[f.selection[k]], ~0U, true);
  if (is_named) {
    // Four values for the marker F,V,Z,0, then each name with its terminating zero: the names "a"
    // and "bc" need 4 + 2 + 3 = 9.
    std::uint64_t length = 4;
    for (unsigned int k = 0; k < n; ++k) length += std::strlen(f.names[f.selection[k]]._data) + 1;
    // The image starts filled with zeros, so stepping p over a position is enough to end the
    // marker or a name.
    Lumo<float> names_image(1, (unsigned int)length, 1, 1, 0.0f);
    float *p = names_image._data;
    for (const char c : {'F', 'V', 'Z'}) *p++ = c;
    ++p;
    for (unsigned int k = 0; k < n; ++k) {
      for (const char *c = f.names[f.selection[k]]._data; *c; ++c) *p++ = (float)*c;
      ++p;
    }
    // The names go last in the list, which is where run_unserialize looks for the marker.
    names_image.move_to(list);
  }
  const char *const datatype = std::strcmp(type, "auto") ? type : Lumo<float>::storage_type(list);
  Lumo<float> buffer;
  // The argument carries a pixel type and its value is not used. Float data is serialized
  // directly; other types need a converted copy of the list first.
  const auto serialize = [&](auto zero) {
    using U = decltype(zero);
    if constexpr (std::is_same<U, float>::value) buffer = Lumo<float>(list.get_serialize(is_compressed));
    else buffer = Lumo<float>(LumoList<U>(list, false).get_serialize(is_compressed));
  };
  if (!with_pixel_type(datatype, serialize))
    fr.error(f.images, nullptr, "serialize", "Command 'serialize': Invalid specified pixel type '%s'.", datatype);
  // Drops the views before the buffers they refer to are freed or exchanged.
  list.assign();

  if (f.is_plus) {
    f.append_copy_result(buffer, f.selection[0]);
  } else {
    own_views_of(f, f.selection, 0, n - 1);
    // Removes from the second selected image on. The first has the lowest index, so its slot does
    // not shift and it keeps its name.
    if (n > 1) fr.remove_images(f.images, f.names, f.selection, 1, n - 1);
    f.images[f.selection[0]].swap(buffer);
  }
  f.images_changed();
  return true;
}

// Replaces each selected image by the images packed in it, or appends them in the `+` form. An
// image that yields none is left as it is.
bool run_unserialize(frame &f) {
  f.interpreter.print(f.images, nullptr, "Unserialize image%s.", f.selection_text._data);
  const unsigned int n = f.selection_size();
  unsigned int shift = 0;
  for (unsigned int k = 0; k < n; ++k) {
    // In the plain form, earlier replacements have moved the later images. With selection 0,1 and
    // three images out of the first, shift is 2 and the second is now at index 3.
    const unsigned int ind = f.selection[k] + (f.is_plus ? 0 : shift);
    LumoList<float> images = LumoList<float>::get_unserialize(f.images[ind]);
    if (!images._count) continue;
    LumoList<char> names;
    const Lumo<float> &last = images.back();
    if (last._width == 1 && last._depth == 1 && last._spectrum == 1 && last._height >= 4 && last[0] == 'F' &&
        last[1] == 'V' && last[2] == 'Z' && last[3] == 0) {
      // Each name is ended by a zero; an empty name is a name too, so the names stay in step
      // with their images.
      const std::uint64_t length = last.size();
      // Letting i reach length also closes a last name that has no zero. For F,V,Z,0,a,0,b,c,0 it
      // cuts "a" at 5 and "bc" at 8; start is then 9 and the loop ends.
      for (std::uint64_t start = 4, i = 4; start < length; ++i) {
        if (i < length && last[i] != 0) continue;
        Lumo<char> name((unsigned int)(i - start + 1));
        for (std::uint64_t j = start; j < i; ++j) name[j - start] = lumo::value_cast<char>(last[j]);
        name[i - start] = 0;
        name.move_to(names);
        start = i + 1;
      }
      // The marker alone, with nothing after it, gives no name, and the image then stays in the
      // list as ordinary data.
      if (names._count) images.remove(images._count - 1);
    }
    if (!names._count) {
      // Without stored names the first image inherits the name of its source and the others get a
      // copy-marked form of it.
      names.insert(f.names[ind]);
      if (images._count > 1) names.insert(images._count - 1, f.names[ind].get_copymark());
    }
    // The name list is cut or filled up to the number of images, since both are moved into lists
    // matched by index.
    if (names._count > images._count) names.remove(images._count, names._count - 1);
    while (names._count < images._count) Lumo<char>::string("[unnamed]").move_to(names);
    // Taken before the move, which empties the local list.
    const unsigned int m = images._count;
    if (f.is_plus) {
      images.move_to(f.images, f.images._count);
      names.move_to(f.names, f.names._count);
    } else {
      own_views_of(f, ind);
      f.images.remove(ind);
      f.names.remove(ind);
      images.move_to(f.images, ind);
      names.move_to(f.names, ind);
      // If the buffer held nothing but names, m is 0 and m - 1 wraps; the unsigned sum still
      // lowers later indices by one, as the removed slot requires.
      shift += m - 1;
    }
  }
  f.images_changed();
  return true;
}

bool run_endian(frame &f) {
  const char *const argument = f.argument();
  const bool is_typed = is_pixel_type_name(argument);
  if (is_typed) {
    f.interpreter.print(f.images, nullptr, "Invert data endianness of image%s, with assumed pixel type '%s'.",
                        f.selection_text._data, argument);
    f.consume_argument();
  } else {
    f.interpreter.print(f.images, nullptr, "Invert data endianness of image%s.", f.selection_text._data);
  }
  // This still points at the argument after it was consumed, so its text must outlive the call to
  // apply. An argument that names no pixel type is left unconsumed and float is assumed.
  const char *const type = is_typed ? argument : "float";
  f.apply([type](Lumo<float> &img) { img.frov_invert_endianness(type); });
  return true;
}

}  // namespace frov_run
