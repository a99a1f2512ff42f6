/*
 * Keeps a list of named rich-text templates, stores it in a binary file, and fills a template with
 * values from an ephemeris. A global list owns a TGlobalListFile, started in the constructor and
 * finished by SaveGlobalFile or, failing that, by the destructor; a private list has none. Reading
 * goes through a temporary object that is copied over only on success. Filling is separate from
 * the list: GetReplacedRTFString builds a table of placeholders and values, then replaces them in
 * the text runs of the parsed RTF, or in the plain string if parsing fails.
 */
#include "settings/image_stamps.h"

#include "astro/ephemeris_engine.h"
#include "astro/ephemeris_parameter.h"
#include "base/paths.h"
#include "base/rtf_codec.h"
#include "base/system_helpers.h"
#include "numerics/julian_date.h"
#include "settings/config.h"
#include "numerics/angle_constants.h"

#include <QStringList>

#include <cmath>
#include <utility>
#include <vector>

TClassImageStamps* GlobalImageStamps = nullptr;

// ---------------------------------------------------------------- one stamp

TClassImageStampData::TClassImageStampData(const QString& name, const QString& rtf) {
  ResetData();
  mImageStampName_WIDE = name;
  mImageStampRichTextFormatString_WIDE = rtf;
}

void TClassImageStampData::ResetData() {
  mVersion = kVersion;
  mImageStampName_WIDE.clear();
  mImageStampRichTextFormatString_WIDE.clear();
}

void TClassImageStampData::CopyData(const TClassImageStampData& from) {
  mVersion = from.mVersion;
  mImageStampName_WIDE = from.mImageStampName_WIDE;
  mImageStampRichTextFormatString_WIDE = from.mImageStampRichTextFormatString_WIDE;
}

// Reads into a temporary, so a failure at any point leaves this stamp as it was.
bool TClassImageStampData::ReadData(TBinaryReader& file) {
  // Only the mark is stored: a head with a version behind it is another format.
  uint8_t length = 0;
  QByteArray chars;
  if (!file.ReadShortStringRaw(length, chars, kMarkCapacity)) return false;
  // The length byte is compared as well as the characters, so a longer string that merely starts
  // with the mark is refused.
  if (length != 7 || chars.left(7) != QByteArray(kMark)) {
    // The bytes themselves were read without error, so the reader has to be told that the content
    // was refused.
    file.SetFailed();
    return false;
  }
  TClassImageStampData tmp;
  if (!LoadWideString(file, tmp.mImageStampName_WIDE) ||
      !LoadWideString(file, tmp.mImageStampRichTextFormatString_WIDE))
    return false;
  CopyData(tmp);
  return true;
}

// The order mark, name, text has to match ReadData. The version is left out on purpose of the
// format: a reader would take it for the start of the name.
bool TClassImageStampData::WriteData(TBinaryWriter& file) const {
  file.WriteShortString(QByteArray(kMark), kMarkCapacity);
  return SaveWideString(file, mImageStampName_WIDE) && SaveWideString(file, mImageStampRichTextFormatString_WIDE);
}

// ---------------------------------------------------------------- the list

TClassImageStamps::TClassImageStamps(bool isGlobal, const QString& folder) : mGlobal(isGlobal) {
  // The list has to be in its empty state before Start is handed this object below.
  ResetData();
  // A private list ends here with mFile null, which is what makes SaveGlobalFile and the
  // destructor skip the file. ReadData relies on this for its temporary.
  if (!mGlobal) return;
  mFile = std::make_unique<TGlobalListFile>(folder, GetImageStampsFileName(), GetImageStampsBackupName());
  mFile->Start(*this);
}

// Finishes the file only if SaveGlobalFile has not done so. This happens in the destructor body,
// while the stamps still exist. The global pointer is cleared only by the list it points to, so
// the end of a temporary list leaves it alone.
TClassImageStamps::~TClassImageStamps() {
  if (mFile && !mFile->Finished()) mFile->Finish(*this);
  if (GlobalImageStamps == this) GlobalImageStamps = nullptr;
}

QString TClassImageStamps::GetImageStampsFileName() { return kProductName + QStringLiteral(".ICL"); }
QString TClassImageStamps::GetImageStampsBackupName() { return kProductName + QStringLiteral("_ICL.BAK"); }

// Returns false for a private list, which has no file.
bool TClassImageStamps::SaveGlobalFile() { return mFile && mFile->Finish(*this); }

void TClassImageStamps::ResetData() {
  mData = TImageStampsData();
  mImageStampsList.DeleteListAndData();
}

