// The main window against the stand-in editor: its form, settings and first-run layout, start-up
// and the restored filter, selection, search, parameters, preview, apply, OK, cancel and close,
// the settings dialog, user updates, the older plug-in's faves, and what the run tells the editor.
#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <functional>
#include <memory>

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QEventLoop>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QResizeEvent>
#include <QMouseEvent>
#include <QNetworkProxyFactory>
#include <QScreen>
#include <QSignalSpy>
#include <QSettings>
#include <QSplitter>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QTreeView>

#include "frov/version.h"
#include "frov_qt/filters/faves_files.h"
#include "frov_qt/filters/faves_model.h"
#include "frov_qt/filters/filter_parameters_widget.h"
#include "frov_qt/filters/filters_presenter.h"
#include "frov_qt/host/launchers.h"
#include "frov_qt/processing/identity.h"
#include "frov_qt/processing/input_caches.h"
#include "frov_qt/processing/parameters_cache.h"
#include "frov_qt/processing/updater.h"
#include "frov_qt/support/loopback_https_server.h"
#include "frov_qt/support/stand_in_host.h"
#include "frov_qt/widgets/dialog_settings.h"
#include "frov_qt/widgets/in_out_panel.h"
#include "frov_qt/widgets/main_window.h"
#include "frov_qt/widgets/preview_widget.h"
#include "frov_qt/widgets/progress_info_widget.h"
#include "frov_qt/widgets/search_field_widget.h"

using frov_qt_test::StandInHost;

namespace {

// Filters of the test's own: a fill whose level is its parameter, a run that only ends when
// aborted, one that fails, one whose declaration cannot be read, and one with nothing to preview.
const char *const Catalogue =
    "#@gui <b>Window tests</b>\n"
    "#@gui Set Level : wt_level, wt_level\n"
    "#@gui : Level = int(100,0,255)\n"
    "#@gui Endless Loop : wt_endless, wt_endless\n"
    "#@gui Always Failing : wt_fail, wt_fail\n"
    "#@gui Broken Declaration : wt_level, wt_level\n"
    "#@gui : Level = int(100,0,255\n"
    "#@gui No Preview : wt_level, _none_\n"
    "#@gui : Level = int(7,0,255)\n"
    "#@gui Point Place : wt_level, wt_level\n"
    "#@gui : Center = point(50,50)\n"
    "wt_level :\n"
    "  f ${1=100}\n"
    "wt_endless :\n"
    "  do while 1\n"
    "wt_fail :\n"
    "  error \"wt_fail: broken on purpose\"\n";

// Runs an event loop until the condition holds or the time is up, and returns whether it holds at
// the end. The condition is tried before the loop starts, so a state already reached costs no
// wait. It is called many times, every 2 ms, and so must not change anything.
bool runUntil(const std::function<bool()> &condition, int ms = 30000) {
  QEventLoop loop;
  QTimer poll, guard;
  QObject::connect(&poll, &QTimer::timeout, [&] {
    if (condition()) loop.quit();
  });
  QObject::connect(&guard, &QTimer::timeout, &loop, &QEventLoop::quit);
  poll.start(2);
  guard.start(ms);
  if (!condition()) loop.exec();
  return condition();
}

// Answers the next modal message boxes, one button each in order, as they show; records their
// titles and texts. whileShown runs as each box shows, before it is answered.
struct BoxAnswers {
  // Entry i of both lists belongs to the box shown as number i.
  QStringList titles, texts;
  int seen() const { return titles.size(); }
};
std::shared_ptr<BoxAnswers> answerBoxes(QList<QMessageBox::StandardButton> buttons, bool checkTheBox = false,
                                        std::function<void()> whileShown = {}) {
  // Shared between the caller and the timer, which may still be running after this function has
  // returned.
  auto answers = std::make_shared<BoxAnswers>();
  // Goes once every box is answered.
  QTimer *const poll = new QTimer;
  // Captures by value because the timer outlives this call. It fires inside the event loop of the
  // modal box, so answerBoxes has to be called before the step that opens the box.
  QObject::connect(poll, &QTimer::timeout, [answers, buttons, checkTheBox, whileShown, poll] {
    auto *const box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
    // The property marks a box as handled, so that a further tick while it is still closing, or
    // while whileShown runs, does not count it twice.
    if (box && box->isVisible() && !box->property("answered").toBool()) {
      box->setProperty("answered", true);
      answers->titles << box->windowTitle();
      answers->texts << box->text();
      if (whileShown) whileShown();
      if (checkTheBox && box->checkBox()) box->checkBox()->setChecked(true);
      // The title has been added already, so seen() is 1 for the first box and the index is 0.
      box->button(buttons.value(answers->seen() - 1))->click();
    }
    // Deleted later because this code runs in the timer's own signal.
    if (answers->seen() >= buttons.size()) poll->deleteLater();
  });
  poll->start(5);
  return answers;
}

class MainWindowTest : public testing::Test {
 protected:
  void SetUp() override {
    // Settings outlive a window, so a filter, position or theme stored by an earlier test would
    // change how the next window starts.
    QSettings().clear();
    // No network at start-up.
    QSettings().setValue("Config/UpdatesPeriodicityValue", INT_MAX);
    catalogueFile = FrovQt::path_rc(true) + "window_test_catalogue.frov";
    QFile file(catalogueFile);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(Catalogue);
    file.close();
    // Names the test's own catalogue as the filter source. It has to be set before a window is
    // made.
    setenv("FROV_QT_SOURCES", catalogueFile.toLocal8Bit().constData(), 1);
    // The host's counters are static and tests compare them with fixed numbers such as writes ==
    // 1, so each test needs a fresh host.
    StandInHost::reset(40, 30, 3, 10.f, "layer");
    // These caches are static too; cleared, they cannot hand out a picture or definitions from the
    // test before.
    LayersExtentProxy::clear();
    CroppedImageListProxy::clear();
    CroppedActiveLayerProxy::clear();
    FrovStdLib::Array.clear();
  }
  void TearDown() override {
    // The window goes first because its destructor writes settings, which the clear() below then
    // removes. The other way round they would reach the next test.
    window.reset();
    unsetenv("FROV_QT_SOURCES");
    QFile::remove(catalogueFile);
    QSettings().clear();
  }

