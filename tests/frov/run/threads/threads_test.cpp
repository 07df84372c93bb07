// Threads of `parallel` and the mutex bank: wait modes, what threads share, failures, aborts and
// stops, and locks that no thread can leave behind. Every run has a deadline: a run that hangs
// is aborted and fails its test.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

#include "frov/command_lines.h"
#include "frov/core/registries.h"
#include "lumo/core/utilities.h"

using namespace frov_test;
using namespace std::chrono_literals;

namespace {

// A line run on its own thread with an abort flag. When `abort_after` passes, the flag is raised
// (the run must then end, without error); when the deadline passes, the run has hung.
struct timed_run {
  line_result res;
  bool is_hung = false;
};

timed_run run_timed(const char *line, const std::vector<test_image> &before = {},
                    std::chrono::milliseconds abort_after = 0ms, std::chrono::seconds deadline = 30s,
                    const char *custom_commands = nullptr) {
  timed_run run;
  for (const test_image &wanted : before) {
    image_of(wanted).move_to(run.res.images);
    Lumo<char>::string(wanted.name ? wanted.name : "[unnamed]").move_to(run.res.names);
  }
  bool abort_flag = false;
  std::mutex lock;
  std::condition_variable done_signal;
  bool is_done = false;
  std::thread worker([&] {
    frov interpreter(nullptr, custom_commands);
    lumo_test::ConsoleCapture capture;
    try {
      interpreter.run(line, run.res.images, run.res.names, nullptr, &abort_flag);
    } catch (const frov_exception &e) {
      run.res.is_error = true;
      run.res.error = e.what();
      run.res.error_command = e.command();
    }
    run.res.console = capture.text();
    run.res.status = interpreter.status_text._data ? interpreter.status_text._data : "";
    std::lock_guard<std::mutex> guard(lock);
    is_done = true;
    done_signal.notify_all();
  });
  std::unique_lock<std::mutex> guard(lock);
  if (abort_after.count() && !done_signal.wait_for(guard, abort_after, [&] { return is_done; }))
    lumo_library::lumo::store_flag(&abort_flag, true);
  if (!done_signal.wait_for(guard, deadline, [&] { return is_done; })) {
    run.is_hung = true;
    lumo_library::lumo::store_flag(&abort_flag, true);
  }
  guard.unlock();
  worker.join();
  return run;
}

// One row: the line, the images before and after (checked when given), the status and the
// error (no_error: none; null: not checked).
struct thread_case {
  const char *line;
  std::vector<test_image> before, after;
  const char *status = nullptr;
  const char *error = nullptr;
  const char *custom_commands = nullptr;
};

void expect_timed(const thread_case &c) {
  const timed_run run = run_timed(c.line, c.before, 0ms, 30s, c.custom_commands);
  ASSERT_FALSE(run.is_hung) << c.line << ": did not end";
  if (c.error) EXPECT_EQ(run.res.error, c.error) << c.line;
  if (c.status) EXPECT_EQ(run.res.status, c.status) << c.line;
  if (!c.after.empty()) expect_images(run.res, c.after, c.line);
}

}  // namespace

