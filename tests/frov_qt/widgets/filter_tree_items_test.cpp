// Filter tree items: warning prefixes, paths, check states, the sort order and the HTML painting.
#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <QStandardItemModel>
#include <QStyleOptionViewItem>
#include <QTextDocument>
#include <QTreeView>

#include "frov_qt/widgets/dialog_settings.h"
#include "frov_qt/widgets/filter_tree_item_delegate.h"
#include "frov_qt/widgets/filter_tree_items.h"

namespace {

// Checks the tree items at three levels: single items for text and flags, small QStandardItemModel
// trees for paths, sorting and visibility, and the delegate's painting and size hint against an
// image and a separately laid out document. Items are created with new and appended to a model,
// which then owns and deletes them. The two helpers shorten this setup: one lists a parent's row
// texts in order, the other makes a filter with its flags set.
QList<QString> rowTexts(const QStandardItem *parent) {
  QList<QString> texts;
  for (int row = 0; row < parent->rowCount(); ++row) texts << parent->child(row, 0)->text();
  return texts;
}

// The warning is passed as a flag because a filter, unlike a folder, does not take it from a "!"
// in its name.
FilterTreeItem *filterItem(const QString &name, bool warning = false, bool fave = false) {
  auto item = new FilterTreeItem(name);
  item->setWarningFlag(warning);
  item->setFaveFlag(fave);
  return item;
}

// Only one leading "!" is removed, so "!!Twice" keeps its second one and "Plain!" is untouched.
// Tags stay in text() and disappear in plainText().
TEST(FilterTreeItemsTest, WarningPrefixAndPlainText) {
  struct Case {
    const char *name, *text, *plain;
    bool warning;
  };
  const Case cases[] = {
      {"!Broken", "Broken", "Broken", true},
      {"!!Twice", "!Twice", "!Twice", true},
      {"<b>Bold</b>", "<b>Bold</b>", "Bold", false},
      {"Plain!", "Plain!", "Plain!", false},
  };
  for (const Case &c : cases) {
    FilterTreeFolder folder(c.name);
    EXPECT_EQ(folder.text(), c.text) << c.name;
    EXPECT_EQ(folder.plainText(), c.plain) << c.name;
    EXPECT_EQ(folder.isWarning(), c.warning) << c.name;
  }
  EXPECT_EQ(FilterTreeAbstractItem::removeWarningPrefix("!!a"), "!a");
  EXPECT_EQ(FilterTreeAbstractItem::removeWarningPrefix("a!"), "a!");
}

TEST(FilterTreeItemsTest, OnlyFavesAreEditableAndPathsStopAtTheRoot) {
  QStandardItemModel model;
  auto top = new FilterTreeFolder("Top");
  auto sub = new FilterTreeFolder("!Sub");
  auto filter = filterItem("Blur");
  model.invisibleRootItem()->appendRow(top);
  top->appendRow(sub);
  sub->appendRow(filter);
  // The path runs from the outermost folder to the item and uses the stripped text, so "!Sub"
  // appears as "Sub"; the model's invisible root adds nothing.
  EXPECT_EQ(filter->path(), (QList<QString>{"Top", "Sub", "Blur"}));
  EXPECT_FALSE(filter->isEditable());
  EXPECT_FALSE(top->isEditable());
  filter->setFaveFlag(true);
  EXPECT_TRUE(filter->isEditable());
  // The filter's own warning is its catalogue flag, not its name.
  FilterTreeItem named("!Name");
  EXPECT_FALSE(named.isWarning());
}

// Expected order: warnings, the fave folder, other folders, then filters, by name within a group.
// Names compare without their tags: as raw text "<b>B</b> filter" would come before "A filter",
// since "<" sorts below the letters.
TEST(FilterTreeItemsTest, SortOrderUnderOneParent) {
  QStandardItemModel model;
  QStandardItem *root = model.invisibleRootItem();
  auto faves = new FilterTreeFolder("<b>Faves</b>");
  // The folder's rank comes from this flag.
  faves->setFaveFolderFlag(true);
  root->appendRow(filterItem("A filter"));
  root->appendRow(new FilterTreeFolder("Colors"));
  root->appendRow(faves);
  root->appendRow(new FilterTreeFolder("<i>Artistic</i>"));
  root->appendRow(filterItem("Zz warning filter", true));
  root->appendRow(new FilterTreeFolder("!Warned"));
  root->appendRow(filterItem("<b>B</b> filter"));
  root->sortChildren(0);
  EXPECT_EQ(rowTexts(root), (QList<QString>{"Warned", "Zz warning filter", "<b>Faves</b>", "<i>Artistic</i>", "Colors",
                                            "A filter", "<b>B</b> filter"}));
}

TEST(FilterTreeItemsTest, FullyUncheckedFolders) {
  QStandardItemModel model;
  auto folder = new FilterTreeFolder("F");
  model.invisibleRootItem()->appendRow(folder);
  EXPECT_TRUE(folder->isFullyUnchecked());  // empty
  auto a = filterItem("a");
  auto check = new QStandardItem;
  check->setCheckable(true);
  a->setVisibilityItem(check);
  // The check item sits in the second column of the filter's own row and carries its visibility
  // state.
  folder->appendRow({a, check});
  a->setVisibility(false);
  EXPECT_FALSE(a->isVisible());
  EXPECT_TRUE(folder->isFullyUnchecked());
  // A partial check counts as hidden; only a full check makes the filter visible.
  check->setCheckState(Qt::PartiallyChecked);
  EXPECT_FALSE(a->isVisible());
  EXPECT_TRUE(folder->isFullyUnchecked());
  folder->appendRow(filterItem("no check item"));  // counts as visible
  // One visible child is enough to end the fully unchecked state, even next to a hidden one.
  EXPECT_FALSE(folder->isFullyUnchecked());
}

// Pixels of the unselected-filter colour in an item painted by the delegate.
int colouredPixels(bool checked) {
  // A strong red that appears nowhere else in the picture, so red pixels can be taken as text in
  // this colour.
  DialogSettings::UnselectedFilterTextColor = QColor(255, 0, 0);
  QStandardItemModel model;
  auto item = filterItem("<b>WWWWWW</b>");
  auto check = new QStandardItem;
  check->setCheckable(true);
  item->setVisibilityItem(check);
  model.invisibleRootItem()->appendRow({item, check});
  check->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
  QTreeView view;
  view.setModel(&model);
  FilterTreeItemDelegate delegate(&view);
  QImage image(200, 40, QImage::Format_ARGB32);
  image.fill(Qt::white);
  QPainter painter(&image);
  QStyleOptionViewItem option;
  option.initFrom(&view);
  option.rect = QRect(0, 0, 200, 40);
  // Paints straight into the image, so the view is never shown; it only supplies the model,
  // palette and font.
  delegate.paint(&painter, option, item->index());
  painter.end();
  int count = 0;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) {
      const QColor c = image.pixelColor(x, y);
      // The thresholds leave room for smoothed glyph edges: (230,60,60) counts, a pale
      // (255,128,128) does not.
      if (c.red() > 200 && c.green() < 80 && c.blue() < 80) ++count;
    }
  return count;
}