// Deep copy of the stamps and the head data; mGlobal and mFile stay as they are, so a global list
// keeps its own file when it takes over the contents of a private one.
bool TClassImageStamps::CopyData(const TClassImageStamps* other) {
  if (other == nullptr) return false;
  // Copying onto itself has to stop here, since the list is emptied below before the source is
  // read.
  if (other == this) return true;
  mData = other->mData;
  mImageStampsList.DeleteListAndData();
  for (int i = 0; i < other->Count(); ++i) {
    const TClassImageStampData* from = other->Stamp(i);
    if (!from) continue;
    auto copy = std::make_unique<TClassImageStampData>();
    copy->CopyData(*from);
    mImageStampsList.Add(std::move(copy));
  }
  // Counted anew because null entries of the source are skipped: three entries with one null give
  // a count of 2.
  mData.mImageStampsListCount = Count();
  return true;
}

// Builds the whole list in a private temporary and takes it over at the end. A refused head or
// stamp returns earlier and leaves the present stamps untouched.
bool TClassImageStamps::ReadData(TBinaryReader& file) {
  TClassImageStamps tmp(false);
  file.BeginRecord();
  if (!ReadHead(file, kMark, kMarkCapacity, tmp.mData.mISLVersion) ||
      !file.ReadField(tmp.mData.mImageStampsListCount) || !file.EndRecord())
    return false;
  if (!ReadListEntries<TClassImageStampData>(file, tmp.mData.mImageStampsListCount, TClassImageStampData::kMinimumSize,
                                             tmp.mImageStampsList))
    return false;
  return CopyData(&tmp);
}

// The count written is the actual length of the list, not the stored mImageStampsListCount, so the
// head agrees with the stamps that follow. The first stamp that cannot be written ends the loop
// with false.
bool TClassImageStamps::WriteData(TBinaryWriter& file) const {
  file.BeginRecord();
  WriteHead(file, kMark, kMarkCapacity, mData.mISLVersion);
  file.WriteField(int32_t(Count()));
  file.EndRecord();
  for (int i = 0; i < Count(); ++i) {
    if (!Stamp(i)->WriteData(file)) return false;
  }
  return true;
}

// The names keep the order of the list, so a position in the result is also an index for Stamp and
// StoreStamp.
QStringList TClassImageStamps::Names() const {
  QStringList names;
  for (int i = 0; i < Count(); ++i) names << Stamp(i)->mImageStampName_WIDE;
  return names;
}

// For an existing stamp only the text is replaced: its name stays and the name argument is
// ignored. If Stamp gives null for the index, a new stamp with both values is appended.
void TClassImageStamps::StoreStamp(int index, const QString& name, const QString& rtf) {
  if (TClassImageStampData* stamp = Stamp(index)) {
    stamp->mImageStampRichTextFormatString_WIDE = rtf;
    return;
  }
  mImageStampsList.Add(std::make_unique<TClassImageStampData>(name, rtf));
  mData.mImageStampsListCount = Count();
}

// ---------------------------------------------------------------- filling a stamp

