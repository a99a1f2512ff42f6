// Longitude-shift data files: the ".wed" layout byte for byte, round trips,
// refusal of other versions, bodies and cut or damaged files (the object
// keeps what it held), and the old ".err" files with their comments.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtEndian>
#include <cstring>

#include "base/text_file_codec.h"
#include "numerics/image_orientation.h"
#include "records/file_type.h"
#include "records/longitude_shift_files.h"
#include "records/measurement_files.h"

namespace {
constexpr TPlanet kBody = _Jupiter;

std::unique_ptr<TClassErrorData> Result(const QString& code, float shift, uint8_t orientation, bool standard = false) {
  auto r = std::make_unique<TClassErrorData>(kBody);
  r->mData.mCode.SetText(code);
  r->mData.mLongitudinalShift = shift;
  r->mData.mLongitudinalShiftError = 0.25f;
  r->mData.mOrientation = orientation;
  r->mData.mType = _ftTaliskorCmt;
  r->mData.mNumberOfObservations = 12;
  r->mData.mNumberOfAllObservations = 15;
  r->mData.mIsStandardClass = standard;
  return r;
}

// The result counts are not set here, so WriteData has to take them from the list sizes. The shift
// of -51 is below the valid range and the second set is empty; both must still be stored.
TClassErrorDataFile Sample(const QString& name) {
  TClassErrorDataFile file(kBody, name);
  auto set = std::make_unique<TClassErrorDataSet>(kBody);
  set->mName = QStringLiteral("2020-01-01 ... 2020-12-31");
  set->mData.mMinJD = 2458849.5;
  set->mData.mMaxJD = 2459214.5;
  set->mErrorDataList.push_back(Result(QStringLiteral("ABC"), 1.5f, _NV, true));
  set->mErrorDataList.push_back(Result(QStringLiteral("XYZ"), -51.0f, _NAV));
  file.mErrorDataSetList.push_back(std::move(set));
  auto empty = std::make_unique<TClassErrorDataSet>(kBody);
  empty->mName = QStringLiteral("empty");
  empty->mData.mIsGlobalComputation = 1;
  file.mErrorDataSetList.push_back(std::move(empty));
  file.mLogData = QStringLiteral("report\r\nline two");
  return file;
}

QByteArray Bytes(const TClassErrorDataFile& file) {
  TBinaryWriter w;
  EXPECT_TRUE(file.WriteData(w));
  return w.Data();
}

class LongitudeShiftFiles : public ::testing::Test {
 protected:
  QString Path(const QString& name) const { return mDir.filePath(name); }
  QTemporaryDir mDir;
};
}  // namespace

// The parts follow each other without gaps: a 24-byte file head, for each set a 44-byte head, its
// name and its 76-byte results, and the log text at the end. Both heads have the version at offset
// 12, the body at 16 and the count at 20, low byte first.
TEST_F(LongitudeShiftFiles, TheLayoutIsPinnedByteForByte) {
  const QByteArray b = Bytes(Sample(Path("a.wed")));
  EXPECT_EQ(b.left(24).toHex(' '),
            QByteArray("07 2a 2a 57 45 44 2a 2a 00 00 00 00 02 00 00 00 05 00 00 00 02 00 00 00"));
  const QByteArray setHead = b.mid(24, 44);
  EXPECT_EQ(setHead.left(24).toHex(' '),
            QByteArray("07 2a 2a 45 44 53 2a 2a 00 00 00 00 02 00 00 00 05 00 00 00 02 00 00 00"));
  EXPECT_EQ(qFromLittleEndian<double>(setHead.constData() + 28), 2458849.5);
  const qsizetype name = 24 + 44;
  EXPECT_EQ(b.mid(name, 4), QByteArray("*WS*"));
  const int32_t nameBytes = qFromLittleEndian<int32_t>(b.constData() + name + 4);
  // The name has 25 characters of 2 bytes each. With 8 bytes for its mark and length, the first
  // result begins at 68 + 8 + 50 = 126.
  EXPECT_EQ(nameBytes, 2 * 25);
  const QByteArray result = b.mid(name + 8 + nameBytes, 76);
  // 05 00 holds the body; 41 00 is already the first character of the code, A in UTF-16.
  EXPECT_EQ(result.left(20).toHex(' '), QByteArray("07 2a 2a 45 44 44 2a 2a 00 00 00 00 03 00 00 00 05 00 41 00"));
  EXPECT_EQ(uint8_t(result[52]), _ftTaliskorCmt);
  EXPECT_EQ(uint8_t(result[53]), _NV);
  EXPECT_EQ(qFromLittleEndian<float>(result.constData() + 56), 1.5f);
  EXPECT_EQ(qFromLittleEndian<int32_t>(result.constData() + 64), 12);
  EXPECT_EQ(qFromLittleEndian<int32_t>(result.constData() + 68), 15);
  EXPECT_EQ(uint8_t(result[72]), 1);
  // 24 for the head, 254 for the filled set, 62 for the empty one and 40 for the log text make 380
  // bytes. The name "empty" takes 10 bytes and the 16 log characters take 32, each behind 8 bytes
  // of mark and length.
  EXPECT_EQ(b.size(), 24 + (44 + 8 + 50 + 2 * 76) + (44 + 8 + 10) + 8 + 2 * 16);
}

