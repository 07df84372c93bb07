// The resource bundle: every picture the widgets name, and a translation per language with English falling back.
#include <gtest/gtest.h>

#include <QApplication>
#include <QPixmap>
#include <QTranslator>

#include "frov_qt/widgets/language_selection.h"
#include "frov_qt/widgets/resource_bundle.h"

namespace {

// Checks that the pictures and translations compiled into the program can be loaded by the paths
// used for them. Each test registers the resources first, so neither depends on the other having
// run. Pictures are tested by loading them into a pixmap, which stays null when the path is
// missing or unreadable. Translations are tested first by loading a file per language, then by
// looking up German texts through the application.
TEST(ResourceBundle, EveryPictureTheWidgetsName) {
  FrovQt::registerResources();
  for (const char *name : {"bookmark-add", "bookmark-remove", "document-open", "draw-arrow-down", "draw-arrow-up",
                           "edit-clear", "edit-find", "folder", "insert-image", "list-add", "list-remove",
                           "package_settings", "process-stop", "rename", "selection_mode", "system-run", "undo",
                           "view-fullscreen", "view-refresh", "zoom-in", "zoom-out"}) {
    EXPECT_FALSE(QPixmap(QString(":/icons/%1.png").arg(name)).isNull()) << name;
    EXPECT_FALSE(QPixmap(QString(":/icons/dark/%1.png").arg(name)).isNull()) << name;
  }
  // Some of these paths have no slash after the colon, as in :resources/logos.png; that spelling
  // has to resolve as well.
  for (const char *path : {":/images/warning.png", ":/images/no_warning.png", ":/images/preview_left.png",
                           ":/images/preview_right.png", ":resources/transparency.png", ":resources/logos.png",
                           ":/resources/gimp_logos.png", ":resources/frov_hat.png"})
    EXPECT_FALSE(QPixmap(path).isNull()) << path;
}

TEST(ResourceBundle, ATranslationPerLanguageEnglishFallingBack) {
  FrovQt::registerResources();
  for (const QString &code : LanguageSelectionWidget::availableLanguages().keys()) {
    QTranslator translator;
    // English is the language of the source texts and has no file of its own, so its load must
    // fail while the others succeed.
    EXPECT_EQ(translator.load(QString(":/translations/%1.qm").arg(code)), code != "en") << code.toStdString();
  }
  QTranslator german;
  ASSERT_TRUE(german.load(":/translations/de.qm"));
  // An installed translator acts on the whole application, hence the removal at the end of the
  // test.
  QApplication::installTranslator(&german);
  EXPECT_EQ(QCoreApplication::translate("ZoomLevelSelector", "Zoom in"), "Vergrößern");
  EXPECT_EQ(QCoreApplication::translate("ProgressInfoWidget", "[Processing %1 | %2]"), "[Verarbeitung %1 | %2]");
  EXPECT_EQ(QCoreApplication::translate("InOutPanel", "Output mode"), "Ausgabemodus");
  // The two line breaks belong to the lookup key; without them the entry would not be found.
  EXPECT_EQ(QCoreApplication::translate("FilterParametersWidget", "Error parsing filter parameters\n\n"),
            "Fehler beim Lesen der Filterparameter\n\n");
  // Texts without a translation stay in English.
  EXPECT_EQ(QCoreApplication::translate("ZoomLevelSelector", "Form"), "Form");
  EXPECT_EQ(QCoreApplication::translate("NoSuchContext", "Apply"), "Apply");
  QApplication::removeTranslator(&german);
}

}  // namespace
