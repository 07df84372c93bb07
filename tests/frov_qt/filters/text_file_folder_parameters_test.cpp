// The quoted parameters: text (one-line and multi-line), file and folder, with their dialogs and the
// quoting that keeps every value one item of the command line.
#include <gtest/gtest.h>

#include <functional>

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTextEdit>
#include <QTimer>

#include "frov_qt/filters/filter_parameters_widget.h"
#include "frov_qt/widgets/dialog_settings.h"
#include "frov_qt/widgets/multiline_text_parameter_widget.h"

namespace {

// Runs the answer on the modal dialog that the action opens.
void answerDialog(const std::function<void(QFileDialog *)> &answer, const std::function<void()> &action) {
  // The zero timer fires only when an event loop runs, which is the loop the modal dialog starts
  // inside the action. It therefore has to be queued before the action, since the test is stuck in
  // the dialog after that. The lambda keeps its own copy of the answer.
  QTimer::singleShot(0, [answer] {
    QFileDialog *const dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
    // A failed ASSERT leaves just this lambda, not the test that called answerDialog.
    ASSERT_NE(dialog, nullptr);
    answer(dialog);
  });
  action();
}

TEST(TextParameter, Declarations) {
  const struct {
    const char *declaration;
    // Decides which editor must exist. The leading 1 or 0 counts as this flag only when a comma
    // follows it directly or after blanks, so 10,x stays text as a whole.
    bool multiline;
    const char *value;  // unquoted
    const char *valueString;
  } cases[] = {
      {"t = text(\"1\")", false, "1", "\"1\""},
      {"t = text(1,\"a\\nb\")", true, "a\nb", "\"a\nb\""},
      {"t = text(0,\"a,b\")", false, "a,b", "\"a,b\""},
      // An unquoted default that begins with 0 and a comma loses that prefix.
      {"t = text(0, 5)", false, "5", "\"5\""},
      {"t = text( 1 ,x)", true, "x", "\"x\""},
      {"t = text(10,x)", false, "10,x", "\"10,x\""},
      // Pairs of backslashes become one, then backslash-n a line break.
      {"t = text(\"a\\\\b\")", false, "a\\b", "\"a\\b\""},
      {"t = text(\"a\\\\nb\")", false, "a\nb", "\"a\nb\""},
      // Quotes and trailing backslashes are escaped so that the value stays one item.
      {"t = text(say \"hi\")", false, "say \"hi", "\"say \\\"hi\""},
      {"t = text(\"C:\\\\dir\\\\\")", false, "C:\\dir\\", "\"C:\\dir\\\\\""},
      {"t = text()", false, "", "\"\""},
  };
  for (const auto &c : cases) {
    FilterParametersWidget panel(nullptr);
    ASSERT_TRUE(panel.build("F", "h", c.declaration, {})) << c.declaration;
    EXPECT_EQ(panel.findChild<MultilineTextParameterWidget *>() != nullptr, c.multiline) << c.declaration;
    EXPECT_EQ(panel.findChild<QLineEdit *>() != nullptr, !c.multiline) << c.declaration;
    EXPECT_EQ(panel.valueStringList(), QStringList{c.value}) << c.declaration;
    EXPECT_EQ(panel.valueString(), c.valueString) << c.declaration;
    // One digit for each parameter, 1 where the value is quoted; two folders give "11" in a later
    // test.
    EXPECT_EQ(panel.quotedParameters(), "1");
  }
}

// Typing stays silent until Return or the action commits it. The action announces even when the
// text is the same as at the last announcement, so the count goes from 1 to 2 with "abcde"
// unchanged.
TEST(TextParameter, OneLineAnnouncesOnReturnAndOnTheRefreshAction) {
  FilterParametersWidget panel(nullptr);
  panel.build("F", "h", "t = text(abc)", {});
  panel.show();
  QSignalSpy spy(&panel, &FilterParametersWidget::valueChanged);
  QLineEdit *const edit = panel.findChild<QLineEdit *>();
  edit->setFocus();
  QTest::keyClicks(edit, "de");
  EXPECT_EQ(spy.count(), 0);
  QTest::keyClick(edit, Qt::Key_Return);
  EXPECT_EQ(spy.count(), 1);
  EXPECT_EQ(panel.valueString(), "\"abcde\"");
  // An ASSERT, because front() on an empty list is undefined.
  ASSERT_EQ(edit->actions().size(), 1);
  EXPECT_FALSE(edit->actions().front()->icon().isNull());
  edit->actions().front()->trigger();
  EXPECT_EQ(spy.count(), 2);
  // A stored value and a reset are not announced.
  panel.setValues({"x\"y"}, false);
  // The editor shows the raw text; the backslash before the quote exists only in the command line
  // form.
  EXPECT_EQ(edit->text(), "x\"y");
  EXPECT_EQ(panel.valueString(), "\"x\\\"y\"");
  // Goes back to the default in the declaration, not to the text last announced.
  panel.reset(false);
  EXPECT_EQ(edit->text(), "abc");
  EXPECT_EQ(spy.count(), 2);
}

TEST(TextParameter, MultilineAnnouncesOnlyOnUpdateOrControlReturn) {
  FilterParametersWidget panel(nullptr);
  panel.build("F", "h", "Words = text(1,one)", {});
  panel.show();
  QSignalSpy spy(&panel, &FilterParametersWidget::valueChanged);
  QTextEdit *const edit = panel.findChild<QTextEdit *>("textEdit");
  ASSERT_NE(edit, nullptr);
  EXPECT_EQ(panel.findChild<QLabel *>("label")->text(), "Words");
  edit->setFocus();
  // The cursor of a newly filled text edit stands at the start. Without this move the typed text
  // would land before "one" and give a line break, then "twoone".
  edit->moveCursor(QTextCursor::End);
  QTest::keyClick(edit, Qt::Key_Return);
  QTest::keyClicks(edit, "two");
  EXPECT_EQ(spy.count(), 0);
  EXPECT_EQ(panel.valueString(), "\"one\"");  // typing alone changes nothing
  const struct {
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
  } updates[] = {{Qt::Key_Return, Qt::ControlModifier}, {Qt::Key_Enter, Qt::ControlModifier | Qt::KeypadModifier}};
  int expected = 0;
  // Enter on the keypad arrives with the keypad modifier beside Control, so a handler that
  // compares the modifiers with Control alone would miss it. The second key announces again
  // although the text has not changed since the first.
  for (const auto &update : updates) {
    QTest::keyClick(edit, update.key, update.modifiers);
    EXPECT_EQ(spy.count(), ++expected);
  }
  EXPECT_EQ(edit->toPlainText(), "one\ntwo");  // the key that updated added no line
  EXPECT_EQ(panel.valueString(), "\"one\ntwo\"");
  panel.findChild<QPushButton *>("pbUpdate")->click();
  EXPECT_EQ(spy.count(), ++expected);
}

TEST(MultilineTextParameterWidget, Form) {
  MultilineTextParameterWidget widget("Name", "a\nb", nullptr);
  EXPECT_EQ(widget.windowTitle(), "Form");
  // Read before the widget is shown, so this is the size the form gives itself.
  EXPECT_EQ(widget.size(), QSize(403, 210));
  EXPECT_EQ(widget.findChild<QPushButton *>("pbUpdate")->text(), "Update");
  EXPECT_EQ(widget.findChild<QPushButton *>("pbUpdate")->toolTip(), "Ctrl+Return");
  EXPECT_EQ(widget.text(), "a\nb");
  widget.setText("<b>c</b>");
  EXPECT_EQ(widget.text(), "<b>c</b>");  // plain text, no markup read
}

// The value keeps the whole path, while the button shows just its last part, or three dots when
// there is no path. Quotes around a declared path are taken off and put back by the quoting; the
// single quote in file(") is no pair, so it stays as the value and gets escaped.
TEST(FileParameter, DeclarationsAndValues) {
  const struct {
    const char *declaration;
    int mode;
    const char *valueString;
    const char *buttonText;
  } cases[] = {
      {"f = _filein()", 0, "\"\"", "..."},
      {"f = fileout(\"/tmp/out.png\")", 1, "\"/tmp/out.png\"", "out.png"},
      {"f = file(/tmp/x y/in.png)", 2, "\"/tmp/x y/in.png\"", "in.png"},
      {"f = file(\")", 2, "\"\\\"\"", "\""},
      // A path that would close its quotes and add commands stays one item.
      {"f = file(/tmp/a\" exec \"b)", 2, "\"/tmp/a\\\" exec \\\"b\"", "a\" exec \"b"},
  };
  for (const auto &c : cases) {
    FilterParametersWidget panel(nullptr);
    // A wide panel keeps the button's width from affecting the names compared below.
    panel.resize(1200, 400);
    ASSERT_TRUE(panel.build("F", "h", c.declaration, {}));
    EXPECT_EQ(panel.valueString(), c.valueString) << c.declaration;
    EXPECT_EQ(panel.findChild<QPushButton *>()->text(), c.buttonText) << c.declaration;
    EXPECT_FALSE(panel.findChild<QPushButton *>()->icon().isNull());
  }
}

TEST(FileParameter, DialogChoiceAndCancel) {
  QTemporaryDir folder;
  // Creates an empty picture.png for the input dialogs to select. The temporary QFile closes it at
  // the end of the statement.
  QFile(folder.filePath("picture.png")).open(QIODevice::WriteOnly);
  // An output file that exists would ask whether to replace it.
  const struct {
    const char *declaration;
    const char *fileName;
    bool cancelKeepsTheFile;  // the dialog of any file starts on the value, and a cancel takes it
  } cases[] = {{"f = filein()", "picture.png", false},
               {"f = fileout()", "new.png", false},
               {"f = file()", "picture.png", true}};
  for (const auto &c : cases) {
    const char *const declaration = c.declaration;
    const QString path = folder.filePath(c.fileName);
    FilterParametersWidget panel(nullptr);
    panel.resize(1200, 400);
    panel.build("F", "h", declaration, {});
    panel.show();
    QSignalSpy spy(&panel, &FilterParametersWidget::valueChanged);
    QPushButton *const button = panel.findChild<QPushButton *>();
    answerDialog(
        [&](QFileDialog *dialog) {
          EXPECT_EQ(dialog->windowTitle(), "Select a file");
          dialog->selectFile(path);
          // QFileDialog makes accept protected, while QDialog has it public. The call through the
          // base is virtual and still runs the file dialog's own version.
          static_cast<QDialog *>(dialog)->accept();
        },
        [&] { button->click(); });
    EXPECT_EQ(spy.count(), 1) << declaration;
    EXPECT_EQ(panel.valueStringList(), QStringList{path}) << declaration;
    EXPECT_EQ(button->text(), c.fileName) << declaration;
    // The chosen file's folder goes into a setting outside the panel, so it outlives this panel.
    EXPECT_EQ(DialogSettings::FileParameterDefaultPath, folder.path());

    answerDialog([](QFileDialog *dialog) { dialog->reject(); }, [&] { button->click(); });
    // A cancel is announced like a choice, even where the value stays the same.
    EXPECT_EQ(spy.count(), 2) << declaration;
    EXPECT_EQ(panel.valueStringList(), QStringList{c.cancelKeepsTheFile ? path : ""}) << declaration;
    EXPECT_EQ(button->text(), c.cancelKeepsTheFile ? c.fileName : "...") << declaration;
  }
}

TEST(FolderParameter, EmptyDeclarationsTakeTheLastChosenFolder) {
  QTemporaryDir chosen;
  // The setting is static and would carry over into other tests, so it is put back at the end. The
  // checks in this test's body are EXPECTs, which let a failing run get that far.
  const QString saved = DialogSettings::FolderParameterDefaultValue;
  DialogSettings::FolderParameterDefaultValue = QDir::homePath();
  {
    // This panel is gone before the next one is built, so the chosen folder can reach the next
    // panel only through the setting.
    FilterParametersWidget panel(nullptr);
    panel.build("F", "h", "d = _folder()", {});
    EXPECT_EQ(panel.valueStringList(), QStringList{QDir::homePath()});
    panel.show();
    QSignalSpy spy(&panel, &FilterParametersWidget::valueChanged);
    QPushButton *const button = panel.findChild<QPushButton *>();
    EXPECT_FALSE(button->icon().isNull());
    answerDialog(
        [&](QFileDialog *dialog) {
          EXPECT_EQ(dialog->windowTitle(), "Select a folder");
          dialog->setDirectory(chosen.path());
          dialog->selectFile(chosen.path());
          static_cast<QDialog *>(dialog)->accept();
        },
        [&] { button->click(); });
    EXPECT_EQ(panel.valueStringList(), QStringList{chosen.path()});
    // The folder's name, shortened to the button's width.
    QString shown = button->text();
    // The shortened name ends in an ellipsis character. With it removed, what is left must be the
    // beginning of the folder's name. The check for an empty text comes first because every name
    // starts with an empty string.
    shown.remove(QChar(0x2026));
    EXPECT_FALSE(shown.isEmpty());
    EXPECT_TRUE(QDir(chosen.path()).dirName().startsWith(shown)) << shown.toStdString();
    EXPECT_EQ(spy.count(), 0);  // declared with "_"
    // A cancelled dialog keeps the folder.
    answerDialog([](QFileDialog *dialog) { dialog->reject(); }, [&] { button->click(); });
    EXPECT_EQ(panel.valueStringList(), QStringList{chosen.path()});
  }
  FilterParametersWidget next(nullptr);
  next.build("F", "h", "d = folder(), e = folder(\"/tmp\")", {});
  EXPECT_EQ(next.valueStringList(), QStringList({chosen.path(), "/tmp"}));
  EXPECT_EQ(next.quotedParameters(), "11");
  // A folder that does not exist gives the home folder; an empty value the last chosen one.
  next.setValues({"/no/such/folder", ""}, false);
  // The second parameter was declared with /tmp, yet an empty value gives the last chosen folder
  // and not that default.
  EXPECT_EQ(next.valueStringList(), QStringList({QDir::homePath(), chosen.path()}));
  next.reset(false);
  EXPECT_EQ(next.valueStringList(), QStringList({chosen.path(), "/tmp"}));
  DialogSettings::FolderParameterDefaultValue = saved;
}

TEST(FolderParameter, AQuoteInTheFolderStaysInsideItsItem) {
  QTemporaryDir base;
  const QString odd = base.filePath("a\" exec \"b\\");
  // The folder has to exist, since a missing one would be replaced by the home folder. Quotes and
  // backslashes are ordinary characters in a file name here.
  ASSERT_TRUE(QDir().mkpath(odd));
  FilterParametersWidget panel(nullptr);
  panel.build("F", "h", "d = folder()", {odd});
  // Both quotes gain a backslash, and the one backslash at the end is doubled so that the closing
  // quote still closes.
  EXPECT_EQ(panel.valueString(), "\"" + base.path() + "/a\\\" exec \\\"b\\\\\"");
  EXPECT_EQ(panel.valueStringList(), QStringList{odd});
}

}  // namespace