  // A window as the launcher opens it, after its start-up update has built the tree.
  void start() {
    // Reads the stored settings into DialogSettings, so a test has to set its keys before it calls
    // start().
    DialogSettings::loadSettings();
    window = std::make_unique<MainWindow>();
    window->show();
    // The filters arrive from the event loop after the window is shown. The hidden progress
    // display then tells that the start-up update is over.
    ASSERT_TRUE(runUntil([this] { return presenter()->filtersModel().filterCount() > 0; }));
    ASSERT_TRUE(runUntil([this] { return !child<ProgressInfoWidget>("progressInfoWidget")->isVisible(); }));
  }

  template <typename T>
  T *child(const char *name) const {
    // A missing child is recorded as a failure with its name, and null is returned.
    T *const found = window->findChild<T *>(name);
    EXPECT_NE(found, nullptr) << name;
    return found;
  }
  FiltersPresenter *presenter() const { return window->findChild<FiltersPresenter *>(); }

  bool hasFilter(const QString &plainName) const {
    const FiltersModel &model = presenter()->filtersModel();
    for (auto it = model.cbegin(); it != model.cend(); ++it)
      if (it->plainText() == plainName) return true;
    return false;
  }

  // Compares the names without markup. An unknown name is recorded as a failure and gives an empty
  // hash.
  QString hashOf(const QString &plainName) const {
    const FiltersModel &model = presenter()->filtersModel();
    for (auto it = model.cbegin(); it != model.cend(); ++it)
      if (it->plainText() == plainName) return it->hash();
    ADD_FAILURE() << "no filter " << plainName.toStdString();
    return QString();
  }

  // Selects a filter as a click in the tree does, and waits for its first preview.
  void select(const QString &plainName, bool waitForPreview = true) {
    presenter()->selectFilterFromHash(hashOf(plainName), true);
    if (waitForPreview) waitForIdleProcessor();
  }
  void waitForIdleProcessor() {
    // The update button is disabled while a filter runs, so its enabled state serves as the sign
    // that no run is going on.
    ASSERT_TRUE(runUntil([this] { return child<QToolButton>("tbUpdateFilters")->isEnabled(); }));
  }
  float previewValue() const {
    // Gives the first value of the top left pixel, which is the level for the catalogue's fill.
    // Without an image it is -1, which the levels of 0 to 255 cannot be.
    const auto &image = window->findChild<PreviewWidget *>("previewWidget")->image();
    return image.is_empty() ? -1.f : image(0, 0, 0, 0);
  }

