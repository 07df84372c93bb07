// The filter processor: requests, workers, their ends, aborted workers and the last apply.
#include "frov_qt/processing/frov_processor.h"

#include <sys/time.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <exception>
#include <limits>

#include <QMetaObject>
#include <QRegularExpression>
#include <QSettings>

#include "frov/frov.h"
#include "frov_qt/processing/filter_sync_runner.h"
#include "frov_qt/processing/filter_thread.h"
#include "frov_qt/processing/identity.h"
#include "frov_qt/processing/input_caches.h"
#include "frov_qt/processing/logger.h"
#include "frov_qt/processing/preview_threads.h"
#include "frov_qt/processing/preview_image.h"
#include "frov_qt/widgets/override_cursor.h"
#include "lumo/lumo.h"

using lumo_library::Lumo;
using lumo_library::LumoList;

namespace {

// Carries a request from input layers to a picture or to written results. execute() reads the
// layers into _images, swaps them into a worker, and the matching end handler swaps the results
// back, then composes the preview or writes to the host. _filterThread marks the one current
// threaded worker; a displaced one waits in _unfinishedAbortedThreads until it has ended.
// setContext() comes before execute(), and the end handlers read _context again, so it also
// governs how a finished run is shown or written.
constexpr int WaitingCursorDelayMS = 200;
constexpr std::size_t RecordedPreviewDurations = 5;

// Settings are kept apart per host: short name "x" and name "Command" give
// "LastExecution/host_x/Command".
QString lastExecutionKey(const char *name) {
  return QString("LastExecution/host_%1/%2").arg(FrovQt::HostApplicationShortname).arg(name);
}

// Rethrowing is how the stored exception gets its type back. The pointer must not be null, so
// callers pass std::current_exception() from inside a catch block.
QString messageOf(const std::exception_ptr &error) {
  try {
    std::rethrow_exception(error);
  } catch (const std::exception &e) {
    return QString::fromUtf8(e.what());
  } catch (...) {
    return QString("unknown error");
  }
}

// Position of a name rescaled by factor / extent, truncated; false when that has no int value.
bool rescaledPosition(const QString &digits, double correction, int extent, int &value) {
  if (extent <= 0) return false;
  const double position = digits.isEmpty() ? 0 : digits.toDouble();
  // With correction 500, extent 2000 and position 301 this gives 0.25 * 301 = 75.25, truncated to
  // 75.
  const double scaled = std::trunc(correction / extent * position);
  // The test is written as a negation so that NaN fails it too; converting NaN or an out-of-range
  // double to int is undefined.
  if (!(scaled >= std::numeric_limits<int>::min() && scaled <= std::numeric_limits<int>::max())) return false;
  value = (int)scaled;
  return true;
}

}  // namespace

FrovProcessor::FrovProcessor(QObject *parent)
    : QObject(parent),
      _filterThread(nullptr),
      _images(new LumoList<float>),
      _previewImage(new Lumo<float>),
      _previewRandomSeed(0),
      _lastAppliedInputOutputState(FrovQt::InputOutputState::Unspecified) {
  _waitingCursorTimer.setSingleShot(true);
  connect(&_waitingCursorTimer, &QTimer::timeout, this, &FrovProcessor::showWaitingCursor);
  // The interpreter reseeds the generator at its first construction in the process: that must not
  // come between a preview's seed and the apply that reuses it.
  { frov first(nullptr, nullptr, false); }
  // Gives an apply made before any preview a recorded seed to start from.
  seedFromClock();
  _executionTimer.start();
}

// Aborting first moves the current worker into the list, so the loop below waits for it along with
// the older ones.
FrovProcessor::~FrovProcessor() {
  abortCurrentFilterThread();
  for (FilterThread *thread : _unfinishedAbortedThreads) {
    thread->wait();
    delete thread;
  }
  _unfinishedAbortedThreads.clear();
  delete _images;
  delete _previewImage;
}

// Does not touch a running worker, which took its command and arguments when it was made.
void FrovProcessor::setContext(const FilterContext &context) { _context = context; }

void FrovProcessor::init() {
  abortCurrentFilterThread();
  _images->assign();
}

// Stays 0 during a synchronous preview, which never sets _filterThread.
int FrovProcessor::duration() const { return _filterThread ? _filterThread->duration() : 0; }

float FrovProcessor::progress() const { return _filterThread ? _filterThread->progress() : 0.f; }

void FrovProcessor::cancel() { abortCurrentFilterThread(); }

