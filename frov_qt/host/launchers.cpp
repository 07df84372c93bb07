// Launchers of the interactive, non-interactive and repeat runs.
#include "frov_qt/host/launchers.h"

#include <clocale>

#include <QApplication>
#include <QCoreApplication>
#include <QIcon>
#include <QSettings>
#include <QTimer>
#include <QTranslator>

#include "frov_qt/processing/headless_processor.h"
#include "frov_qt/processing/identity.h"
#include "frov_qt/processing/logger.h"
#include "frov_qt/widgets/dialog_settings.h"
#include "frov_qt/widgets/language_selection.h"
#include "frov_qt/widgets/main_window.h"
#include "frov_qt/widgets/progress_info_window.h"

#ifndef FROV_QT_ORGANIZATION_NAME
#define FROV_QT_ORGANIZATION_NAME "FROV"
#endif
#ifndef FROV_QT_ORGANIZATION_DOMAIN
#define FROV_QT_ORGANIZATION_DOMAIN "frov.invalid"
#endif

namespace {

int argc = 1;
char argv0[] = "frov_qt";
char *argv[] = {argv0, nullptr};

void nameApplication() {
  QCoreApplication::setOrganizationName(FROV_QT_ORGANIZATION_NAME);
  QCoreApplication::setOrganizationDomain(FROV_QT_ORGANIZATION_DOMAIN);
  QCoreApplication::setApplicationName("frov_qt");
  QCoreApplication::setAttribute(Qt::AA_DontUseNativeMenuBar);
}

void installTranslator(QCoreApplication &app) {
  const QString code = LanguageSelectionWidget::configuredTranslator();
  if (code.isEmpty() || code == "en") return;
  QTranslator *const translator = new QTranslator(&app);
  translator->load(QString(":/translations/%1.qm").arg(code));
  app.installTranslator(translator);
}

// The application object takes the user's locale. The interpreter reads and prints numbers with a
// point and sets that only once per process, so its numeric part goes back to "C" here, in the GUI
// thread, before any worker runs.
void useCNumbers() { std::setlocale(LC_NUMERIC, "C"); }

FrovQt::RunOutcome executionError(const QString &message) {
  FrovQt::RunOutcome outcome;
  outcome.status = FrovQt::RunOutcome::ExecutionError;
  outcome.message = message;
  return outcome;
}

}  // namespace

FrovQt::RunOutcome launchPlugin() {
  QApplication app(argc, argv);
  useCNumbers();
  app.setWindowIcon(QIcon(":resources/frov_hat.png"));
  nameApplication();
  DialogSettings::loadSettings();
  installTranslator(app);
  FROV_QT_TIME_STEP("application");
  return runMainWindow();
}

FrovQt::RunOutcome runMainWindow() {
  FrovQt::RunOutcome outcome;
  // The window goes before the application object: its destructor saves through it.
  MainWindow window;
  if (QSettings().value("Config/MainWindowMaximized", false).toBool())
    window.showMaximized();
  else
    window.show();
  QApplication::exec();
  // A window closed without writing anything is a cancelled run for the editor.
  outcome.status = window.hasWrittenResults() ? FrovQt::RunOutcome::Success : FrovQt::RunOutcome::Cancelled;
  return outcome;
}

FrovQt::RunOutcome launchPluginHeadless(const char *command, FrovQt::InputMode inputMode,
                                        FrovQt::OutputMode outputMode) {
  QCoreApplication app(argc, argv);
  useCNumbers();
  nameApplication();
  DialogSettings::loadSettings();
  Logger::setMode(DialogSettings::outputMessageMode());
  FROV_QT_TIME_STEP("application");
  HeadlessProcessor *const processor = new HeadlessProcessor(&app, command, inputMode, outputMode);
  // The run is as talkative as the configured message mode, whose destination the log follows.
  processor->setOutputMessageMode(DialogSettings::outputMessageMode());
  QTimer timer;
  timer.setInterval(0);
  timer.setSingleShot(true);
  QObject::connect(&timer, &QTimer::timeout, processor, &HeadlessProcessor::startProcessing);
  timer.start();
  FROV_QT_TIME_STEP("processor");
  app.exec();
  FROV_QT_TIME_STEP("event loop");
  return processor->outcome();
}

FrovQt::RunOutcome launchPluginHeadlessUsingLastParameters() {
  QApplication app(argc, argv);
  useCNumbers();
  app.setWindowIcon(QIcon(":resources/frov_hat.png"));
  nameApplication();
  DialogSettings::loadSettings();
  Logger::setMode(DialogSettings::outputMessageMode());
  installTranslator(app);
  HeadlessProcessor processor(nullptr);
  FrovQt::RunOutcome outcome;
  {
    ProgressInfoWindow progressWindow(&processor);
    if (processor.command().isEmpty())
      return executionError("There is no FROV-Qt filter to repeat: none has been applied from its window yet.");
    QTimer::singleShot(0, &processor, &HeadlessProcessor::startProcessing);
    app.exec();
    outcome = processor.outcome();
  }
  return outcome;
}