  QString catalogueFile;
  // Tests reset this themselves where they need what the destructor stores.
  std::unique_ptr<MainWindow> window;
};

TEST_F(MainWindowTest, FormHasItsNamesTextsAndTheFormsOrder) {
  // Fixes the order that the indexes below rely on: filters at 0, the preview at 2.
  QSettings().setValue("Config/PreviewPosition", "Right");
  start();
  const struct {
    const char *name, *text;
  } buttons[] = {{"pbCancel", "&Cancel"}, {"pbFullscreen", "&Fullscreen"}, {"pbApply", "&Apply"},
                 {"pbOk", "&OK"},         {"pbSettings", "Settings..."}};
  for (const auto &b : buttons) EXPECT_EQ(child<QPushButton>(b.name)->text(), b.text) << b.name;
  EXPECT_EQ(child<QCheckBox>("cbInternetUpdate")->text(), "Internet");
  EXPECT_EQ(child<QCheckBox>("cbPreview")->text(), "Preview");
  const struct {
    const char *name, *tip;
  } tips[] = {{"tbAddFave", "Add fave"},
              {"tbResetParameters", "Reset parameters to default values"},
              {"tbUpdateFilters", "Update filters (Ctrl+R / F5)"},
              {"tbRenameFave", "Rename fave"},
              {"tbRemoveFave", "Remove fave"},
              {"tbExpandCollapse", "Expand/Collapse all"},
              {"tbSelectionMode", "Selection mode"}};
  for (const auto &t : tips) EXPECT_EQ(child<QToolButton>(t.name)->toolTip(), t.tip) << t.name;
  EXPECT_EQ(window->windowTitle(), FrovQt::pluginFullName());
  EXPECT_EQ(child<QLabel>("messageLabel")->text(), "");
  // No filter is selected yet, so there is no fave to rename.
  EXPECT_FALSE(child<QToolButton>("tbRenameFave")->isEnabled());
  EXPECT_TRUE(child<QToolButton>("tbSelectionMode")->isCheckable());
  QSplitter *const splitter = child<QSplitter>("splitter");
  EXPECT_EQ(splitter->widget(0)->objectName(), "filtersFrame");
  EXPECT_EQ(splitter->widget(2)->objectName(), "previewPanel");
  EXPECT_EQ(splitter->handleWidth(), 6);
  EXPECT_EQ(child<QSplitter>("verticalSplitter")->handleWidth(), 6);
  // Setting the position that is current changes nothing.
  window->setPreviewPosition(MainWindow::Right);
  EXPECT_EQ(splitter->widget(2)->objectName(), "previewPanel");
  // The preview goes from the last place to the first and the other panels move up by one. The
  // logos change their alignment with it.
  window->setPreviewPosition(MainWindow::Left);
  EXPECT_EQ(splitter->widget(0)->objectName(), "previewPanel");
  EXPECT_EQ(splitter->widget(1)->objectName(), "filtersFrame");
  EXPECT_EQ(child<QLabel>("logosLabel")->alignment(), Qt::AlignLeft | Qt::AlignVCenter);
}

TEST_F(MainWindowTest, FirstRunTakesTwoThirdsOfTheScreenAndRecordsAnAbnormalExitUntilDestroyed) {
  // Two keys the window should delete; they are planted here and looked for after it is gone.
  QSettings().setValue("OutputMessageModeIndex", 3);
  QSettings().setValue("Config/VerticalSplitterSizeTop", 10);
  start();
  // Two thirds of the screen, unless the offscreen screen is smaller than the window can be.
  const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
  // The size is cut to whole pixels and centred: a free area of 1000 by 750 gives 660 by 495.
  QRect expected(0, 0, int(0.66 * available.width()), int(0.66 * available.height()));
  expected.moveCenter(available.center());
  EXPECT_EQ(window->geometry().topLeft(), expected.topLeft());
  EXPECT_EQ(window->height(), expected.height());
  EXPECT_GE(window->width(), expected.width());
  EXPECT_EQ(child<QSplitter>("splitter")->widget(0)->objectName(), "previewPanel") << "Left by default";
  EXPECT_TRUE(child<QCheckBox>("cbPreview")->isChecked());
  // The flag stays false as long as the window lives and turns true in its destructor. A process
  // that dies in between leaves it false, and the next start then restores no filter.
  EXPECT_FALSE(QSettings().value("LastExecution/ExitedNormally").toBool());
  window.reset();
  QSettings settings;
  EXPECT_TRUE(settings.value("LastExecution/ExitedNormally").toBool());
  // The host's process id is stored with the flag, as both are needed to restore the selected
  // filter.
  EXPECT_EQ(settings.value("LastExecution/HostApplicationID").toUInt(), FrovQt::host_app_pid());
  EXPECT_EQ(settings.value("LastExecution/frov_version").toInt(), 241);
  EXPECT_FALSE(settings.contains("OutputMessageModeIndex"));
  EXPECT_FALSE(settings.contains("Config/VerticalSplitterSizeTop"));
  // No filter was selected: the vertical splitter's sizes are not stored.
  EXPECT_FALSE(settings.contains("Config/ParamsVerticalSplitterSizeTop"));
  EXPECT_EQ(settings.value("SelectedFilter").toString(), "");
}

TEST_F(MainWindowTest, DarkThemeSetsTheStyleSheetAndPalette) {
  QSettings().setValue("Config/DarkTheme", true);
  start();
  // Compares the length of the whole sheet, so any edit to it has to change this number too.
  EXPECT_EQ(qApp->styleSheet().size(), 681);
  EXPECT_TRUE(qApp->styleSheet().contains("QSpinBox  { background: #505050; }"));
  EXPECT_EQ(qApp->palette().color(QPalette::Window), QColor(53, 53, 53));
  EXPECT_EQ(qApp->palette().color(QPalette::Disabled, QPalette::Text), QColor(128, 128, 128));
  EXPECT_EQ(qApp->palette().color(QPalette::Link), QColor(150, 150, 150));
  window.reset();
  // Style sheet and palette belong to the application and outlast the window, so they are put back
  // by hand for the tests that follow.
  qApp->setStyleSheet(QString());
  qApp->setPalette(qApp->style()->standardPalette());
  QSettings().remove("Config/DarkTheme");
  // Loaded again after the key is removed, since DialogSettings would otherwise keep the dark
  // theme.
  DialogSettings::loadSettings();
}

TEST_F(MainWindowTest, SelectingAFilterShowsItsPanelAndPreview) {
  start();
  // Without a selection the panel has no filter hash and the input and output panel stays hidden.
  EXPECT_TRUE(child<FilterParametersWidget>("filterParams")->filterHash().isEmpty());
  EXPECT_FALSE(child<InOutPanel>("inOutSelector")->isVisible());
  select("Set Level");
  EXPECT_TRUE(child<QLabel>("filterName")->isVisible());
  EXPECT_EQ(child<QLabel>("filterName")->text(), "<b>Set Level</b>");
  EXPECT_TRUE(child<InOutPanel>("inOutSelector")->isVisible());
  EXPECT_TRUE(child<QToolButton>("tbResetParameters")->isVisible());
  EXPECT_EQ(child<FilterParametersWidget>("filterParams")->valueString(), "100");
  // The default level of 100 reaches the fill as its argument, so the whole preview has this
  // value.
  ASSERT_TRUE(runUntil([this] { return previewValue() == 100.f; }));

  // A parameter change reaches the preview.
  child<FilterParametersWidget>("filterParams")->setValues({"42"}, true);
  ASSERT_TRUE(runUntil([this] { return previewValue() == 42.f; }));
  // With the preview off, changes start no run.
  child<QCheckBox>("cbPreview")->setChecked(false);
  // Taken after the preview was switched off. A run would read the image from the host, so an
  // unchanged count after the wait shows that none started.
  const int reads = StandInHost::reads;
  child<FilterParametersWidget>("filterParams")->setValues({"43"}, true);
  QTest::qWait(50);
  EXPECT_EQ(StandInHost::reads, reads);
}

TEST_F(MainWindowTest, SearchNarrowsTheTreeAndEscapeClearsIt) {
  start();
  QLineEdit *const edit = child<SearchFieldWidget>("searchField")->findChild<QLineEdit *>();
  ASSERT_NE(edit, nullptr);
  QTest::keyClicks(edit, "endless");
  EXPECT_EQ(child<SearchFieldWidget>("searchField")->text(), "endless");
  // Sent to the window and not to the field, so the window has to pass the key on as a clearing of
  // the search.
  QTest::keyClick(window.get(), Qt::Key_Escape);
  EXPECT_EQ(child<SearchFieldWidget>("searchField")->text(), "");
}

TEST_F(MainWindowTest, DeclarationErrorsMakeTheSelectionInvalidAndRunNothing) {
  start();
  // The parameter line of this filter lacks its closing bracket. No preview is waited for, as an
  // invalid selection starts none.
  select("Broken Declaration", false);
  EXPECT_TRUE(presenter()->currentFilter().isInvalid());
  EXPECT_TRUE(child<FilterParametersWidget>("filterParams")->findChild<QLabel *>() != nullptr);
  const int writes = StandInHost::writes;
  child<QPushButton>("pbApply")->click();
  // Time for a run to start and write; the count must still be the same after it.
  QTest::qWait(50);
  EXPECT_EQ(StandInHost::writes, writes);
}

TEST_F(MainWindowTest, ApplyWritesAndStaysOpenAndOkAfterItClosesWithoutASecondRun) {
  start();
  select("Set Level");
  child<QPushButton>("pbApply")->click();
  ASSERT_TRUE(runUntil([] { return StandInHost::writes == 1; }));
  // The buttons come back after the write has been counted, so the test waits for them separately.
  ASSERT_TRUE(runUntil([this] { return child<QPushButton>("pbOk")->isEnabled(); }));
  EXPECT_TRUE(window->isVisible());
  EXPECT_TRUE(window->hasWrittenResults());
  // The remove and rename buttons come back enabled after a run, fave or not.
  EXPECT_TRUE(child<QToolButton>("tbRemoveFave")->isEnabled());
  waitForIdleProcessor();
  // The result for these parameters has been written already, so OK just closes. The count of 1 at
  // the end shows that there was no second run.
  child<QPushButton>("pbOk")->click();
  ASSERT_TRUE(runUntil([this] { return !window->isVisible(); }));
  EXPECT_EQ(StandInHost::writes, 1);
}

TEST_F(MainWindowTest, AFailingApplyShowsTheErrorBoxAndWritesNothing) {
  start();
  select("Always Failing");
  // Set up before the click, because the box opens from the event loop once the run has failed.
  auto box = answerBoxes({QMessageBox::Close});
  child<QPushButton>("pbApply")->click();
  ASSERT_TRUE(runUntil([&] { return box->seen() == 1; }));
  EXPECT_EQ(box->titles[0], "Error");
  EXPECT_TRUE(box->texts[0].contains("wt_fail: broken on purpose")) << box->texts[0].toStdString();
  EXPECT_EQ(StandInHost::writes, 0);
  EXPECT_FALSE(window->hasWrittenResults());
  EXPECT_TRUE(window->isVisible());
}

TEST_F(MainWindowTest, CancelDuringARunAsksAndClosesOnceTheJobEnded) {
  start();
  // The preview of this filter does not end by itself, so waiting for it would run into the time
  // limit.
  select("Endless Loop", false);
  // The disabled update button shows that the run has really begun, without which there would be
  // no question to answer.
  ASSERT_TRUE(runUntil([this] { return !child<QToolButton>("tbUpdateFilters")->isEnabled(); }));
  // No, then No again to the close request's own question: everything keeps running.
  auto noes = answerBoxes({QMessageBox::No, QMessageBox::No});
  // The click returns after both boxes have been answered, so their number can be checked at once.
  child<QPushButton>("pbCancel")->click();
  ASSERT_EQ(noes->seen(), 2);
  EXPECT_TRUE(window->isVisible());
  EXPECT_FALSE(child<QToolButton>("tbUpdateFilters")->isEnabled()) << "the run goes on";
  EXPECT_EQ(noes->titles[0], "Confirmation");
  EXPECT_EQ(noes->texts[0], "A frov command is running.<br>Do you really want to close the plugin?");

  auto yes = answerBoxes({QMessageBox::Yes});
  child<QPushButton>("pbCancel")->click();
  ASSERT_EQ(yes->seen(), 1);
  // The window stays open until the aborted job has ended, so closing has to be waited for even
  // after Yes.
  ASSERT_TRUE(runUntil([this] { return !window->isVisible(); }));
  EXPECT_FALSE(window->hasWrittenResults());
}

TEST_F(MainWindowTest, AFrameCloseDuringARunCancelsItAndTheNextCloseIsAccepted) {
  start();
  select("Endless Loop", false);
  ASSERT_TRUE(runUntil([this] { return !child<QToolButton>("tbUpdateFilters")->isEnabled(); }));
  auto yes = answerBoxes({QMessageBox::Yes});
  // Yes cancels the run, but this close request itself is refused and the window is still there
  // when the call returns.
  window->close();
  ASSERT_EQ(yes->seen(), 1);
  EXPECT_TRUE(window->isVisible());
  // Nothing is set up to answer a question here: the run was cancelled, so this close goes through
  // without one.
  window->close();
  EXPECT_FALSE(window->isVisible());
}

TEST_F(MainWindowTest, TheRestoredFilterNeedsANormalExitUnderTheSameHostProcess) {
  // The filter comes back only when both conditions hold; the second and third cases break one
  // each.
  const struct {
    bool exitedNormally, sameHost, restored;
  } cases[] = {{true, true, true}, {false, true, false}, {true, false, false}};
  for (const auto &c : cases) {
    // This first window serves to learn the hash. It has to be gone before the settings are
    // written, because its destructor stores its own values under the same keys.
    start();
    const QString hash = hashOf("Set Level");
    window.reset();
    QSettings settings;
    settings.setValue("SelectedFilter", hash);
    settings.setValue("LastExecution/ExitedNormally", c.exitedNormally);
    // The id 1 plays the part of another host process.
    settings.setValue("LastExecution/HostApplicationID", c.sameHost ? FrovQt::host_app_pid() : 1u);
    start();
    EXPECT_EQ(presenter()->currentFilter().hash == hash, c.restored) << c.exitedNormally << c.sameHost;
    window.reset();
  }
}

TEST_F(MainWindowTest, MessagesOfTheUpdateButtonAndTheMessageLine) {
  start();
  // Without the network the update has nothing to fetch, which is what the message reports.
  child<QCheckBox>("cbInternetUpdate")->setChecked(false);
  // F5 on the window takes the same way as a click on the update button.
  QTest::keyClick(window.get(), Qt::Key_F5);
  QLabel *const message = child<QLabel>("messageLabel");
  ASSERT_TRUE(runUntil([&] { return message->text() == "No download was needed."; }));
  ASSERT_TRUE(runUntil([this] { return child<QToolButton>("tbUpdateFilters")->isEnabled(); }));
  // The line clears itself after its time.
  ASSERT_TRUE(runUntil([&] { return message->text().isEmpty(); }, 6000));
}

TEST_F(MainWindowTest, TheUpdateButtonDownloadsNewFiltersOrListsTheErrors) {
  // Nothing beyond 127.0.0.1, whatever proxy the environment names.
  QNetworkProxyFactory::setUseSystemConfiguration(false);
  LoopbackHttpsServer server;
  QString error;
  ASSERT_TRUE(server.start(&error)) << error.toStdString();
  // Drops the last character of the server's address for an empty path, so the variable holds the
  // address without its closing slash.
  setenv("FROV_QT_UPDATE_SERVER", server.url("").chopped(1).toUtf8().constData(), 1);
  const QString extra = server.url("extra.frov");
  const QString update = QString("update%1.frov").arg(frov_version);
  // Sources are separated by a space: here the local catalogue and one file on the loopback
  // server.
  setenv("FROV_QT_SOURCES", (catalogueFile + " " + extra).toUtf8().constData(), 1);
  // The downloaded copies go on every path: later windows of this program would read them.
  struct Cleanup {
    // Works through the destructor, so it also runs when an ASSERT returns early. It is declared
    // after the server and so runs before the server is destroyed, which lets the window go first.
    std::function<void()> run;
    ~Cleanup() { run(); }
  } cleanup{[&] {
    window.reset();
    unsetenv("FROV_QT_UPDATE_SERVER");
    QFile::remove(Updater::localFilename(extra));
    QFile::remove(FrovQt::path_rc(true) + update);
  }};
  // The general update file is asked for as well. It gets a header without filters, so that only
  // extra.frov brings something new.
  server.setAnswer(update, LoopbackHttpsServer::text("#@frov\n"));
  server.setAnswer("extra.frov",
                   LoopbackHttpsServer::text("#@frov\n#@gui <b>Downloaded</b>\n#@gui Fresh Download : wt_level\n"));
  start();
  EXPECT_FALSE(hasFilter("Fresh Download")) << "no network at start-up";
  // SetUp's update period of INT_MAX keeps the start-up from asking. The button below downloads
  // all the same.
  EXPECT_TRUE(server.requestedPaths().isEmpty());

  auto done = answerBoxes({QMessageBox::Ok});
  child<QToolButton>("tbUpdateFilters")->click();
  ASSERT_TRUE(runUntil([&] { return done->seen() == 1; }));
  EXPECT_EQ(done->titles[0], "Update completed");
  EXPECT_EQ(done->texts[0], "Filter definitions have been updated.");
  ASSERT_TRUE(runUntil([this] { return child<QToolButton>("tbUpdateFilters")->isEnabled(); }));
  EXPECT_TRUE(hasFilter("Fresh Download"));
  EXPECT_TRUE(hasFilter("Set Level"));

  // Only the extra source fails now; the update file still answers, so the error list has a single
  // entry.
  server.setAnswer("extra.frov", LoopbackHttpsServer::status(404));
  auto failed = answerBoxes({QMessageBox::Ok});
  child<QToolButton>("tbUpdateFilters")->click();
  ASSERT_TRUE(runUntil([&] { return failed->seen() == 1; }));
  EXPECT_EQ(failed->titles[0], "Update error");
  EXPECT_EQ(failed->texts[0], "The update could not be achieved<br>because of the following errors:<br><br/>"
                              "Error downloading " + extra);
  ASSERT_TRUE(runUntil([this] { return child<QToolButton>("tbUpdateFilters")->isEnabled(); }));
  // The copy of the last good download still serves.
  EXPECT_TRUE(hasFilter("Fresh Download"));
}

// A start-up update that fails lists its errors over a window whose tree is already built from the
// sources at hand, with the last filter restored.
TEST_F(MainWindowTest, AFailedStartupUpdateShowsItsErrorsOverTheBuiltTree) {
  start();
  const QString hash = hashOf("Set Level");
  window.reset();
  QSettings settings;
  // With these three keys the last filter is restored at the next start. They are written after
  // the first window has gone, as its destructor would overwrite them.
  settings.setValue("SelectedFilter", hash);
  settings.setValue("LastExecution/ExitedNormally", true);
  settings.setValue("LastExecution/HostApplicationID", FrovQt::host_app_pid());
  // Every remote source is due at start-up.
  settings.setValue("Config/UpdatesPeriodicityValue", 0);
  QNetworkProxyFactory::setUseSystemConfiguration(false);
  LoopbackHttpsServer server;
  QString error;
  ASSERT_TRUE(server.start(&error)) << error.toStdString();
  setenv("FROV_QT_UPDATE_SERVER", server.url("").chopped(1).toUtf8().constData(), 1);
  struct Cleanup {
    ~Cleanup() { unsetenv("FROV_QT_UPDATE_SERVER"); }
  } cleanup;
  const QString update = QString("update%1.frov").arg(frov_version);
  server.setAnswer(update, LoopbackHttpsServer::status(404));

  // Stays at -1 if the box does not appear, which the checks for more than 0 would then catch.
  int filtersBehindTheBox = -1, treeRowsBehindTheBox = -1;
  QString selectedBehindTheBox;
  // The values are read while the box is open, which shows that tree and selection were there
  // before the box and did not come after its answer.
  auto box = answerBoxes({QMessageBox::Ok}, false, [&] {
    filtersBehindTheBox = int(presenter()->filtersModel().filterCount());
    treeRowsBehindTheBox = child<QTreeView>("treeView")->model()->rowCount();
    selectedBehindTheBox = presenter()->currentFilter().hash;
  });
  // The steps of start() are written out so that the box can be awaited before the progress
  // display is expected to be gone.
  DialogSettings::loadSettings();
  window = std::make_unique<MainWindow>();
  window->show();
  ASSERT_TRUE(runUntil([&] { return box->seen() == 1; }));
  EXPECT_EQ(box->titles[0], "Update error");
  EXPECT_EQ(box->texts[0], "The update could not be achieved<br>because of the following errors:<br><br/>"
                           "Error downloading " + server.url(update));
  EXPECT_GT(filtersBehindTheBox, 0);
  EXPECT_GT(treeRowsBehindTheBox, 0);
  EXPECT_EQ(selectedBehindTheBox, hash);
  ASSERT_TRUE(runUntil([this] { return !child<ProgressInfoWidget>("progressInfoWidget")->isVisible(); }));
  // Answering the box does not change the selection.
  EXPECT_EQ(presenter()->currentFilter().hash, hash);
}

TEST_F(MainWindowTest, GtkFavesQuestionWithDontAskAgainIsNotAskedAgain) {
  QFile gtk(FrovQt::path_rc(true) + "gimp_faves");
  ASSERT_TRUE(gtk.open(QIODevice::WriteOnly));
  // One fave in the older format: its name, the filter's name, the command twice and, last, its
  // parameter value.
  gtk.write("{My Level}{Set Level}{wt_level}{wt_level}{12}\n");
  gtk.close();
  // Ticks the box before it answers. The question comes while the window starts, so the answer has
  // to be set up before start().
  auto box = answerBoxes({QMessageBox::No}, true);
  start();
  ASSERT_EQ(box->seen(), 1);
  EXPECT_EQ(box->titles[0], "Import faves");
  // This key and not the file decides: the file is still there at the second start, and no
  // question comes.
  EXPECT_TRUE(QSettings().value("Faves/ImportedGTK179").toBool());
  window.reset();
  // No question at the next start: nothing to answer it.
  start();
  EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
  gtk.remove();
}

// Yes imports the older plug-in's faves into the tree and the faves file, once.
TEST_F(MainWindowTest, GtkFavesQuestionAnsweredYesImportsThemOnce) {
  QFile gtk(FrovQt::path_rc(true) + "gimp_faves");
  ASSERT_TRUE(gtk.open(QIODevice::WriteOnly));
  gtk.write("{My Level}{Set Level}{wt_level}{wt_level}{12}\n");
  gtk.close();
  auto box = answerBoxes({QMessageBox::Yes});
  start();
  ASSERT_EQ(box->seen(), 1);
  EXPECT_EQ(box->titles[0], "Import faves");
  // Set after Yes as well, without the box being ticked, since a second import would add the fave
  // again.
  EXPECT_TRUE(QSettings().value("Faves/ImportedGTK179").toBool());
  const FavesModel &faves = presenter()->favesModel();
  ASSERT_EQ(faves.faveCount(), 1u);
  const FavesModel::Fave &fave = *faves.cbegin();
  EXPECT_EQ(fave.name(), "My Level");
  EXPECT_EQ(fave.originalName(), "Set Level");
  EXPECT_EQ(fave.command(), "wt_level");
  // The last field of the line becomes the fave's list of default values.
  EXPECT_EQ(fave.defaultValues(), QList<QString>{"12"});
  EXPECT_TRUE(QFile::exists(FavesFiles::path(FavesFiles::JsonFileName, false)));
  window.reset();
  // Read back from the faves file at the next start, with no second question and no second copy.
  start();
  EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
  EXPECT_EQ(presenter()->favesModel().faveCount(), 1u);
  gtk.remove();
  // TearDown removes only the catalogue and the settings, so the faves file is deleted here; later
  // windows would show its fave.
  QFile::remove(FavesFiles::path(FavesFiles::JsonFileName, false));
}

// The full-screen button maximises and restores; a window made smaller while maximised lets the
// button go.
TEST_F(MainWindowTest, FullScreenButtonMaximisesAndRestores) {
  start();
  QPushButton *const button = child<QPushButton>("pbFullscreen");
  ASSERT_TRUE(button->isCheckable());
  button->click();
  EXPECT_TRUE(button->isChecked());
  EXPECT_TRUE(window->windowState() & Qt::WindowMaximized);
  button->click();
  EXPECT_FALSE(button->isChecked());
  EXPECT_FALSE(window->windowState() & Qt::WindowMaximized);
  button->click();
  ASSERT_TRUE(window->windowState() & Qt::WindowMaximized);
  // The arguments are the new size and then the old one, here 50 pixels less each way. The event
  // goes straight to the window and tells it of a change without resizing it.
  QResizeEvent smaller(window->size() - QSize(50, 50), window->size());
  QApplication::sendEvent(window.get(), &smaller);
  EXPECT_FALSE(button->isChecked());
  EXPECT_FALSE(window->windowState() & Qt::WindowMaximized);
  // A larger size keeps the button as it is.
  button->click();
  QResizeEvent larger(window->size() + QSize(50, 50), window->size());
  QApplication::sendEvent(window.get(), &larger);
  EXPECT_TRUE(button->isChecked());
}

// In the dark theme the window's check boxes and the faves question's "Don't ask again" box get
// white text on (83,83,83); the default theme leaves them the application's colours.
TEST_F(MainWindowTest, DarkThemeCheckBoxPalettes) {
  QFile gtk(FrovQt::path_rc(true) + "gimp_faves");
  // One test covers both themes, so SetUp and TearDown are called by hand to give each pass clean
  // settings and a fresh catalogue.
  for (const bool dark : {false, true}) {
    SetUp();
    QSettings().setValue("Config/DarkTheme", dark);
    ASSERT_TRUE(gtk.open(QIODevice::WriteOnly));
    gtk.write("{My Level}{Set Level}{wt_level}{wt_level}{12}\n");
    gtk.close();
    QPalette question;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
      auto *const box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
      if (!box || !box->isVisible() || !box->checkBox()) return;
      // Copied while the box is open, because the check box goes away with it.
      question = box->checkBox()->palette();
      box->button(QMessageBox::No)->click();
      poll.stop();
    });
    poll.start(5);
    start();
    const QPalette internet = child<QCheckBox>("cbInternetUpdate")->palette();
    const QPalette preview = child<QCheckBox>("cbPreview")->palette();
    for (const QPalette *palette : std::initializer_list<const QPalette *>{&internet, &preview, &question}) {
      // Comparing with dark covers both passes: the colour has to match in the dark theme and must
      // differ in the default one.
      EXPECT_EQ(palette->color(QPalette::Active, QPalette::Text) == QColor(255, 255, 255), dark) << dark;
      EXPECT_EQ(palette->color(QPalette::Disabled, QPalette::Base) == QColor(83, 83, 83), dark) << dark;
    }
    window.reset();
    gtk.remove();
    qApp->setStyleSheet(QString());
    qApp->setPalette(qApp->style()->standardPalette());
    TearDown();
  }
  // The settings were cleared by the last pass, so this puts DialogSettings back to the default
  // theme.
  DialogSettings::loadSettings();
}