namespace {

using TPlaceholders = std::vector<std::pair<QString, QString>>;

const QChar kDegree(0x00B0);

// QString::asprintf writes a decimal point whatever the locale, so the text goes through
// PointToDecimalSeparator afterwards.
QString Number(const char* format, double value) { return PointToDecimalSeparator(QString::asprintf(format, value)); }

// Overwrites the character at blankIndex with the degree sign and adds the minute mark: "E012 30"
// with index 4 becomes "E012°30'". A failed conversion or a text too short for the index gives an
// empty string, so the placeholder vanishes from the stamp.
QString GeographicText(bool ok, QString text, int blankIndex) {
  if (!ok || text.size() <= blankIndex) return QString();
  text[blankIndex] = kDegree;
  return text + QLatin1Char('\'');
}

// Works out every value up front, whether or not the template uses it.
TPlaceholders PlaceholderValues(const TClassEphemeridenParameter& p, const TClassConfig& config) {
  int day = 0, month = 0, year = 0, hour = 0, minute = 0, tenth = 0;
  // Time is resolved to tenths of a minute, so the seconds shown below are multiples of 6: tenth 7
  // prints as ".7" or as ":42".
  JDToDateTimeTenths(p.mJd, false, day, month, year, hour, minute, tenth);
  // Angles formatted through the lambda below get two decimals for the Sun and the Moon and one
  // for other bodies.
  const char* f = (p.mPlanet == _Sun || p.mPlanet == _Moon) ? "%.2f" : "%.1f";
  const auto angle = [&](double v) { return Number(f, v) + kDegree; };
  const double diameter = p.mAequDurchmDegSec;
  // Whole minutes of arc; the rest is printed as seconds. A diameter of 1865.4 gives 31 minutes
  // and 1865.4 - 1860 = 5.4 seconds.
  const double minutes = std::trunc(diameter / 60.0);
  // Illuminated fraction from the phase angle: 0 degrees gives 1, 60 degrees gives (1 + 0.5) / 2 =
  // 0.75, 180 degrees gives 0.
  const double lit = (1.0 + std::cos(p.mPhaseDeg * kDeg)) / 2.0;
  QString lon, lat;
  const bool lonOk = config.GetTextFromGeographicLongitude(p.mLgeoDeg, lon);
  const bool latOk = config.GetTextFromGeographicLatitude(p.mBgeoDeg, lat);
  // Each key includes its closing bracket, so "<IlluminatedFraction>" does not match inside
  // "<IlluminatedFraction [Percent]>". The elongation is printed without its sign, which turns
  // into the letter: -20 becomes E, while 20 and 0 become W.
  return {
      {QStringLiteral("<CentralMeridian1 [Degree]>"), angle(p.mL1Deg)},
      {QStringLiteral("<CentralMeridian2 [Degree]>"), angle(p.mL2Deg)},
      {QStringLiteral("<CentralMeridian3 [Degree]>"), angle(p.mL3Deg)},
      {QStringLiteral("<DateUT [yyyy-mm-dd]>"), QString::asprintf("%.4d-%.2d-%.2d", year, month, day)},
      {QStringLiteral("<DateUT [yyyy Month dd]>"),
       QString::asprintf("%.4d ", year) + config._EphFnktMonthStrEnglish(month) + QString::asprintf(" %d", day)},
      {QStringLiteral("<TimeUT [hh:mm.m]>"), QString::asprintf("%.2d:%.2d.%.1d", hour, minute, tenth)},
      {QStringLiteral("<TimeUT [hh:mm:ss]>"), QString::asprintf("%.2d:%.2d:%.2d", hour, minute, 6 * tenth)},
      {QStringLiteral("<Altitude [Degree]>"), QString::number(int(std::nearbyint(p.mJuhoDeg))) + kDegree},
      {QStringLiteral("<DiameterEquatorial [Seconds]>"), Number("%.1f", diameter) + QLatin1Char('"')},
      {QStringLiteral("<DiameterEquatorial [Minutes/Seconds]>"),
       Number("%.0f'", minutes) + QLatin1Char(' ') + Number("%.1f", diameter - 60.0 * minutes) + QLatin1Char('"')},
      {QStringLiteral("<IlluminatedFraction>"), Number("%.3f", lit)},
      {QStringLiteral("<IlluminatedFraction [Percent]>"), Number("%.1f", 100.0 * lit) + QLatin1Char('%')},
      {QStringLiteral("<PhaseAngle [Degree]>"), angle(p.mPhaseDeg)},
      {QStringLiteral("<ElongationFromSun [Degree]>"),
       angle(std::fabs(p.mElDeg)) + (p.mElDeg < 0 ? QStringLiteral(" E") : QStringLiteral(" W"))},
      {QStringLiteral("<MagnitudeVisual [Mag]>"), Number("%.1f", p.mMagn)},
      {QStringLiteral("<LongitudeOfSun [Degree]>"), Number("%.0f", p.mLsDeg) + kDegree},
      {QStringLiteral("<DeclinationOfSun [Degree]>"), angle(p.mDsjDeg)},
      {QStringLiteral("<DeclinationOfEarth [Degree]>"), angle(p.mDejDeg)},
      {QStringLiteral("<PositionAngleEquatorial [Degree]>"), angle(p.mPoswDeg)},
      {QStringLiteral("<CarringtonRotationNumber>"), QString::number(p.mCarringtonRotation)},
      {QStringLiteral("<JulianDate>"), Number("%.5f", p.mJd)},
      {QStringLiteral("<GeographicLongitude [Degree/Minutes]>"), GeographicText(lonOk, lon, 4)},
      {QStringLiteral("<GeographicLatitude [Degree/Minutes]>"), GeographicText(latOk, lat, 3)},
  };
}

// Each placeholder in table order, every occurrence; no value holds "<", so
// a value never forms a new placeholder.
void ReplacePlaceholders(QString& text, const TPlaceholders& values) {
  for (const auto& [key, value] : values) text.replace(key, value);
}

}  // namespace

QString TClassImageStamps::GetReplacedRTFString(const QString& rtfString, const TClassEphem& ephem,
                                                const TClassConfig& config) {
  if (!ephem.mParameter || !ephem.mParameter->EingabewerteGueltig()) return QString();
  // Computed once, before it is known whether the template is RTF, since both branches below use
  // the same table.
  const TPlaceholders values = PlaceholderValues(*ephem.mParameter, config);
  TRtfDocument doc;
  if (!ParseRtf(rtfString, doc)) {
    // Not RTF: plain text in, plain text out.
    QString text = rtfString;
    ReplacePlaceholders(text, values);
    return text;
  }
  // The search runs within one text run at a time, so a value takes on the formatting of its run.
  // A placeholder whose formatting changes halfway is spread over two runs and stays unfilled.
  for (TRtfParagraph& paragraph : doc.mParagraphs) {
    for (TRtfRun& run : paragraph.mRuns) ReplacePlaceholders(run.mText, values);
  }
  // The writer escapes what the values bring (the degree sign as \'b0).
  return WriteRtf(doc);
}
