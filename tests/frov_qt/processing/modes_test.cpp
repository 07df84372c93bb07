// Input/output states and their JSON form.
#include <gtest/gtest.h>

#include <QJsonDocument>
#include <QJsonObject>

#include "frov_qt/processing/modes.h"

using FrovQt::InputOutputState;

namespace {

// QJsonObject keeps its keys sorted and the compact form has no spaces, so the text can be
// compared as a whole.
QByteArray json(const InputOutputState &state) {
  QJsonObject object;
  state.toJSONObject(object);
  return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

// Text that is not valid JSON gives an empty object here and so reads like "{}".
InputOutputState parse(const char *text) {
  return InputOutputState::fromJSONObject(QJsonDocument::fromJson(text).object());
}

TEST(InputOutputState, WritesOnlyWhatDiffersFromTheDefaultAndReadsMissingAsUnspecified) {
  // Writing and reading back is not symmetrical. A field equal to the default is left out, and a
  // missing field reads as unspecified, so the default state is written as "{}" and comes back as
  // Unspecified. In the second row only the input mode, 2, differs from the default, so the other
  // two fields are lost.
  const struct {
    InputOutputState state;
    const char *written;
    InputOutputState readBack;
  } cases[] = {
      {InputOutputState::Default, "{}", InputOutputState::Unspecified},
      {{FrovQt::All, FrovQt::InPlace, FrovQt::FirstOutput}, "{\"InputLayers\":2}",
       {FrovQt::All, FrovQt::UnspecifiedOutputMode, FrovQt::UnspecifiedPreviewMode}},
      {InputOutputState::Unspecified, "{\"InputLayers\":100,\"OutputMode\":100,\"PreviewMode\":100}",
       InputOutputState::Unspecified},
      {{FrovQt::Active, FrovQt::NewImage, FrovQt::AllOutputs}, "{\"OutputMode\":3,\"PreviewMode\":7}",
       {FrovQt::UnspecifiedInputMode, FrovQt::NewImage, FrovQt::AllOutputs}},
  };
  for (const auto &c : cases) {
    EXPECT_EQ(json(c.state), c.written);
    EXPECT_TRUE(parse(c.written) == c.readBack) << c.written;
  }
}

TEST(InputOutputState, DefaultAndUnspecifiedDiffer) {
  EXPECT_TRUE(InputOutputState::Default.isDefault());
  EXPECT_FALSE(InputOutputState::Unspecified.isDefault());
  // A state built without arguments is the unspecified one, not the default.
  EXPECT_TRUE(InputOutputState() == InputOutputState::Unspecified);
  EXPECT_TRUE(InputOutputState::Default != InputOutputState::Unspecified);
}

TEST(InputOutputState, WritingReplacesWhateverTheObjectHeldAndStringsReadAsUnspecified) {
  QJsonObject object{{"parameters", "x"}};
  // The key "parameters" must be gone afterwards: a caller that wants to keep other keys has to
  // give the state an object of its own.
  InputOutputState(FrovQt::All, FrovQt::InPlace, FrovQt::FirstOutput).toJSONObject(object);
  EXPECT_EQ(object.keys(), QStringList{"InputLayers"});
  // The quoted "3" is a string, not a number, and is not converted even though 3 is a valid output
  // mode.
  EXPECT_EQ(parse("{\"OutputMode\":\"3\"}").outputMode, FrovQt::UnspecifiedOutputMode);
}

// Both ends of the input range are tried. For outputs 3 is the last valid mode, and 100, the
// number written for an unspecified mode, is refused like any other outside value.
TEST(Modes, RangesOfModesFromOutside) {
  EXPECT_TRUE(FrovQt::isValidInputMode(0));
  EXPECT_TRUE(FrovQt::isValidInputMode(9));
  EXPECT_FALSE(FrovQt::isValidInputMode(10));
  EXPECT_FALSE(FrovQt::isValidInputMode(-1));
  EXPECT_TRUE(FrovQt::isValidOutputMode(3));
  EXPECT_FALSE(FrovQt::isValidOutputMode(4));
  EXPECT_FALSE(FrovQt::isValidOutputMode(100));
}

}  // namespace
