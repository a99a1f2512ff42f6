/*
 * Checks which records the selection filters let through, and how the filter blocks are read from
 * binary data. An object filter works in two steps: Objektaufbereitung turns the entries and the
 * measurer code into a table, and the record is then tested against that table. Channels follow
 * the same pattern through GetRecordChannelFilter. Most tests are tables of cases, with a new
 * filter built for each. The last test writes an object block and a channel block one after the
 * other to show that skipping the first leaves the second readable.
 */
#include "settings/sel_filters.h"

#include "base/binary_io.h"
#include "records/cmt_record.h"
#include "records/measurement_record.h"

#include <gtest/gtest.h>

namespace {

struct Entry {
  const char* point;
  const char* object;
  const char* region;
  const char* id;
};

struct Record {
  const char* code;
  const char* region;
  const char* id;
};

// The texts are taken as Latin-1, so the byte \xe9 in a case becomes one character beyond ASCII
// and not part of a UTF-8 sequence.
TClassObjectPositionMeasurement Measurement(const Record& r, const char* measurer = "", const char* channel = "") {
  TClassObjectPositionMeasurement m(_Jupiter, _PlanetEarth);
  m.mData.mObjectCode.SetText(QString::fromLatin1(r.code));
  m.mData.mRegionCode.SetText(QString::fromLatin1(r.region));
  m.mData.mObjectId_ANSI.SetText(QString::fromLatin1(r.id));
  m.mData.mMeasurerCode_ANSI.SetText(QString::fromLatin1(measurer));
  m.mData.mChannel_ANSI.SetText(QString::fromLatin1(channel));
  return m;
}

// Entries fill the list from its first slot and must not outnumber its slots. The slots behind
// them keep their default content, and a blank slot counts as no entry.
TClassSelObjects Objects(std::initializer_list<Entry> entries, bool moons = false, bool belts = false) {
  TClassSelObjects objects;
  int i = 0;
  for (const Entry& e : entries) {
    TSelObjectElement& el = objects.mObjectList[size_t(i++)];
    el.mMPointCode = QString::fromLatin1(e.point);
    el.mObjectCode = QString::fromLatin1(e.object);
    el.mRegionCode = QString::fromLatin1(e.region);
    el.mObjectID = QString::fromLatin1(e.id);
  }
  objects.mData.mWithMoonsAndShadows = moons;
  objects.mData.mWithBeltsAndZones = belts;
  return objects;
}

}  // namespace

TEST(SelectionFilters, ObjectEntriesCompiledAndApplied) {
  struct Case {
    const char* what;
    TClassSelObjects objects;
    Record record;
    bool passes;
  };
  const Entry wos{"", "WOS", "", ""};
  const Entry spot{"", "SPOT", "", ""};
  // Positions in a code count from 1: \"RP WOS1\" has R and P at 1 and 2, and its kind from 4 on.
  // In \"RP  ZONE\" characters 4 to 9 are \" ZONE\", which trims to a zone and is kept out. The
  // two switches are tested apart from the entries, so an entry for BELT does not admit belts by
  // itself. WOS matches as a prefix, while SPOT refuses SPOTS.
  const Case cases[] = {
      {"empty filter admits a WOS", Objects({}), {"RP WOS1", "S3", ""}, true},
      {"empty filter keeps moons out", Objects({}), {"RP MOON", "", ""}, false},
      {"the kind is trimmed of tabs as well", Objects({}), {"RP \tMOON\t", "", ""}, false},
      {"the kind is characters 4..9", Objects({}), {"RP  ZONE", "", ""}, false},
      {"a code too short for a kind", Objects({}), {"RP", "", ""}, true},
      {"a letter beyond ASCII makes another kind", Objects({}), {"RP SHAD\xe9", "", ""}, true},
      {"moons switch admits moons", Objects({}, true), {"RP SHAD", "", ""}, true},
      {"belts stay out with an entry too", Objects({{"", "BELT", "", ""}}), {"RP BELT", "", ""}, false},
      {"belts switch admits belts", Objects({{"", "BELT", "", ""}}, false, true), {"RP BELT", "", ""}, true},
      {"WOS admits any WOS kind", Objects({wos}), {"RP WOSA12", "S3", ""}, true},
      {"other codes must equal 4..9", Objects({spot}), {"RP SPOTS", "", ""}, false},
      {"codes compare ignoring case", Objects({spot}), {"rp spot", "", ""}, true},
      {"blank then letter tests character 2", Objects({{" P", "", "", ""}}), {"AP SPOT", "", ""}, true},
      {"character 2 differs", Objects({{" P", "", "", ""}}), {"PF SPOT", "", ""}, false},
      {"one character tests character 1 only", Objects({{"R", "", "", ""}}), {"RX SPOT", "", ""}, true},
      {"one-letter region admits E1", Objects({{"", "", "E", ""}}), {"RP SPOT", "E1", ""}, true},
      {"two-letter region admits only itself", Objects({{"", "", "E1", ""}}), {"RP SPOT", "E2", ""}, false},
      {"object ID compared whole", Objects({{"", "", "", "GRS"}}), {"RP SPOT", "", "GRS"}, true},
      {"object ID prefix is no match", Objects({{"", "", "", "GRS"}}), {"RP SPOT", "", "GRS2"}, false},
      {"entries are alternatives", Objects({spot, {"", "", "E1", ""}}), {"RP OVAL", "E1", ""}, true},
      {"all fields of an entry must hold", Objects({{"R", "SPOT", "E1", ""}}), {"RP SPOT", "E2", ""}, false},
      {"a blank entry is no entry", Objects({{" ", " ", " ", " "}}), {"RP OVAL", "", ""}, true},
  };
  for (const Case& c : cases) {
    // A new table for each case, so nothing compiled for an earlier one can decide this one.
    TRecordObjectFilter table;
    c.objects.Objektaufbereitung(table);
    EXPECT_EQ(Measurement(c.record).IsInObjectList(table), c.passes) << c.what;
  }
}

