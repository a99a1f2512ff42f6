// The imports of the old DOS averaging parameters (".mpd" for Jupiter, ".mps"
// for Saturn, 229-byte records, with their file lists ".mdd"/".mds" of
// 13-byte entries) and of the old longitude-shift parameters (".fpd",
// Jupiter only, 124-byte records).

#include "settings/config_error_computation.h"
#include "settings/config_positional_averages.h"

#include "base/paths.h"
#include "base/safe_file.h"
#include "records/file_types.h"
#include "settings/old_parameter_record.h"

namespace {

constexpr int kOldAveragesSize = 229;
constexpr int kOldAveragesListEntrySize = 13;
constexpr int kOldShiftsSize = 124;
// These two values of the stored distance select a kind of averaging: 0 gives _atAll and 399 gives
// _atOpposition. Another number, such as 30, is a real distance and gives _atDistanceInterval.
constexpr int kOldAtAllDistance = 0;
constexpr int kOldAtOppositionDistance = 399;

// What the old programs had no settings for: no reference longitude, the
// standard reference date, no phase corrections, the whole disc.
void ResetOldModification(TObjectPositionModificationData& m, uint8_t systemCharacter, double drift) {
  // The date limits are not set here; both importers pass the same data to ImportOldDateLimits
  // straight afterwards.
  m.mModVersion = 3;
  // The system is stored as a character. Anything but '2' or '3', a blank included, counts as
  // system 1.
  m.mModSystem = systemCharacter == '2' ? 2 : systemCharacter == '3' ? 3 : 1;
  m.mModLongNull = 0.0;
  m.mModDriftDegPerDay = drift;
  // Julian date of 1 January 2000, 12h, the epoch J2000.0.
  m.mModJDNull = 2451545.0;
  m.mModUsePhaseCorrCMT = m.mModUsePhaseCorrMEA = false;
  m.mModPhaseCorrectionCMT = m.mModPhaseCorrectionMEA = 0.0;
  m.mSelLongFrom = 0.0;
  m.mSelLongTo = 360.0;
  m.mSelLatFrom = -90.0;
  m.mSelLatTo = 90.0;
}

// The index in kCodes is cast to the enum, so the table must keep the order of its first six
// values; "NR" gives value 2. The match is exact in length and case, and an unknown or empty code
// gives _IR.
TBildOrientierung OldOrientation(const QString& code) {
  static const char* const kCodes[] = {"SR", "SV", "NR", "NV", "IR", "MM"};
  for (int i = 0; i < 6; ++i)
    if (code == QLatin1String(kCodes[i])) return TBildOrientierung(i);
  return _IR;
}

}  // namespace

// The file type found from the name picks the reader, and each old format implies its body. An old
// file for a body other than this object's is then refused by the importer.
bool TClassConfigPositionalAverages::LoadData(const QString& fileName) {
  switch (GetFileTypeFromFileName(fileName)) {
    case _ftPcKIRVAMpd: return LoadOldPositionalAveragesData(fileName, _Jupiter);
    case _ftPcDOLTAMps: return LoadOldPositionalAveragesData(fileName, _Saturn);
    case _ftTaliskorAvs: return TClassSerializeableAbstract::LoadData(fileName);
    default: return false;
  }
}

// Unlike the old program, a file that cannot be read leaves the settings as
// they were, as does one of another body or too short.
bool TClassConfigPositionalAverages::LoadOldPositionalAveragesData(const QString& fileName, TPlanet planet) {
  if (planet != mPlanetPrivate || (planet != _Jupiter && planet != _Saturn)) return false;
  QByteArray bytes;
  if (!ReadWholeFile(fileName, bytes, 1 << 20) || bytes.size() < kOldAveragesSize) return false;
  const TOldParameterRecord r(bytes, kOldAveragesSize);
  // The folder names below are appended without a separator, so the base has to come with its own.
  const QString base = OldParameterBaseFolder(fileName, QStringLiteral("MITTEL"));
  const bool jupiter = planet == _Jupiter;

  // Everything is gathered in a fresh object, and this one changes only through the CopyData at
  // the end. What the old record lacks keeps the values of a new object.
  TClassConfigPositionalAverages imported(planet);
  const int distance = r.Int16(6);
  imported.mData.mDistanceInDays = distance;
  imported.mData.mIntervalInDays = r.Int16(8);
  imported.mData.mWithWeightiness = r.Byte(18) != 0;
  imported.mData.mWithEquidistance = r.Byte(19) != 0;
  imported.mData2.mAveragingType = distance == kOldAtAllDistance          ? _atAll
                                   : distance == kOldAtOppositionDistance ? _atOpposition
                                                                          : _atDistanceInterval;
  imported.mData3 = TPositionalAveragesSettings3{};
  TObjectPositionModificationData& m = imported.mModData.mData;
  ResetOldModification(m, r.Byte(5), r.Double(10));
  ImportOldDateLimits(r.Double(20), r.Double(28), m);
  // Three comment lines of 40 characters start 41 bytes apart, at 72, 113 and 154, so the byte
  // after each of the first two is skipped. Empty lines still get their line break.
  imported.mComment_WIDE =
      r.OemText(72, 40) + QStringLiteral("\r\n") + r.OemText(113, 40) + QStringLiteral("\r\n") + r.OemText(154, 40);
  imported.mSelectionsFilesDirRelativ_WIDE = AbsoluteToRelativePath(base + QStringLiteral("SELCTDAT"));
  imported.mPositionalAveragesFileRelativ_WIDE =
      AbsoluteToRelativePath(base + QStringLiteral("MITTLDAT/") + r.OemText(54, 17) +
                             (jupiter ? QStringLiteral(".mit") : QStringLiteral(".smi")));

  // The list has the parameter file's name with another extension. If it is missing or cannot be
  // read, the import still goes on, with no data files.
  QString listName = fileName;
  QByteArray list;
  if (SetFileExt(listName, jupiter ? QStringLiteral("mdd") : QStringLiteral("mds")) && ReadWholeFile(listName, list)) {
    // Takes complete entries only: a list of 30 bytes gives those at 0 and 13, and the last 4
    // bytes are ignored.
    for (qsizetype at = 0; at + kOldAveragesListEntrySize <= list.size(); at += kOldAveragesListEntrySize) {
      const TOldParameterRecord entry(list.mid(at, kOldAveragesListEntrySize), kOldAveragesListEntrySize);
      auto e = std::make_unique<TClassPAVFilesListElement>();
      e->mUse = true;
      const QString name = entry.OemText(0, 12);
      const TTaliskorFileType type = GetFileTypeFromFileName(name);
      // An entry of another type is appended all the same, with the element's default type and
      // name, so it counts below.
      if (IsSelectionFileType(type)) {
        e->mFileType = type;
        e->mFileName_WIDE = name;
      }
      imported.mDataFilesList.push_back(std::move(e));
    }
  }
  // Counted from the finished list, so that number and list agree; it is 0 without a list file.
  imported.mData.mNumberOfDataFiles = int32_t(imported.mDataFilesList.size());
  return CopyData(imported);
}