TEST(Parallel, WaitModesAndResults) {
  const test_image zero = image(2, 1, 1, 1);
  const thread_case cases[] = {
      // The item after a waited `parallel` sees every thread's work.
      {"v - parallel \"fill[0] 1\",\"fill[1] 2\" u {0,i}{1,i}", {zero, zero},
       {image(2, 1, 1, 1, {1}), image(2, 1, 1, 1, {2})}, "12", no_error},
      {"v - parallel 1,\"fill[0] 1\",\"fill[1] 2\" u {0,i}{1,i}", {zero, zero}, {}, "12", no_error},
      // Without waiting the run goes on at once (the thread is held on a lock until after the
      // status is read) and joins the thread when it ends.
      {"v - mutex 1 parallel 0,\"mutex 1 fill[0] 5 mutex 1,0\" u {0,i} mutex 1,0", {zero},
       {image(2, 1, 1, 1, {5})}, "0", no_error},
      // No command line: no thread, the status stays.
      {"v - u x parallel 1", {}, {}, "x", no_error},
      {"v - u x parallel 0, parallel \"\"", {}, {}, "x", no_error},
      // The status of the first thread becomes the run's.
      {"v - parallel \"u a\",\"u b\"", {}, {}, "a", no_error},
      // Nested groups, and 15 threads at once.
      {"v - parallel \"parallel \\\"fill[0] 1\\\",\\\"fill[1] 2\\\"\",\"fill[2] 3\"", {zero, zero, zero},
       {image(2, 1, 1, 1, {1}), image(2, 1, 1, 1, {2}), image(2, 1, 1, 1, {3})}, nullptr, no_error},
      {"v - parallel \"f[0] 0\",\"f[1] 1\",\"f[2] 2\",\"f[3] 3\",\"f[4] 4\",\"f[5] 5\",\"f[6] 6\",\"f[7] 7\","
       "\"f[8] 8\",\"f[9] 9\",\"f[10] 10\",\"f[11] 11\",\"f[12] 12\",\"f[13] 13\",\"f[14] 14\"",
       std::vector<test_image>(15, zero),
       {image(2, 1, 1, 1, {0}), image(2, 1, 1, 1, {1}), image(2, 1, 1, 1, {2}), image(2, 1, 1, 1, {3}),
        image(2, 1, 1, 1, {4}), image(2, 1, 1, 1, {5}), image(2, 1, 1, 1, {6}), image(2, 1, 1, 1, {7}),
        image(2, 1, 1, 1, {8}), image(2, 1, 1, 1, {9}), image(2, 1, 1, 1, {10}), image(2, 1, 1, 1, {11}),
        image(2, 1, 1, 1, {12}), image(2, 1, 1, 1, {13}), image(2, 1, 1, 1, {14})},
       nullptr, no_error},
  };
  for (const thread_case &c : cases) expect_timed(c);
}

TEST(Parallel, LinesRunTheLibrarysParallelLoops) {
  // Images large enough for the library to split their passes over its own threads, in each of
  // the four threads at once.
  const test_image large = image(512, 512, 1, 1);
  const timed_run run = run_timed("v - parallel \"fill[0] x+y\",\"fill[1] x*2\",\"fill[2] y\",\"fill[3] 7\" "
                                  "u {0,i(3,5)},{1,i(3,5)},{2,i(3,5)},{3,i}",
                                  {large, large, large, large});
  ASSERT_FALSE(run.is_hung);
  EXPECT_EQ(run.res.error, "");
  EXPECT_EQ(run.res.status, "8,6,5,7");
}

TEST(Parallel, LogLineAndCallStack) {
  const timed_run run = run_timed("parallel \"echo a\",\"echo b\"");
  ASSERT_FALSE(run.is_hung);
  const std::string log = log_of(run.res.console);
  EXPECT_NE(log.find("[frov]-0./ Execute 2 commands 'echo a,echo b' in parallel and wait thread termination "
                     "immediately."),
            std::string::npos)
      << log;
  EXPECT_NE(log.find("[frov]-0./*thread0/ a"), std::string::npos) << log;
  EXPECT_NE(log.find("[frov]-0./*thread1/ b"), std::string::npos) << log;
  // Threads write no start line of their own.
  EXPECT_EQ(run.res.console.find("Start FROV interpreter."), run.res.console.rfind("Start FROV interpreter."));

  const timed_run later = run_timed("parallel 0,\"echo c\"");
  EXPECT_NE(later.res.console.find("Execute 1 command 'echo c' in parallel and wait thread termination when "
                                   "current environment ends."),
            std::string::npos)
      << later.res.console;
}