TEST(SelectionFilters, MeasurerCode) {
  struct Case {
    const char* filter;
    const char* measurer;
    bool passes;
  };
  // An empty filter admits any measurer, while three underscores admit only records without one.
  // Other codes are trimmed and compared ignoring case, so \" AB\" matches \"ab \".
  const Case cases[] = {{"", "ABC", true}, {"abc", "ABC", true},  {"ABC", "ABD", false},
                        {"___", "", true}, {"___", "ABC", false}, {" AB", "ab ", true}};
  for (const Case& c : cases) {
    TClassSelObjects objects;
    objects.mData.mMeasurerCode = QString::fromLatin1(c.filter);
    TRecordObjectFilter table;
    objects.Objektaufbereitung(table);
    EXPECT_EQ(Measurement({"RP SPOT", "", ""}, c.measurer).IsInMeasurerCode(table), c.passes)
        << c.filter << "/" << c.measurer;
  }
  // Timings carry no measurer: they always pass.
  TClassSelObjects objects;
  // The strictest setting for a measurement that names its measurer; the timing is not held back
  // by it.
  objects.mData.mMeasurerCode = QStringLiteral("___");
  TRecordObjectFilter table;
  objects.Objektaufbereitung(table);
  TClassObjectPositionCentralMeridianTiming timing(_Jupiter);
  EXPECT_TRUE(timing.IsInMeasurerCode(table));
}

TEST(SelectionFilters, ChannelList) {
  struct Case {
    bool selectAll;
    std::vector<std::pair<bool, const char*>> list;
    const char* channel;
    bool passes;
  };
  // With selectAll true the entries in use list the channels to admit; with false they list the
  // channels to keep out. \"red\" in use with false thus refuses red, but \"ired\" passes because
  // codes are compared whole. Entries not in use count for neither.
  const Case cases[] = {
      {true, {}, "red", true},
      {true, {{false, "red"}}, "blue", true},  // no entry in use admits all
      {false, {{false, "red"}}, "red", true},
      {true, {{true, "red "}}, "RED", true},  // case and blanks ignored
      {true, {{true, "red"}}, "blue", false},
      {false, {{true, "red"}, {true, "blue"}}, "blue", false},
      {false, {{true, "red"}}, "ired", true},
  };
  for (const Case& c : cases) {
    TClassSelChannels channels;
    channels.mData.mSelectAllListElemnts = c.selectAll;
    for (const auto& [use, code] : c.list) {
      auto e = std::make_unique<TClassChannelListElement>();
      e->mData.mUse = use;
      e->mData.mChannel = QString::fromLatin1(code);
      // The channel list owns its elements, so the pointer is moved in and e is empty afterwards.
      channels.mChannelList.push_back(std::move(e));
    }
    EXPECT_EQ(Measurement({"RP SPOT", "", ""}, "", c.channel).IsInChannelList(channels.GetRecordChannelFilter()),
              c.passes)
        << c.channel;
  }
}

TEST(SelectionFilters, ObjectBlockOfAnotherVersionIsPassedOver) {
  TClassSelObjects written = Objects({{"", "SPOT", "", ""}});
  // The content is otherwise valid and names SPOT, so if the block were taken over despite its
  // version, the OVAL entry below would be lost.
  written.mData.mVersion = 2;
  TClassSelChannels channels;
  channels.mData.mSelectAllListElemnts = false;
  TBinaryWriter w;
  // The writer writes the version it holds: a block of version 2.
  written.WriteData(w);
  channels.WriteData(w);
  // 316 bytes for the object block and 20 for the channel block. The offset check below relies on
  // this split, so the test stops here if the sizes differ.
  ASSERT_EQ(w.Data().size(), 316 + 20);

  TClassSelObjects objects = Objects({{"", "OVAL", "", ""}});
  TClassSelChannels readChannels;
  TBinaryReader r(w.Data());
  // Another version is no error: the read succeeds, keeps the present entries and still moves past
  // the whole block. Stopping short would make the channels start reading inside the object block.
  EXPECT_TRUE(objects.ReadData(r));
  EXPECT_EQ(objects.mObjectList[0].mObjectCode, QStringLiteral("OVAL"));  // unchanged
  EXPECT_EQ(r.Offset(), 316);
  EXPECT_TRUE(readChannels.ReadData(r));  // read from its own place
  EXPECT_FALSE(readChannels.mData.mSelectAllListElemnts);
}
