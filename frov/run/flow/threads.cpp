// `parallel` and `mutex`: thread groups filled, started, waited for and joined by the run that
// started them, a thread's failure raised in that run, and the bank of mutexes.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "frov/core/parallel.h"
#include "frov/core/shared_lists.h"
#include "frov/run/flow/flow.h"
#include "frov/run/flow/threads.h"
#include "frov/run/handlers.h"
#include "lumo/core/utilities.h"

using namespace lumo_library;

namespace frov_run {

namespace {

typedef _frov_parallel<float> thread_record;
typedef Lumo<thread_record> thread_group;

// Views of every buffer of a list (the starting interpreter's definitions, read, never copied).
void view_list(LumoList<char> &target, const LumoList<char> &source) {
  target.assign();
  target.insert(source, ~0U, true);
}

// The thread's interpreter as the starting interpreter hands it over.
void set_up_record(thread_record &record, frame &f, unsigned int index, LumoList<thread_record> &groups,
                   const std::string &line) {
  frov &starter = f.interpreter, &fr = record.interpreter;
  for (unsigned int s = 0; s < 128; ++s) {
    view_list(fr.command_names[s], starter.command_names[s]);
    view_list(fr.command_bodies[s], starter.command_bodies[s]);
    view_list(fr.command_arg_flags[s], starter.command_arg_flags[s]);
  }
  view_list(fr.command_files, starter.command_files);
  fr.command_tables_viewed = true;

  for (unsigned int s = 0; s < 126; ++s) {
    fr.variable_values[s].assign();
    fr.variable_names[s].assign();
    fr.variable_value_slots[s] = fr.variable_values + s;
    fr.variable_name_slots[s] = fr.variable_names + s;
  }
  fr.variable_values[126].assign();
  fr.variable_names[126].assign();
  fr.variable_values[126].insert(*starter.variable_value_slots[126]);
  fr.variable_names[126].insert(*starter.variable_name_slots[126]);
  fr.variable_value_slots[126] = fr.variable_values + 126;
  fr.variable_name_slots[126] = fr.variable_names + 126;
  // Slot 127 is the very lists of the starting interpreter (its own or those it shares).
  fr.variable_value_slots[127] = starter.variable_value_slots[127];
  fr.variable_name_slots[127] = starter.variable_name_slots[127];
  record.scope_starts.fill(0U);
  record.scope_starts[126] = f.scope_starts[126];

  fr.call_stack.assign();
  fr.call_stack.insert(starter.call_stack);
  char entry[32];
  std::snprintf(entry, sizeof(entry), "*thread%u", index);
  Lumo<char>::string(entry).move_to(fr.call_stack);

  fr.light_texture3d.assign(starter.light_texture3d);
  fr.status_text.assign(starter.status_text);
  fr.debug_file_index = starter.debug_file_index;
  fr.debug_line_number = starter.debug_line_number;
  fr.focal_length3d = starter.focal_length3d;
  fr.light_x3d = starter.light_x3d;
  fr.light_y3d = starter.light_y3d;
  fr.light_z3d = starter.light_z3d;
  fr.specular_amount3d = starter.specular_amount3d;
  fr.specular_shine3d = starter.specular_shine3d;
  fr.images_shown = starter.images_shown;
  fr.debug_mode = starter.debug_mode;
  fr.double_sided3d = starter.double_sided3d;
  fr.verbosity_level = starter.verbosity_level;
  fr.render_mode3d = starter.render_mode3d;
  fr.dynamic_render_mode3d = starter.dynamic_render_mode3d;
  fr.own_abort = lumo::load_flag(&starter.own_abort);
  fr.pending_line_breaks = starter.pending_line_breaks;
  fr.start_time_ms = starter.start_time_ms;

  fr.abort_flag = starter.abort_flag;
  fr.thread_abort = false;
  fr.start_pending = fr.quit_requested = fr.return_requested = fr.elif_enabled = false;
  fr.own_progress = 0;
  fr.progress_ptr = &fr.own_progress;
  fr.thread_shared_images = &f.images;

  record.image_names = &f.names;
  record.parent_image_names = &f.parent_names;
  record.images = &f.images;
  record.parent_images = &f.parent_images;
  record.command_selection = f.command_selection;
  record.groups = &groups;
  record.items = fr.commands_line_to_LumoList(line.c_str());
}

// Joins the running threads of a group, in order. With is_stopping they are asked to stop first.
void join_group(thread_group &group, bool is_stopping) {
  if (is_stopping) {
    std::lock_guard<std::mutex> lock(frov_thread_records_lock());
    for (unsigned int r = 0; r < group.size(); ++r)
      if (group[r].thread_running) lumo::store_flag(&group[r].interpreter.thread_abort, true);
  }
  for (unsigned int r = 0; r < group.size(); ++r) {
    thread_record &record = group[r];
    bool is_running;
    {
      std::lock_guard<std::mutex> lock(frov_thread_records_lock());
      is_running = record.thread_running;
    }
    if (!is_running) continue;
    {
      // The thread may need the lock of the lists it shares with this one to end its item.
      const frov_core::shared_lists_released released;
      pthread_join(record.thread_id, nullptr);
    }
    std::lock_guard<std::mutex> lock(frov_thread_records_lock());
    record.thread_running = false;
  }
}

void combine_shown(frov &fr, const thread_group &group) {
  for (unsigned int r = 0; r < group.size(); ++r)
    if (!group[r].interpreter.images_shown) fr.images_shown = false;
}

const frov_exception *first_failure(const thread_group &group) {
  for (unsigned int r = 0; r < group.size(); ++r)
    if (group[r].failure._message._data && *group[r].failure._message._data) return &group[r].failure;
  return nullptr;
}

// Destroys the groups of the list from position `from` on (all joined), under the lock a failing
// thread of another group walks the list with. The definitions kept for them may go with the last.
void release_groups(frov &fr, LumoList<thread_record> &groups, unsigned int from) {
  if (from >= groups._count) return;
  LumoList<thread_record> released;
  {
    std::lock_guard<std::mutex> lock(frov_thread_records_lock());
    for (unsigned int g = groups._count; g-- > from;) {
      groups[g].move_to(released);
      groups.remove(g);
    }
  }
  fr.live_thread_groups -= released._count;
  released.assign();
  if (!fr.live_thread_groups) fr.retired_definitions.assign();
}

}  // namespace

//----------------------------------------------------------------------
// The end of a run.
//----------------------------------------------------------------------
void finish_thread_groups(frame &f, bool is_raising) {
  frov &fr = f.interpreter;
  LumoList<thread_record> &groups = f.thread_groups;
  if (!groups._count) return;
  for (unsigned int g = 0; g < groups._count; ++g) {
    // A run that ends by its own error or abort does not wait for its threads to finish their work.
    join_group(groups[g], !is_raising);
    combine_shown(fr, groups[g]);
  }
  frov_exception failure;
  bool is_failed = false;
  if (is_raising)
    for (unsigned int g = 0; g < groups._count && !is_failed; ++g)
      if (const frov_exception *const e = first_failure(groups[g])) {
        failure = *e;
        is_failed = true;
      }
  release_groups(fr, groups, 0);
  if (is_failed) throw failure;
}

//----------------------------------------------------------------------
// parallel
//----------------------------------------------------------------------
bool run_parallel(frame &f) {
  frov &fr = f.interpreter;
  const char *argument = f.argument();
  bool is_waiting = true;
  if ((argument[0] == '0' || argument[0] == '1') && (argument[1] == ',' || !argument[1])) {
    is_waiting = argument[0] == '1';
    argument += argument[1] ? 2 : 1;
  }
  f.consume_argument();
  if (!*argument) return true;

  std::vector<std::string> lines;
  for (const char *p = argument;;) {
    const char *const comma = std::strchr(p, ',');
    lines.emplace_back(p, comma ? comma : p + std::strlen(p));
    if (!comma) break;
    p = comma + 1;
  }
  const unsigned int n = (unsigned int)lines.size();
  char shown[81];
  lumo::strellipsize(argument, shown, 80, false);
  fr.print(f.images, nullptr, "Execute %u command%s '%s' in parallel%s.", n, n > 1 ? "s" : "", shown,
           is_waiting ? " and wait thread termination immediately"
                      : " and wait thread termination when current environment ends");

  // The records are filled before the group joins the list: a failing thread of an earlier group
  // walks the list and must find only records that are complete.
  thread_group group(1, n);
  // Each record's interpreter registered its own flag for this thread when it was built.
  frov::abort_ptr(fr.abort_flag);
  for (unsigned int i = 0; i < n; ++i) {
    // Only the quote characters themselves toggle the quoted state: no backslash rule here.
    flow::restore_protected_outside_quotes(lines[i], false);
    set_up_record(group[i], f, i, f.thread_groups, lines[i]);
  }
  const unsigned int group_index = f.thread_groups._count;
  {
    std::lock_guard<std::mutex> lock(frov_thread_records_lock());
    for (unsigned int i = 0; i < n; ++i) group[i].thread_running = true;
    group.move_to(f.thread_groups);
  }
  ++fr.live_thread_groups;
  thread_group &started = f.thread_groups[group_index];

  for (unsigned int i = 0; i < n; ++i) {
    const int res = pthread_create(&started[i].thread_id, nullptr, parallel_thread_main, &started[i]);
    if (!res) continue;
    // The records not started hold no thread; those started are stopped and joined, once.
    {
      std::lock_guard<std::mutex> lock(frov_thread_records_lock());
      for (unsigned int k = i; k < n; ++k) started[k].thread_running = false;
    }
    join_group(started, true);
    release_groups(fr, f.thread_groups, group_index);
    fr.error(f.images, nullptr, "parallel", "Command 'parallel': Cannot start thread #%u of %u (%s).", i, n,
             std::strerror(res));
  }
  if (!is_waiting) return true;

  join_group(started, false);
  combine_shown(fr, started);
  fr.status_text.swap(started[0].interpreter.status_text);
  frov_exception failure;
  const frov_exception *const e = first_failure(started);
  if (e) failure = *e;
  release_groups(fr, f.thread_groups, group_index);
  if (e) throw failure;
  return true;
}

//----------------------------------------------------------------------
// mutex
//----------------------------------------------------------------------
bool run_mutex(frame &f) {
  const char *const argument = f.argument();
  unsigned int index = 0, action = 1;
  char end;
  const bool is_read = std::sscanf(argument, "%u%c", &index, &end) == 1 ||
                       std::sscanf(argument, "%u,%u%c", &index, &action, &end) == 2;
  if (!is_read || index > 255 || action > 1) f.invalid_argument("mutex");
  f.interpreter.print(f.images, nullptr, "%s mutex #%u.", action ? "Lock" : "Unlock", index);
  // Locking one held already, or unlocking one this run does not hold, would hang or corrupt it.
  if (frov_mutex_change(f.interpreter, index, action != 0)) f.invalid_argument("mutex");
  f.consume_argument();
  return true;
}

}  // namespace frov_run
