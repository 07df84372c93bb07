// What a filter worker keeps and does, shared by the threaded and the synchronous forms: one
// command line of the interpreter on one image list, its results, status, error and progress.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include "frov_qt/processing/modes.h"
#include "lumo/core/image.h"
#include "lumo/core/list.h"
#include "lumo/core/utilities.h"

class FilterRun {
 public:
  FilterRun(const QString &name, const QString &command, const QString &arguments, const QString &environment,
            FrovQt::OutputMessageMode messageMode);
  virtual ~FilterRun() = default;
  FilterRun(const FilterRun &) = delete;
  FilterRun &operator=(const FilterRun &) = delete;

  void setArguments(const QString &arguments) { _arguments = arguments; }
  // Inputs in and results out without copying a pixel.
  void swapImages(lumo_library::LumoList<float> &images) { _images.swap(images); }
  void setImageNames(const lumo_library::LumoList<char> &names);
  void setInputImages(const lumo_library::LumoList<float> &images);
  const lumo_library::LumoList<float> &images() const { return _images; }
  const lumo_library::LumoList<char> &imageNames() const { return _imageNames; }
  const QString &errorMessage() const { return _errorMessage; }
  bool failed() const { return _failed; }
  // True when the owner cancelled the run; a script that ends itself with `quit` is not aborted.
  bool aborted() const { return lumo_library::lumo::load_flag(&_cancelled); }
  float progress() const;
  const QString &name() const { return _name; }
  QString fullCommand() const;
  void setLogSuffix(const QString &suffix) { _logSuffix = suffix; }
  // Threads of the run's parallel loops; 0, the default, leaves the thread's own count.
  void setThreadCount(int threads) { _threads = threads; }
  // The values the command returned with "status", one per brace group, protected codes mapped
  // back to their characters.
  QStringList frovStatus() const;

  // The status list of a status text: empty unless it is a sequence of groups opened by code 24
  // and closed by code 25.
  static QStringList statusList(const QString &statusText);

 protected:
  // Runs the command on the lists; every failure, whatever was thrown, becomes failed() with a
  // message. An abort requested before the run stops it at its first item.
  void execute();
  void requestAbort();

 private:
  QString _command;
  QString _arguments;
  QString _environment;
  // The library text as it was when the run was made: the window may replace FrovStdLib::Array
  // (after an update) while this run's interpreter still reads it. Shared, not copied.
  const QByteArray _library;
  lumo_library::LumoList<float> _images;
  lumo_library::LumoList<char> _imageNames;
  // Shared with the interpreter while it runs, read and written atomically: it polls the flag and
  // writes the progress. `quit` raises the flag too, to stop the script's threads; only the
  // owner's cancel raises _cancelled.
  bool _abortFlag;
  bool _cancelled;
  bool _failed;
  QString _statusText;
  float _progress;
  QString _errorMessage;
  QString _name;
  QString _logSuffix;
  FrovQt::OutputMessageMode _messageMode;
  int _threads = 0;
};