TEST_F(MainWindowTest, SettingsDialogAppliesThePositionKeepingEachPanelsWidth) {
  QSettings().setValue("Config/PreviewPosition", "Right");
  start();
  // Room for the asked widths, which the offscreen screen's two thirds would not leave.
  window->resize(1400, 800);
  QSplitter *const splitter = child<QSplitter>("splitter");
  // Lets the new window size reach the splitter before its sizes are set.
  QCoreApplication::processEvents();
  splitter->setSizes({400, 300, 600});
  QCoreApplication::processEvents();
  // Read back, since the splitter fits the asked sizes to the room it has. The comparison below
  // uses what it really took.
  const QList<int> before = splitter->sizes();
  // The click on the settings button blocks while the dialog is open, so the timer that operates
  // the dialog has to be started first.
  QTimer::singleShot(50, [] {
    auto *const dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget());
    ASSERT_NE(dialog, nullptr);
    dialog->findChild<QRadioButton *>("rbLeftPreview")->click();
    dialog->findChild<QPushButton *>("pbOk")->click();
  });
  child<QPushButton>("pbSettings")->click();
  EXPECT_EQ(DialogSettings::previewPosition(), FrovQt::PreviewOnLeft);
  EXPECT_EQ(splitter->widget(0)->objectName(), "previewPanel");
  QCoreApplication::processEvents();
  const QList<int> after = splitter->sizes();
  // The widths travel with their panels: sizes of 400, 300 and 600 become 600, 400 and 300 once
  // the preview stands first.
  EXPECT_EQ(after.value(0), before.value(2));
  EXPECT_EQ(after.value(1), before.value(0));
  EXPECT_EQ(after.value(2), before.value(1));
  EXPECT_EQ(QSettings().value("Config/PreviewPosition").toString(), "Left");
}

