#pragma once
// Checks shared by the tests of settings classes: byte images, truncations
// refused without a change, corrupted bytes survived (at the offsets of
// damage_offsets.h).

#include "base/binary_io.h"
#include "base/serializeable.h"
#include "base/paths.h"
#include "damage_offsets.h"
#include "test_util.h"

#include <gtest/gtest.h>

#include <QByteArray>

#include <functional>
#include <memory>

namespace testutil {

// A temporary data folder that the relative paths of settings resolve against
// while it lives.
struct DataFolder {
  TempFolder dir;
  DataFolder() {
    const QString p = dir.path();
    SetDataPathProvider([p](int) { return p; });
  }
  ~DataFolder() { SetDataPathProvider(nullptr); }
};

inline QByteArray Hex(const char* hex) { return QByteArray::fromHex(QByteArray(hex).replace(' ', "")); }

inline QByteArray Bytes(const TClassSerializeableAbstract& s) {
  TBinaryWriter w;
  EXPECT_TRUE(s.WriteData(w));
  return w.Data();
}

// Reads bytes into s; true when read and every byte was used.
inline bool ReadAll(TClassSerializeableAbstract& s, const QByteArray& bytes) {
  TBinaryReader r(bytes);
  return s.ReadData(r) && r.AtEnd();
}

// Every proper prefix of bytes (at the damage offsets) is refused and leaves a
// fresh object as it was.
inline void ExpectEveryTruncationRefused(const QByteArray& bytes,
                                         const std::function<std::unique_ptr<TClassSerializeableAbstract>()>& make) {
  for (const qsizetype n : DamageOffsets(bytes)) {
    auto s = make();
    const QByteArray before = Bytes(*s);
    TBinaryReader r(bytes.left(n));
    EXPECT_FALSE(s->ReadData(r)) << "prefix of " << n << " bytes";
    EXPECT_EQ(Bytes(*s), before) << "prefix of " << n << " bytes";
  }
}

// Every byte (at the damage offsets) set to 0x00, 0x7F and 0xFF in turn: the
// reader must end, and a refused read must leave the object as it was.
inline void ExpectEveryCorruptionSurvived(const QByteArray& bytes,
                                          const std::function<std::unique_ptr<TClassSerializeableAbstract>()>& make) {
  for (const qsizetype i : DamageOffsets(bytes)) {
    for (const char v : {'\x00', '\x7F', '\xFF'}) {
      QByteArray bad = bytes;
      bad[i] = v;
      auto s = make();
      const QByteArray before = Bytes(*s);
      TBinaryReader r(bad);
      if (!s->ReadData(r)) {
        EXPECT_EQ(Bytes(*s), before) << "byte " << i;
      }
    }
  }
}

}  // namespace testutil
