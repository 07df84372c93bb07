// The windowless processor: the layers read, one worker thread, progress reports, the results
// written back, and what the editor is told.
#include "frov_qt/processing/headless_processor.h"

#include <QCoreApplication>
#include <QDebug>
#include <QFile>
#include <QSettings>

#include "frov_qt/filters/filter_parameters_widget.h"
#include "frov_qt/processing/filter_thread.h"
#include "frov_qt/processing/identity.h"
#include "frov_qt/processing/logger.h"
#include "frov_qt/processing/parameters_cache.h"
#include "frov_qt/processing/updater.h"
#include "lumo/lumo.h"

namespace {
// The host's short name goes into the key, so "Command" becomes "LastExecution/host_gimp/Command"
// and each host application keeps a last execution of its own.
QString lastExecutionKey(const char *name) {
  return QString("LastExecution/host_%1/%2").arg(FrovQt::HostApplicationShortname).arg(name);
}
}  // namespace

// The command text travels as the arguments of the fixed command "skip 0". A null pointer gives an
// empty argument string rather than being decoded. No settings are read for the modes here, since
// the caller decides them.
HeadlessProcessor::HeadlessProcessor(QObject *parent, const char *command, FrovQt::InputMode inputMode,
                                     FrovQt::OutputMode outputMode)
    : QObject(parent),
      _filterThread(nullptr),
      _inputImages(new lumo_library::LumoList<float>),
      _filterName("Custom command"),
      _command("skip 0"),
      _arguments(command ? QString::fromUtf8(command) : QString()),
      _outputMode(outputMode),
      _outputMessageMode(FrovQt::Quiet),
      _inputMode(inputMode),
      _progressWindowFlag(false),
      _isRepeat(false),
      _cancelRequested(false) {
  // The timer is only started once the worker thread exists, and then asks for a progress report
  // about four times a second.
  _timer.setInterval(250);
  connect(&_timer, &QTimer::timeout, this, &HeadlessProcessor::onTimeout);
  // Nothing listens to it here; left repeating with its interval 0 it would spin the GUI
  // thread for the whole run.
  _singleShotTimer.setSingleShot(true);
  ParametersCache::load(true);
}

// Everything the run needs comes from the settings, and a key that was never written falls back to
// an empty text or to the default mode.
HeadlessProcessor::HeadlessProcessor(QObject *parent)
    : QObject(parent),
      _filterThread(nullptr),
      _inputImages(new lumo_library::LumoList<float>),
      _progressWindowFlag(false),
      _isRepeat(true),
      _cancelRequested(false) {
  QSettings settings;
  _filterName = settings.value(lastExecutionKey("FilterName"), QString()).toString();
  _command = settings.value(lastExecutionKey("Command"), QString()).toString();
  _arguments = settings.value(lastExecutionKey("Arguments"), QString()).toString();
  const QStringList status = settings.value(lastExecutionKey("FrovStatus"), QStringList()).toStringList();
  _frovStatusQuotedParameters = settings.value(lastExecutionKey("QuotedParameters"), QString()).toString();
  // The values returned by the last repeat run win over the recorded argument text. They are
  // flattened with the quoting record read just above, so that read has to come first.
  if (!status.isEmpty())
    _arguments = FilterParametersWidget::flattenParameterList(status, _frovStatusQuotedParameters);
  // This key has no host prefix, unlike the others: the verbosity is not part of the last
  // execution.
  _outputMessageMode =
      (FrovQt::OutputMessageMode)settings.value("OutputMessageMode", (int)FrovQt::DefaultOutputMessageMode).toInt();
  _inputMode = (FrovQt::InputMode)settings.value(lastExecutionKey("InputMode"), (int)FrovQt::DefaultInputMode).toInt();
  _outputMode =
      (FrovQt::OutputMode)settings.value(lastExecutionKey("OutputMode"), (int)FrovQt::DefaultOutputMode).toInt();
  _environment = settings.value(lastExecutionKey("FrovEnvironment"), QString()).toString();
  _timer.setInterval(250);
  connect(&_timer, &QTimer::timeout, this, &HeadlessProcessor::onTimeout);
  _singleShotTimer.setSingleShot(true);
  // The signal is for runs that take longer than 750 ms. A run that finishes earlier stops the
  // timer in finish(), and the signal is never sent.
  _singleShotTimer.setInterval(750);
  connect(&_singleShotTimer, &QTimer::timeout, this, &HeadlessProcessor::singleShotTimeout);
  ParametersCache::load(true);
}