// The position is in the widget's own coordinates, and buttons are those held after the event. A
// move names no causing button. The event is handled before the call returns.
void sendMouse(QWidget *widget, QEvent::Type type, QPoint at, Qt::MouseButtons buttons) {
  // Offscreen, QTest's moves do not drag: the events are made here.
  QMouseEvent event(type, at, widget->mapToGlobal(at), type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton,
                    buttons, Qt::NoModifier);
  QApplication::sendEvent(widget, &event);
}

void drag(QWidget *widget, QPoint from, QPoint to) {
  sendMouse(widget, QEvent::MouseButtonPress, from, Qt::LeftButton);
  // Four equal steps with the button held. For a drag by (30,20) the second one is at (15,10) and
  // the last is exactly the end point, where the release follows.
  for (int step = 1; step <= 4; ++step)
    sendMouse(widget, QEvent::MouseMove, from + (to - from) * step / 4, Qt::LeftButton);
  sendMouse(widget, QEvent::MouseButtonRelease, to, Qt::NoButton);
}

TEST_F(MainWindowTest, AReleasedKeypointDragGivesOneNotifiedChangeAndOnePreview) {
  start();
  window->resize(1200, 800);
  select("Point Place");
  PreviewWidget *const preview = child<PreviewWidget>("previewWidget");
  // The point parameter of this filter gives the preview its one keypoint.
  ASSERT_EQ(preview->keypoints().size(), 1);
  FilterParametersWidget *const panel = child<FilterParametersWidget>("filterParams");
  EXPECT_EQ(panel->valueString(), "50,50");
  QSignalSpy changes(panel, &FilterParametersWidget::valueChanged);
  const QPoint from = preview->keypointToPointInWidget(preview->keypoints()[0]);
  drag(preview, from, from + QPoint(30, 20));
  // The moves in between must not signal; the one change comes from the release.
  EXPECT_EQ(changes.count(), 1);
  EXPECT_NE(panel->valueString(), "50,50");
  // The fill takes the point's coordinates as its values: the preview follows the dropped point.
  const float x = panel->valueString().split(',').value(0).toFloat();
  // The first coordinate is also the first value of the fill, so the top left pixel shows where
  // the point was dropped.
  ASSERT_TRUE(runUntil([&] { return previewValue() == x; }));
  const QPointF moved = preview->keypoints().position(0);
  EXPECT_GT(moved.x(), 50.0);
  EXPECT_GT(moved.y(), 50.0);
}

