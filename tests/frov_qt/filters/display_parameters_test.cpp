// The value, note, link, separator and button parameters, and which links are opened.
#include <gtest/gtest.h>

#include <QDesktopServices>
#include <QFrame>
#include <QLabel>
#include <QGridLayout>
#include <QPushButton>
#include <QUrl>

#include "frov_qt/filters/filter_parameters_widget.h"
#include "frov_qt/filters/url_opening.h"
#include "frov_qt/support/dark_theme.h"

namespace {

// Records the links the desktop would open.
class LinkCatcher : public QObject {
  Q_OBJECT

 public:
  // Registers this object with QDesktopServices for each listed scheme. The registry is
  // process-wide, so while the catcher lives, a link that gets through ends in the opened list
  // instead of starting a browser or mail program.
  LinkCatcher() {
    // The slot is given as a string and invoked through the meta-object, so renaming open()
    // without changing this text would still compile but record nothing.
    for (const char *scheme : Schemes) QDesktopServices::setUrlHandler(scheme, this, "open");
  }
  // Gives the schemes back, so that a later test in the same process does not run into this
  // catcher's handlers.
  ~LinkCatcher() override {
    for (const char *scheme : Schemes) QDesktopServices::unsetUrlHandler(scheme);
  }
  QStringList opened;

 public Q_SLOTS:
  void open(const QUrl &url) { opened << url.toString(); }

 private:
  // Holds refused schemes next to the permitted ones, so that a link opened by mistake is recorded
  // and fails a test rather than reaching the desktop. A new scheme in a test row belongs here
  // too.
  static constexpr const char *Schemes[] = {"http", "https", "mailto", "file", "ftp", "javascript", "myhandler"};
};

// Searches at any depth and gives null for no label as well as for several, so the null checks in
// the tests also catch an extra label.
QLabel *onlyLabel(FilterParametersWidget &panel) {
  const QList<QLabel *> labels = panel.findChildren<QLabel *>();
  return labels.size() == 1 ? labels.front() : nullptr;
}

TEST(ConstParameter, AddsItsTextWithoutAWidget) {
  FilterParametersWidget panel(nullptr);
  panel.build("F", "h", "v = value(-1,-1,-1,-1), i = int(1,0,2)", {});
  // The value keeps its commas as plain text: five numbers in the string, but two parameters,
  // hence two flags below.
  EXPECT_EQ(panel.valueString(), "-1,-1,-1,-1,1");
  EXPECT_EQ(panel.quotedParameters(), "00");
  EXPECT_EQ(panel.findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly).size(), 4);  // label, slider, spin box, filler
  // Values go in one per parameter, not one per number: "7" replaces the whole text of four
  // numbers and "2" goes to i.
  panel.setValues({"7", "2"}, false);
  EXPECT_EQ(panel.valueString(), "7,2");
  panel.reset(false);
  EXPECT_EQ(panel.valueString(), "-1,-1,-1,-1,1");
}

