// Internal to the executor: the end of a run's thread groups (frov/run/flow/threads.cpp).
#pragma once

#include "frov/run/frame.h"

namespace frov_run {

// Joins every thread of the run's groups that is not joined yet, in group and record order, and
// releases the groups. A run that ends normally (is_raising) then raises the first failure of a
// thread; a run left by an error or an abort of its own stops its threads before joining them.
void finish_thread_groups(frame &f, bool is_raising);

}  // namespace frov_run
