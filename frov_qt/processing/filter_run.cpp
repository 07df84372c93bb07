// One filter command through the interpreter, as the worker threads and the synchronous runner do it.
#include "frov_qt/processing/filter_run.h"

#include <exception>

#include "frov/frov.h"
#include "frov_qt/processing/identity.h"
#include "frov_qt/processing/logger.h"
#include "frov_qt/processing/preview_threads.h"
#include "frov_qt/processing/updater.h"

using lumo_library::LumoList;

FilterRun::FilterRun(const QString &name, const QString &command, const QString &arguments,
                     const QString &environment, FrovQt::OutputMessageMode messageMode)
    : _command(command),
      _arguments(arguments),
      _environment(environment),
      _library(FrovStdLib::Array),
      // Cleared here once, never by the run: an abort asked for before the run starts holds.
      _abortFlag(false),
      _cancelled(false),
      _failed(false),
      _progress(-1),
      _name(name),
      _messageMode(messageMode) {}

void FilterRun::setImageNames(const LumoList<char> &names) {
  if (&names != &_imageNames) _imageNames = names;
}

void FilterRun::setInputImages(const LumoList<float> &images) {
  if (&images != &_images) _images = images;
}

float FilterRun::progress() const {
  float value;
  __atomic_load(&_progress, &value, __ATOMIC_RELAXED);
  return value;
}

void FilterRun::requestAbort() {
  lumo_library::lumo::store_flag(&_cancelled, true);
  lumo_library::lumo::store_flag(&_abortFlag, true);
}

QString FilterRun::fullCommand() const { return QString("%1 %2").arg(_command).arg(_arguments); }

QStringList FilterRun::statusList(const QString &statusText) {
  if (!statusText.startsWith(QChar(24)) || !statusText.endsWith(QChar(25))) return {};
  QStringList parts = statusText.split(QString(QChar(25)) + QChar(24), Qt::KeepEmptyParts, Qt::CaseSensitive);
  parts.first().remove(0, 1);
  parts.last().chop(1);
  for (QString &part : parts) {
    QByteArray bytes = part.toLocal8Bit();
    frov::strreplace_fw(bytes.data());
    part = QString::fromUtf8(bytes.constData());
  }
  return parts;
}

QStringList FilterRun::frovStatus() const { return statusList(_statusText); }

void FilterRun::execute() {
  _errorMessage.clear();
  _failed = false;
  const QString line = QString(FrovQt::commandFromOutputMessageMode(_messageMode)) + QString(" %1 %2").arg(_command).arg(_arguments);
  float noEstimate = -1;
  __atomic_store(&_progress, &noEstimate, __ATOMIC_RELAXED);
  if (_messageMode > 0)
    Logger::log(QString("\n[%1]%2 %3\n").arg(FrovQt::pluginCodeName()).arg(_logSuffix).arg(line));
  const auto fail = [&](const QString &message) {
    _images.assign();
    _imageNames.assign();
    // A message that quotes the whole line names the user's text, not what the plug-in put before
    // it: the verbosity prefix and, for a windowless run, "skip 0", which only consumes its item.
    const QString typed = _command == QLatin1String("skip 0") ? _arguments : fullCommand();
    _errorMessage = QString(message).replace(QString("'%1'").arg(line), QString("'%1'").arg(typed));
    if (_messageMode > 0)
      Logger::log(QString("\n[%1]./error/ When running command '%2', this error occured:\n%3\n")
                      .arg(FrovQt::pluginCodeName())
                      .arg(line)
                      .arg(message));
    _failed = true;
  };
  try {
    const QByteArray environment = QString("v - %1").arg(_environment).toLocal8Bit();
    frov interpreter(_environment.isEmpty() ? nullptr : environment.constData(), _library.constData(), true,
                     nullptr, nullptr);
    interpreter.set_variable("_host", FrovQt::HostApplicationShortname.toLocal8Bit().constData(), '=', nullptr);
    interpreter.set_variable("_tk", "qt", '=', nullptr);
    FROV_QT_TIME_STEP("interpreter");
    const QByteArray commandLine = line.toLocal8Bit();
    const FrovQt::ThreadCountScope threads(_threads);
    interpreter.run(commandLine.constData(), _images, _imageNames, &_progress, &_abortFlag);
    FROV_QT_TIME_STEP("run");
    _statusText = QString::fromUtf8(interpreter.status_text.is_empty() ? "" : interpreter.status_text.data());
  } catch (const frov_exception &e) {
    fail(QString::fromUtf8(e.what()));
  } catch (const std::exception &e) {
    // Nothing but the interpreter's own errors should leave a run; still never end the process.
    fail(QString("The command failed: %1").arg(QString::fromUtf8(e.what())));
  } catch (...) {
    fail(QString("The command failed with an unknown error."));
  }
}
