// The clickable label and the resource bundle's pictures and translations.
#include <gtest/gtest.h>

#include <QApplication>
#include <QMouseEvent>
#include <QPixmap>
#include <QSignalSpy>
#include <QTranslator>

#include "frov_qt/widgets/clickable_label.h"
#include "frov_qt/widgets/language_selection.h"
#include "frov_qt/widgets/resource_bundle.h"

namespace {

// Checks the clickable label with hand-made mouse events, then the embedded pictures and
// translations. The label tests depend on the set of held buttons in the event and not on the
// button that caused it. The resource tests register the bundle themselves before loading anything
// from it. The last test installs a translator for the whole application and has to take it out
// again before it ends.
TEST(ClickableLabel, ReportsPressesWithTheLeftButtonHeld) {
  const struct {
    Qt::MouseButton button;
    Qt::MouseButtons held;
    int clicks;
  } cases[] = {
      {Qt::LeftButton, Qt::LeftButton, 1},
      {Qt::RightButton, Qt::RightButton, 0},
      {Qt::MiddleButton, Qt::MiddleButton, 0},
      {Qt::RightButton, Qt::LeftButton | Qt::RightButton, 1},  // the left one still held
  };
  for (const auto &c : cases) {
    // A new label and spy per case start the count at zero, so one case cannot add to the next.
    ClickableLabel label;
    QSignalSpy clicked(&label, &ClickableLabel::clicked);
    // The event carries both the button that changed and the buttons down at that moment. In the
    // last case the right button is pressed while the left is down, and that still counts as one
    // click.
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(2, 2), c.button, c.held, Qt::NoModifier);
    // sendEvent delivers the event before it returns, so the count can be read at once without
    // running an event loop.
    QApplication::sendEvent(&label, &press);
    EXPECT_EQ(clicked.count(), c.clicks) << c.button << " " << c.held;
  }
}

TEST(ResourceBundle, EveryPictureTheWidgetsName) {
  FrovQt::registerResources();
  for (const char *name : {"bookmark-add", "bookmark-remove", "document-open", "draw-arrow-down", "draw-arrow-up",
                           "edit-clear", "edit-find", "folder", "insert-image", "list-add", "list-remove",
                           "package_settings", "process-stop", "rename", "selection_mode", "system-run", "undo",
                           "view-fullscreen", "view-refresh", "zoom-in", "zoom-out"}) {
    // Each icon exists twice under the same name, once plain and once in the dark folder; adding a
    // name here requires both pictures.
    EXPECT_FALSE(QPixmap(QString(":/icons/%1.png").arg(name)).isNull()) << name;
    EXPECT_FALSE(QPixmap(QString(":/icons/dark/%1.png").arg(name)).isNull()) << name;
  }
  for (const char *path : {":/images/warning.png", ":/images/no_warning.png", ":/images/preview_left.png",
                           ":/images/preview_right.png", ":resources/transparency.png", ":resources/logos.png",
                           ":/resources/gimp_logos.png", ":resources/frov_hat.png"})
    EXPECT_FALSE(QPixmap(path).isNull()) << path;
}

TEST(ResourceBundle, ATranslationPerLanguageEnglishFallingBack) {
  FrovQt::registerResources();
  for (const QString &code : LanguageSelectionWidget::availableLanguages().keys()) {
    QTranslator translator;
    // The expected result is false for "en" alone: English texts are in the source, so there is no
    // file to load.
    EXPECT_EQ(translator.load(QString(":/translations/%1.qm").arg(code)), code != "en") << code.toStdString();
  }
  QTranslator german;
  ASSERT_TRUE(german.load(":/translations/de.qm"));
  QApplication::installTranslator(&german);
  EXPECT_EQ(QCoreApplication::translate("ZoomLevelSelector", "Zoom in"), "Vergrößern");
  EXPECT_EQ(QCoreApplication::translate("ProgressInfoWidget", "[Processing %1 | %2]"), "[Verarbeitung %1 | %2]");
  // Texts without a translation stay in English.
  EXPECT_EQ(QCoreApplication::translate("ZoomLevelSelector", "Form"), "Form");
  // An unknown context is no error: the lookup returns the source text.
  EXPECT_EQ(QCoreApplication::translate("NoSuchContext", "Apply"), "Apply");
  QApplication::removeTranslator(&german);
}

}  // namespace