TEST(NoteParameter, TextRewrites) {
  const struct {
    // The text after C++ unescaping still holds the escapes of the definition language: the first
    // row carries a backslash and an n, which become a line break tag, and the last row spells its
    // two UTF-8 bytes as hex escapes. The closing bracket matches the opening one, so braces let
    // parentheses through, while in the round form the first closing parenthesis ends the note and
    // leaves "(with".
    const char *declaration;
    bool dark;
    const char *text;
  } cases[] = {
      {"n = note(\"one\\ntwo\")", false, "one<br/>two"},
      {"n = note(say \\\"hi\\\" now)", false, "say \"hi\" now"},
      {"n = note{<span foreground=\"purple\">x</span>}", false, "<span style=\"color:purple\">x</span>"},
      {"n = note{<span foreground=\"purple\">x</span>}", true, "<span style=\"color:#ff00ff\">x</span>"},
      {"n = note{<font color = \"blue\">x</font>}", true, "<font style=\"color:#9b9bff\">x</font>"},
      {"n = note{<font color = \"blue\">x</font>}", false, "<font style=\"color:blue\">x</font>"},
      {"n = note{(with) parentheses}", false, "(with) parentheses"},
      {"n = note((with) parentheses)", false, "(with"},
      {"n = note(caf\\xc3\\xa9)", false, "caf\xc3\xa9"},
  };
  for (const auto &c : cases) {
    FilterParametersWidget panel(nullptr);
    {
      // The theme object lives just for the build. The label is read after the block, so the
      // colours must already have been rewritten into its text by then.
      const DarkTheme theme(c.dark);
      panel.build("F", "h", QString::fromUtf8(c.declaration), {});
    }
    QLabel *const label = onlyLabel(panel);
    ASSERT_NE(label, nullptr) << c.declaration;
    EXPECT_EQ(label->text(), QString::fromUtf8(c.text)) << c.declaration;
    EXPECT_EQ(label->textFormat(), Qt::RichText);
    // A note is shown but takes no part in the command: it adds no text, not even a comma, and is
    // not counted.
    EXPECT_EQ(panel.valueString(), "");
    EXPECT_EQ(panel.actualParametersCount(), 0);
  }
}

TEST(LinkParameter, Declarations) {
  const struct {
    // With three arguments the first is a number for the alignment: 0 left, 0.5 centre, 1 right; a
    // word there fails the build. With a single argument the address is also the visible text.
    // Four arguments still build, to an anchor with empty target and text.
    const char *declaration;
    bool ok;
    const char *text;
    Qt::Alignment alignment;
  } cases[] = {
      {"l = link(\"https://example.org/\")", true, "<a href=\"https://example.org/\">https://example.org/</a>",
       Qt::AlignCenter},
      {"l = link(Home &amp; more,https://example.org/)", true, "<a href=\"https://example.org/\">Home & more</a>",
       Qt::AlignCenter},
      {"l = link(0,Home,https://example.org/)", true, "<a href=\"https://example.org/\">Home</a>", Qt::AlignLeft},
      {"l = link(1,Home,https://example.org/)", true, "<a href=\"https://example.org/\">Home</a>", Qt::AlignRight},
      {"l = link(0.5,Home,https://example.org/)", true, "<a href=\"https://example.org/\">Home</a>", Qt::AlignCenter},
      {"l = link(a,b,c,d)", true, "<a href=\"\"></a>", Qt::AlignCenter},
      {"l = link(left,Home,https://example.org/)", false, "", Qt::AlignCenter},
  };
  for (const auto &c : cases) {
    FilterParametersWidget panel(nullptr);
    ASSERT_EQ(panel.build("F", "h", c.declaration, {}), c.ok) << c.declaration;
    // A failed build has no link label to look at, so the text and alignment in that row are
    // placeholders.
    if (!c.ok) continue;
    QLabel *const label = onlyLabel(panel);
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->text(), c.text) << c.declaration;
    EXPECT_EQ(label->alignment(), c.alignment) << c.declaration;
    EXPECT_EQ(panel.valueString(), "");
  }
}

// Definitions are downloaded: their links must not open files or custom handlers.
TEST(LinkOpening, OnlyWebAndMailSchemesOpen) {
  LinkCatcher catcher;
  const struct {
    const char *link;
    bool opened;
  } cases[] = {
      {"http://example.org/a", true},
      {"HTTPS://example.org/b", true},
      {"mailto:someone@example.org", true},
      {"file:///etc/passwd", false},
      {"ftp://example.org/", false},
      {"javascript:alert(1)", false},
      {"myhandler://run?x", false},
      {"/etc/passwd", false},
      {"", false},
  };
  for (const auto &c : cases) {
    // The catcher serves all rows, so it is emptied first; the size below then counts this row's
    // link alone.
    catcher.opened.clear();
    // The answer and the effect are checked separately: a refused link must return false and must
    // also leave the catcher empty.
    EXPECT_EQ(FrovQt::openLink(c.link), c.opened) << c.link;
    EXPECT_EQ(catcher.opened.size(), c.opened ? 1 : 0) << c.link;
  }
}