TEST_F(LongitudeShiftFiles, AWrittenFileReadsBackEqual) {
  const TClassErrorDataFile original = Sample(Path("a.wed"));
  ASSERT_TRUE(original.SaveData(Path("a.wed")));
  TClassErrorDataFile back(kBody, Path("a.wed"));
  ASSERT_TRUE(back.LoadData(Path("a.wed")));
  EXPECT_EQ(Bytes(back), Bytes(original));
  ASSERT_EQ(back.mErrorDataSetList.size(), 2u);
  EXPECT_EQ(back.mErrorDataSetList[0]->mName, QStringLiteral("2020-01-01 ... 2020-12-31"));
  EXPECT_EQ(back.mErrorDataSetList[0]->mErrorDataList[0]->mData.mCode.Text(), QStringLiteral("ABC"));
  EXPECT_EQ(back.mLogData, QStringLiteral("report\r\nline two"));
  TPlanet planet = _Sun;
  EXPECT_TRUE(back.ReadPlanet(Path("a.wed"), planet));
  EXPECT_EQ(planet, kBody);
}

TEST_F(LongitudeShiftFiles, OtherVersionsBodiesAndDamagedFilesAreRefusedAndNothingChanges) {
  const QByteArray good = Bytes(Sample(Path("a.wed")));
  // Refusal means more than a false return: the log text put in beforehand and the empty set list
  // must be unchanged. ReadData may therefore hand over its results after the whole input is
  // accepted, not piece by piece.
  auto refused = [&](const QByteArray& bytes, TPlanet body = kBody) {
    TClassErrorDataFile file(body, Path("x.wed"));
    file.mLogData = QStringLiteral("kept");
    TBinaryReader r(bytes);
    const bool read = file.ReadData(r);
    return !read && file.mLogData == QStringLiteral("kept") && file.mErrorDataSetList.empty();
  };
  QByteArray v1 = good;
  v1[12] = 1;
  EXPECT_TRUE(refused(v1)) << "file version 1";
  QByteArray setV1 = good;
  setV1[24 + 12] = 1;
  EXPECT_TRUE(refused(setV1)) << "set version 1";
  EXPECT_TRUE(refused(good, _Saturn)) << "another body";
  QByteArray mark = good;
  mark[3] = 'X';
  EXPECT_TRUE(refused(mark));
  // Tries all 380 shorter inputs, from no byte to all but the last. The late cuts fall into the
  // log text, when both sets have already been read completely.
  for (int cut = 0; cut < good.size(); ++cut) ASSERT_TRUE(refused(good.left(cut))) << "cut at " << cut;
  // Counts larger than the bytes left are refused before anything is read.
  QByteArray sets = good;
  qToLittleEndian<int32_t>(0x7fffffff, sets.data() + 20);
  EXPECT_TRUE(refused(sets));
  QByteArray results = good;
  // Offset 44 is the result count of the first set. 2^28 results of 76 bytes would need about 20
  // thousand million bytes, more than 32 bits hold, so the comparison with the bytes left needs
  // wider arithmetic.
  qToLittleEndian<int32_t>(1 << 28, results.data() + 24 + 20);
  EXPECT_TRUE(refused(results));
  QByteArray negative = good;
  qToLittleEndian<int32_t>(-1, negative.data() + 20);
  EXPECT_TRUE(refused(negative));
}