TEST(FilterTreeItemsTest, UncheckedFilterIsPaintedInTheUnselectedColour) {
  // A loose lower bound, because the exact number of pixels depends on the font.
  EXPECT_GT(colouredPixels(false), 20);
  EXPECT_EQ(colouredPixels(true), 0);
}

TEST(FilterTreeItemsTest, SizeHintIsTheDocumentsIdealSize) {
  QStandardItemModel model;
  auto item = filterItem("<b>Bold</b> name");
  model.invisibleRootItem()->appendRow(item);
  QTreeView view;
  view.setModel(&model);
  FilterTreeItemDelegate delegate(&view);
  QStyleOptionViewItem option;
  option.initFrom(&view);
  option.rect = QRect(0, 0, 300, 20);
  // The reference size, from a fresh document for each call. The text width is set before
  // measuring because it decides where lines wrap and so the height.
  const auto documentSize = [](const QString &html, int width) {
    QTextDocument document;
    document.setHtml(html);
    document.setTextWidth(width);
    return QSize((int)document.idealWidth(), (int)document.size().height());
  };
  // Asked again, at another width, after a rename: each answer is the document's own.
  for (int width : {300, 300, 20, 300}) {
    // Width 300 is asked twice in a row and once more after the rename, so a size remembered from
    // the old text would fail the last round; 20 forces wrapping.
    option.rect.setWidth(width);
    EXPECT_EQ(delegate.sizeHint(option, item->index()), documentSize(item->text(), width)) << width;
    if (width == 20) item->setText("<b>Bold</b> name<br>on two lines");
  }
}

}  // namespace