void FrovProcessor::seedFromClock() {
  struct timeval now;
  gettimeofday(&now, nullptr);
  // Process id plus the clock in milliseconds, cut to 32 bits: id 1000 at 5 s and 7000 us gives
  // 1000 + 5000 + 7 = 6007. Widening to 64 bits first keeps the multiplication from overflowing.
  const auto seed = (std::uint32_t)((std::uint64_t)getpid() + (std::uint64_t)now.tv_sec * 1000 +
                                    (std::uint64_t)now.tv_usec / 1000);
  lumo_library::lumo::rand_state_guard generator;
  generator.set_state(seed);
  _previewRandomSeed = (unsigned int)(generator.state() & 0xFFFFFFU);
}

QString FrovProcessor::environmentLine(const FilterContext &context) {
  QString line = QString("_input_layers=%1 _output_mode=%2 _output_messages=%3 _preview_mode=%4")
                     .arg((int)context.inputOutputState.inputMode)
                     .arg((int)context.inputOutputState.outputMode)
                     .arg((int)context.outputMessageMode)
                     .arg((int)context.inputOutputState.previewMode);
  // The leading space separates these from the assignments above; an apply gets no preview size or
  // timeout at all.
  if (context.requestType != FilterContext::FullImage)
    line += QString(" _preview_width=%1 _preview_height=%2 _preview_timeout=%3")
                .arg(context.previewWidth)
                .arg(context.previewHeight)
                .arg(context.previewTimeout);
  return line;
}

// A threaded request returns once its worker is started and reports by signal later. A synchronous
// preview, or a failed read, has already emitted its signal when this returns.
void FrovProcessor::execute() {
  // A request made without init() still leaves at most one current worker.
  abortCurrentFilterThread();
  _images->assign();
  LumoList<char> names;
  const bool isPreview = _context.requestType != FilterContext::FullImage;
  // A preview's read, run and picture take the threads of its size; an apply takes them all.
  const int previewThreads = isPreview ? FrovQt::previewThreadCount(_context.previewWidth, _context.previewHeight) : 0;
  // Acts on this thread, which does the reading; a threaded preview is given the same number
  // through setThreadCount().
  const FrovQt::ThreadCountScope threads(previewThreads);
  FrovQt::InputLayers inputLayers;
  try {
    const FilterContext::VisibleRect &rect = _context.visibleRect;
    // Fills _images and names, and returns the layers they came from, which an apply needs for
    // writing back. Only previews are read at the zoom factor.
    inputLayers = CroppedImageListProxy::get(*_images, names, rect.x, rect.y, rect.width, rect.height,
                                             _context.inputOutputState.inputMode,
                                             isPreview ? _context.zoomFactor : 1.0);
    if (isPreview) updateImageNames(names);
    FROV_QT_TIME_STEP("layers read");
  } catch (...) {
    _images->assign();
    if (!isPreview) {
      // An apply that could not start is a failed apply: nothing to repeat.
      clearLastApplied();
      _lastAppliedEnvironment = environmentLine(_context);
      _lastAppliedInputOutputState = _context.inputOutputState;
    }
    return failRequest(QString("Cannot read the input layers: %1").arg(messageOf(std::current_exception())));
  }
  // A worker that ends within the delay never shows the waiting cursor, because every end stops
  // this timer.
  _waitingCursorTimer.start(WaitingCursorDelayMS);
  const QString environment = environmentLine(_context);

  switch (_context.requestType) {
    case FilterContext::SynchronousPreview: {
      // Lives on the stack for this call only. _filterThread stays null meanwhile, so isIdle() is
      // true and cancel() finds nothing to abort.
      FilterSyncRunner runner(this, _context.filterName, _context.filterCommand, _context.filterArguments,
                              environment, _context.outputMessageMode);
      runner.setThreadCount(previewThreads);
      runner.swapImages(*_images);
      runner.setImageNames(names);
      runner.setLogSuffix("./preview/");
      seedFromClock();
      _executionTimer.restart();
      runner.run();
      manageSynchonousRunner(runner);
      // Covers the run, the composing and any slot called directly, and is recorded after a failed
      // run as well.
      recordPreviewFilterExecutionDurationMS((int)_executionTimer.elapsed());
      break;
    }
    case FilterContext::ThreadedPreview: {
      _filterThread = new FilterThread(this, _context.filterName, _context.filterCommand, _context.filterArguments,
                                       environment, _context.outputMessageMode);
      FilterThread *const thread = _filterThread;
      // The call is queued, so it may arrive after a newer request has replaced this worker;
      // comparing the captured pointer drops such a late end.
      connect(thread, &QThread::finished, this,
              [this, thread] {
                if (thread == _filterThread) onPreviewThreadFinished();
              },
              Qt::QueuedConnection);
      thread->setThreadCount(previewThreads);
      seedFromClock();
      _executionTimer.restart();
      startWorker(thread, names, "./preview/");
      break;
    }
    case FilterContext::FullImage: {
      // Recorded before the outcome is known; a failed end clears the name, command, arguments and
      // hash again.
      _lastAppliedFilterName = _context.filterName;
      _lastAppliedCommand = _context.filterCommand;
      _lastAppliedArguments = _context.filterArguments;
      _lastAppliedFilterHash = _context.filterHash;
      _lastAppliedEnvironment = environment;
      _lastAppliedInputOutputState = _context.inputOutputState;
      _applyInputLayers = inputLayers;
      _filterThread = new FilterThread(this, _context.filterName, _context.filterCommand, _context.filterArguments,
                                       environment, _context.outputMessageMode);
      FilterThread *const thread = _filterThread;
      connect(thread, &QThread::finished, this,
              [this, thread] {
                if (thread == _filterThread) onApplyThreadFinished();
              },
              Qt::QueuedConnection);
      {
        lumo_library::lumo::rand_state_guard generator;
        // Restores the recorded seed instead of drawing a new one, so applies repeated without a
        // preview between them start from the same number.
        generator.set_state(_previewRandomSeed);
      }
      startWorker(thread, names, "./apply/");
      break;
    }
  }
}

