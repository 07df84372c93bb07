// Images whose values are records with their own constructor and destructor, and no copy.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "lumo/lumo.h"
#include "support/test_helpers.h"

using namespace lumo_library;
using namespace lumo_test;

namespace {

// Stands for a thread record: built and destroyed in a known order, never copied, larger than 16
// bytes, and its construction can be made to fail with its own error.
struct Record {
  static std::vector<int> log;  // +id on construction, -id on destruction
  static int next_id, fail_at;
  int id;
  char payload[40];
  Record() : id(++next_id) {
    if (id == fail_at) throw LumoArgumentException("record %d could not start", id);
    log.push_back(id);
  }
  Record(const Record &) = delete;
  Record &operator=(const Record &) = delete;
  ~Record() { log.push_back(-id); }
  static void reset() {
    log.clear();
    next_id = 0;
    fail_at = -1;
  }
};
std::vector<int> Record::log;
int Record::next_id = 0, Record::fail_at = -1;

template<typename F> std::string library_error(F &&f) { return message_of<LumoException>(f); }

}  // namespace

TEST(RecordImages, ConstructionAndDestructionOrder) {
  Record::reset();
  { Lumo<Record> none(1, 0, 1, 1); EXPECT_TRUE(none.is_empty()); }
  EXPECT_TRUE(Record::log.empty());
  {
    Lumo<Record> records(1, 3, 1, 1);
    EXPECT_EQ(Record::log, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(records[2].id, 3);
    EXPECT_STREQ(Lumo<Record>::pixel_type(), "unknown");
  }
  EXPECT_EQ(Record::log, (std::vector<int>{1, 2, 3, -3, -2, -1}));
}

TEST(RecordImages, SizingKeepsOrRebuildsRecords) {
  Record::reset();
  Lumo<Record> records(1, 3, 1, 1);
  const Record *const array = records.data();
  records.assign(3, 1, 1, 1);
  EXPECT_EQ(records.data(), array);
  EXPECT_EQ(records.width(), 3);
  EXPECT_EQ(Record::log, (std::vector<int>{1, 2, 3}));
  records.assign(1, 4, 1, 1);
  EXPECT_EQ(Record::log, (std::vector<int>{1, 2, 3, -3, -2, -1, 4, 5, 6, 7}));
  records.assign();
  EXPECT_TRUE(records.is_empty());
  EXPECT_EQ(Record::log.back(), -4);
}

TEST(RecordImages, MovedIntoAListWithoutTouchingRecords) {
  Record::reset();
  {
    LumoList<Record> groups;
    Lumo<Record> records(1, 3, 1, 1);
    const Record *const array = records.data();
    records.move_to(groups, ~0U);
    EXPECT_TRUE(records.is_empty());
    EXPECT_EQ(groups[0].data(), array);
    EXPECT_EQ(Record::log.size(), 3U);

    Lumo<Record>(1, 2, 1, 1).move_to(groups, 0);
    for (int l = 0; l < 20; ++l) Lumo<Record>().move_to(groups);  // growth moves the records' images only
    EXPECT_EQ(groups[1].data(), array);
    EXPECT_EQ(Record::log.size(), 5U);
    groups.remove(1);  // the group of three
    EXPECT_EQ(Record::log, (std::vector<int>{1, 2, 3, 4, 5, -3, -2, -1}));

    LumoList<Record> other;
    groups.move_to(other);
    EXPECT_EQ(other[0][1].id, 5);
    EXPECT_EQ(Record::log.size(), 8U);
  }
  EXPECT_EQ(Record::log.back(), -4);
  EXPECT_EQ(Record::log.size(), 10U);
}

TEST(RecordImages, AFailedRecordKeepsItsOwnError) {
  Record::reset();
  Record::fail_at = 3;
  EXPECT_EQ(library_error([] { Lumo<Record> records(1, 4, 1, 1); }), "record 3 could not start");
  EXPECT_EQ(Record::log, (std::vector<int>{1, 2, -2, -1}));

  Record::reset();
  Lumo<Record> records(2, 1, 1, 1);
  Record::fail_at = 5;
  EXPECT_EQ(library_error([&] { records.assign(4, 1, 1, 1); }), "record 5 could not start");
  EXPECT_TRUE(records.is_empty());
  EXPECT_EQ(Record::log, (std::vector<int>{1, 2, -2, -1, 3, 4, -4, -3}));
}

TEST(RecordImages, SharedImagesOfRecordsAreNotCopied) {
  Record::reset();
  Lumo<Record> records(1, 2, 1, 1);
  Lumo<Record> view;  // a view made by hand: the record type has no copy, so no copying form compiles
  view._width = view._height = view._depth = view._spectrum = 1;
  view._height = 2;
  view._is_shared = true;
  view._data = records.data();
  LumoList<Record> groups;
  const std::string message = library_error([&] { view.move_to(groups); });
  EXPECT_NE(message.find("Lumo<unknown>::assign(): Invalid copy request of image (1,2,1,1,"), std::string::npos)
      << message;
  EXPECT_EQ(groups.count(), 0U);
  EXPECT_TRUE(view.is_shared());
  EXPECT_EQ(Record::log.size(), 2U);
  view._set_empty();
}
