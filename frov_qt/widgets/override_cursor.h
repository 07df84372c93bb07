// The one owner of the application's override cursor: waiting while a filter runs, a pointing hand
// over a keypoint.
#pragma once

class OverrideCursor {
 public:
  // Each changes the cursor only when its flag changes.
  static void setWaiting(bool waiting);
  static void setPointingHand(bool pointingHand);
  static bool currentCursorIsWaiting();
  static bool currentCursorIsPointingHand();

 private:
  static void updateCurrentCursor();
  static bool _waiting;
  static bool _pointingHand;
};