TEST_F(MainWindowTest, ZoomAndPanAskForThePreviewOfTheVisiblePart) {
  // A larger image than SetUp's, so that zooming in leaves parts outside the view. It replaces the
  // old one before the window starts.
  StandInHost::reset(400, 300, 3, 10.f, "layer");
  start();
  window->resize(1200, 800);
  select("Set Level");
  PreviewWidget *const preview = child<PreviewWidget>("previewWidget");
  for (int i = 0; i < 8; ++i) preview->zoomIn();
  // The zoom is reported after it stays for a while; the preview then reads the visible part.
  ASSERT_TRUE(runUntil([] { return !StandInHost::readLog.empty() && StandInHost::readLog.back().width > 0 &&
                                   StandInHost::readLog.back().width < 0.99; }));
  waitForIdleProcessor();
  // Positions and widths in the read log are fractions of the image, so a width under 0.99 above
  // means that only a part was read.
  const double xBefore = StandInHost::readLog.back().x;
  const QPoint middle = preview->rect().center();
  drag(preview, middle, middle + QPoint(60, 0));
  ASSERT_TRUE(runUntil([xBefore] { return StandInHost::readLog.back().x != xBefore; }));
  EXPECT_LT(StandInHost::readLog.back().x, xBefore) << "dragging to the right shows what was at the left";
}

