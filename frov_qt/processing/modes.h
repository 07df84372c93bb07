// How a filter is run: input, output, preview and message modes, and the input/output state.
#pragma once

class QJsonObject;

namespace FrovQt {

// 100 stands for "no opinion" in the input, output and preview modes.
enum InputMode : int {
  NoInput = 0,
  Active = 1,
  All = 2,
  ActiveAndBelow = 3,
  ActiveAndAbove = 4,
  AllVisible = 5,
  AllInvisible = 6,
  AllVisiblesDesc = 7,
  AllInvisiblesDesc = 8,
  AllDesc = 9,
  UnspecifiedInputMode = 100
};

enum OutputMode : int {
  InPlace = 0,
  NewLayers = 1,
  NewActiveLayers = 2,
  NewImage = 3,
  UnspecifiedOutputMode = 100
};

enum PreviewMode : int {
  FirstOutput = 0,
  SecondOutput = 1,
  ThirdOutput = 2,
  FourthOutput = 3,
  First2SecondOutput = 4,
  First2ThirdOutput = 5,
  First2FourthOutput = 6,
  AllOutputs = 7,
  UnspecifiedPreviewMode = 100
};

enum OutputMessageMode : int {
  Quiet = 0,
  VerboseLayerName = 1,
  VerboseConsole = 2,
  VerboseLogFile = 3,
  VeryVerboseConsole = 4,
  VeryVerboseLogFile = 5,
  DebugConsole = 6,
  DebugLogFile = 7
};

extern const InputMode DefaultInputMode;
extern const OutputMode DefaultOutputMode;
extern const PreviewMode DefaultPreviewMode;
extern const OutputMessageMode DefaultOutputMessageMode;

// Special values of a filter's declared preview factor.
extern const float PreviewFactorAny;
extern const float PreviewFactorFullImage;
extern const float PreviewFactorActualSize;

// Range checks for modes that come from outside (the editor's parameters, stored settings).
bool isValidInputMode(int mode);
bool isValidOutputMode(int mode);

struct InputOutputState {
  InputMode inputMode;
  OutputMode outputMode;
  PreviewMode previewMode;

  InputOutputState();
  InputOutputState(InputMode input, OutputMode output, PreviewMode preview);

  bool operator==(const InputOutputState &other) const;
  bool operator!=(const InputOutputState &other) const;
  bool isDefault() const;

  // Writes only the modes that differ from the defaults; reading puts 100 for a missing key.
  void toJSONObject(QJsonObject &object) const;
  static InputOutputState fromJSONObject(const QJsonObject &object);

  static const InputOutputState Default;
  static const InputOutputState Unspecified;
};

}  // namespace FrovQt