TEST_F(LongitudeShiftFiles, ValidShiftsBeginAtMinusFifty) {
  TClassErrorDataSet set(kBody);
  // -50 itself is valid and -50.01 is not. Removal keeps -50 and 3 in their order and brings
  // mNumberOfErrorDataObjects in line with the list.
  for (float shift : {-50.0f, -50.01f, 3.0f, -99.0f}) set.mErrorDataList.push_back(Result("A", shift, _SR));
  EXPECT_TRUE(set.mErrorDataList[0]->IsValid());
  EXPECT_FALSE(set.mErrorDataList[1]->IsValid());
  set.RemoveAllInvalidErrorData();
  ASSERT_EQ(set.mErrorDataList.size(), 2u);
  EXPECT_EQ(set.mData.mNumberOfErrorDataObjects, 2);
  EXPECT_EQ(set.mErrorDataList[1]->mData.mLongitudinalShift, 3.0f);
}

TEST_F(LongitudeShiftFiles, AnOldErrFileGivesOneSetAndItsCommentsReport) {
  // An old record has 16 bytes: code length, 8 code bytes, orientation length at 9, 2 orientation
  // bytes and the shift as a float at 12. The code length is a separate argument so that it can
  // disagree with the text, as 200 does for an 8-letter code.
  auto record = [](const QByteArray& code, uint8_t codeLength, const QByteArray& orientation, float shift) {
    QByteArray r(16, '\0');
    r[0] = char(codeLength);
    std::memcpy(r.data() + 1, code.constData(), std::min<qsizetype>(code.size(), 8));
    r[9] = char(orientation.size());
    std::memcpy(r.data() + 10, orientation.constData(), orientation.size());
    qToLittleEndian<float>(shift, r.data() + 12);
    return r;
  };
  const QString name = Path("JUP2019_GLOB.err");
  QFile f(name);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  // Byte 9a is Ü in the DOS code page. The orientation also decides the type: NV gives
  // _ftPcKIRVAZmp and MM gives _ftPcKIRVAMes. MM and the unknown XY both end as _NAV.
  f.write(record("M\x9aLLER", 6, "MM", 1.5f) + record("ABC", 3, "NV", -2.0f) + record("ABCDEFGH", 200, "XY", 0.5f) +
          QByteArray("tail"));  // fewer than 16 bytes left: not read
  f.close();
  ASSERT_TRUE(QDir().mkpath(Path("COMMENTS")));
  // The comment file has the name of the .err file without _GLOB and lies in a COMMENTS folder
  // beside it; LoadData has to derive this path to fill mLogData.
  ASSERT_TRUE(WriteTextFile(Path("COMMENTS/JUP2019.doc"), QStringLiteral("Bemerkung über\nzwei Zeilen"),
                            TTextFileFormat{TTextEncoding::Oem, true}));
  TClassErrorDataFile file(kBody, name);
  ASSERT_TRUE(file.LoadData(name));
  ASSERT_EQ(file.mErrorDataSetList.size(), 1u);
  const TClassErrorDataSet& set = *file.mErrorDataSetList[0];
  EXPECT_EQ(set.mName, QStringLiteral("JUP2019_GLOB"));
  EXPECT_EQ(set.mData.mIsGlobalComputation, 1);
  ASSERT_EQ(set.mErrorDataList.size(), 3u);
  EXPECT_EQ(set.mErrorDataList[0]->mData.mCode.Text(), QStringLiteral("MÜLLER")) << "DOS code page";
  EXPECT_EQ(set.mErrorDataList[0]->mData.mOrientation, _NAV);
  EXPECT_EQ(set.mErrorDataList[0]->mData.mType, _ftPcKIRVAMes);
  EXPECT_EQ(set.mErrorDataList[1]->mData.mOrientation, _NV);
  EXPECT_EQ(set.mErrorDataList[1]->mData.mType, _ftPcKIRVAZmp);
  EXPECT_EQ(set.mErrorDataList[1]->mData.mLongitudinalShift, -2.0f);
  EXPECT_EQ(set.mErrorDataList[2]->mData.mCode.Text(), QStringLiteral("ABCDEFGH")) << "a length byte past its room";
  EXPECT_EQ(set.mErrorDataList[2]->mData.mOrientation, _NAV);
  EXPECT_EQ(file.mLogData, QStringLiteral("Bemerkung über\nzwei Zeilen"));
  TPlanet planet = _Sun;
  EXPECT_TRUE(file.ReadPlanet(name, planet));
  EXPECT_EQ(planet, _Jupiter);
  TClassErrorDataFile saturn(_Saturn, name);
  EXPECT_FALSE(saturn.LoadData(name)) << "old files are Jupiter's";
  TClassErrorDataFile missing(kBody, Path("none.err"));
  EXPECT_FALSE(missing.LoadData(Path("none.err")));
  EXPECT_FALSE(missing.LoadData(Path("a.txt")));
}