bool TClassConfigErrorComputation::LoadData(const QString& fileName) {
  switch (GetFileTypeFromFileName(fileName)) {
    case _ftPcKIRVAFpd: return LoadOldErrorComputationData(fileName, _Jupiter);
    case _ftTaliskorEcs: return TClassSerializeableAbstract::LoadData(fileName);
    default: return false;
  }
}

// Works like the averages import, but all it needs is in the one record, so no list file is read.
bool TClassConfigErrorComputation::LoadOldErrorComputationData(const QString& fileName, TPlanet planet) {
  if (planet != mPlanetPrivate || planet != _Jupiter) return false;
  QByteArray bytes;
  if (!ReadWholeFile(fileName, bytes, 1 << 20) || bytes.size() < kOldShiftsSize) return false;
  const TOldParameterRecord r(bytes, kOldShiftsSize);
  const QString base = OldParameterBaseFolder(fileName, QStringLiteral("FEHLER"));

  TClassConfigErrorComputation imported(planet);
  TErrorComputationSettings& d = imported.mData;
  // "CODE-SR": the observer code before the first "-", the orientation after it.
  const QString standard = QString::fromLatin1(r.Chars(11, 11));
  // With "ABC-NR" the dash is at 3, giving the class "ABC" and the orientation of "NR". Without a
  // dash the whole text is the class and the orientation is _IR.
  const qsizetype dash = standard.indexOf(QLatin1Char('-'));
  d.mStandardClass = (dash < 0 ? standard : standard.left(dash)).left(16);
  d.mStandardClassOrie = dash < 0 ? _IR : OldOrientation(standard.mid(dash + 1, 2));
  d.mDistanceInDays = r.UInt16(23);
  d.mIntervalInDays = r.UInt16(25);
  d.mMaxShiftInDeg = r.Single(31);
  d.mStepInDeg = r.Single(35);
  d.mWithThreePhasesMeans = r.UInt16(39) != 0;
  d.mWithCulmination = r.Byte(75) != 0;
  d.mWithWeightiness = r.Byte(76) != 0;
  d.mAllMeasurementsAreStandardClass = d.mAllMeasurementsAsOneClass = false;
  imported.mData2 = TErrorComputationSettings2{};
  TObjectPositionModificationData& m = imported.mModData.mData;
  // Here the drift is a single-precision number at 27, where the averages record has a double at
  // 10.
  ResetOldModification(m, r.Byte(10), r.Single(27));
  ImportOldDateLimits(r.Double(41), r.Double(49), m);
  imported.mSelectionsFilesDirRelativ_WIDE = AbsoluteToRelativePath(base + QStringLiteral("SELCTDAT"));
  imported.mErrorComputationFileRelativ_WIDE =
      AbsoluteToRelativePath(base + QStringLiteral("FEHLDAT/") + r.OemText(77, 8) + QStringLiteral(".err"));
  // The record names a single selection file, without its extension, so the list gets exactly one
  // element.
  auto e = std::make_unique<TClassWEDFilesListElement>();
  e->mFileType = _ftPcKIRVASel;
  e->mFileName_WIDE = r.OemText(0, 9) + QStringLiteral(".sel");
  e->mUse = true;
  imported.mDataFilesList.push_back(std::move(e));
  // d refers to the settings inside imported, so the count has to be set before CopyData hands
  // them over.
  d.mNumberOfDataFiles = 1;
  return CopyData(imported);
}