// Everything is handed over before start(), since the worker reads these members from another
// thread afterwards. The swap leaves _images with the worker's empty list.
void FrovProcessor::startWorker(FilterThread *thread, const LumoList<char> &names, const char *logSuffix) {
  thread->swapImages(*_images);
  thread->setImageNames(names);
  thread->setLogSuffix(logSuffix);
  thread->start(QThread::InheritPriority);
}

// Emits last, so a slot that starts a new request directly finds the status, images and cursor
// already reset.
void FrovProcessor::failRequest(const QString &message) {
  _frovStatus.clear();
  _images->assign();
  hideWaitingCursor();
  if (_context.requestType == FilterContext::FullImage) Q_EMIT fullImageProcessingFailed(message);
  else Q_EMIT previewCommandFailed(message);
}

// The last environment, modes and status keep their values.
void FrovProcessor::clearLastApplied() {
  _lastAppliedFilterName.clear();
  _lastAppliedCommand.clear();
  _lastAppliedArguments.clear();
  _lastAppliedFilterHash.clear();
}

// Lets exceptions through: both callers turn them into a failed request, which also empties
// _images.
void FrovProcessor::composePreview() {
  const FrovQt::ThreadCountScope threads(FrovQt::previewThreadCount(_context.previewWidth, _context.previewHeight));
  for (unsigned int i = 0; i < _images->size(); ++i) frov_qt_apply_color_profile((*_images)[i]);
  // The results are not needed once composed: the picture takes them instead of copies.
  FrovQt::buildPreviewImage(std::move(*_images), *_previewImage, _context.inputOutputState.previewMode,
                            _context.previewWidth, _context.previewHeight);
  // A moved-from list has no state to rely on, so it is emptied explicitly.
  _images->assign();
}

void FrovProcessor::manageSynchonousRunner(FilterSyncRunner &runner) {
  if (runner.failed()) return failRequest(runner.errorMessage());
  _frovStatus = runner.frovStatus();
  // Emptied before the swap so that no old images go into the runner.
  _images->assign();
  runner.swapImages(*_images);
  try {
    composePreview();
  } catch (...) {
    return failRequest(QString("Cannot show the preview: %1").arg(messageOf(std::current_exception())));
  }
  hideWaitingCursor();
  Q_EMIT previewImageAvailable();
}

void FrovProcessor::onPreviewThreadFinished() {
  FilterThread *const thread = _filterThread;
  // The slot is public and can be called without a current worker or before its end.
  if (!thread || thread->isRunning()) return;
  // Cleared before any signal, so slots see an idle processor and a new request does not abort
  // this finished worker.
  _filterThread = nullptr;
  // Deletion waits for the event loop, which keeps the worker readable for the rest of this
  // method.
  thread->deleteLater();
  if (thread->failed()) return failRequest(thread->errorMessage());
  _frovStatus = thread->frovStatus();
  _images->assign();
  thread->swapImages(*_images);
  try {
    composePreview();
  } catch (...) {
    return failRequest(QString("Cannot show the preview: %1").arg(messageOf(std::current_exception())));
  }
  hideWaitingCursor();
  Q_EMIT previewImageAvailable();
  recordPreviewFilterExecutionDurationMS((int)_executionTimer.elapsed());
}

