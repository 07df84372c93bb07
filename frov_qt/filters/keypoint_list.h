// The keypoints of a filter's point parameters, in declaration order, as the preview shows them.
#pragma once

#include <deque>

#include <QColor>
#include <QPointF>

class KeypointList {
 public:
  struct Keypoint {
    // x and y in percent of the image; NaN in either means removed.
    Keypoint(float x, float y, QColor color, bool removable, bool burst, float radius, bool keepOpacityWhileDragged);
    Keypoint(QPointF point, QColor color, bool removable, bool burst, float radius, bool keepOpacityWhileDragged);
    // A removed keypoint.
    Keypoint(QColor color, bool removable, bool burst, float radius, bool keepOpacityWhileDragged);
    bool isNaN() const;
    void setNaN();

    float x;
    float y;
    QColor color;
    bool removable;
    bool burst;
    // Pixels of the preview when 0 or more; -r is r percent of the image area's diagonal.
    float radius;
    bool keepOpacityWhileDragged;
  };

  using const_iterator = std::deque<Keypoint>::const_iterator;
  using iterator = std::deque<Keypoint>::iterator;

  KeypointList() = default;
  void add(const Keypoint &keypoint) { _keypoints.push_back(keypoint); }
  bool isEmpty() const { return _keypoints.empty(); }
  int size() const { return (int)_keypoints.size(); }
  void clear() { _keypoints.clear(); }
  QPointF position(int index) const;
  QColor color(int index) const { return _keypoints[(size_t)index].color; }
  bool isRemovable(int index) const { return _keypoints[(size_t)index].removable; }

  // The list must not be empty.
  const Keypoint &front() const { return _keypoints.front(); }
  void pop_front() { _keypoints.pop_front(); }
  Keypoint &operator[](int index) { return _keypoints[(size_t)index]; }
  const Keypoint &operator[](int index) const { return _keypoints[(size_t)index]; }
  iterator begin() { return _keypoints.begin(); }
  iterator end() { return _keypoints.end(); }
  const_iterator begin() const { return _keypoints.cbegin(); }
  const_iterator end() const { return _keypoints.cend(); }
  const_iterator cbegin() const { return _keypoints.cbegin(); }
  const_iterator cend() const { return _keypoints.cend(); }

 private:
  std::deque<Keypoint> _keypoints;
};
