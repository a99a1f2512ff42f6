// The import of the old DOS selection parameters: a parameter file (".spd"
// for Jupiter, ".sps" for Saturn) of 401 to 446 bytes, whose length tells its
// version, and the file list beside it (".sdd"/".sds", 26-byte entries).

#include "settings/config_selection.h"

#include "base/paths.h"
#include "base/safe_file.h"
#include "records/file_types.h"
#include "settings/old_parameter_record.h"

namespace {

constexpr int kOldParameterSizeMin = 401;
constexpr int kOldParameterSizeMax = 446;
constexpr int kOldListEntrySize = 26;
constexpr double kOldReferenceJD = 2447088.0;  // 1987-10-19, the reference date before drifts were stored

QString StoredRelative(const QString& absolute) { return AbsoluteToRelativePath(absolute); }

void ImportObjects(const TOldParameterRecord& r, TClassSelObjects& objects) {
  // Ten entries stand 14 bytes apart. For i = 2 the entry starts at 28: bytes 28 and 29 give
  // mMPointCode, 31 to 36 mObjectCode, and 38 and 39 mRegionCode.
  for (int i = 0; i < 10; ++i) {
    const QString code = QString::fromLatin1(r.Chars(14 * i, 9));
    TSelObjectElement& e = objects.mObjectList[size_t(i)];
    e.mMPointCode = code.left(2);
    e.mObjectCode = code.mid(3, 6);
    e.mRegionCode = QString::fromLatin1(r.Chars(14 * i + 10, 2));
    e.mObjectID.clear();
  }
}

void ImportParameters(const TOldParameterRecord& r, int length, TPlanet planet, const QString& base,
                      TClassConfigSelection& s) {
  TSelectionSettings& d = s.mData;
  TObjectPositionModificationData& m = s.mModData.mData;
  ImportObjects(r, s.mObjects);
  const bool jupiter = planet == _Jupiter;
  s.mSelectionsFileRelativ_WIDE = StoredRelative(base + QStringLiteral("SELCTDAT/") + r.OemText(146, 8) +
                                                 (jupiter ? QStringLiteral(".sel") : QStringLiteral(".sse")));
  d.mWithZeroErrorCorrection = r.Byte(155) != 0;
  m.mModUsePhaseCorrCMT = r.Byte(156) != 0;
  const uint8_t ordering = r.Byte(157);
  d.mSortingType = ordering == 1 ? _PCKIRVASorting : ordering == 2 ? _ExtendedSorting : _NoSorting;
  // Set whatever the ordering byte says, so a file with ordering 2 ends up in extended sorting by
  // longitude alone.
  d.mExtSortingCriterion1 = _scLongitude;
  d.mExtSortingCriterion2 = _scNoCriterion;
  d.mExtSortingCriterion3 = _scNoCriterion;
  d.mZeroErrorValue = r.Single(158);
  m.mModPhaseCorrectionCMT = r.Single(162);
  ImportOldDateLimits(r.Double(166), r.Double(174), m);
  m.mSelLongFrom = r.Single(200);
  m.mSelLongTo = r.Single(204);
  const uint8_t system = r.Byte(208);
  // The system is stored as a digit character: '2' gives 2, and a byte outside '1' to '3' falls
  // back to 1.
  m.mModSystem = system >= '1' && system <= '3' ? uint8_t(system - '0') : 1;
  // Three comment lines of 40 characters start 41 bytes apart. They are joined with fixed line
  // breaks, so an empty line still keeps its place.
  s.mComment_WIDE =
      r.OemText(218, 40) + QStringLiteral("\r\n") + r.OemText(259, 40) + QStringLiteral("\r\n") + r.OemText(300, 40);
  s.mErrorDataFileRelativ_WIDE =
      jupiter ? StoredRelative(base + QStringLiteral("FEHLDAT/") + r.OemText(392, 8) + QStringLiteral(".fpd"))
              : QString();
  // What a shorter (older) file lacks keeps the values those versions implied.
  const bool hasDrift = length > 401, hasMoons = length > 424, hasPCF = length > 425, hasLatitudes = length >= 446;
  // Each value depends on the real file length, since the record itself is always set up for 446
  // bytes. A file of 425 bytes, for example, supplies the drift and the moon switch, but its PCF
  // settings and latitude limits come from the fallbacks.
  m.mModDriftDegPerDay = hasDrift ? r.Single(401) : 0.0;
  m.mModLongNull = hasDrift ? r.Single(405) : 0.0;
  m.mModJDNull = hasDrift ? r.Real48(418) : kOldReferenceJD;
  s.mObjects.mData.mWithMoonsAndShadows = hasMoons && r.Byte(424) != 0;
  const uint8_t pcf = hasPCF ? r.Byte(426) : 0, pcfC = hasPCF ? r.Byte(427) : 0;
  // The byte is cast straight to the enum, so the numbering of TSelPCF must stay as it is. 6 is
  // the last valid value; a 7 becomes _NoPCF. The next line does the same for TSelPCF_C, where 2
  // is the last.
  d.mPCF_Type = pcf <= _N_S_Difference_as_LatitudeValue ? TSelPCF(pcf) : _NoPCF;
  d.mPCF_C_Type = pcfC <= _all ? TSelPCF_C(pcfC) : _NoPCF_C;
  d.mPCF_WithWeighting = hasPCF && r.Byte(428) != 0;
  d.mPCF_MaxDistance = hasPCF ? r.Single(429) : 30.0;
  m.mModUsePhaseCorrMEA = hasLatitudes && r.Byte(433) != 0;
  m.mModPhaseCorrectionMEA = hasLatitudes ? r.Single(434) : 0.0;
  m.mSelLatFrom = hasLatitudes ? r.Single(438) : -90.0;
  m.mSelLatTo = hasLatitudes ? r.Single(442) : 90.0;
  s.mCentralMeridianTimingsFilesDirRelativ_WIDE = StoredRelative(base + QStringLiteral("STAMMDAT"));
  s.mMeasurementsFilesDirRelativ_WIDE = StoredRelative(base + QStringLiteral("MESSDAT"));
}

void ImportFileList(const QByteArray& bytes, TPlanet planet, TClassConfigSelection& s) {
  const bool jupiter = planet == _Jupiter;
  // Only complete entries are taken: a list of 60 bytes yields two, and the 8 bytes left over are
  // ignored.
  for (qsizetype at = 0; at + kOldListEntrySize <= bytes.size(); at += kOldListEntrySize) {
    const TOldParameterRecord r(bytes.mid(at, kOldListEntrySize), kOldListEntrySize);
    auto e = std::make_unique<TClassSelFilesListElement>();
    // This byte and the body together choose one of four file types. The stored name has no
    // extension, so the matching one is appended below.
    const bool measurement = r.Byte(15) != 0;
    e->mFileType = measurement ? (jupiter ? _ftPcKIRVAMes : _ftPcDOLTAMes) : (jupiter ? _ftPcKIRVAZmp : _ftPcDOLTAZmp);
    const char* ext = measurement ? (jupiter ? ".mes" : ".sme") : (jupiter ? ".zmp" : ".szm");
    e->mFileName_WIDE = r.OemText(0, 8) + QLatin1String(ext);
    TSelFileData& f = e->mData;
    f.mUse = r.Byte(9) != 0;
    // Both arrays must name the shifts in the same order, as one index serves both. Switch i is
    // byte 10 + i; shift i is a signed 16-bit number, low byte first, at 16 + 2 * i. Bytes 254 and
    // 255 give -2.0, and the last shift ends at byte 25, the end of the entry.
    bool* switches[] = {&f.mUseOfsSR, &f.mUseOfsSV, &f.mUseOfsNR, &f.mUseOfsNV, &f.mUseOfsIR};
    double* shifts[] = {&f.mOfsSR_Deg, &f.mOfsSV_Deg, &f.mOfsNR_Deg, &f.mOfsNV_Deg, &f.mOfsIR_Deg};
    for (int i = 0; i < 5; ++i) {
      *switches[i] = r.Byte(10 + i) != 0;
      *shifts[i] = double(int16_t(uint16_t(r.Byte(16 + 2 * i)) | uint16_t(r.Byte(17 + 2 * i)) << 8));
    }
    s.mDataFilesList.push_back(std::move(e));
  }
  s.mData.mNumberOfDataFiles = int32_t(s.mDataFilesList.size());
}

}  // namespace

