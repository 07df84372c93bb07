// The filter catalogue: hashes, plain texts, keyword and path matching, replacement and iteration.
#include <gtest/gtest.h>

#include <QCryptographicHash>

#include "frov_qt/filters/filters_model.h"
#include "frov_qt/processing/identity.h"

namespace {

// build() comes last because it computes the hash from the name, command and preview command set
// before it; until then the hash is empty.
FiltersModel::Filter makeFilter(const QString &name, const QList<QString> &path, const QString &command = "fx_a",
                                const QString &preview = "fx_a_preview") {
  FiltersModel::Filter filter;
  filter.setName(name).setCommand(command).setPreviewCommand(preview).setPath(path).build();
  return filter;
}

QString md5(const QByteArray &bytes) {
  return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Md5).toHex());
}

TEST(FiltersModelTest, HashIsTheDigestOfNameCommandAndPreviewCommand) {
  struct Case {
    const char *name, *command, *preview, *hash;
  };
  // The three texts are joined without a separator. The row with no hash of its own is worked out
  // with md5() from the same bytes, markup and "(0)" included. The last row is the digest of no
  // bytes at all.
  const Case cases[] = {
      {"Chessboard", "fx_chessboard", "fx_chessboard_preview", "030fca36b81085a21d111501772535b7"},
      {"<b>Blur</b>", "fv_blur", "fv_blur(0)", nullptr},
      {"", "", "", "d41d8cd98f00b204e9800998ecf8427e"},
  };
  for (const Case &c : cases) {
    FiltersModel::Filter filter;
    EXPECT_TRUE(filter.hash().isEmpty());
    filter.setName(c.name).setCommand(c.command).setPreviewCommand(c.preview).build();
    const QString expected = c.hash ? QString(c.hash) : md5(QByteArray(c.name) + c.command + c.preview);
    EXPECT_EQ(filter.hash(), expected) << c.name;
  }
}

TEST(FiltersModelTest, OlderHashLowerCasesTheNameOnly) {
  FiltersModel::Filter filter = makeFilter("Gaussian Blur RGB", {}, "FX", "FX_P");
  // Works on its argument in place, so it gets a string of its own.
  QString lowered = "Gaussian Blur RGB";
  FrovQt::downcaseCommandTitle(lowered);
  // The command and preview command are in capitals to show that they go into the older digest
  // unchanged.
  EXPECT_EQ(filter.hash236(), md5(lowered.toLocal8Bit() + "FX" + "FX_P"));
  EXPECT_EQ(filter.name(), "Gaussian Blur RGB");
  EXPECT_EQ(filter.hash(), md5("Gaussian Blur RGBFXFX_P"));
}

TEST(FiltersModelTest, DefaultsAndPlainTexts) {
  FiltersModel::Filter filter;
  EXPECT_EQ(filter.previewFactor(), -1.0f);
  EXPECT_FALSE(filter.isAccurateIfZoomed());
  EXPECT_FALSE(filter.isWarning());
  // No build() here: the setters themselves bring the plain texts up to date. The tags go, the
  // entity becomes "&" and the three blanks shrink to one.
  filter.setName("<b>Bold</b>   &amp; co").setPath({"<i>Colors</i>", "Tone"});
  EXPECT_EQ(filter.name(), "<b>Bold</b>   &amp; co");
  EXPECT_EQ(filter.plainText(), "Bold & co");
  EXPECT_EQ(filter.path(), (QList<QString>{"<i>Colors</i>", "Tone"}));
  EXPECT_TRUE(filter.matchFullPath({"Colors", "Tone", "Bold & co"}));
  filter.setPath({"Other"});  // the plain path follows the new path
  EXPECT_FALSE(filter.matchFullPath({"Colors"}));
  EXPECT_TRUE(filter.matchFullPath({"Other"}));
}

// A catalogue can therefore hold both, and a search by plain name finds the two.
TEST(FiltersModelTest, MarkupMakesADifferentFilter) {
  const FiltersModel::Filter bold = makeFilter("<b>Blur</b>", {});
  const FiltersModel::Filter plain = makeFilter("Blur", {});
  EXPECT_EQ(bold.plainText(), plain.plainText());
  EXPECT_NE(bold.hash(), plain.hash());
}

