#pragma once
// Helpers for tests of settings classes: the bytes an object writes, reading
// bytes into an object, and the check that every cut of a written block is
// refused without touching the target.

#include "base/binary_io.h"
#include "base/paths.h"
#include "base/repair_references.h"
#include "damage_offsets.h"
#include "test_util.h"

#include <QByteArray>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace comptest {

inline QByteArray Hex(const char* hex) { return QByteArray::fromHex(QByteArray(hex).replace(' ', "")); }

template <class T>
QByteArray BytesOf(const T& object) {
  TBinaryWriter writer;
  EXPECT_TRUE(object.WriteData(writer));
  return writer.Data();
}

// Reads bytes into object; also reports whether the reader consumed all bytes.
template <class T>
bool ReadInto(T& object, const QByteArray& bytes, bool* consumedAll = nullptr) {
  TBinaryReader reader(bytes);
  const bool ok = object.ReadData(reader);
  if (consumedAll) *consumedAll = reader.AtEnd();
  return ok;
}

// Every proper prefix of full (at the damage offsets) must be refused and leave
// the target as it was; the whole of full must read. makeTarget gives a fresh
// target each time (it should differ from what full holds, so an accidental
// take-over shows).
template <class T>
void ExpectEveryCutRefused(const QByteArray& full, const std::function<std::unique_ptr<T>()>& makeTarget) {
  for (const qsizetype len : testutil::DamageOffsets(full)) {
    auto target = makeTarget();
    const QByteArray before = BytesOf(*target);
    EXPECT_FALSE(ReadInto(*target, full.left(len))) << "cut at " << len;
    EXPECT_EQ(BytesOf(*target), before) << "target changed by cut at " << len;
  }
  auto target = makeTarget();
  bool all = false;
  EXPECT_TRUE(ReadInto(*target, full, &all));
  EXPECT_TRUE(all);
  EXPECT_EQ(BytesOf(*target), full);
}

// A data folder for every body in a temporary folder, with the choice of the
// reference repair answered by mAnswer (-1: the user cancels).
class DataFolderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const QString root = mData.path();
    SetDataPathProvider([root](int) { return root; });
    SetReferenceChoiceHandler([this](const TReferenceChoiceRequest&) {
      ++mQuestions;
      return mAnswer;
    });
  }
  void TearDown() override {
    SetDataPathProvider(nullptr);
    SetReferenceChoiceHandler(nullptr);
  }
  void File(const char* relative) { ASSERT_TRUE(mData.write(QString::fromLatin1(relative), "x")); }
  QString Abs(const char* relative) const { return mData.file(QString::fromLatin1(relative)); }

  testutil::TempFolder mData;
  int mAnswer = -1;
  int mQuestions = 0;
  bool mBreak = false;
};

}  // namespace comptest
