// The read-only iterator of the filter and favourite models: their values in the order of their hashes.
#pragma once

#include <QMap>
#include <QString>

template <typename Value>
class HashOrderedIterator {
 public:
  using Position = typename QMap<QString, Value>::const_iterator;

  explicit HashOrderedIterator(Position position) : _position(position) {}
  const Value &operator*() const { return *_position; }
  const Value *operator->() const { return &*_position; }
  HashOrderedIterator &operator++() {
    ++_position;
    return *this;
  }
  HashOrderedIterator operator++(int) {
    HashOrderedIterator before = *this;
    ++_position;
    return before;
  }
  bool operator==(const HashOrderedIterator &other) const { return _position == other._position; }
  bool operator!=(const HashOrderedIterator &other) const { return _position != other._position; }

 private:
  Position _position;
};