TEST(FiltersModelTest, KeywordsMatchPlainFoldersOrPlainName) {
  const FiltersModel::Filter filter = makeFilter("<b>Gaussian</b> Blur", {"<i>Soft</i>ening", "Details"});
  struct Case {
    QList<QString> keywords;
    bool matches;
  };
  // Each keyword has to be found, but not all in the same place: "BLUR" is in the name and "soft"
  // in a folder. An empty list has no keyword that could fail.
  const Case cases[] = {
      {{}, true},
      {{"gauss"}, true},
      {{"BLUR", "soft"}, true},
      {{"softening"}, true},  // plain folder name across the markup
      {{"deTAILS", "gaussian"}, true},
      {{"blur", "sharp"}, false},
      {{"<b>"}, false},  // markup is never searched
      {{"i>"}, false},
  };
  for (const Case &c : cases) EXPECT_EQ(filter.matchKeywords(c.keywords), c.matches) << c.keywords.join(",").toStdString();
}

TEST(FiltersModelTest, KeywordSearchAgreesWithQtsCaseInsensitiveSearch) {
  // The reference: every keyword found, case ignored by Qt, in a plain folder name or the plain name.
  const auto reference = [](const QString &name, const QList<QString> &path, const QList<QString> &keywords) {
    for (const QString &keyword : keywords) {
      bool found = name.contains(keyword, Qt::CaseInsensitive);
      for (const QString &folder : path) found = found || folder.contains(keyword, Qt::CaseInsensitive);
      if (!found) return false;
    }
    return true;
  };
  // These letters lie beyond 16 bits, so each takes two units in a QString. mid(1) and left(1)
  // below cut such a pair in half; the two cases of the letter share the first half and differ in
  // the second.
  const QString deseretUpper = QString::fromUcs4(U"\U00010400"), deseretLower = QString::fromUcs4(U"\U00010428");
  const QList<QString> names = {"Éclair Blur", "STRASSE straße", "ΣΊΣΥΦΟΣ σίσυφος", "İstanbul ıi", "Ǆ ǅ ǆ",
                                "Kelvin \u212A", deseretUpper + " x", "plain", ""};
  // Sharp s, final sigma, dotted and dotless i and the Kelvin sign do not pair off simply between
  // the cases, so a search by plain lower-casing could differ from Qt's. No results are written
  // down; Qt's own search is the judge.
  const QList<QString> keywords = {"éCLAIR", "blur", "SS", "ß", "ẞ", "σ", "ς", "Σίσυφος", "i", "I", "İ", "ı", "ǆ", "Ǆ",
                                   "k", "\u212A", deseretLower, deseretUpper, deseretLower.mid(1), deseretUpper.left(1),
                                   "", " ", "x y", "LAIR B"};
  for (const QString &name : names)
    for (const QString &folder : {QString("Folder"), QString("ÉTÉ"), deseretLower})
      for (const QString &keyword : keywords)
        for (const QList<QString> &list : {QList<QString>{keyword}, QList<QString>{keyword, "o"}}) {
          // The folder Tone contains "o", so adding that keyword must not change the answer for
          // the first one.
          const FiltersModel::Filter filter = makeFilter(name, {folder, "Tone"});
          EXPECT_EQ(filter.matchKeywords(list), reference(filter.plainText(), {folder, "Tone"}, list))
              << name.toStdString() << " / " << folder.toStdString() << " / " << keyword.toStdString();
        }
}

TEST(FiltersModelTest, FullPathMatchesPrefixesAndTheNameAfterThePath) {
  const FiltersModel::Filter nested = makeFilter("<b>Blur</b>", {"<b>Colors</b>", "Tone"});
  const FiltersModel::Filter top = makeFilter("Invert", {});
  struct Case {
    const FiltersModel::Filter *filter;
    QList<QString> path;
    bool matches;
  };
  // The path is compared element by element with the plain folders and then the plain name, up to
  // the end of the shorter. So the empty path matches and "anything" after the name is not looked
  // at, while "Tone" fails because a match has to begin at the top level.
  const Case cases[] = {
      {&nested, {}, true},
      {&nested, {"Colors"}, true},
      {&nested, {"Colors", "Tone"}, true},
      {&nested, {"Colors", "Tone", "Blur"}, true},
      {&nested, {"Colors", "Tone", "Blur", "anything"}, true},
      {&nested, {"Colors", "Tone", "Sharp"}, false},
      {&nested, {"colors"}, false},
      {&nested, {"<b>Colors</b>"}, false},
      {&nested, {"Tone"}, false},
      {&top, {}, true},
      {&top, {"Invert"}, true},
      {&top, {"invert"}, false},
      {&top, {"Colors"}, false},
  };
  for (const Case &c : cases)
    EXPECT_EQ(c.filter->matchFullPath(c.path), c.matches) << c.filter->name().toStdString() << " / "
                                                          << c.path.join("/").toStdString();
}