void FrovProcessor::onApplyThreadFinished() {
  FilterThread *const thread = _filterThread;
  if (!thread || thread->isRunning()) return;
  _filterThread = nullptr;
  thread->deleteLater();
  _frovStatus = thread->frovStatus();
  hideWaitingCursor();
  // Moved to a local before any signal, so a slot that starts another apply can store its own
  // layers in the member.
  const FrovQt::InputLayers inputLayers = std::move(_applyInputLayers);
  _applyInputLayers.clear();
  if (thread->failed()) {
    clearLastApplied();
    Q_EMIT fullImageProcessingFailed(thread->errorMessage());
    return;
  }
  if (FrovQt::HostApplicationName.isEmpty()) Q_EMIT aboutToSendImagesToHost();
  _images->assign();
  thread->swapImages(*_images);
  // Stays empty on success. A false return and an exception both fill it instead of leaving at
  // once, so the image and cache cleanup below runs on every outcome.
  QString failure;
  try {
    // Name "Soft" and command "blur 3" give "[FROV] Soft: blur 3"; it is passed on only in the
    // verbose layer name mode.
    const QByteArray label = QString("[FROV] %1: %2").arg(thread->name()).arg(thread->fullCommand()).toLocal8Bit();
    const bool verbose = _context.outputMessageMode == FrovQt::VerboseLayerName;
    if (!frov_qt_output_images(*_images, thread->imageNames(), _context.inputOutputState.outputMode,
                               verbose ? label.constData() : nullptr, inputLayers))
      failure = "The results were not written: the output mode needs an active layer.";
  } catch (...) {
    failure = QString("Cannot write the results: %1").arg(messageOf(std::current_exception()));
  }
  _images->assign();
  // Whatever reached the editor, the layers may have changed.
  LayersExtentProxy::clear();
  CroppedActiveLayerProxy::clear();
  CroppedImageListProxy::clear();
  if (!failure.isEmpty()) {
    clearLastApplied();
    Q_EMIT fullImageProcessingFailed(failure);
    return;
  }
  // Reached only after a successful write, so a failed apply leaves the previous status in place.
  _lastAppliedFrovStatus = _frovStatus;
  Q_EMIT fullImageProcessingDone();
}

// Does not wait for the worker: it is asked to stop, set aside, and deleted once it has ended.
void FrovProcessor::abortCurrentFilterThread() {
  FilterThread *const thread = _filterThread;
  if (!thread) return;
  _filterThread = nullptr;
  // Must precede the connection below, which it would otherwise remove as well.
  thread->disconnect(this);
  connect(thread, &QThread::finished, this, [this, thread] { reapAbortedThread(thread); });
  // Listed before the abort, because reaping deletes only workers it finds in the list.
  _unfinishedAbortedThreads.append(thread);
  thread->abortFrov();
  // A worker whose only finished went to the preview or apply handler never sends another.
  if (thread->isFinished()) reapAbortedThread(thread);
  hideWaitingCursor();
}

// sender() is null outside a signal delivery; nothing is then removed, though an empty list is
// still announced.
void FrovProcessor::onAbortedThreadFinished() { reapAbortedThread(qobject_cast<FilterThread *>(sender())); }

// Can run twice for one worker, from the abort and from its finished signal; only the call that
// removes it from the list schedules the deletion.
void FrovProcessor::reapAbortedThread(FilterThread *thread) {
  // The pointer may name a worker already deleted: it is only compared until found in the list.
  if (_unfinishedAbortedThreads.removeOne(thread)) {
    thread->disconnect(this);
    thread->deleteLater();
  }
  if (_unfinishedAbortedThreads.isEmpty())
    QMetaObject::invokeMethod(
        this,
        [this] {
          // Checked again because another worker may have been aborted while this call was queued.
          if (_unfinishedAbortedThreads.isEmpty()) Q_EMIT noMoreUnfinishedJobs();
        },
        Qt::QueuedConnection);
}

void FrovProcessor::showWaitingCursor() {
  // The worker may have ended since the timer was started.
  if (_filterThread) OverrideCursor::setWaiting(true);
}

void FrovProcessor::hideWaitingCursor() {
  // Stopped first, or a pending timeout could bring the cursor back for a later worker.
  _waitingCursorTimer.stop();
  OverrideCursor::setWaiting(false);
}