TEST(Parallel, VariablesSharedAndNot) {
  const thread_case cases[] = {
      // Names beginning with two underscores are one variable for every thread.
      {"v - __x=0 parallel \"__x+=1\",\"__x+=2\" u $__x", {}, {}, "3", no_error},
      // One underscore: a copy in each thread, the starter's own is unchanged.
      {"v - _y=2 parallel \"_y=7\" u $_y", {}, {}, "2", no_error},
      {"v - _y=2 parallel \"u \\$_y\"", {}, {}, "2", no_error},
      // The variables of the starting scope are not visible in a thread.
      {"v - a=1 parallel \"u [\\$a]\"", {}, {}, "[]", no_error},
      // A thread's own variables stay in it.
      {"v - parallel \"b=4\" u [$b]", {}, {}, "[]", no_error},
  };
  for (const thread_case &c : cases) expect_timed(c);
}

TEST(Parallel, FailuresStopTheSiblings) {
  const thread_case cases[] = {
      // The failing thread's message, with its call stack, becomes the run's error.
      {"v - parallel \"echo a\",\"error B\"", {}, {}, nullptr, "*** Error in ./*thread1/ *** B"},
      // The first thread would loop for minutes: the second one's failure stops it.
      {"v - parallel \"repeat 100000000 x=1 done\",\"error B\"", {}, {}, nullptr, "*** Error in ./*thread1/ *** B"},
      {"v - parallel \"error A\"", {}, {}, nullptr, "*** Error in ./*thread0/ *** A"},
      // A waiting lock sees the stop: the starter holds mutex 11 while it waits for its threads.
      {"v - mutex 11 parallel \"mutex 11\",\"error X\"", {}, {}, nullptr, "*** Error in ./*thread1/ *** X"},
      // Failures of nested threads come back level by level.
      {"v - parallel \"parallel \\\"error N\\\"\"", {}, {}, nullptr, "*** Error in ./*thread0/*thread0/ *** N"},
      // The starter's own error stops the threads it did not wait for (they would loop for
      // minutes), and is the error that goes on.
      {"v - parallel 0,\"repeat 100000000 x=1 done\" error S", {}, {}, nullptr, "*** Error in ./ *** S"},
      // A failure of a group that did not wait comes at the end of the run.
      {"v - parallel 0,\"error L\" u after", {}, {}, "after", "*** Error in ./*thread0/ *** L"},
      // A thread's line that cannot be split fails before any thread starts.
      {"v - parallel \"\\\"abc\"", {}, {}, nullptr,
       "*** Error in ./*thread0/ *** Invalid command line: Double quotes are not closed, in expression '\"abc'."},
  };
  for (const thread_case &c : cases) expect_timed(c);
}

TEST(Parallel, AbortEndsEveryThread) {
  const char *const lines[] = {
      "parallel \"do x=1 while 1\",\"do y=1 while 1\"",
      "parallel 0,\"do x=1 while 1\" do z=1 while 1",
      "parallel \"parallel \\\"do x=1 while 1\\\"\",\"do y=1 while 1\"",
      // Threads blocked on a lock held by the starter, which waits for them.
      "mutex 15 parallel \"mutex 15\",\"mutex 15\"",
  };
  for (const char *line : lines) {
    const timed_run run = run_timed(line, {}, 100ms, 20s);
    EXPECT_FALSE(run.is_hung) << line;
    EXPECT_FALSE(run.res.is_error) << line << ": " << run.res.error;
  }
}

TEST(Parallel, TheRunKeepsItsAbortRegistration) {
  bool abort_flag = false;
  LumoList<float> images;
  LumoList<char> names;
  frov interpreter;
  {
    lumo_test::ConsoleCapture capture;
    interpreter.run("v - parallel \"u 1\",\"u 2\" parallel 0,\"u 3\"", images, names, nullptr, &abort_flag);
  }
  // Building and destroying the threads' interpreters leaves the run's flag registered, and the
  // ended threads leave no entry behind.
  EXPECT_EQ(frov::abort_ptr(nullptr), &abort_flag);
  unsigned int entries = 0;
  {
    lumo_library::lumo::mutex_guard lock(21);
    entries = frov_core::list_p_is_abort._count;
  }
  {
    lumo_test::ConsoleCapture capture;
    interpreter.run("v - parallel \"u 1\",\"u 2\",\"u 3\"", images, names, nullptr, &abort_flag);
  }
  lumo_library::lumo::mutex_guard lock(21);
  EXPECT_EQ(frov_core::list_p_is_abort._count, entries);
}