TEST(FiltersModelTest, SameHashReplacesTheWholeFilter) {
  FiltersModel model;
  // Both filters have the same name, command and preview command and so the same hash, whatever
  // their folders. The setters called after build() touch fields that are not hashed.
  FiltersModel::Filter first = makeFilter("Blur", {"A"});
  first.setParameters("a = int(1)\n").setPreviewFactor(0.0f);
  FiltersModel::Filter later = makeFilter("Blur", {"B"});
  later.setParameters("b = int(2)\n").setAccurateIfZoomed(true).setWarningFlag(true);
  model.addFilter(first);
  model.addFilter(later);
  ASSERT_EQ(model.filterCount(), 1);
  ASSERT_TRUE(model.contains(later.hash()));
  const FiltersModel::Filter &stored = model.getFilterFromHash(later.hash());
  EXPECT_EQ(stored.path(), QList<QString>{"B"});
  EXPECT_EQ(stored.parameters(), "b = int(2)\n");
  // The first filter's factor 0 is gone: the later one left its factor at the default, and that is
  // what is stored.
  EXPECT_EQ(stored.previewFactor(), -1.0f);
  EXPECT_TRUE(stored.isAccurateIfZoomed());
  EXPECT_TRUE(stored.isWarning());
  EXPECT_FALSE(model.contains("0123"));
  // An unknown hash yields an empty filter rather than a failure.
  EXPECT_TRUE(model.getFilterFromHash("0123").hash().isEmpty());
  model.clear();
  EXPECT_EQ(model.filterCount(), 0);
}

TEST(FiltersModelTest, RemovePathAndTheTestingFolder) {
  FiltersModel model;
  model.addFilter(makeFilter("A", {"<b>Testing</b>", "Sub"}));
  model.addFilter(makeFilter("B", {"<b>Testing</b>"}));
  model.addFilter(makeFilter("C", {"Testing"}));  // not the testing folder as written
  model.addFilter(makeFilter("D", {"Colors", "Testing"}));
  model.addFilter(makeFilter("E", {}));
  EXPECT_EQ(model.filterCount(), 5);
  // A and B are left out, whose top folder is "<b>Testing</b>" with its markup; C, D and E count.
  EXPECT_EQ(model.notTestingFilterCount(), 3);

  // A path removes what it is a prefix of, in plain names. This takes A alone and the next call B
  // and C; D stays because Testing is not its top folder.
  model.removePath({"Testing", "Sub"});
  EXPECT_EQ(model.filterCount(), 4);
  model.removePath({"Testing"});  // both "<b>Testing</b>" and "Testing" read "Testing"
  EXPECT_EQ(model.filterCount(), 2);
  model.removePath({"E"});
  EXPECT_EQ(model.filterCount(), 1);
  model.removePath({});
  EXPECT_EQ(model.filterCount(), 0);
}

TEST(FiltersModelTest, IteratorsWalkInHashOrder) {
  FiltersModel model;
  const QList<QString> names = {"One", "Two", "Three", "Four", "Five"};
  for (const QString &name : names) model.addFilter(makeFilter(name, {}));
  QList<QString> hashes;
  // The order comes from the hash and not from the order of adding, so a caller that wants names
  // in order has to sort them.
  for (FiltersModel::const_iterator it = model.cbegin(); it != model.cend(); it++) hashes.push_back(it->hash());
  ASSERT_EQ(hashes.size(), names.size());
  QList<QString> sorted = hashes;
  std::sort(sorted.begin(), sorted.end());
  EXPECT_EQ(hashes, sorted);
  FiltersModel::const_iterator it = model.cbegin();
  // The postfix form returns the old position, so this copy stays on the first filter while the
  // iterator moves on.
  const FiltersModel::const_iterator before = it++;
  EXPECT_EQ((*before).hash(), hashes[0]);
  EXPECT_EQ(it->hash(), hashes[1]);
  EXPECT_TRUE(++it != before);
  EXPECT_EQ(it->hash(), hashes[2]);
}

}  // namespace