// The extension fixes the body of an old file, so a ".sps" file loaded into settings for Jupiter
// is refused by the check in LoadOldSelectionData.
bool TClassConfigSelection::LoadData(const QString& fileName) {
  switch (GetFileTypeFromFileName(fileName)) {
    case _ftPcKIRVASpd: return LoadOldSelectionData(fileName, _Jupiter);
    case _ftPcDOLTASps: return LoadOldSelectionData(fileName, _Saturn);
    case _ftTaliskorSes: return TClassSerializeableAbstract::LoadData(fileName);
    default: return false;
  }
}

// Unlike the old program, a file of another body, one shorter than the
// oldest version or one that cannot be read leaves the settings as they were.
bool TClassConfigSelection::LoadOldSelectionData(const QString& fileName, TPlanet planet) {
  if (planet != mPlanetPrivate || (planet != _Jupiter && planet != _Saturn)) return false;
  QByteArray bytes;
  int length = 0;
  if (!ReadOldParameterFile(fileName, kOldParameterSizeMin, kOldParameterSizeMax, bytes, length)) return false;
  const QString base = OldParameterBaseFolder(fileName, QStringLiteral("SELECTA"));

  // The import works on a fresh object, so each return before the final CopyData leaves this one
  // unchanged.
  TClassConfigSelection imported(planet);
  imported.mData.mUseCentralMeridianTimingsFiles = true;
  imported.mData.mUseMeasurementsFiles = true;
  // The length is passed beside the record because it alone tells which of the later fields the
  // file really had.
  ImportParameters(TOldParameterRecord(bytes, kOldParameterSizeMax), length, planet, base, imported);
  QString listName = fileName;
  if (!SetFileExt(listName, planet == _Jupiter ? QStringLiteral("sdd") : QStringLiteral("sds"))) return false;
  QByteArray list;
  // A list that cannot be read is no error: the parameters are still imported, with no input
  // files.
  if (ReadWholeFile(listName, list)) ImportFileList(list, planet, imported);
  // Replaces the settings as a whole. What the import does not fill, such as the channel filter
  // and the latitude correction, is back at its reset state afterwards.
  return CopyData(imported);
}
