// Views of buffers that are freed or reallocated become owning copies first.
#include <gtest/gtest.h>

#include "frov/core/registries.h"
#include "frov/frov.h"
#include "frov/run/frame.h"
#include "frov/run/shared_views.h"

using lumo_library::Lumo;
using lumo_library::LumoList;
using frov_run::frame;

namespace {

// A run's frame over a list [source, view of the source's first two values], image 0 selected.
struct viewed_list {
  frov interpreter;
  LumoList<char> items;
  unsigned int position = 0;
  LumoList<float> images;
  LumoList<char> names;
  unsigned int scope_starts[128] = {0};
  frame f;

  viewed_list() : f(interpreter, items, position, images, names, images, names, scope_starts, nullptr, nullptr, nullptr) {
    Lumo<float>(4, 1, 1, 1, 5.0f).move_to(images);
    images.insert(images[0].get_shared_points(0, 1), ~0U, true);
    for (const char *name : {"s", "v"}) Lumo<char>::string(name).move_to(names);
    f.selection.assign(1, 1);
    f.selection[0] = 0;
  }
};

}  // namespace

TEST(SharedViews, InPlaceOperations) {
  // An operation that gives the source a new buffer: the view keeps the values it had.
  {
    viewed_list l;
    ASSERT_TRUE(frov_run::has_views(l.f));
    l.f.apply([](Lumo<float> &img) { img.assign(8, 1, 1, 1, 1.0f); });
    EXPECT_FALSE(l.images[1]._is_shared);
    EXPECT_EQ(l.images[1].size(), 2U);
    EXPECT_EQ(l.images[1][0], 5.0f);
    EXPECT_EQ(l.images[1][1], 5.0f);
  }
  // Also when the operation fails after the buffer changed.
  {
    viewed_list l;
    EXPECT_THROW(l.f.apply([](Lumo<float> &img) {
      img.assign(3, 1, 1, 1, 0.0f);
      throw lumo_library::LumoArgumentException("late failure");
    }),
                 lumo_library::LumoArgumentException);
    EXPECT_FALSE(l.images[1]._is_shared);
    EXPECT_EQ(l.images[1][1], 5.0f);
  }
  // An operation that keeps the buffer: the view stays a view and sees the change.
  {
    viewed_list l;
    l.f.apply([](Lumo<float> &img) { img.fill(3.0f); });
    EXPECT_TRUE(l.images[1]._is_shared);
    EXPECT_EQ(l.images[1]._data, l.images[0]._data);
    EXPECT_EQ(l.images[1][1], 3.0f);
  }
}

TEST(SharedViews, ListsOfEnclosingRuns) {
  viewed_list l;
  // A list of an enclosing run of the same interpreter holds a view of the source too.
  LumoList<float> outer;
  outer.insert(l.images[0], ~0U, true);
  Lumo<void *> record(1, 7, 1, 1, nullptr);
  record[0] = &l.interpreter;
  record[1] = record[3] = &outer;
  {
    lumo_library::lumo::mutex_guard lock(24);
    record.move_to(frov_core::frov_runs);
  }
  frov_run::own_views_of(l.f, 0);
  {
    lumo_library::lumo::mutex_guard lock(24);
    frov_core::frov_runs.remove(frov_core::frov_runs._count - 1);
  }
  EXPECT_FALSE(outer[0]._is_shared);
  EXPECT_FALSE(l.images[1]._is_shared);
  EXPECT_EQ(outer[0].size(), 4U);
  // The source itself is untouched: only the views took copies.
  EXPECT_FALSE(l.images[0]._is_shared);
  EXPECT_NE(outer[0]._data, l.images[0]._data);
}

TEST(SharedViews, ViewsThatGoToo) {
  viewed_list l;
  // Both the source and its view go: the view takes no copy.
  Lumo<unsigned int> both(1, 2);
  both[0] = 0;
  both[1] = 1;
  const float *const view_data = l.images[1]._data;
  frov_run::own_views_of(l.f, both, 0, 1);
  EXPECT_TRUE(l.images[1]._is_shared);
  EXPECT_EQ(l.images[1]._data, view_data);
}