TEST(Mutex, Arguments) {
  const thread_case cases[] = {
      {"v - mutex 3 u a mutex 3,0 mutex 255,1 mutex 255,0", {}, {}, "a", no_error},
      {"v - mutex 256", {}, {}, nullptr, "*** Error in ./ *** Command 'mutex': Invalid argument '256'."},
      {"v - mutex 3,2", {}, {}, nullptr, "*** Error in ./ *** Command 'mutex': Invalid argument '3,2'."},
      {"v - mutex x", {}, {}, nullptr, "*** Error in ./ *** Command 'mutex': Invalid argument 'x'."},
      {"v - mutex 3,", {}, {}, nullptr, "*** Error in ./ *** Command 'mutex': Invalid argument '3,'."},
      {"v - mutex -1", {}, {}, nullptr, "*** Error in ./ *** Command 'mutex': Invalid argument '-1'."},
  };
  for (const thread_case &c : cases) expect_timed(c);
  const line_result logged = run_line("mutex 3 mutex 3,0");
  EXPECT_EQ(log_of(logged.console), "[frov]-0./ Lock mutex #3.\n[frov]-0./ Unlock mutex #3.");
}

TEST(Mutex, MisusesFailInsteadOfHanging) {
  const thread_case cases[] = {
      // Locking a mutex the run holds would wait for itself forever.
      {"v - mutex 3 mutex 3", {}, {}, nullptr, "*** Error in ./ *** Command 'mutex': Invalid argument '3'."},
      // Unlocking one nobody holds, or one another thread holds.
      {"v - mutex 4,0", {}, {}, nullptr, "*** Error in ./ *** Command 'mutex': Invalid argument '4,0'."},
      {"v - mutex 13 parallel \"mutex 13,0\"", {}, {}, nullptr,
       "*** Error in ./*thread0/ *** Command 'mutex': Invalid argument '13,0'."},
      // A lock held by a thread that ended goes with it.
      {"v - parallel \"mutex 12\" mutex 12 mutex 12,0 u ok", {}, {}, "ok", no_error},
      // Both threads count under one lock: no increment is lost.
      {"v - __n=0 parallel \"repeat 300 mutex 5 v=\\$__n __n={\\$v+1} mutex 5,0 done\","
       "\"repeat 300 mutex 5 v=\\$__n __n={\\$v+1} mutex 5,0 done\" u $__n",
       {}, {}, "600", no_error},
  };
  for (const thread_case &c : cases) expect_timed(c);
}

TEST(Mutex, ARunReleasesWhatItHolds) {
  // The first run ends with mutex 14 held, by an error or normally; the second takes it at once.
  const char *const first_lines[] = {"v - mutex 14", "v - mutex 14 error E"};
  for (const char *first : first_lines) {
    run_timed(first);
    const timed_run second = run_timed("v - mutex 14 mutex 14,0 u free", {}, 0ms, 10s);
    EXPECT_FALSE(second.is_hung) << first;
    EXPECT_EQ(second.res.status, "free") << first;
  }
}

