// The windowless processor: its two constructors, progress reports and the end of a run.
#include "frov_qt/processing/headless_processor.h"

#include <QCoreApplication>
#include <QDebug>
#include <QFile>
#include <QSettings>

#include "frov_qt/processing/identity.h"
#include "frov_qt/processing/parameters_cache.h"
#include "lumo/lumo.h"

namespace {
QString lastExecutionKey(const char *name) {
  return QString("LastExecution/host_%1/%2").arg(FrovQt::HostApplicationShortname).arg(name);
}
}  // namespace

HeadlessProcessor::HeadlessProcessor(QObject *parent, const char *command, FrovQt::InputMode inputMode,
                                     FrovQt::OutputMode outputMode)
    : QObject(parent),
      _inputImages(new lumo_library::LumoList<float>),
      _filterName("Custom command"),
      _command("skip 0"),
      _arguments(command ? QString::fromUtf8(command) : QString()),
      _outputMode(outputMode),
      _outputMessageMode(FrovQt::Quiet),
      _inputMode(inputMode),
      _progressWindowFlag(false),
      _cancelRequested(false) {
  _timer.setInterval(250);
  connect(&_timer, &QTimer::timeout, this, &HeadlessProcessor::onTimeout);
  ParametersCache::load(true);
}

HeadlessProcessor::HeadlessProcessor(QObject *parent)
    : QObject(parent),
      _inputImages(new lumo_library::LumoList<float>),
      _progressWindowFlag(false),
      _cancelRequested(false) {
  QSettings settings;
  _filterName = settings.value(lastExecutionKey("FilterName"), QString()).toString();
  _command = settings.value(lastExecutionKey("Command"), QString()).toString();
  _arguments = settings.value(lastExecutionKey("Arguments"), QString()).toString();
  _frovStatusQuotedParameters = settings.value(lastExecutionKey("QuotedParameters"), QString()).toString();
  _outputMessageMode = (FrovQt::OutputMessageMode)settings.value("OutputMessageMode", (int)FrovQt::DefaultOutputMessageMode).toInt();
  _inputMode = (FrovQt::InputMode)settings.value(lastExecutionKey("InputMode"), (int)FrovQt::DefaultInputMode).toInt();
  _outputMode = (FrovQt::OutputMode)settings.value(lastExecutionKey("OutputMode"), (int)FrovQt::DefaultOutputMode).toInt();
  _environment = settings.value(lastExecutionKey("FrovEnvironment"), QString()).toString();
  _timer.setInterval(250);
  connect(&_timer, &QTimer::timeout, this, &HeadlessProcessor::onTimeout);
  _singleShotTimer.setSingleShot(true);
  _singleShotTimer.setInterval(750);
  connect(&_singleShotTimer, &QTimer::timeout, this, &HeadlessProcessor::singleShotTimeout);
  ParametersCache::load(true);
}

HeadlessProcessor::~HeadlessProcessor() { delete _inputImages; }

unsigned long HeadlessProcessor::residentMemory(const QByteArray &status) {
  const int at = status.indexOf("VmRSS:");
  if (at < 0) return 0;
  const char *p = status.constData() + at + 7;
  const char *const end = status.constData() + status.size();
  while (p < end && (*p == ' ' || *p == '\t')) ++p;
  unsigned long kilobytes = 0;
  bool digits = false;
  for (; p < end && *p >= '0' && *p <= '9'; ++p, digits = true) kilobytes = kilobytes * 10 + (unsigned long)(*p - '0');
  return digits ? kilobytes * 1024 : 0;
}

void HeadlessProcessor::startProcessing() {
  _singleShotTimer.start();
  // No command interpreter is linked yet: the run ends at once as a failure, never a success.
  finish("FROV-Qt cannot run commands in this version: it has no command interpreter yet.", false);
}

void HeadlessProcessor::onTimeout() {
  QFile file("/proc/self/status");
  const unsigned long memory = file.open(QIODevice::ReadOnly) ? residentMemory(file.readAll()) : 0;
  Q_EMIT progression(-1.0f, 0, memory);
}

void HeadlessProcessor::onProcessingFinished() { finish(QString(), _cancelRequested); }

void HeadlessProcessor::cancel() { _cancelRequested = true; }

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
  QCoreApplication::exit(0);
}
