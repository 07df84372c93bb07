// The handlers of the built-in commands, one line each, grouped by the unit that defines them.
// Each is named in its row of frov/run/command_table.cpp.
#pragma once

#include "frov/run/frame.h"

namespace frov_run {

// frov/run/special_items.cpp
bool run_check(frame &f);
bool run_skip(frame &f);
// `eval` is no name of the table: the lookup calls it for a plain `eval` item.
bool run_eval(frame &f);

// frov/run/flow/conditions.cpp
bool run_if(frame &f);
bool run_elif(frame &f);
bool run_else(frame &f);
bool run_endif(frame &f);  // also `fi`

// frov/run/flow/loops.cpp
bool run_do(frame &f);
bool run_while(frame &f);
bool run_repeat(frame &f);
bool run_for(frame &f);
bool run_done(frame &f);
bool run_break(frame &f);
bool run_continue(frame &f);

// frov/run/commands/messages.cpp
bool run_echo(frame &f);
bool run_warn(frame &f);
bool run_error(frame &f);
bool run_print(frame &f);
bool run_debug(frame &f);
bool run_status(frame &f);
bool run_progress(frame &f);
bool run_verbose(frame &f);

// frov/run/commands/image_list.cpp
bool run_keep(frame &f);
bool run_remove(frame &f);
bool run_move(frame &f);
bool run_reverse(frame &f);
bool run_name(frame &f);
bool run_shared(frame &f);
bool run_serialize(frame &f);
bool run_unserialize(frame &f);
bool run_endian(frame &f);

// frov/run/commands/fill.cpp
bool run_fill(frame &f);
bool run_rand(frame &f);
bool run_set(frame &f);
bool run_srand(frame &f);

// frov/run/commands/input.cpp
bool run_input(frame &f);

// frov/run/flow/local.cpp
bool run_local(frame &f);
bool run_endlocal(frame &f);  // also `endl`
bool run_onfail(frame &f);
bool run_return(frame &f);
bool run_quit(frame &f);

// frov/run/flow/definitions.cpp
bool run_command(frame &f);
bool run_uncommand(frame &f);
bool run_noarg(frame &f);
bool run_pass(frame &f);

// frov/run/commands/external.cpp
bool run_exec(frame &f);

// frov/run/flow/threads.cpp
bool run_parallel(frame &f);
bool run_mutex(frame &f);

// frov/run/commands/linear_algebra.cpp
bool run_invert(frame &f);
bool run_solve(frame &f);
bool run_trisolve(frame &f);
bool run_svd(frame &f);
bool run_eigen(frame &f);

// frov/run/commands/resampling.cpp
bool run_rotate(frame &f);
bool run_shift(frame &f);
bool run_warp(frame &f);

}  // namespace frov_run
