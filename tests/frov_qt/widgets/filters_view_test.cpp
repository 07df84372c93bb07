// The filter tree widget: folders, faves folder, hiding mode with its check boxes, open folders,
// the Return and Delete keys, in-place renaming and the context menus.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QLayout>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QSettings>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include "frov_qt/filters/filters_visibility_map.h"
#include "frov_qt/widgets/filter_tree_items.h"
#include "frov_qt/widgets/filters_view.h"
#include "frov_qt/widgets/tree_view.h"

namespace {

// Drives a FiltersView through its item model, its tree and its signals, and checks the rows,
// check boxes and stored states that result. Tests build the tree with fill(), then find rows by
// their displayed text with childNamed or compare a whole level with rowTexts. Visibility lives in
// FiltersVisibilityMap, outside the view, so it outlasts one test unless TearDown puts it back. A
// rebuild clears the model, so item pointers have to be looked up again after each fill().
QList<QString> rowTexts(const QStandardItem *parent) {
  QList<QString> texts;
  for (int row = 0; row < parent->rowCount(); ++row) texts << parent->child(row, 0)->text();
  return texts;
}

// Looks at one level only and returns the first row whose column 0 text matches, or null. The text
// is the displayed one with its markup, so the faves folder is found as "<b>Faves</b>". Callers
// pass the result to dynamic_cast, which turns null into null.
QStandardItem *childNamed(QStandardItem *parent, const QString &text) {
  for (int row = 0; row < parent->rowCount(); ++row)
    if (parent->child(row, 0)->text() == text) return parent->child(row, 0);
  return nullptr;
}

// Shared by the hidden-fave test and TearDown, so that the state the test stores is taken back
// under the same hash.
const QString HiddenHash = "hidden0123456789abcdef0123456789";

class FiltersViewTest : public testing::Test {
 protected:
  void SetUp() override {
    // Size and show come first because the key and editing tests need a visible widget that can
    // take the focus.
    view.resize(400, 600);
    view.show();
  }
  void TearDown() override {
    // The map is reached through static calls, so a hash left hidden would drop rows from a later
    // test. A new test that hides another hash has to add it to this list.
    for (const QString &hash : {HiddenHash, QString("h1"), QString("h2"), QString("h3"), QString("f1"), QString("f2")})
      FiltersVisibilityMap::setVisibility(hash, true);
  }
  // A rebuild the way the presenter makes it.
  void fill(const std::function<void()> &adds) {
    // Rows are added while the model is disabled and sorted before it is enabled, so the tree gets
    // a finished model. The order of the calls in adds() therefore does not decide the order of
    // the rows.
    view.clear();
    view.disableModel();
    adds();
    view.sort();
    view.enableModel();
  }
  // Asks the view for its model at each call, so no root pointer is kept across a rebuild.
  QStandardItem *root() { return view.model()->invisibleRootItem(); }
  FiltersView view;
};

TEST_F(FiltersViewTest, FormNames) {
  EXPECT_EQ(view.objectName(), "FiltersView");
  EXPECT_EQ(view.layout()->objectName(), "verticalLayout");
  EXPECT_EQ(view.layout()->spacing(), 0);
  EXPECT_EQ(view.treeView()->objectName(), "treeView");
}

// A leading "!" marks a warning folder and is not part of its name: "!Colors" and "Colors" lead to
// one folder, so One and Two end up together in Colors/Tone. A filter with an empty path becomes a
// row of the root.
TEST_F(FiltersViewTest, FoldersByPathWarningPrefixAndRoot) {
  fill([&] {
    view.addFilter("One", "h1", {"!Colors", "Tone"}, false);
    view.addFilter("Two", "h2", {"Colors", "!Tone"}, false);
    view.addFilter("Loose", "h3", {}, false);
  });
  EXPECT_EQ(rowTexts(root()), (QList<QString>{"Colors", "Loose"}));
  auto colors = dynamic_cast<FilterTreeFolder *>(childNamed(root(), "Colors"));
  ASSERT_NE(colors, nullptr);
  EXPECT_TRUE(colors->isWarning());  // the name that created it first
  auto tone = dynamic_cast<FilterTreeFolder *>(childNamed(colors, "Tone"));
  ASSERT_NE(tone, nullptr);
  // The first filter made Tone without the prefix. The later "!Tone" finds that folder and does
  // not turn it into a warning folder.
  EXPECT_FALSE(tone->isWarning());
  EXPECT_EQ(rowTexts(tone), (QList<QString>{"One", "Two"}));
}

TEST_F(FiltersViewTest, WarningFilterBeforeSubfolders) {
  fill([&] {
    view.addFilter("Sub filter", "h1", {"Top", "Sub"}, false);
    view.addFilter("Plain", "h2", {"Top"}, false);
    view.addFilter("Warned", "h3", {"Top"}, true);
  });
  // Added as Sub, Plain, Warned; sorting puts the warning filter first, then the folder, then the
  // ordinary filter. By name alone Plain would come before Sub.
  EXPECT_EQ(rowTexts(childNamed(root(), "Top")), (QList<QString>{"Warned", "Sub", "Plain"}));
}

TEST_F(FiltersViewTest, HiddenFavesInBothModes) {
  // Stored before the fill, because the state is looked up as the fave is added.
  FiltersVisibilityMap::setVisibility(HiddenHash, false);
  fill([&] { view.addFave("Hidden fave", HiddenHash); });
  EXPECT_EQ(root()->rowCount(), 0);  // no faves folder for hidden faves only
  // The first fill made no row for the hidden fave, so after the mode is switched on the tree is
  // filled again to get one.
  view.enableSelectionMode();
  fill([&] {
    view.addFave("Hidden fave", HiddenHash);
    view.addFave("Shown fave", "f1");
  });
  // In the hiding mode column 0 holds the names and column 1 the check boxes.
  EXPECT_EQ(view.model()->columnCount(), 2);
  EXPECT_EQ(view.model()->horizontalHeaderItem(1)->text(), "Visible");
  QStandardItem *faves = root()->child(0, 0);
  EXPECT_EQ(faves->text(), "<b>Faves</b>");
  EXPECT_EQ(root()->child(0, 1), nullptr);  // the faves folder has no check box
  auto hidden = dynamic_cast<FilterTreeItem *>(childNamed(faves, "Hidden fave"));
  ASSERT_NE(hidden, nullptr);
  EXPECT_EQ(hidden->visibilityItem()->checkState(), Qt::Unchecked);
  EXPECT_EQ(dynamic_cast<FilterTreeItem *>(childNamed(faves, "Shown fave"))->visibilityItem()->checkState(), Qt::Checked);
  view.disableSelectionMode();
  // Leaving the mode takes the header of the check box column away again.
  EXPECT_EQ(view.model()->horizontalHeaderItem(1), nullptr);
}

TEST_F(FiltersViewTest, CheckBoxesTravelDownAndAreStoredWhenTheModeIsLeft) {
  view.enableSelectionMode();
  // Top holds the filter a and the folder Sub, and Sub holds b and c. Each build makes new items,
  // which is why top and sub are looked up again after it.
  auto build = [&] {
    fill([&] {
      view.addFilter("a", "h1", {"Top"}, false);
      view.addFilter("b", "h2", {"Top", "Sub"}, false);
      view.addFilter("c", "h3", {"Top", "Sub"}, false);
    });
  };
  build();
  auto top = dynamic_cast<FilterTreeFolder *>(childNamed(root(), "Top"));
  auto sub = dynamic_cast<FilterTreeFolder *>(childNamed(top, "Sub"));
  top->setVisibility(false);  // travels down through Sub
  for (const char *name : {"a"}) EXPECT_FALSE(dynamic_cast<FilterTreeItem *>(childNamed(top, name))->isVisible());
  EXPECT_FALSE(dynamic_cast<FilterTreeItem *>(childNamed(sub, "b"))->isVisible());
  // Not stored before the mode is left: a rebuild shows the stored states.
  build();
  top = dynamic_cast<FilterTreeFolder *>(childNamed(root(), "Top"));
  // All three hashes are still stored as visible, so the unchecking done on the old items is gone.
  EXPECT_TRUE(top->isVisible());
  // The three filters are unchecked one by one and no folder is touched, so the folder states seen
  // after the next build must come from their rows.
  dynamic_cast<FilterTreeItem *>(childNamed(top, "a"))->setVisibility(false);
  sub = dynamic_cast<FilterTreeFolder *>(childNamed(top, "Sub"));
  dynamic_cast<FilterTreeItem *>(childNamed(sub, "b"))->setVisibility(false);
  dynamic_cast<FilterTreeItem *>(childNamed(sub, "c"))->setVisibility(false);
  view.disableSelectionMode();
  // Leaving the mode has written the check boxes to the map, for a filter directly in Top and for
  // one in the nested folder.
  EXPECT_FALSE(FiltersVisibilityMap::filterIsVisible("h1"));
  EXPECT_FALSE(FiltersVisibilityMap::filterIsVisible("h3"));
  view.enableSelectionMode();
  build();
  top = dynamic_cast<FilterTreeFolder *>(childNamed(root(), "Top"));
  sub = dynamic_cast<FilterTreeFolder *>(childNamed(top, "Sub"));
  EXPECT_FALSE(top->isVisible());  // every row unchecked
  EXPECT_FALSE(sub->isVisible());
  // Checking Sub checks its rows; Top stays as it is.
  sub->setVisibility(true);
  EXPECT_TRUE(dynamic_cast<FilterTreeItem *>(childNamed(sub, "b"))->isVisible());
  EXPECT_TRUE(dynamic_cast<FilterTreeItem *>(childNamed(sub, "c"))->isVisible());
  EXPECT_FALSE(top->isVisible());
  // Leaving stores the states once more: h2 and h3 become visible, while h1 stays hidden until
  // TearDown.
  view.disableSelectionMode();
}

TEST_F(FiltersViewTest, RemovingTheLastFaveRemovesTheFolderAndAddingMakesItAgain) {
  fill([&] {
    view.addFilter("Zeta", "h1", {"Colors"}, false);
    view.addFilter("Alpha", "h2", {"!Warned"}, false);
    view.addFilter("Loose", "h3", {}, false);
    view.addFave("Mine", "f1");
  });
  // The order at the root is warning folders, the faves folder, other folders, then loose filters.
  EXPECT_EQ(rowTexts(root()), (QList<QString>{"Warned", "<b>Faves</b>", "Colors", "Loose"}));
  // Removing a hash that no fave has is allowed and leaves the rows as they are.
  view.removeFave("nothing");
  view.removeFave("f1");
  EXPECT_EQ(rowTexts(root()), (QList<QString>{"Warned", "Colors", "Loose"}));
  EXPECT_EQ(view.findFave("f1"), nullptr);
  // Added outside fill(), with no call to sort(), so the view itself has to put the new faves
  // folder behind the warning folder.
  view.addFave("Again", "f2");
  EXPECT_EQ(rowTexts(root()), (QList<QString>{"Warned", "<b>Faves</b>", "Colors", "Loose"}));
}

TEST_F(FiltersViewTest, RebuildsLeaveNoSelectionModelsBehindRegression) {
  // The view makes a selection model for each model it is given; the old ones stayed, listening.
  for (int rebuild = 0; rebuild < 5; ++rebuild) fill([&] { view.addFilter("a", "h1", {"A"}, false); });
  // Five rebuilds may leave just the selection model in use as a child of the tree, and the next
  // check ties it to the current model.
  EXPECT_EQ(view.treeView()->findChildren<QItemSelectionModel *>().size(), 1);
  EXPECT_EQ(view.treeView()->selectionModel()->model(), view.model());
}

TEST_F(FiltersViewTest, OpenFoldersRecordedRestoredAndSaved) {
  fill([&] {
    view.addFilter("a", "h1", {"A", "Inner"}, false);
    view.addFilter("b", "h2", {"B"}, false);
  });
  TreeView *tree = view.treeView();
  QStandardItem *a = childNamed(root(), "A");
  QStandardItem *inner = childNamed(a, "Inner");
  tree->setExpanded(inner->index(), true);  // inside a closed folder: still recorded
  view.preserveExpandedFolders();
  // Opens A, Inner and B, so the restore has to close what was not recorded as well as open what
  // was.
  tree->expandAll();
  view.restoreExpandedFolders();
  EXPECT_FALSE(tree->isExpanded(a->index()));
  EXPECT_TRUE(tree->isExpanded(inner->index()));
  EXPECT_FALSE(tree->isExpanded(childNamed(root(), "B")->index()));
  QSettings settings;
  view.saveSettings(settings);
  // A folder is stored as the names on its path joined by a tab. A was closed although Inner
  // inside it was open, so there is one entry, and none for A or B.
  EXPECT_EQ(settings.value("Config/ExpandedFolders").toStringList(), QStringList{"A\tInner"});
  // Takes the key out again so that later tests do not start with these folders recorded.
  settings.remove("Config/ExpandedFolders");
}

TEST_F(FiltersViewTest, ReturnKey) {
  fill([&] { view.addFilter("a", "h1", {"A"}, false); });
  QSignalSpy selected(&view, &FiltersView::filterSelected);
  QStandardItem *folder = childNamed(root(), "A");
  TreeView *tree = view.treeView();
  tree->setFocus();
  tree->setCurrentIndex(folder->index());
  // The test compares with the state found here and so does not depend on whether folders start
  // open. Return flips it once and Enter flips it back.
  const bool wasOpen = tree->isExpanded(folder->index());
  QTest::keyClick(tree, Qt::Key_Return);
  EXPECT_NE(tree->isExpanded(folder->index()), wasOpen);
  QTest::keyClick(tree, Qt::Key_Enter);
  EXPECT_EQ(tree->isExpanded(folder->index()), wasOpen);
  tree->setCurrentIndex(folder->child(0, 0)->index());
  QTest::keyClick(tree, Qt::Key_Return);
  // The two presses on the folder signal an empty hash and the press on the filter signals h1. The
  // size is a lower bound because only the first two and the last signal are looked at.
  ASSERT_GE(selected.size(), 3);
  EXPECT_EQ(selected[0][0].toString(), "");
  EXPECT_EQ(selected[1][0].toString(), "");
  EXPECT_EQ(selected.back()[0].toString(), "h1");
}

// Answers the next modal question box with the button and keeps its text.
void answerNextBox(QMessageBox::StandardButton button, QString *text) {
  // A modal box blocks the key press that opens it, so the answer has to be queued beforehand and
  // runs in the box's own event loop. It covers one box; with none open it returns and leaves the
  // text alone. The string has to live until the timer has fired.
  QTimer::singleShot(0, [button, text] {
    auto box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
    if (!box) return;
    *text = box->windowTitle() + "|" + box->text();
    box->button(button)->click();
  });
}

TEST_F(FiltersViewTest, DeleteKeyAsksBeforeRemovingAFave) {
  fill([&] {
    view.addFilter("a", "h1", {"A"}, false);
    view.addFave("Mine", "f1");
  });
  QSignalSpy removals(&view, &FiltersView::faveRemovalRequested);
  TreeView *tree = view.treeView();
  tree->setFocus();
  tree->setCurrentIndex(view.findFave("f1")->index());
  QString question;
  answerNextBox(QMessageBox::No, &question);
  QTest::keyClick(tree, Qt::Key_Delete);
  EXPECT_EQ(question, "Remove fave|Do you really want to remove the following fave?\n\nMine\n");
  EXPECT_EQ(removals.size(), 0);
  // The fave is still the current item after the answer No, so the second key press needs no new
  // selection.
  answerNextBox(QMessageBox::Yes, &question);
  QTest::keyClick(tree, Qt::Key_Delete);
  ASSERT_EQ(removals.size(), 1);
  EXPECT_EQ(removals[0][0].toString(), "f1");
  // On a filter no question comes.
  tree->setCurrentIndex(childNamed(root(), "A")->child(0, 0)->index());
  question.clear();
  answerNextBox(QMessageBox::Yes, &question);
  QTest::keyClick(tree, Qt::Key_Delete);
  // Lets the queued answer run now, while question still exists. Left pending, it could fire later
  // and click a box of another test.
  QApplication::processEvents();
  EXPECT_EQ(question, "");
  EXPECT_EQ(removals.size(), 1);
}

TEST_F(FiltersViewTest, InPlaceRenameSignalsTheTypedText) {
  fill([&] { view.addFave("Mine", "f1"); });
  QSignalSpy renames(&view, &FiltersView::faveRenamed);
  // The rename works on the current item, so the fave is made current first.
  view.treeView()->setCurrentIndex(view.findFave("f1")->index());
  view.editSelectedFaveName();
  // Qt's item views create their editors as children of the viewport, which is where the line edit
  // is found.
  auto editor = view.treeView()->viewport()->findChild<QLineEdit *>();
  ASSERT_NE(editor, nullptr);
  // With the old name selected, the typed text replaces it, so the signal carries "Renamed" and
  // not a mix with "Mine".
  editor->selectAll();
  QTest::keyClicks(editor, "Renamed");
  QTest::keyClick(editor, Qt::Key_Return);
  QApplication::processEvents();  // the delegate commits from the event loop
  ASSERT_EQ(renames.size(), 1);
  EXPECT_EQ(renames[0][0].toString(), "f1");
  EXPECT_EQ(renames[0][1].toString(), "Renamed");
  EXPECT_EQ(view.findFave("f1")->text(), "Renamed");  // the view stored the text before the signal
}

TEST_F(FiltersViewTest, ContextMenus) {
  fill([&] {
    view.addFilter("a", "h1", {}, false);
    view.addFave("Mine", "f1");
  });
  auto menus = view.findChildren<QMenu *>();
  ASSERT_EQ(menus.size(), 2);
  QList<QString> texts;
  for (QMenu *menu : menus)
    for (QAction *action : menu->actions()) texts << action->text();
  // The texts of both menus in one list also fix the indexes used below: in the first menu, action
  // 1 is the removal and action 2 the clone.
  EXPECT_EQ(texts, (QList<QString>{"Rename fave", "Remove fave", "Clone fave", "Add fave"}));
  QSignalSpy additions(&view, &FiltersView::faveAdditionRequested);
  QSignalSpy removals(&view, &FiltersView::faveRemovalRequested);
  // The menu actions work on the current item, so no menu has to be opened here.
  view.treeView()->setCurrentIndex(view.findFave("f1")->index());
  menus[0]->actions()[1]->trigger();  // removal: no question here
  menus[0]->actions()[2]->trigger();
  ASSERT_EQ(removals.size(), 1);
  EXPECT_EQ(removals[0][0].toString(), "f1");
  // Cloning goes out as a request to add a fave, with the hash of the fave that is cloned.
  ASSERT_EQ(additions.size(), 1);
  EXPECT_EQ(additions[0][0].toString(), "f1");
}

}  // namespace
