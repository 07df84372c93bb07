// The threaded filter worker, and the threads that run its interpreter.
#include "frov_qt/processing/filter_thread.h"

#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace {

// A thread kept from one run to the next. A thread made for each preview builds its OpenMP team
// and its memory arena again, which costs a multi-threaded preview more than the filter itself.
class RunThread {
 public:
  RunThread() : _thread([this] { loop(); }) {}
  // Runs the job there and returns once it is done.
  void run(const std::function<void()> &job) {
    std::unique_lock<std::mutex> lock(_mutex);
    _job = &job;
    _wake.notify_all();
    _wake.wait(lock, [this] { return !_job; });
  }
  void stop() {
    {
      std::lock_guard<std::mutex> lock(_mutex);
      _quit = true;
    }
    _wake.notify_all();
    _thread.join();
  }

 private:
  void loop() {
    std::unique_lock<std::mutex> lock(_mutex);
    for (;;) {
      _wake.wait(lock, [this] { return _job || _quit; });
      if (_quit) return;
      lock.unlock();
      // An exception here would end the process; the worker's run catches its own.
      try {
        (*_job)();
      } catch (...) {
      }
      lock.lock();
      _job = nullptr;
      _wake.notify_all();
    }
  }

  std::mutex _mutex;
  std::condition_variable _wake;
  const std::function<void()> *_job = nullptr;
  bool _quit = false;
  std::thread _thread;
};

// Idle run threads; more are made while runs overlap (an aborted one still ending), and a few are
// kept. Never destroyed: idle threads end with the process.
class RunThreads {
 public:
  static void run(const std::function<void()> &job) {
    static RunThreads *const threads = new RunThreads;
    RunThread *thread = threads->take();
    thread->run(job);
    threads->give(thread);
  }

 private:
  static constexpr std::size_t KeptIdle = 2;
  RunThread *take() {
    std::lock_guard<std::mutex> lock(_mutex);
    if (_idle.empty()) return new RunThread;
    RunThread *const thread = _idle.back();
    _idle.pop_back();
    return thread;
  }
  void give(RunThread *thread) {
    {
      std::lock_guard<std::mutex> lock(_mutex);
      if (_idle.size() < KeptIdle) {
        _idle.push_back(thread);
        return;
      }
    }
    thread->stop();
    delete thread;
  }
  std::mutex _mutex;
  std::vector<RunThread *> _idle;
};

}  // namespace

FilterThread::FilterThread(QObject *parent, const QString &name, const QString &command, const QString &arguments,
                           const QString &environment, FrovQt::OutputMessageMode messageMode)
    : QThread(parent), FilterRun(name, command, arguments, environment, messageMode) {}

FilterThread::~FilterThread() {
  if (isRunning()) {
    abortFrov();
    wait();
  }
}

int FilterThread::duration() const { return _startTime.isValid() ? (int)_startTime.elapsed() : 0; }

void FilterThread::run() {
  _startTime.start();
  RunThreads::run([this] { execute(); });
}

void FilterThread::abortFrov() { requestAbort(); }
