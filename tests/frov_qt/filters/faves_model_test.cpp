// Favourites: hashes, unique names (counted in 64 bits), keyword matching and the map in hash order.
#include <gtest/gtest.h>

#include <QCryptographicHash>

#include "frov_qt/filters/faves_model.h"

namespace {

// Checks how favourites are identified, named, stored and searched. A fave is filled through
// chained setters and closed by build(), which derives its hashes; the model then uses the fave's
// hash as its key for lookup, replacement, removal and iteration order. The tests make their faves
// here with a fixed original name, so a different name is enough for a different hash, and the
// same name with the same commands gives the same one.
FavesModel::Fave makeFave(const QString &name, const QString &command = "fx_blur",
                          const QString &preview = "fx_blur_preview") {
  FavesModel::Fave fave;
  fave.setName(name).setOriginalName("Blur").setCommand(command).setPreviewCommand(preview).build();
  return fave;
}

QString md5(const QByteArray &bytes) {
  return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Md5).toHex());
}

TEST(FavesModelTest, HashesOfTheFaveAndOfItsFilter) {
  FavesModel::Fave fave;
  fave.setName("<b>My</b> blur")
      .setOriginalName("Chessboard")
      .setCommand("fx_chessboard")
      .setPreviewCommand("fx_chessboard_preview")
      .setOriginalHash("overwritten by build")
      .build();
  // The digest covers the prefix, the name with its tags, the command and the preview command,
  // joined without separators.
  EXPECT_EQ(fave.hash(), md5("FAVE/<b>My</b> blurfx_chessboardfx_chessboard_preview"));
  // The same digest as the filter's own hash.
  EXPECT_EQ(fave.originalHash(), "030fca36b81085a21d111501772535b7");
  EXPECT_EQ(fave.plainText(), "My blur");
  EXPECT_EQ(fave.toString(), QString("(name='<b>My</b> blur', command='fx_chessboard', previewCommand="
                                     "'fx_chessboard_preview', hash='%1', originalHash='%2')")
                                 .arg(fave.hash(), fave.originalHash()));
}

TEST(FavesModelTest, UniqueName) {
  struct Case {
    const char *what;
    QList<QString> stored;
    QString name;
    bool ignoreFirst;
    QString expected;
  };
  // A free name comes back unchanged; otherwise the number is one above the highest found for the
  // same base, with a bare name counting as 1. So Blur next to Blur (2) gives Blur (3), while Blur
  // (4) alone leaves Blur free. At the 64-bit limit the result is 9223372036854775808, which needs
  // an unsigned type.
  const Case cases[] = {
      {"next after the highest", {"Blur", "Blur (2)"}, "Blur", false, "Blur (3)"},
      {"free suffixed name kept", {"Blur"}, "Blur (2)", false, "Blur (2)"},
      {"the renamed fave does not count", {"Blur"}, "Blur", true, "Blur"},
      {"blanks before the suffix", {"Blur", "Blur  (7)"}, "Blur", false, "Blur (8)"},
      {"suffix zero", {"Blur (0)"}, "Blur (0)", false, "Blur (1)"},
      {"case matters", {"Blur"}, "blur", false, "blur"},
      {"only the base taken", {"Blur"}, "Blur", false, "Blur (2)"},
      {"not taken although numbered ones exist", {"Blur (4)"}, "Blur", false, "Blur"},
      {"empty model", {}, "Blur", false, "Blur"},
      {"other base names do not count", {"Blur", "Blurry (9)"}, "Blur", false, "Blur (2)"},
      {"suffix at the int limit", {"Blur (2147483647)"}, "Blur (2147483647)", false, "Blur (2147483648)"},
      {"suffix at the 64-bit limit", {"Blur (9223372036854775807)"}, "Blur (9223372036854775807)", false,
       "Blur (9223372036854775808)"},
      {"digits that do not fit count as 0", {"Blur (99999999999999999999)"}, "Blur (99999999999999999999)", false,
       "Blur (1)"},
  };
  for (const Case &c : cases) {
    FavesModel model;
    for (const QString &name : c.stored) model.addFave(makeFave(name));
    // The hash excludes one stored fave from the search, so that renaming a fave to its own name
    // adds no number. An empty hash excludes none.
    const QString ignored = c.ignoreFirst ? makeFave(c.stored.front()).hash() : QString();
    EXPECT_EQ(model.uniqueName(c.name, ignored), c.expected) << c.what;
  }
}

TEST(FavesModelTest, UniqueNameOverflowRegression) {
  // A counter read from a name once overflowed when one was added to it.
  FavesModel model;
  model.addFave(makeFave("Blur"));
  model.addFave(makeFave("Blur (2147483647)"));
  EXPECT_EQ(model.uniqueName("Blur", QString()), "Blur (2147483648)");
}

TEST(FavesModelTest, SameHashReplacesAndRemovalOfAStrangerChangesNothing) {
  FavesModel model;
  FavesModel::Fave first = makeFave("Blur");
  // Default values are not part of the hash, so setting them after build() leaves both faves with
  // the same key.
  first.setDefaultValues({"1"});
  FavesModel::Fave second = makeFave("Blur");
  second.setDefaultValues({"2"});
  model.addFave(first);
  model.addFave(second);
  EXPECT_EQ(model.faveCount(), 1u);
  // The value 2 shows that the later fave replaced the earlier one, which the count alone could
  // not tell.
  EXPECT_EQ(model.getFaveFromHash(first.hash()).defaultValues(), QList<QString>{"2"});
  model.removeFave("0123");
  EXPECT_EQ(model.faveCount(), 1u);
  EXPECT_TRUE(model.findFaveFromHash("0123") == model.cend());
  EXPECT_TRUE(model.findFaveFromHash(first.hash()) == model.cbegin());
  model.removeFave(first.hash());
  EXPECT_EQ(model.faveCount(), 0u);
}

TEST(FavesModelTest, IterationFollowsTheHashes) {
  FavesModel model;
  for (const char *name : {"c", "a", "b", "d", "e"}) model.addFave(makeFave(name));
  // Starts empty, which sorts before any digest, so the first comparison holds too. Strictly
  // rising hashes also rule out duplicates.
  QString previous;
  int count = 0;
  for (auto it = model.cbegin(); it != model.cend(); it++, ++count) {
    EXPECT_LT(previous, it->hash());
    previous = (*it).hash();
  }
  EXPECT_EQ(count, 5);
}

TEST(FavesModelTest, MatchKeywords) {
  const FavesModel::Fave fave = makeFave("<i>Soft</i> Blur");
  struct Case {
    QList<QString> keywords;
    bool matches;
  };
  // All keywords must be found, in any letter case, and an empty list matches. Tags are not
  // searched. The x occurs in the command fx_blur but not in the name, so its row also shows that
  // commands are not searched.
  const Case cases[] = {
      {{}, true},          {{"BLUR"}, true}, {{"soft", "blur"}, true}, {{"fav"}, true},  // the folder title
      {{"blur", "x"}, false}, {{"<i>"}, false},
  };
  for (const Case &c : cases) EXPECT_EQ(fave.matchKeywords(c.keywords), c.matches) << c.keywords.join(",").toStdString();
}

}  // namespace