TEST(Parallel, CustomCommandsAndLocalBlocks) {
  const test_image zero = image(2, 1, 1, 1);
  const thread_case cases[] = {
      // Two groups that do not wait are both joined, in order, when the custom command ends.
      {"v - two u {0,i}{1,i}", {zero, zero}, {image(2, 1, 1, 1, {1}), image(2, 1, 1, 1, {2})}, "12", no_error,
       "two : parallel 0,\"fill[0] 1\" parallel 0,\"fill[1] 2\""},
      {"v - bad u no", {}, {}, nullptr, "*** Error in ./bad/*thread0/ *** E", "bad : parallel 0,\"error E\""},
      // Threads call the starter's custom commands.
      {"v - parallel \"one[0]\",\"one[1]\"", {zero, zero}, {image(2, 1, 1, 1, {1}), image(2, 1, 1, 1, {1})},
       nullptr, no_error, "one : fill 1"},
      // `quit` in a thread stops its siblings and the starter at their next item, without error.
      {"v - u before parallel \"quit\",\"do x=1 while 1\" u after", {}, {}, "before", no_error},
  };
  for (const thread_case &c : cases) expect_timed(c);

  // Two threads take image 0 into a local block: the second one fails (the first waits on a
  // lock the starter holds, so both are in their blocks at once), which stops the first.
  const timed_run taken = run_timed("v - mutex 3 parallel \"local[0] mutex 3 mutex 3,0 endlocal\","
                                    "\"local[0] mutex 3 mutex 3,0 endlocal\"",
                                    {zero});
  ASSERT_FALSE(taken.is_hung);
  const std::string tail = " *** Command 'local': Invalid selection [0] (image [0] is already used in another thread).";
  EXPECT_TRUE(taken.res.error.size() > tail.size() &&
              !taken.res.error.compare(taken.res.error.size() - tail.size(), tail.size(), tail))
      << taken.res.error;
  ASSERT_EQ(taken.res.images._count, 1U);
  EXPECT_EQ(taken.res.images[0]._width, 2U) << "the image comes back from the stopped block";
}

TEST(Parallel, ExtRunsOnTheInterpreterOfItsOwnThread) {
  // Each thread defines `id` for itself; the ext() lines of both threads reach the run of the
  // list they share, and each must find its own.
  const thread_case cases[] = {
      {"v - parallel \"command \\\"id : u 0\\\" repeat 200 if {ext('id')!=0} error wrong fi done\","
       "\"command \\\"id : u 1\\\" repeat 200 if {ext('id')!=1} error wrong fi done\" u ok",
       {}, {}, "ok", no_error},
  };
  for (const thread_case &c : cases) expect_timed(c);
}

TEST(Parallel, EveryListChangeIsOneStepForTheOtherThreads) {
  // Two threads that add images to the list they share: none is lost, names stay paired, with
  // or without the script's own lock.
  const char *const lines[] = {
      "v - parallel \"repeat 2000 input 1 done\",\"repeat 2000 input 1 done\" u $!",
      "v - parallel \"repeat 2000 mutex 1 input 1 mutex 1,0 done\",\"repeat 2000 mutex 1 input 1 mutex 1,0 done\" u $!",
  };
  for (const char *line : lines) {
    const timed_run run = run_timed(line);
    ASSERT_FALSE(run.is_hung) << line;
    EXPECT_EQ(run.res.error, "") << line;
    EXPECT_EQ(run.res.status, "4000") << line;
    EXPECT_EQ(run.res.images._count, 4000U) << line;
    EXPECT_EQ(run.res.names._count, 4000U) << line;
  }
}