// The editor used to receive success whatever happened in the window.
TEST_F(MainWindowTest, TheEditorIsToldCancelWithoutAWriteAndSuccessAfterOne) {
  // runMainWindow makes its own window, so start() is not used and the settings have to be loaded
  // here.
  DialogSettings::loadSettings();
  // runMainWindow returns only when its window is done, so the close is queued beforehand. The
  // inner delay leaves the window time to open.
  QTimer::singleShot(0, [] {
    QTimer::singleShot(200, [] {
      for (QWidget *w : QApplication::topLevelWidgets())
        if (qobject_cast<MainWindow *>(w)) w->close();
    });
  });
  EXPECT_EQ(runMainWindow().status, FrovQt::RunOutcome::Cancelled);

  // An apply that wrote, then OK: success.
  QTimer::singleShot(0, [this] {
    MainWindow *found = nullptr;
    for (QWidget *w : QApplication::topLevelWidgets())
      if (auto *const m = qobject_cast<MainWindow *>(w)) found = m;
    ASSERT_NE(found, nullptr);
    // The window starts without filters, so a nested loop waits until the tree is built before one
    // is selected.
    runUntil([found] { return found->findChild<FiltersPresenter *>()->filtersModel().filterCount() > 0; });
    FiltersPresenter *const p = found->findChild<FiltersPresenter *>();
    const FiltersModel &model = p->filtersModel();
    for (auto it = model.cbegin(); it != model.cend(); ++it)
      if (it->plainText() == "Set Level") p->selectFilterFromHash(it->hash(), true);
    // OK straight after the selection, with no earlier apply, has to run the filter, write the
    // result and then close.
    found->findChild<QPushButton *>("pbOk")->click();
  });
  EXPECT_EQ(runMainWindow().status, FrovQt::RunOutcome::Success);
  // Counts over both windows, so it also shows that the cancelled one wrote nothing.
  EXPECT_EQ(StandInHost::writes, 1);
}

}  // namespace
