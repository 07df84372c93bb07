// Internal to the interpreter: what the process keeps of all its instances, the abort flags of
// the threads that run one and the executor calls that are running.
#pragma once

#include "lumo/core/list.h"

namespace frov_core {

// Abort flags by kernel thread id: entries of 1 x 2 pointers (id, bool*), under library mutex 21.
extern lumo_library::LumoList<void *> list_p_is_abort;
// The flag of a thread that registered none.
extern bool no_abort_flag;
// Running executor calls: entries of 8 x 1 pointers (the lists, scopes and selection of the
// call, and the token of its thread), under library mutex 24.
extern lumo_library::LumoList<void *> frov_runs;

}  // namespace frov_core