HeadlessProcessor::~HeadlessProcessor() {
  // Destroying a QThread that is still running ends the program, so the run is told to abort and
  // then waited for. This blocks the caller until the worker has stopped.
  if (_filterThread) {
    _filterThread->abortFrov();
    _filterThread->wait();
  }
  delete _inputImages;
}

unsigned long HeadlessProcessor::residentMemory(const QByteArray &status) {
  const int at = status.indexOf("VmRSS:");
  if (at < 0) return 0;
  // Skips the six characters of the label and the separator after it. If the text ends right at
  // the label, p already lies past end, both loops stop at once and the result is 0.
  const char *p = status.constData() + at + 7;
  const char *const end = status.constData() + status.size();
  while (p < end && (*p == ' ' || *p == '\t')) ++p;
  unsigned long kilobytes = 0;
  bool digits = false;
  for (; p < end && *p >= '0' && *p <= '9'; ++p, digits = true) kilobytes = kilobytes * 10 + (unsigned long)(*p - '0');
  // The figure is in kilobytes: "VmRSS:   5120 kB" gives 5120 * 1024 = 5242880. A label without
  // digits counts as no figure at all.
  return digits ? kilobytes * 1024 : 0;
}

// Prepares the run on the calling thread, sources and library first, then the layers, and leaves
// only the filter itself to the worker. Both early exits go through finish(), so done() is emitted
// even when no thread was ever made.
void HeadlessProcessor::startProcessing() {
  _singleShotTimer.start();
  // A cancel() that came before the start is honoured here, before any layer is read.
  if (_cancelRequested) return finish(QString(), true);
  Updater *const updater = Updater::getInstance();
  FROV_QT_TIME_STEP("start");
  updater->updateSources(false);
  FROV_QT_TIME_STEP("sources");
  lumo_library::LumoList<char> names;
  try {
    FrovStdLib::Array = updater->buildFullStdlib();
    FROV_QT_TIME_STEP("library");
    _inputImages->assign();
    // The returned record has to live as long as the run: onProcessingFinished() hands it to the
    // output call to say where the results go.
    _inputLayers = frov_qt_get_cropped_images(*_inputImages, names, -1, -1, -1, -1, _inputMode);
    FROV_QT_TIME_STEP("read");
  } catch (const std::exception &e) {
    // Layers too large for the memory left, most likely: nothing ran, nothing is written.
    _inputImages->assign();
    return finish(QString("Cannot read the input layers: %1").arg(QString::fromUtf8(e.what())), false);
  }
  if (!_progressWindowFlag) frov_qt_show_message(QString("FROV: %1").arg(_arguments).toUtf8().constData());
  _filterThread = new FilterThread(this, _filterName, _command, _arguments, _environment, _outputMessageMode);
  _filterThread->swapImages(*_inputImages);
  _filterThread->setImageNames(names);
  // Connected before start(), so that even a very short run is noticed. The signal comes from the
  // worker, and Qt queues it to the thread this object lives in, where the results are written.
  connect(_filterThread, &QThread::finished, this, &HeadlessProcessor::onProcessingFinished);
  _timer.start();
  _filterThread->start();
}

