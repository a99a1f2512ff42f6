// The import of the old DOS chart parameters: a parameter file (".gpd" for
// Jupiter, ".gps" for Saturn) of 125, 129 or 137 bytes, whose length tells
// its version, and the list of data files beside it (".gdd"/".gds", 19-byte
// entries in drawing order).

#include "settings/config_graphic.h"

#include "base/paths.h"
#include "base/safe_file.h"
#include "records/file_types.h"
#include "settings/old_parameter_record.h"

#include <algorithm>

namespace {

constexpr int kOldParameterSizeMin = 125;  // without L0 and latitude limits
constexpr int kOldParameterSizeL0 = 129;   // with L0
constexpr int kOldParameterSizeMax = 137;  // with the latitude limits
constexpr int kOldListEntrySize = 19;
constexpr TColor kBlack = 0x000000;
constexpr TColor kWhite = 0xFFFFFF;

void ImportLook(const TOldParameterRecord& r, TGraphicSettings& d) {
  const bool printLayout = r.Byte(73) != 0;
  d.mType = r.Byte(77) != 0 ? _Date_Longitude : _Longitude_Date;
  d.mShowTimAsJD = false;
  d.mWidth = 765;
  d.mHeight = 420;
  d.mSiteBackgroundColor = d.mGraphicBackgroundColor = printLayout ? kWhite : kBlack;
  d.mScalesColor = printLayout ? kBlack : kWhite;
  d.mGridWidthForTime = _1Month;
  d.mGridWidthForLogitude = 50.0;
  d.mGridWidthForLatitude = 10.0;
  d.mGridColor = 0x808080;
  d.mWithGridX = d.mWithGridY = false;
  d.mScaleSize = 10;
  d.mWithTitelText = d.mWithModRotSystemText = d.mWithUsedLongLatIntervalls = d.mWithLegend = false;
  d.mWithDataPointText = d.mWithCopyrightText = false;
  d.mUseSelectionsFiles = d.mUseMeansFiles = d.mDummyBoolean = true;
}

void ImportModification(const TOldParameterRecord& r, int length, TObjectPositionModificationData& m) {
  m.mModVersion = 3;
  const uint8_t system = r.Byte(71);
  m.mModSystem = system >= '1' && system <= '3' ? uint8_t(system - '0') : 1;
  m.mModLongNull = length >= kOldParameterSizeL0 ? r.Single(125) : 0.0;
  m.mModDriftDegPerDay = r.Real48(50);
  m.mModJDNull = r.Real48(56);
  m.mModUsePhaseCorrCMT = m.mModUsePhaseCorrMEA = false;
  m.mModPhaseCorrectionCMT = m.mModPhaseCorrectionMEA = 0.0;
  m.mSelLongFrom = r.Single(38);
  m.mSelLongTo = r.Single(42);
  const bool hasLatitudes = length >= kOldParameterSizeMax;
  m.mSelLatFrom = hasLatitudes ? r.Single(129) : -90.0;
  m.mSelLatTo = hasLatitudes ? r.Single(133) : 90.0;
  ImportOldDateLimits(r.Double(4), r.Double(12), m);
}

TColor OldColour(int8_t code, bool printLayout) {
  switch (code) {
    case 1: return printLayout ? kBlack : kWhite;
    case 2: return 0xFFFF00;
    case 3: return 0x00FF00;
    case 4: return 0xFF00FF;
    case 5: return 0x0000FF;
    case 6: return 0x0075EA;  // orange: red 234, green 117
    default: return kBlack;
  }
}

TGraphicMarkerType OldMarker(int8_t code) {
  static constexpr TGraphicMarkerType kMarkers[] = {_Point,         _CircleEmpty,  _CircleFull,  _SquareEmpty,
                                                    _SquareFull,    _DreieckEmpty, _DreieckFull, _KreuzAusgerichtet,
                                                    _KreuzDiagonal, _PWinkel,      _FWinkel};
  return code >= 1 && code <= 11 ? kMarkers[code - 1] : _CircleFull;
}

void ImportFileList(const QByteArray& bytes, bool printLayout, TClassConfigGraphic& s) {
  int32_t index = 0;
  for (qsizetype at = 0; at + kOldListEntrySize <= bytes.size(); at += kOldListEntrySize) {
    const TOldParameterRecord r(bytes.mid(at, kOldListEntrySize), kOldListEntrySize);
    auto e = std::make_unique<TClassGraFilesListElement>();
    e->mFileName_WIDE = r.OemText(0, 8) + QLatin1Char('.') + r.OemText(9, 3);
    e->mFileType = GetFileTypeFromFileName(e->mFileName_WIDE);
    TGraFileData& f = e->mData;
    f.mUse = r.Byte(13) != 0;
    f.mFilePositionIndex = ++index;
    f.mMarkerColor = OldColour(int8_t(r.Byte(14)), printLayout);
    f.mMarkerType = OldMarker(int8_t(r.Byte(15)));
    f.mMarkerSize = int8_t(r.Byte(16));
    f.mWithErrorIndicator = r.Byte(17) != 0;
    f.mLongitudeShiftInDeg = int8_t(r.Byte(18));
    s.mDataFilesList.push_back(std::move(e));
  }
  s.mData.mNumberOfDataFiles = int32_t(s.mDataFilesList.size());
}

}  // namespace

// Unlike the old program, a file of another body, one that cannot be read or
// one shorter than the oldest version (whose fields would be undefined)
// leaves the settings as they were and reports false.
bool TClassConfigGraphic::LoadOldGraphicData(const QString& fileName, TPlanet planet) {
  if (planet != mPlanetPrivate || (planet != _Jupiter && planet != _Saturn)) return false;
  QByteArray bytes;
  int length = 0;
  if (!ReadOldParameterFile(fileName, kOldParameterSizeMin, kOldParameterSizeMax, bytes, length)) return false;
  const QString base = OldParameterBaseFolder(fileName, QStringLiteral("SELECTA"));
  const TOldParameterRecord r(bytes, kOldParameterSizeMax);

  TClassConfigGraphic imported(planet);
  ImportLook(r, imported.mData);
  ImportModification(r, length, imported.mModData.mData);
  imported.mSelectionsFilesDirRelativ_WIDE = AbsoluteToRelativePath(base + QStringLiteral("SELCTDAT"));
  imported.mMeansFilesDirRelativ_WIDE = AbsoluteToRelativePath(base + QStringLiteral("MITTLDAT"));
  QString listName = fileName;
  if (!SetFileExt(listName, planet == _Jupiter ? QStringLiteral("gdd") : QStringLiteral("gds"))) return false;
  QByteArray list;
  // Without its list the chart simply has no data files.
  if (ReadWholeFile(listName, list, qint64(kOldListEntrySize) << 20)) ImportFileList(list, r.Byte(73) != 0, imported);
  return CopyData(imported);
}