TEST(LinkOpening, NotesAndLinksOpenThroughTheFilter) {
  LinkCatcher catcher;
  FilterParametersWidget panel(nullptr);
  panel.build("F", "h", "l = link(file:///etc/passwd), m = link(https://example.org/)", {});
  const QList<QLabel *> labels = panel.findChildren<QLabel *>();
  ASSERT_EQ(labels.size(), 2);
  for (QLabel *label : labels) {
    // Takes what stands between the first and second double quote, which is the target of the
    // anchor.
    const QString href = label->text().section('"', 1, 1);
    // Emitting the signal stands in for a click, so the link travels through whatever the panel
    // connected to the label.
    Q_EMIT label->linkActivated(href);
  }
  EXPECT_EQ(catcher.opened, QStringList{"https://example.org/"});
  FilterParametersWidget notes(nullptr);
  notes.build("F", "h", "n = note{<a href=\"file:///x\">a</a> <a href=\"mailto:a@b.c\">b</a>}", {});
  QLabel *const note = onlyLabel(notes);
  ASSERT_NE(note, nullptr);
  Q_EMIT note->linkActivated("file:///x");
  Q_EMIT note->linkActivated("mailto:a@b.c");
  // The catcher was not cleared after the first panel, so its web link still leads the list and
  // the mail link follows; the file link of the note adds nothing.
  EXPECT_EQ(catcher.opened, QStringList({"https://example.org/", "mailto:a@b.c"}));
}

TEST(SeparatorParameter, ARuleAcrossTheRow) {
  for (const bool dark : {false, true}) {
    FilterParametersWidget panel(nullptr);
    {
      const DarkTheme theme(dark);
      panel.build("F", "h", "s = separator(anything, at all)", {});
    }
    QFrame *frame = nullptr;
    // QLabel derives from QFrame as well, so the shape is what tells the rule from other frames.
    for (QFrame *candidate : panel.findChildren<QFrame *>())
      if (candidate->frameShape() == QFrame::HLine) frame = candidate;
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->frameShadow(), QFrame::Sunken);
    // A style sheet is set in the dark theme alone; the light one leaves the frame to the widget
    // style.
    EXPECT_EQ(frame->styleSheet().isEmpty(), !dark);
    EXPECT_EQ(panel.valueString(), "");
    EXPECT_EQ(panel.actualParametersCount(), 0);
  }
}

TEST(ButtonParameter, AlignmentAndPress) {
  const struct {
    // An empty argument centres horizontally only, while 0.5 gives AlignCenter, which includes the
    // vertical flag. The word left is accepted here, unlike in a link.
    const char *declaration;
    Qt::Alignment alignment;
  } cases[] = {
      {"Clear Control Points = button(0.5)", Qt::AlignCenter},
      {"Clear Control Points = button()", Qt::AlignHCenter},
      {"Clear Control Points = button(left)", Qt::AlignLeft},
      {"Clear Control Points = button(0)", Qt::AlignLeft},
      {"Clear Control Points = button(1)", Qt::AlignRight},
  };
  for (const auto &c : cases) {
    FilterParametersWidget panel(nullptr);
    panel.build("F", "h", c.declaration, {});
    QPushButton *const button = panel.findChild<QPushButton *>();
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->text(), "Clear Control Points");
    QGridLayout *const grid = static_cast<QGridLayout *>(panel.layout());
    // The alignment belongs to the layout item, not to the button, so it is looked up through the
    // button's index in the grid.
    EXPECT_EQ(grid->itemAt(grid->indexOf(button))->alignment(), c.alignment) << c.declaration;
    EXPECT_EQ(panel.valueString(), "0");
    panel.setValues({"1"}, false);
    EXPECT_EQ(panel.valueString(), "1");
    panel.reset(false);  // a reset leaves the press
    EXPECT_EQ(panel.valueString(), "1");
    // This call, not reset(), is what takes the press back.
    panel.clearButtonParameters();
    EXPECT_EQ(panel.valueString(), "0");
  }
}

}  // namespace

#include "display_parameters_test.moc"
