// Default modes, the named input/output states and their JSON form.
#include "frov_qt/processing/modes.h"

#include <QJsonObject>
#include <QJsonValue>

namespace FrovQt {

// Fixes the default modes and gives the input/output state its comparison, range checks and JSON
// form. The defaults serve three places that must agree: the Default state, isDefault(), and
// toJSONObject(), which leaves out a mode equal to its default. Changing one therefore also
// changes what a key missing from stored settings stood for when it was written.
const InputMode DefaultInputMode = Active;
const OutputMode DefaultOutputMode = InPlace;
const PreviewMode DefaultPreviewMode = FirstOutput;
const OutputMessageMode DefaultOutputMessageMode = Quiet;

const float PreviewFactorAny = -1.0f;
const float PreviewFactorFullImage = 1.0f;
const float PreviewFactorActualSize = 0.0f;

// Accepts 0 to 9; the unspecified value 100 is rejected, as it is for output modes, where 0 to 3
// pass.
bool isValidInputMode(int mode) { return mode >= NoInput && mode <= AllDesc; }
bool isValidOutputMode(int mode) { return mode >= InPlace && mode <= NewImage; }

const InputOutputState InputOutputState::Default(DefaultInputMode, DefaultOutputMode, DefaultPreviewMode);
const InputOutputState InputOutputState::Unspecified(UnspecifiedInputMode, UnspecifiedOutputMode,
                                                     UnspecifiedPreviewMode);

InputOutputState::InputOutputState()
    : inputMode(UnspecifiedInputMode), outputMode(UnspecifiedOutputMode), previewMode(UnspecifiedPreviewMode) {}

InputOutputState::InputOutputState(InputMode input, OutputMode output, PreviewMode preview)
    : inputMode(input), outputMode(output), previewMode(preview) {}

bool InputOutputState::operator==(const InputOutputState &other) const {
  return inputMode == other.inputMode && outputMode == other.outputMode && previewMode == other.previewMode;
}

bool InputOutputState::operator!=(const InputOutputState &other) const { return !(*this == other); }

bool InputOutputState::isDefault() const {
  return inputMode == DefaultInputMode && outputMode == DefaultOutputMode && previewMode == DefaultPreviewMode;
}

void InputOutputState::toJSONObject(QJsonObject &object) const {
  // Starts from an empty object, so keys the caller had put there are dropped.
  object = QJsonObject();
  if (inputMode != DefaultInputMode) object.insert("InputLayers", (int)inputMode);
  if (outputMode != DefaultOutputMode) object.insert("OutputMode", (int)outputMode);
  if (previewMode != DefaultPreviewMode) object.insert("PreviewMode", (int)previewMode);
}

InputOutputState InputOutputState::fromJSONObject(const QJsonObject &object) {
  InputOutputState state;
  // The fallback also applies to a value that is not a number. A state of Active, NewLayers and
  // FirstOutput is written as OutputMode 1 alone and reads back as 100, 1 and 100, so it does not
  // compare equal to the one written.
  state.inputMode = (InputMode)object.value("InputLayers").toInt(UnspecifiedInputMode);
  state.outputMode = (OutputMode)object.value("OutputMode").toInt(UnspecifiedOutputMode);
  state.previewMode = (PreviewMode)object.value("PreviewMode").toInt(UnspecifiedPreviewMode);
  return state;
}

}  // namespace FrovQt