TEST(Parallel, FiltersOnSharedListsGiveTheResultsOfTheSameLinesInSequence) {
  // In threads the filters run without the lock of the list they share, on their images set
  // apart (in place) or copied (`+`): the images, names and failures are those of the same
  // lines run one after the other (the threads use images of their own, or only read the same).
  const std::vector<test_image> before = {image(4, 3, 1, 1, {1, 5, 2, 8, 3}, "a"), image(3, 3, 1, 2, {2, 7, 1}, "b"),
                                          image(2, 2, 1, 1, {6, 4}, "c")};
  const struct {
    const char *threads, *sequence, *error;
  } cases[] = {
      {"parallel \"+resize[0] 300%,200%,1,1,5 +mirror[0,-1] y\",\"mirror[1] x rotate[2] 90\"",
       "+resize[0] 300%,200%,1,1,5 +mirror[0,-1] y mirror[1] x rotate[2] 90", ""},
      // Selected twice, changed twice; an image operand read while the list may change.
      {"parallel \"add[0,0] 1\",\"mul[1] [2]\"", "add[0,0] 1 mul[1] [2]", ""},
      {"parallel \"+add[2] [0]\",\"sub[1] 1\"", "+add[2] [0] sub[1] 1", ""},
      // A failure within the operation: the image set apart comes back as it was.
      {"parallel \"resize[0,2] 50%,1e12%\"", "resize[0,2] 50%,1e12%",
       "*** Error in ./*thread0/ *** Command 'resize': Invalid argument '50%,1e12%'."},
  };
  for (const auto &c : cases) {
    const timed_run threads = run_timed(c.threads, before), sequence = run_timed(c.sequence, before);
    ASSERT_FALSE(threads.is_hung || sequence.is_hung) << c.threads;
    EXPECT_EQ(threads.res.error, c.error) << c.threads;
    EXPECT_EQ(sequence.res.is_error, *c.error != 0) << c.sequence;
    ASSERT_EQ(threads.res.images._count, sequence.res.images._count) << c.threads;
    for (unsigned int k = 0; k < sequence.res.images._count; ++k) {
      const Lumo<float> &got = threads.res.images[k], &wanted = sequence.res.images[k];
      EXPECT_TRUE(got.is_sameXYZC(wanted) && std::equal(got.begin(), got.end(), wanted.begin()))
          << c.threads << ": image " << k;
      EXPECT_STREQ(threads.res.names[k]._data, sequence.res.names[k]._data) << c.threads << ": name " << k;
    }
  }
}

TEST(Parallel, TextAndPatternedLinesFromSeveralThreads) {
  // Each thread keeps its own dash phase and its own fonts: text of several heights and dashed
  // lines drawn at once give what the same lines give one after the other.
  const std::vector<test_image> before = {image(96, 64, 1, 1, {0}, "a"), image(96, 64, 1, 1, {0}, "b"),
                                          image(96, 64, 1, 1, {0}, "c")};
  const char *const threads =
      "parallel \"repeat 20 text[0] Alpha,0,0,{13+$>},1,255 line[0] 0,{$>},95,{63-$>},1,0xF0F0F0F0,128 done\","
      "\"repeat 20 text[1] Beta,2,2,{64-$>},1,200 line[1] {$>},0,{95-$>},63,1,0xCCCCCCCC,99 done\","
      "\"repeat 20 text[2] Gamma,1,1,{26+$>},0.5,99 polygon[2] 3,0,0,{$>*4},5,7,{$>*3},1,0xFF00FF00,7 done\"";
  const char *const sequence =
      "repeat 20 text[0] Alpha,0,0,{13+$>},1,255 line[0] 0,{$>},95,{63-$>},1,0xF0F0F0F0,128 done "
      "repeat 20 text[1] Beta,2,2,{64-$>},1,200 line[1] {$>},0,{95-$>},63,1,0xCCCCCCCC,99 done "
      "repeat 20 text[2] Gamma,1,1,{26+$>},0.5,99 polygon[2] 3,0,0,{$>*4},5,7,{$>*3},1,0xFF00FF00,7 done";
  const timed_run in_threads = run_timed(threads, before, 0ms, 120s), in_sequence = run_timed(sequence, before, 0ms, 120s);
  ASSERT_FALSE(in_threads.is_hung || in_sequence.is_hung);
  ASSERT_FALSE(in_threads.res.is_error) << in_threads.res.error;
  ASSERT_FALSE(in_sequence.res.is_error) << in_sequence.res.error;
  ASSERT_EQ(in_threads.res.images._count, 3U);
  for (unsigned int k = 0; k < 3; ++k) {
    const Lumo<float> &got = in_threads.res.images[k], &wanted = in_sequence.res.images[k];
    EXPECT_TRUE(got.is_sameXYZC(wanted) && std::equal(got.begin(), got.end(), wanted.begin())) << "image " << k;
  }
}

