// The filters presenter with a real tree: search and the folders it restores, the header count,
// the hiding mode, faves added, cloned, renamed and removed, the current filter and the relinking.
#include <gtest/gtest.h>

#include <cstdio>

#include <QAbstractButton>
#include <QApplication>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLineEdit>
#include <QMessageBox>
#include <QSettings>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include "frov_qt/filters/faves_model_writer.h"
#include "frov_qt/filters/filters_presenter.h"
#include "frov_qt/filters/filters_visibility_map.h"
#include "frov_qt/processing/identity.h"
#include "frov_qt/processing/parameters_cache.h"
#include "frov_qt/processing/updater.h"
#include "frov_qt/support/library_output.h"
#include "frov_qt/widgets/filter_tree_items.h"
#include "frov_qt/widgets/filters_view.h"
#include "frov_qt/widgets/tree_view.h"
#include "lumo/lumo.h"

namespace {

// The underscored lines climb out of the folder before them, which makes three top-level folders
// with four filters. Probe is under "<b>Testing</b>", which the header count leaves out. The
// previews cover no factor, 0, and 0.5 with "+".
const QByteArray Catalogue =
    "#@gui <b>Colors</b>\n"
    "#@gui Invert : fx_invert, fx_invert_preview\n"
    "#@gui : Amount = float(1,0,1)\n"
    "#@gui Tone : fx_tone, fx_tone_preview(0)\n"
    "#@gui _<b>Artistic</b>\n"
    "#@gui Pencil Sketch : fx_sketch, fx_sketch_preview(0.5)+\n"
    "#@gui _<b>Testing</b>\n"
    "#@gui Probe : fx_probe, fx_probe\n";

// A fave's hash follows from these three texts, so a test can work out the hash a fave will have
// before the presenter creates or renames it.
QString faveHash(const QString &name, const QString &command, const QString &preview) {
  FavesModel::Fave fave;
  return fave.setName(name).setCommand(command).setPreviewCommand(preview).build().hash();
}

QString faveFile() { return FrovQt::path_rc(true) + "frov_qt_faves.json"; }

// An absent file reads as an empty array, so a check on its contents fails rather than this
// helper.
QByteArray readFaveFile() {
  QFile file(faveFile());
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Each test gets a new presenter and view, but the fave file, the relinking key, the library text,
// the visibility map and the parameters cache outlive it. SetUp() and TearDown() look after the
// first three; a test has to clear what it stores in the last two.
class FiltersPresenterTest : public testing::Test {
 protected:
  void SetUp() override {
    QFile::remove(faveFile());
    QSettings().remove("Faves/RelinkedFrom236");
    savedLibrary = FrovStdLib::Array;
    // The small catalogue has to be in place before readFilters(), which reads the text held here.
    FrovStdLib::Array = Catalogue;
    view.resize(400, 600);
    view.show();
    presenter = std::make_unique<FiltersPresenter>(nullptr);
    presenter->setFiltersView(&view);
    presenter->readFilters();
    // Brings the tree up to date with the filters just read; tests repeat it after they reload
    // faves or change the mode.
    presenter->applySearchCriterion("");
  }
  void TearDown() override {
    presenter->applySearchCriterion("");  // the previous search text is process-wide
    // The destructor writes the faves, so the presenter has to go before the file is removed, and
    // after the search above, which needs it.
    presenter.reset();
    FrovStdLib::Array = savedLibrary;
    QFile::remove(faveFile());
    QSettings().remove("Faves/RelinkedFrom236");
  }
  QString hashOf(const QString &plainName) const {
    for (auto it = presenter->filtersModel().cbegin(); it != presenter->filtersModel().cend(); ++it)
      if (it->plainText() == plainName) return it->hash();
    return QString();
  }
  // Names of every filter and fave in the tree, depth-first.
  QList<QString> shownNames() {
    QList<QString> names;
    std::function<void(QStandardItem *)> walk = [&](QStandardItem *parent) {
      for (int row = 0; row < parent->rowCount(); ++row) {
        QStandardItem *child = parent->child(row, 0);
        // Folders are of another type and fail the cast, but the walk still goes into them.
        if (dynamic_cast<FilterTreeItem *>(child)) names << child->text();
        walk(child);
      }
    };
    walk(view.model()->invisibleRootItem());
    return names;
  }
  QStandardItem *folder(const QString &text) {
    QStandardItem *root = view.model()->invisibleRootItem();
    // Looks at top-level rows alone and compares the text with its markup.
    for (int row = 0; row < root->rowCount(); ++row)
      if (root->child(row, 0)->text() == text) return root->child(row, 0);
    return nullptr;
  }
  // Tells the presenter of the choice directly, without a click on a row.
  void select(const QString &hash) { presenter->onFilterChanged(hash); }

  QByteArray savedLibrary;
  FiltersView view;
  // Declared after the view it points to, so it is destroyed first even if TearDown() has not
  // reset it.
  std::unique_ptr<FiltersPresenter> presenter;
};

TEST_F(FiltersPresenterTest, SearchKeywordsAndHeaderCount) {
  struct Case {
    QString text;
    QList<QString> shown;
  };
  // The names come in tree order, Artistic before Colors, although the catalogue lists Colors
  // first. In "sk  art" the first keyword is found in the name and the second in the folder.
  const Case cases[] = {
      {"", {"Pencil Sketch", "Invert", "Tone", "Probe"}},
      {"ton", {"Tone"}},
      {"COLORS", {"Invert", "Tone"}},  // the folder's plain name
      {"sk  art", {"Pencil Sketch"}},         // two blanks, two keywords
      {"   ", {"Pencil Sketch", "Invert", "Tone", "Probe"}},
      {"b>", {}},                      // markup is never searched
      {"nothing", {}},
  };
  for (const Case &c : cases) {
    presenter->applySearchCriterion(c.text);
    EXPECT_EQ(shownNames(), c.shown) << c.text.toStdString();
    // The count covers the catalogue without Probe, 4 - 1 = 3, and does not follow the search.
    EXPECT_EQ(view.model()->horizontalHeaderItem(0)->text(), "Available filters (3)") << c.text.toStdString();
  }
}

TEST_F(FiltersPresenterTest, FoldersOpenDuringASearchAndComeBackAfterIt) {
  TreeView *tree = view.treeView();
  tree->collapseAll();
  // Colors alone is open when the search starts; this is the state that must come back.
  tree->expand(folder("<b>Colors</b>")->index());
  presenter->applySearchCriterion("   ");  // blanks only: still a search, every folder opens
  EXPECT_TRUE(tree->isExpanded(folder("<b>Artistic</b>")->index()));
  // Each of the four filters has a "t" in its name or folder, so all three folders stay in the
  // tree for the two steps below.
  presenter->applySearchCriterion("t");
  // Folders opened or closed by hand during a search do not keep that state when it ends: Colors
  // must be open again and Testing closed.
  tree->collapse(folder("<b>Colors</b>")->index());
  tree->expand(folder("<b>Testing</b>")->index());
  presenter->applySearchCriterion("");
  EXPECT_TRUE(tree->isExpanded(folder("<b>Colors</b>")->index()));
  EXPECT_FALSE(tree->isExpanded(folder("<b>Artistic</b>")->index()));
  EXPECT_FALSE(tree->isExpanded(folder("<b>Testing</b>")->index()));
}

TEST_F(FiltersPresenterTest, FoldersOfThePreviousSessionOpenExactly) {
  TreeView *tree = view.treeView();
  // Everything is opened first so that the checks show folders being closed, not just opened.
  // "gone" in the list names no folder and is passed over.
  tree->expandAll();
  QSettings().setValue("Config/ExpandedFolders", QStringList{"<b>Artistic</b>", "gone"});
  presenter->expandPreviousSessionExpandedFolders();
  EXPECT_TRUE(tree->isExpanded(folder("<b>Artistic</b>")->index()));
  EXPECT_FALSE(tree->isExpanded(folder("<b>Colors</b>")->index()));
  EXPECT_FALSE(tree->isExpanded(folder("<b>Testing</b>")->index()));
  QSettings().remove("Config/ExpandedFolders");
}

TEST_F(FiltersPresenterTest, SearchKeepsTheCurrentFilterSelected) {
  select(hashOf("Tone"));
  // The other rows drop out of the tree here and return with the empty search; the selection has
  // to survive both changes.
  presenter->applySearchCriterion("to");
  EXPECT_EQ(view.selectedFilterHash(), hashOf("Tone"));
  EXPECT_EQ(presenter->currentFilter().hash, hashOf("Tone"));
  presenter->applySearchCriterion("");
  EXPECT_EQ(view.selectedFilterHash(), hashOf("Tone"));
}

TEST_F(FiltersPresenterTest, SelectionModeHidesWhatIsUnchecked) {
  presenter->toggleSelectionMode(true);
  presenter->applySearchCriterion("");
  EXPECT_EQ(view.model()->columnCount(), 2);
  // Setting a folder's visibility also applies to the filters in it, which is how Invert and Tone
  // both vanish.
  auto colors = dynamic_cast<FilterTreeFolder *>(folder("<b>Colors</b>"));
  ASSERT_NE(colors, nullptr);
  colors->setVisibility(false);
  presenter->toggleSelectionMode(false);
  presenter->applySearchCriterion("");
  EXPECT_EQ(shownNames(), (QList<QString>{"Pencil Sketch", "Probe"}));
  EXPECT_EQ(view.model()->horizontalHeaderItem(0)->text(), "Available filters (3)");
  // The map lasts beyond this test, so both filters are made visible again for the others.
  FiltersVisibilityMap::setVisibility(hashOf("Invert"), true);
  FiltersVisibilityMap::setVisibility(hashOf("Tone"), true);
}

TEST_F(FiltersPresenterTest, CurrentFilterOfAFilter) {
  // The cache is filled before the selection, because the current filter takes its default values
  // from there when it is chosen.
  ParametersCache::setValues(hashOf("Pencil Sketch"), {"3", "x"});
  QSignalSpy changes(presenter.get(), &FiltersPresenter::filterSelectionChanged);
  select(hashOf("Pencil Sketch"));
  const FiltersPresenter::Filter &current = presenter->currentFilter();
  EXPECT_EQ(current.name, "Pencil Sketch");
  EXPECT_EQ(current.command, "fx_sketch");
  EXPECT_EQ(current.previewCommand, "fx_sketch_preview");
  EXPECT_EQ(current.previewFactor, 0.5f);
  EXPECT_TRUE(current.isAccurateIfZoomed);
  EXPECT_FALSE(current.isAFave);
  EXPECT_EQ(current.defaultParameterValues, (QList<QString>{"3", "x"}));
  EXPECT_STREQ(current.previewFactorString(), "float value");
  // An unknown hash clears the current filter and still signals, which makes two signals;
  // selectFilterFromHash() below adds none.
  select("unknown");
  EXPECT_TRUE(presenter->currentFilter().hash.isEmpty());
  EXPECT_EQ(changes.size(), 2);
  presenter->selectFilterFromHash("unknown", false);
  EXPECT_EQ(changes.size(), 2);
  ParametersCache::remove(hashOf("Pencil Sketch"));
}

TEST(FiltersPresenterFilterTest, States) {
  FiltersPresenter::Filter filter;
  filter.isAccurateIfZoomed = true;
  filter.setInvalid();
  EXPECT_TRUE(filter.isInvalid());
  EXPECT_TRUE(filter.isAccurateIfZoomed);  // kept by clear()
  EXPECT_TRUE(filter.isNoApplyFilter());
  struct Case {
    const char *hash, *command, *preview;
    bool noApply, noPreview;
  };
  // A filter cannot be applied when its hash or command is empty or the command is "_none_"; it
  // has no preview when the hash is empty or the preview command is "_none_". An empty command
  // alone does not stop the preview.
  const Case cases[] = {
      {"h", "fx", "fx_p", false, false}, {"h", "", "fx_p", true, false}, {"h", "_none_", "_none_", true, true},
      {"", "fx", "fx_p", true, true},    {"h", "skip", "skip", false, false},
  };
  for (const Case &c : cases) {
    filter.hash = c.hash;
    filter.command = c.command;
    filter.previewCommand = c.preview;
    EXPECT_EQ(filter.isNoApplyFilter(), c.noApply) << c.command;
    EXPECT_EQ(filter.isNoPreviewFilter(), c.noPreview) << c.preview;
    // Holds for the row with the empty hash too: an invalid filter is something other than an
    // empty one.
    EXPECT_FALSE(filter.isInvalid());
  }
  const std::pair<float, const char *> factors[] = {{0.0f, "ActualSize"}, {-1.0f, "Any"}, {1.0f, "FullImage"}, {0.5f, "float value"}};
  for (const auto &factor : factors) {
    filter.previewFactor = factor.first;
    EXPECT_STREQ(filter.previewFactorString(), factor.second);
  }
}

TEST_F(FiltersPresenterTest, FaveAddedTwiceAndClonedGetDistinctNamesAndAreVisible) {
  const QString firstHash = faveHash("Invert", "fx_invert", "fx_invert_preview");
  FiltersVisibilityMap::setVisibility(firstHash, false);  // hidden before: a new fave shows anyway
  const FrovQt::InputOutputState state(FrovQt::All, FrovQt::NewLayers, FrovQt::FirstOutput);
  select(hashOf("Invert"));
  // Adding a fave also makes it current and selects it in the tree. Its parameter text is that of
  // the filter it was made from, while the values given go to the cache under the fave's own hash.
  presenter->addSelectedFilterAsNewFave({"0.25"}, state);
  EXPECT_TRUE(FiltersVisibilityMap::filterIsVisible(firstHash));
  EXPECT_EQ(presenter->currentFilter().hash, firstHash);
  EXPECT_TRUE(presenter->currentFilter().isAFave);
  EXPECT_EQ(presenter->currentFilter().parameters, "Amount = float(1,0,1)\n");
  EXPECT_EQ(view.selectedFilterHash(), firstHash);
  EXPECT_EQ(ParametersCache::getValues(firstHash), QList<QString>{"0.25"});
  EXPECT_TRUE(ParametersCache::getInputOutputState(firstHash) == state);

  // Back to the plain filter, whose name the first fave has taken, so the new one becomes "Invert
  // (2)". The next call starts from that fave and counts on to 3 instead of adding a second
  // number.
  select(hashOf("Invert"));
  presenter->addSelectedFilterAsNewFave({"0.5"}, state);
  presenter->addSelectedFilterAsNewFave({"0.75"}, state);  // a clone of "Invert (2)"
  QList<QString> names;
  for (auto it = presenter->favesModel().cbegin(); it != presenter->favesModel().cend(); ++it) names << it->name();
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (QList<QString>{"Invert", "Invert (2)", "Invert (3)"}));
  EXPECT_EQ(presenter->currentFilter().name, "Invert (3)");
  EXPECT_EQ(presenter->currentFilter().defaultParameterValues, QList<QString>{"0.75"});
  // The presenter still lives, so these entries were written as the faves were added, not by its
  // destructor.
  EXPECT_EQ(QJsonDocument::fromJson(readFaveFile()).array().size(), 3);
  EXPECT_EQ(shownNames().mid(0, 3), (QList<QString>{"Invert", "Invert (2)", "Invert (3)"}));
  for (auto it = presenter->favesModel().cbegin(); it != presenter->favesModel().cend(); ++it)
    ParametersCache::remove(it->hash());
}

TEST_F(FiltersPresenterTest, NothingSelectedAddsNoFave) {
  // No filter has been chosen since SetUp(), so there is nothing to make a fave of.
  presenter->addSelectedFilterAsNewFave({}, FrovQt::InputOutputState());
  EXPECT_EQ(presenter->favesModel().faveCount(), 0u);
}

TEST_F(FiltersPresenterTest, InPlaceRenameMovesTheFaveItsValuesAndTheCurrentFilter) {
  select(hashOf("Tone"));
  presenter->addSelectedFilterAsNewFave({"7"}, FrovQt::InputOutputState(FrovQt::All, FrovQt::InPlace, FrovQt::FirstOutput));
  select(hashOf("Invert"));
  presenter->addSelectedFilterAsNewFave({"1"}, FrovQt::InputOutputState());
  const QString oldHash = faveHash("Invert", "fx_invert", "fx_invert_preview");
  ASSERT_EQ(presenter->currentFilter().hash, oldHash);
  // Tone was added first, yet Invert leads: faves are sorted by name. The rename below relies on
  // this to show a row moving.
  EXPECT_EQ(shownNames().mid(0, 2), (QList<QString>{"Invert", "Tone"}));

  view.treeView()->setCurrentIndex(view.findFave(oldHash)->index());
  presenter->editSelectedFaveName();
  // The line editor is a child of the viewport while a name is being edited. The assertion ends
  // the test if none was opened, before the pointer is used.
  auto editor = view.treeView()->viewport()->findChild<QLineEdit *>();
  ASSERT_NE(editor, nullptr);
  // Selecting the old name makes the typed letters replace it.
  editor->selectAll();
  QTest::keyClicks(editor, "Zebra");
  QTest::keyClick(editor, Qt::Key_Return);
  // Lets events that are still queued run before the results are looked at.
  QApplication::processEvents();

  // The name is part of the hash, so a rename gives the fave a new one. The cached values have to
  // move with it, and the link to the original filter must stay.
  const QString newHash = faveHash("Zebra", "fx_invert", "fx_invert_preview");
  EXPECT_FALSE(presenter->favesModel().contains(oldHash));
  ASSERT_TRUE(presenter->favesModel().contains(newHash));
  EXPECT_EQ(presenter->favesModel().getFaveFromHash(newHash).originalHash(), hashOf("Invert"));
  EXPECT_EQ(ParametersCache::getValues(newHash), QList<QString>{"1"});
  EXPECT_TRUE(ParametersCache::getValues(oldHash).isEmpty());
  EXPECT_EQ(shownNames().mid(0, 2), (QList<QString>{"Tone", "Zebra"}));  // moved to the end at once
  EXPECT_TRUE(readFaveFile().contains("Zebra"));
  // The renamed fave stays the current filter, under its new hash.
  EXPECT_EQ(presenter->currentFilter().hash, newHash);
  EXPECT_EQ(presenter->currentFilter().name, "Zebra");
  for (const QString &hash : {newHash, faveHash("Tone", "fx_tone", "fx_tone_preview")}) ParametersCache::remove(hash);
}

TEST_F(FiltersPresenterTest, RenamingTheCurrentFaveRefreshesTheCurrentFilterRegression) {
  // The current filter once kept the vanished hash of a renamed fave.
  select(hashOf("Tone"));
  presenter->addSelectedFilterAsNewFave({}, FrovQt::InputOutputState());
  // A copy, since the current filter's own hash changes during the rename.
  const QString oldHash = presenter->currentFilter().hash;
  presenter->onFaveRenamed(oldHash, "Other name");
  EXPECT_EQ(presenter->currentFilter().hash, faveHash("Other name", "fx_tone", "fx_tone_preview"));
  EXPECT_TRUE(presenter->favesModel().contains(presenter->currentFilter().hash));
}

TEST_F(FiltersPresenterTest, RenameFallbacks) {
  select(hashOf("Tone"));
  presenter->addSelectedFilterAsNewFave({}, FrovQt::InputOutputState());
  QString hash = presenter->currentFilter().hash;
  struct Case {
    QString typed, expected;
  };
  // Each row starts from the name the row above left. An empty text falls back to the original
  // filter's name, so the last row goes from Mine to Tone. Typing the present name again keeps it
  // and adds no number.
  const Case cases[] = {{"", "Tone"}, {"Tone", "Tone"}, {"Mine", "Mine"}, {"Mine", "Mine"}, {"", "Tone"}};
  for (const Case &c : cases) {
    presenter->onFaveRenamed(hash, c.typed);
    // The fave now has the hash of its new name, which the next round needs to address it.
    hash = faveHash(c.expected, "fx_tone", "fx_tone_preview");
    ASSERT_TRUE(presenter->favesModel().contains(hash)) << c.typed.toStdString();
    EXPECT_EQ(presenter->favesModel().faveCount(), 1u);
    EXPECT_EQ(view.findFave(hash)->text(), c.expected);
  }
}

TEST_F(FiltersPresenterTest, FaveOfAVanishedFilter) {
  // The fave goes in through the file, because the presenter itself makes faves from filters that
  // are in the catalogue.
  FavesModel faves;
  FavesModel::Fave orphan;
  orphan.setName("Orphan").setOriginalName("Gone").setCommand("fx_gone").setPreviewCommand("fx_gone_p").build();
  faves.addFave(orphan);
  ASSERT_TRUE(FavesModelWriter(faves).writeFaves());
  presenter->readFaves();
  presenter->applySearchCriterion("");
  // Renamed with an empty name: its filter is gone.
  presenter->onFaveRenamed(orphan.hash(), "");
  // With no filter to take a name from, the empty text becomes "Unknown filter", and the hash is
  // worked out from that name and the fave's own commands.
  EXPECT_TRUE(presenter->favesModel().contains(faveHash("Unknown filter", "fx_gone", "fx_gone_p")));
}

TEST_F(FiltersPresenterTest, SelectingAFaveWhoseFilterIsGoneClearsTheCurrentFilterRegression) {
  // The previous filter once stayed current, so Apply ran a filter the tree did not show.
  FavesModel faves;
  FavesModel::Fave orphan;
  orphan.setName("Orphan").setOriginalName("Gone").setCommand("fx_gone").setPreviewCommand("fx_gone_p").build();
  faves.addFave(orphan);
  ASSERT_TRUE(FavesModelWriter(faves).writeFaves());
  presenter->readFaves();
  presenter->applySearchCriterion("");
  // A real filter is current first, so the checks can tell clearing from never having been set.
  select(hashOf("Invert"));
  ASSERT_EQ(presenter->currentFilter().command, "fx_invert");
  select(orphan.hash());
  EXPECT_TRUE(presenter->currentFilter().hash.isEmpty());
  EXPECT_TRUE(presenter->currentFilter().command.isEmpty());
  EXPECT_TRUE(presenter->currentFilter().isNoApplyFilter());
  // The other way of choosing a filter has to reach the same cleared state.
  presenter->selectFilterFromHash(hashOf("Invert"), false);
  presenter->selectFilterFromHash(orphan.hash(), false);
  EXPECT_TRUE(presenter->currentFilter().hash.isEmpty());
}

TEST_F(FiltersPresenterTest, DeleteKeyWithItsQuestionRemovesTheFave) {
  select(hashOf("Tone"));
  presenter->addSelectedFilterAsNewFave({"1"}, FrovQt::InputOutputState());
  const QString hash = presenter->currentFilter().hash;
  TreeView *tree = view.treeView();
  tree->setFocus();
  QString question;
  // The question box is modal and holds keyClick() until it is closed, so the answer has to be
  // queued before the key is sent. The timer then fires inside the box's own event loop.
  QTimer::singleShot(0, [&question] {
    auto box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
    if (!box) return;
    question = box->text();
    box->button(QMessageBox::Yes)->click();
  });
  QTest::keyClick(tree, Qt::Key_Delete);
  EXPECT_EQ(question, "Do you really want to remove the following fave?\n\nTone\n");
  EXPECT_FALSE(presenter->favesModel().contains(hash));
  EXPECT_EQ(view.findFave(hash), nullptr);
  EXPECT_TRUE(ParametersCache::getValues(hash).isEmpty());
  EXPECT_EQ(QJsonDocument::fromJson(readFaveFile()).array().size(), 0);
  presenter->removeFave(hash);  // no longer there: nothing
  presenter->removeFave(QString());
}

TEST_F(FiltersPresenterTest, RelinkingOlderFavesOnce) {
  FiltersModel::Filter sketch = presenter->filtersModel().getFilterFromHash(hashOf("Pencil Sketch"));
  FavesModel faves;
  FavesModel::Fave older, unmatched;
  // An older fave recorded its filter's name in the older scheme's form.
  QString lowered = sketch.name();
  FrovQt::downcaseCommandTitle(lowered);
  // Command and preview command are those of Pencil Sketch, so the lowered name alone makes the
  // two hashes differ.
  older.setName("Old sketch").setOriginalName(lowered).setCommand("fx_sketch").setPreviewCommand("fx_sketch_preview").build();
  unmatched.setName("Lost").setOriginalName("Lost").setCommand("fx_lost").setPreviewCommand("fx_lost").build();
  faves.addFave(older);
  faves.addFave(unmatched);
  ASSERT_TRUE(FavesModelWriter(faves).writeFaves());
  presenter->readFaves();
  // Read back, the older fave's original hash is recomputed from its recorded name.
  FavesModel::Fave read = presenter->favesModel().getFaveFromHash(older.hash());
  ASSERT_EQ(lowered, "Pencil sketch");
  ASSERT_NE(read.originalHash(), hashOf("Pencil Sketch"));
  // Relinking rests on this equality: the fave's recorded link is the hash236() of a filter in the
  // catalogue.
  ASSERT_EQ(read.originalHash(), sketch.hash236());

  const QByteArray log = libraryOutputOf([&] { presenter->restoreFaveHashLinksRelease236(); });
  EXPECT_TRUE(log.contains("\n[" + FrovQt::pluginCodeName().toUtf8() +
                           "]./information/ Fave 'Old sketch' has been relinked to filter 'Pencil Sketch'\n"))
      << log.constData();
  EXPECT_TRUE(log.contains("\n[" + FrovQt::pluginCodeName().toUtf8() +
                           "]./warning/ Could not associate Fave 'Lost' to an existing filter\n"));
  // The earlier value is a copy taken before the relinking, so the fave is fetched again.
  read = presenter->favesModel().getFaveFromHash(older.hash());
  EXPECT_EQ(read.originalHash(), hashOf("Pencil Sketch"));
  EXPECT_EQ(read.originalName(), "Pencil Sketch");
  // The key is set although Lost found no filter, and the second call prints nothing, not even
  // that warning.
  EXPECT_TRUE(QSettings().value("Faves/RelinkedFrom236").toBool());
  EXPECT_EQ(libraryOutputOf([&] { presenter->restoreFaveHashLinksRelease236(); }), "");  // never again
}

TEST_F(FiltersPresenterTest, NothingToRelinkLeavesTheKeyUnset) {
  select(hashOf("Tone"));
  presenter->addSelectedFilterAsNewFave({}, FrovQt::InputOutputState());
  // The fave made just now already points to its filter, so there is nothing to report and the key
  // is not written.
  EXPECT_EQ(libraryOutputOf([&] { presenter->restoreFaveHashLinksRelease236(); }), "");
  EXPECT_FALSE(QSettings().contains("Faves/RelinkedFrom236"));
}

TEST_F(FiltersPresenterTest, DestructionWritesTheFaves) {
  select(hashOf("Pencil Sketch"));
  presenter->addSelectedFilterAsNewFave({}, FrovQt::InputOutputState());
  // Adding the fave has already written the file; with that copy gone, what is found below must
  // come from the destructor.
  QFile::remove(faveFile());
  presenter.reset();
  EXPECT_TRUE(readFaveFile().contains("Pencil Sketch"));
  // TearDown() calls the presenter, so it must not be left null.
  presenter = std::make_unique<FiltersPresenter>(nullptr);
}

TEST(FiltersPresenterCatalogueTest, StandardLibraryReadWhole) {
  const QByteArray saved = FrovStdLib::Array;
  // With no text here, readFilters() has to fill it itself. No view is set, so reading does not
  // depend on one.
  FrovStdLib::Array.clear();
  FiltersPresenter presenter(nullptr);
  presenter.readFilters();
  EXPECT_FALSE(FrovStdLib::Array.isEmpty());
  EXPECT_GT(presenter.filtersModel().filterCount(), 0);
  // The checks above let the test go on when they fail, so the saved text is put back in either
  // case.
  FrovStdLib::Array = saved;
}

}  // namespace