int FrovProcessor::lastPreviewFilterExecutionDurationMS() const {
  return _lastPreviewDurations.empty() ? 0 : _lastPreviewDurations.back();
}

// The mean is truncated: 10, 20 and 25 ms give 55 / 3 = 18.33, returned as 18. With nothing
// recorded it is 0, which avoids dividing by zero.
int FrovProcessor::averagePreviewFilterExecutionDuration() const {
  if (_lastPreviewDurations.empty()) return 0;
  float sum = 0;
  for (const int ms : _lastPreviewDurations) sum += (float)ms;
  return (int)(sum / (float)_lastPreviewDurations.size());
}

void FrovProcessor::resetLastPreviewFilterExecutionDurations() { _lastPreviewDurations.clear(); }

void FrovProcessor::recordPreviewFilterExecutionDurationMS(int ms) {
  // The newest goes to the back, and a sixth entry pushes out the oldest.
  _lastPreviewDurations.push_back(ms);
  while (_lastPreviewDurations.size() > RecordedPreviewDurations) _lastPreviewDurations.pop_front();
}

void FrovProcessor::updateImageNames(LumoList<char> &imageNames) {
  int width, height;
  LayersExtentProxy::getExtent(_context.inputOutputState.inputMode, width, height);
  // Captures digits, separator, digits: "pos(41,30)" gives "41", "," and "30". Either number may
  // be missing and then counts as 0.
  static const QRegularExpression position("pos\\((\\d*)([^0-9]*)(\\d*)\\)");
  for (unsigned int i = 0; i < imageNames.size(); ++i) {
    Lumo<char> &name = imageNames[i];
    if (name.is_empty()) continue;
    QString text = QString::fromUtf8(name.data(), (int)std::min<std::size_t>(name.size(), INT32_MAX));
    // The buffer can hold a terminator and more after it; the text ends at the first zero
    // character.
    text.truncate(text.indexOf(QChar(0)) < 0 ? text.size() : text.indexOf(QChar(0)));
    const QRegularExpressionMatch match = position.match(text);
    if (!match.hasMatch() || match.capturedLength() <= 0) continue;
    int x, y;
    // If either coordinate cannot be rescaled, the name is left as it was rather than half
    // changed.
    if (!rescaledPosition(match.captured(1), _context.positionStringCorrection.x, width, x) ||
        !rescaledPosition(match.captured(3), _context.positionStringCorrection.y, height, y))
      continue;
    // With corrections of 50 for both axes and a 100 x 200 extent, "pos(41,30)" becomes
    // "pos(20,7)": 20.5 and 7.5, both truncated.
    text.replace(match.captured(0), QString("pos(%1%2%3)").arg(x).arg(match.captured(2)).arg(y));
    const QByteArray bytes = text.toUtf8();
    // Sized from the UTF-8 bytes, which can outnumber the characters, plus one for the terminator
    // written below.
    name.resize(bytes.size() + 1, -100, -100, -100, 0);
    std::memcpy(name.data(), bytes.constData(), (std::size_t)bytes.size());
    name[(std::size_t)bytes.size()] = 0;
  }
}

// Writes the fields as they stand, so after a failed apply the command, name, hash and arguments
// are stored empty.
void FrovProcessor::saveSettings(QSettings &settings) {
  settings.setValue(lastExecutionKey("Command"), _lastAppliedCommand);
  settings.setValue(lastExecutionKey("FilterName"), _lastAppliedFilterName);
  settings.setValue(lastExecutionKey("FilterHash"), _lastAppliedFilterHash);
  settings.setValue(lastExecutionKey("Arguments"), _lastAppliedArguments);
  settings.setValue(lastExecutionKey("FrovStatus"), _lastAppliedFrovStatus);
  // Comes from setFrovStatusQuotedParameters(), not from the apply itself.
  settings.setValue(lastExecutionKey("QuotedParameters"), _frovStatusQuotedParameters);
  // The modes are stored as plain integers, so renumbering an enum would change what saved
  // settings mean.
  settings.setValue(lastExecutionKey("InputMode"), (int)_lastAppliedInputOutputState.inputMode);
  settings.setValue(lastExecutionKey("OutputMode"), (int)_lastAppliedInputOutputState.outputMode);
  settings.setValue(lastExecutionKey("PreviewMode"), (int)_lastAppliedInputOutputState.previewMode);
  settings.setValue(lastExecutionKey("FrovEnvironment"), _lastAppliedEnvironment);
}