TEST(Parallel, ImagesTakenByAnotherThreadAreRefused) {
  // Thread 0 holds image 0 in a local block (waiting on a lock the starter keeps until its
  // threads end) once __t is 1; thread 1 then reads the image, which must fail, and its failure
  // stops thread 0, whose block gives the image back.
  const std::string start = "v - __t=0 mutex 3 parallel \"local[0] __t=1 mutex 3 mutex 3,0 endlocal\","
                            "\"do while {\\$__t==0} ";
  const std::string unrefused = " error unrefused";
  const std::string refused = " (image [0] is already used in another thread).";
  const struct {
    const char *reader, *error;
  } cases[] = {
      {"u {0,w}", "Item substitution '{0,w}': Invalid selection [0]"},
      {"u {w}", "Item substitution '{w}': Invalid selection [0]"},
      {"u {0,@0}", "Item substitution '{0,@0}': Invalid selection [0]"},
      {"+fill[0] 1", "Command 'fill': Invalid selection [0]"},
      {"fill 1", "Command 'fill': Invalid selection [0]"},
      {"rm[0]", "Command 'remove': Invalid selection [0]"},
      {"[0]", "Command 'input': Invalid selection [0]"},
  };
  for (const auto &c : cases) {
    const std::string line = start + c.reader + unrefused + "\"";
    const timed_run run = run_timed(line.c_str(), {image(2, 1, 1, 1, {4})});
    ASSERT_FALSE(run.is_hung) << c.reader;
    EXPECT_EQ(run.res.error, std::string("*** Error in ./*thread1/ *** ") + c.error + refused) << c.reader;
    expect_images(run.res, {image(2, 1, 1, 1, {4})}, c.reader);
  }
}

TEST(Parallel, AbortEndsAnOutsideProgram) {
  // The program would run for a minute: the abort ends it, and the run, at once.
  const timed_run run = run_timed("exec \"sleep 60\" u after", {}, 200ms, 20s);
  EXPECT_FALSE(run.is_hung);
  EXPECT_FALSE(run.res.is_error) << run.res.error;
  EXPECT_EQ(run.res.status, "");
}

TEST(Parallel, DefinitionsChangedWhileThreadsRun) {
  // The thread waits on a lock until the starter has replaced or removed `foo`, then runs it: it
  // still sees the definition as it was when it was set up (and reads no freed buffer).
  const thread_case cases[] = {
      {"v - go u $__r", {}, {}, "old", no_error,
       "foo : u old\n"
       "go : mutex 6 parallel 0,\"mutex 6 __r=\\${-foo} mutex 6,0\" command \"foo : u brand-new\" mutex 6,0"},
      {"v - go u $__r", {}, {}, "old", no_error,
       "foo : u old\n"
       "go : mutex 6 parallel 0,\"mutex 6 __r=\\${-foo} mutex 6,0\" uncommand foo mutex 6,0"},
      {"v - go u $__r", {}, {}, "old", no_error,
       "foo : u old\n"
       "go : mutex 6 parallel 0,\"mutex 6 __r=\\${-foo} mutex 6,0\" uncommand * mutex 6,0"},
      // A thread's own definitions are copies of its own: the starter's stay as they were.
      {"v - parallel \"command \\\"bar : u thread\\\" __t=\\${-bar}\" u $__t${-bar}", {}, {}, "threadstarter",
       no_error, "bar : u starter"},
      {"v - parallel \"command \\\"bar : u abcdefg\\\" __t=\\${-bar}\" u $__t${-bar}", {}, {}, "abcdefgstarter",
       no_error, "bar : u starter"},
  };
  for (const thread_case &c : cases) expect_timed(c);
}