void HeadlessProcessor::onTimeout() {
  // The pointer is null before the thread is made and after its results are handled.
  if (!_filterThread) return;
  QFile file("/proc/self/status");
  // Where the status file cannot be opened the memory is reported as 0, and the progress still
  // goes out.
  const unsigned long memory = file.open(QIODevice::ReadOnly) ? residentMemory(file.readAll()) : 0;
  Q_EMIT progression(_filterThread->progress(), _filterThread->duration(), memory);
}

void HeadlessProcessor::recordStatus(const QStringList &status) {
  QSettings settings;
  settings.setValue(lastExecutionKey("FrovStatus"), status);
  settings.setValue(lastExecutionKey("Arguments"),
                    FilterParametersWidget::flattenParameterList(status, _frovStatusQuotedParameters));
  // The hash is read, not written: it must already name the filter that ran, because it selects
  // the cache entry that takes the new values.
  const QString hash = settings.value(lastExecutionKey("FilterHash"), QString()).toString();
  ParametersCache::setValues(hash, status);
  ParametersCache::save();
}

// Sorts the run into one of three ends: failed, aborted or complete. Only a complete run writes to
// the editor, and all three meet in finish().
void HeadlessProcessor::onProcessingFinished() {
  _timer.stop();
  FilterThread *const thread = _filterThread;
  if (!thread) return;
  FROV_QT_TIME_STEP("finished");
  QString errorMessage;
  // Failure takes precedence: a run that was both aborted and failed is reported with its error.
  const bool aborted = thread->aborted() && !thread->failed();
  if (thread->failed()) {
    errorMessage = thread->errorMessage();
  } else if (!aborted) {
    // Only a run that went to its end has values worth keeping, and only the repeat form keeps them.
    const QStringList status = thread->frovStatus();
    if (_isRepeat && !status.isEmpty()) recordStatus(status);
    lumo_library::LumoList<float> images;
    thread->swapImages(images);
    // Kept in a local variable because the output call receives a bare pointer into it.
    const QByteArray label = QString("[FROV] %1: %2").arg(thread->name()).arg(thread->fullCommand()).toLocal8Bit();
    try {
      const bool written =
          frov_qt_output_images(images, thread->imageNames(), _outputMode,
                                _outputMessageMode == FrovQt::VerboseLayerName ? label.constData() : nullptr,
                                _inputLayers);
      if (!written) errorMessage = "The results were not written: the output mode needs an active layer.";
    } catch (const std::exception &e) {
      errorMessage = QString("Cannot write the results: %1").arg(QString::fromUtf8(e.what()));
    }
  }
  FROV_QT_TIME_STEP("write");
  // The thread object is the sender of the signal being handled, so its deletion is left to the
  // event loop. Clearing the pointer keeps onTimeout() and the destructor away from it.
  thread->deleteLater();
  _filterThread = nullptr;
  finish(errorMessage, aborted);
}

// Returns without waiting. With a thread running, the end still arrives through
// onProcessingFinished(); without one, only a flag is left for startProcessing().
void HeadlessProcessor::cancel() {
  if (_filterThread) _filterThread->abortFrov();
  else _cancelRequested = true;
}

// The common end of every run. The error message outranks the aborted flag, and a run with neither
// leaves the outcome at its initial value.
void HeadlessProcessor::finish(const QString &errorMessage, bool aborted) {
  _timer.stop();
  _singleShotTimer.stop();
  if (!errorMessage.isEmpty()) {
    _outcome.status = FrovQt::RunOutcome::ExecutionError;
    _outcome.message = errorMessage;
  } else if (aborted) {
    _outcome.status = FrovQt::RunOutcome::Cancelled;
  }
  Q_EMIT done(errorMessage);
  if (!_progressWindowFlag && !errorMessage.isEmpty()) qWarning() << "Error:" << errorMessage;
  // The exit code is 0 after an error as well, so the result has to be taken from outcome() or
  // done(). The call only ends an event loop that is already running.
  QCoreApplication::exit(0);
}