TEST_F(LongitudeShiftFiles, TheReportListsSettingsFilesAndEveryClass) {
  TClassErrorDataFile file = Sample(Path("r.wed"));
  file.mErrorDataSetList[0]->mErrorDataList.push_back(Result(QStringLiteral("MEA"), 0.5f, _NAV));
  file.mErrorDataSetList[0]->mErrorDataList.back()->mData.mType = _ftTaliskorMea;
  {
    // The selection file must be written and closed before the report is made, since
    // GenerateLogData finds it by name in selectionsFolder. Its two header lines have to come out
    // as one.
    TClassObjectFileWSE sel(kBody, Path("one.wse"), false, true, false);
    ASSERT_TRUE(sel.OpenObjectFile());
    sel.SetHeaderAddress(QStringLiteral("first line\r\nsecond"));
    sel.SetChangedFlag(true);
    ASSERT_TRUE(sel.CloseObjectFile());
  }
  TErrorReportContext c;
  // The placeholders must fit what the report passes in: the four %s take program, version, planet
  // and time. The orientation names come as one text with a name on each line, from which the
  // report picks NV.
  c.text = [](TStringID id) -> QString {
    switch (id) {
      case _LogErrorComputation03: return QStringLiteral("%s %s %s %s");
      case _DlgErrorComputation22: return QStringLiteral("SR\nSV\nNR\nNV\nIR");
      case _LogSelection13: return QStringLiteral("yes");
      case _LogSelection14: return QStringLiteral("no");
      case _LogPositionalAverages02: return QStringLiteral("%d files");
      case _DlgErrorComputation28: return QStringLiteral("°");
      default: return QStringLiteral("T%1").arg(int(id));
    }
  };
  c.planetName = [](TPlanet) { return QStringLiteral("Jupiter"); };
  c.programVersion = QStringLiteral("1.2.3");
  c.nowText = QStringLiteral("now");
  c.standardClass = QStringLiteral("ABC");
  c.standardClassOrientation = _NV;
  c.stepInDeg = 0.1;
  c.maxShiftInDeg = 12.5;
  c.withCulmination = true;
  c.selectionsFolder = mDir.path();
  // The missing file still counts, which makes 2 files, and must not make the report fail.
  c.usedSelectionFiles = {QStringLiteral("one.wse"), QStringLiteral("missing.wse")};
  ASSERT_TRUE(file.GenerateLogData(c));
  const QStringList lines = file.mLogData.split(QStringLiteral("\r\n"));
  EXPECT_EQ(lines[0], QStringLiteral("Taliskor 1.2.3 Jupiter now"));
  EXPECT_TRUE(lines.contains(QStringLiteral("ABC, NV")));
  EXPECT_TRUE(lines.contains(QStringLiteral("0.10°")));
  EXPECT_TRUE(lines.contains(QStringLiteral("2 files")));
  EXPECT_TRUE(lines.contains(QStringLiteral("one.wse \"first line second\""))) << file.mLogData.toStdString();
  EXPECT_FALSE(file.mLogData.contains(QStringLiteral("missing.wse\r\n")));
  // The standard class shows its 12 observations alone, the others show 12 / 15. XYZ has the
  // invalid shift -51 and gets dashes instead of a number. Without an orientation, a timing class
  // shows -- and a measurement class leaves the column blank.
  EXPECT_TRUE(lines.contains(QStringLiteral("ABC              NV       12              1.5°")));
  EXPECT_TRUE(lines.contains(QStringLiteral("XYZ              --       12 /    15    ------")))
      << "a timing class without orientation";
  EXPECT_TRUE(lines.contains(QStringLiteral("MEA                       12 /    15      0.5°")))
      << "a measurement class without orientation";
  EXPECT_TRUE(lines.contains(QStringLiteral("T%1").arg(int(_LogErrorComputation11)))) << "the empty set";
}
