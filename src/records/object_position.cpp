/*
 * Supplies what the record kinds share: object and channel filters, region lookups, a sort key and
 * the first cells of a list row. Records are read through virtual getters, so the code doesn't
 * depend on how a kind stores its data. The region methods add mPlanet to the question and hand it
 * to record_regions. Both filters settle the cases that need no text first. IsInObjectList also
 * writes its results into the filter, so calls running at the same time must not share one.
 */
#include "records/object_position.h"

#include "astro/planet_constants.h"
#include "base/system_helpers.h"
#include "records/record_region_tables.h"

#include <algorithm>
#include <cmath>
#include <iterator>

TRecordStringItem NewRecordStringItem(const QString& text) {
  TRecordStringItem item;
  item.SetText(text);
  return item;
}

// The table is indexed by the code's value, so it must keep the order of the TObjectErrorCode
// values. Codes 2, 3 and 4 share the longitude text, and a code past the end gives
// _ObjectcodeError_NoError.
TStringID ObjectErrorCodeTextID(TObjectErrorCode code) {
  static constexpr TStringID kIds[] = {
      _ObjectcodeError_JD,
      _ObjectcodeError_JDInconsistent,
      _ObjectcodeError_Longitude,
      _ObjectcodeError_Longitude,
      _ObjectcodeError_Longitude,
      _ObjectcodeError_LongitudesInconsistentCMTWarning,
      _ObjectcodeError_LongitudesInconsistentCMTError,
      _ObjectcodeError_LongitudesInconsistentMEAWarning,
      _ObjectcodeError_LongitudesInconsistentMEAError,
      _ObjectcodeError_ObjectNotVisible,
      _ObjectcodeError_LongError,
      _ObjectcodeError_Latitude,
      _ObjectcodeError_LatError,
      _ObjectcodeError_System,
      _ObjectcodeError_ObjectCode,
      _ObjectcodeError_RegionCode,
      _ObjectcodeError_ObjectRegion,
      _ObjectcodeError_RegionSystem,
      _ObjectcodeError_RegionLatitude,
      _ObjectcodeError_DataFile,
      _ObjectcodeError_Instrument,
      _ObjectcodeError_Magnification,
      _ObjectcodeError_ImageOrientation,
      _ObjectcodeError_PhaseError,
      _ObjectcodeError_ASCII,
      _ObjectcodeError_InvalidRecord,
  };
  return code < std::size(kIds) ? kIds[code] : _ObjectcodeError_NoError;
}

bool TClassObjectPositionAbstract::CopyData(const TClassObjectPositionAbstract& fromObjectPosition) {
  mPlanet = fromObjectPosition.mPlanet;
  return false;
}

// Rounding lets a value slightly off the mark still count as none, where a direct comparison would
// miss it.
bool TClassObjectPositionAbstract::IsNoLatitude(double latDeg) { return std::nearbyint(latDeg) == kNoLatitude; }

int TClassObjectPositionAbstract::NumberOfSystems() const { return NumberOfLongitudeSystems(mPlanet); }

// "1pWSPOT" is padded to nine characters and gives the key text "SPOT  p"; characters 1 and 3
// don't count. Without the padding, character 2 would slide forward into the kind of a short code.
double TClassObjectPositionAbstract::ObjectCodeSortValue(const QString& objectCode) {
  const QString code = objectCode.leftJustified(9, QLatin1Char(' '));
  // The kind weighs more than the end mark (character 2).
  return TextToSortValue(code.mid(3, 6) + code.mid(1, 1), 7);
}

// ----------------------------------------------------------------- filters

namespace {

// The cast matters where char is signed: byte 0xE4 would be negative there and pass as below 0x80.
bool AsciiOnly(std::string_view bytes) {
  return std::all_of(bytes.begin(), bytes.end(), [](char c) { return uchar(c) < 0x80; });
}

// As QStringView::mid: what lies of pos..pos + n within the bytes.
std::string_view Mid(std::string_view bytes, size_t pos, size_t n) {
  // substr throws when pos lies beyond the end, while a short code has to give an empty kind.
  return pos >= bytes.size() ? std::string_view() : bytes.substr(pos, n);
}

// As QString::trimmed for ASCII: the white space QChar::isSpace names off both ends.
std::string_view AsciiTrimmed(std::string_view bytes) {
  auto space = [](char c) { return c == ' ' || (c >= '\t' && c <= '\r'); };
  while (!bytes.empty() && space(bytes.front())) bytes.remove_prefix(1);
  while (!bytes.empty() && space(bytes.back())) bytes.remove_suffix(1);
  return bytes;
}

}  // namespace

// A record passes if the two switches allow its kind and, once the list has a used entry, at least
// one entry matches in all five criteria.
bool TClassObjectPositionAbstract::IsInObjectList(TRecordObjectFilter& selObjects) const {
  bool anyUsed = false;
  for (bool used : selObjects.mEntryUsed) anyUsed = anyUsed || used;
  // Runs over many records: the kind is looked at in place, and the code is
  // read only when something asks about it.
  if (!anyUsed && selObjects.mWithMoonsAndShadows && selObjects.mWithBeltsAndZones) return true;
  // is(name): the kind (characters 4..9 of the code, trimmed) is name.
  auto kindOk = [&selObjects](auto is) {
    const bool moonOk = (!is("MOON") && !is("SHAD")) || selObjects.mWithMoonsAndShadows;
    const bool beltOk = (!is("BELT") && !is("ZONE")) || selObjects.mWithBeltsAndZones;
    return moonOk && beltOk;
  };
  // Without a used entry only the kind counts: plain ASCII is looked at in
  // the stored bytes, the same characters as in the text.
  std::string_view bytes;
  // Windows-1252 bytes from 0x80 up need decoding before they can be compared as characters, so
  // such codes take the text path below, as do records that don't offer their bytes.
  if (!anyUsed && GetObjectCodeBytes(bytes) && AsciiOnly(bytes)) {
    const std::string_view kind = AsciiTrimmed(Mid(bytes, 3, 6));
    return kindOk([kind](const char* name) { return kind == name; });
  }
  const QString objectCode = GetObjectCode();
  // kind points into objectCode without owning it, so objectCode must stay a named variable.
  const QStringView kind = QStringView(objectCode).mid(3, 6).trimmed();
  const bool kindPasses = kindOk([kind](const char* name) { return kind == QLatin1String(name); });
  if (!anyUsed) return kindPasses;
  // Only a used list needs the other codes.
  const QString regionCode = GetRegionCode();
  const QString objectId = GetObjectID();

  bool anyMatch = false;
  // There is no stop at the first match, because the flags of the later entries have to be written
  // as well.
  for (int e = 0; e < 10; ++e) {
    bool all = true;
    for (int c = 0; c < 5; ++c) {
      TRecordFilterCriterion& k = selObjects.mEntries[e][c];
      if (k.mUse) {
        QString candidate;
        // mStart counts from 1 and mid from 0: start 4 with count 6 takes characters 4 to 9. The
        // identifier is compared whole.
        if (c < 3)
          candidate = objectCode.mid(k.mStart - 1, k.mCount);
        else if (c == 3)
          candidate = regionCode.mid(k.mStart - 1, k.mCount);
        else
          candidate = objectId;
        // The candidate is trimmed but mText isn't, so mText must arrive without outer blanks.
        k.mMatch = QString::compare(candidate.trimmed(), k.mText, Qt::CaseInsensitive) == 0;
      }
      // An unused criterion keeps the mMatch the caller gave it: true leaves the decision to the
      // others, false rules the entry out.
      all = all && k.mMatch;
    }
    anyMatch = anyMatch || all;
  }
  return anyMatch && kindPasses;
}

bool TClassObjectPositionAbstract::IsInChannelList(const TRecordChannelFilter& selChannels) const {
  // Applied to both sides of the comparison, so "r " equals "R". Letters outside a to z keep their
  // case.
  auto norm = [](const QString& s) {
    QString t = s.trimmed();
    for (QChar& ch : t)
      if (ch >= QLatin1Char('a') && ch <= QLatin1Char('z')) ch = QChar(ch.unicode() - 32);
    return t;
  };
  // Without a used entry every record passes either way: its channel is not read.
  if (std::none_of(selChannels.mChannelList.begin(), selChannels.mChannelList.end(),
                   [](const TRecordChannelFilter::Element& el) { return el.mUse; }))
    return true;
  const QString channel = norm(GetColorChannel()).left(4);
  bool anyUsed = false, found = false;
  for (const TRecordChannelFilter::Element& el : selChannels.mChannelList) {
    if (!el.mUse) continue;
    anyUsed = true;
    found = found || norm(el.mChannel) == channel;
  }
  // The flag decides whether the list names channels to take or to leave out. With R as the used
  // entry, an R record passes when it is set and a B record when it isn't.
  if (!selChannels.mSelectAllListElemnts) return !found;
  return !anyUsed || found;
}

// ----------------------------------------------------------- region tables

bool TClassObjectPositionAbstract::GetRegionFromLatitude(double latDeg, QString& region) const {
  return record_regions::RegionFromLatitude(mPlanet, latDeg, region);
}

bool TClassObjectPositionAbstract::GetLatitudeFromRegion(const QString& region, double& latDeg) const {
  return record_regions::LatitudeFromRegion(mPlanet, region, latDeg);
}

int TClassObjectPositionAbstract::GetSystemFromRegion(const QString& region) const {
  return record_regions::SystemFromRegion(mPlanet, region);
}

int TClassObjectPositionAbstract::GetSystemFromLatitude(double Breite) const {
  QString region;
  // A latitude that no region covers falls back to system 1.
  if (!GetRegionFromLatitude(Breite, region)) return 1;
  return GetSystemFromRegion(region);
}

bool TClassObjectPositionAbstract::GetRegionFromObjectCode(QString& region) const {
  // Set before the lookup, so that after a false the caller holds a two-blank region and not its
  // old text.
  region = QStringLiteral("  ");
  const QString named = record_regions::NamedObjectRegion(mPlanet, GetObjectCode().mid(3, 6));
  if (named.isEmpty()) return false;
  region = named;
  return true;
}

bool TClassObjectPositionAbstract::IsAeuqivalentRegionCode(const QString& regionCodeFromLatitude,
                                                           const QString& regionCodeFromObject) const {
  // The first character of each code decides, and two empty codes are equal. On Jupiter an F from
  // the latitude also accepts an E from the object, but not the other way round.
  const QChar a = regionCodeFromLatitude.isEmpty() ? QChar() : regionCodeFromLatitude[0];
  const QChar b = regionCodeFromObject.isEmpty() ? QChar() : regionCodeFromObject[0];
  if (a == b) return true;
  return mPlanet == _Jupiter && a == QLatin1Char('F') && b == QLatin1Char('E');
}

QString ExportNumberText(const QString& text, TExportType exportType) {
  return exportType == _ExportDBF ? DecimalSeparatorToPoint(text) : PointToDecimalSeparator(text);
}

void TClassObjectPositionAbstract::AddHeadCells(int recordNumber, bool viewCode, bool viewRegion, bool viewId,
                                                bool viewDescription, bool viewDateUT, const QString& description,
                                                double julianDate, const TRecordTextContext& config,
                                                const std::function<void(const QString&)>& add) const {
  auto pad = [](const QString& s, int width) { return s.leftJustified(width, QLatin1Char(' ')); };
  add(QString::asprintf("%8d", recordNumber));
  if (viewCode) add(pad(GetFormatedObjectCode(), 10));
  if (viewRegion) add(pad(GetRegionCode(), 2));
  if (viewId) add(pad(GetObjectID(), 16));
  if (viewDescription) add(pad(description, 32));
  if (viewDateUT) {
    // A missing callback gives a blank cell of the same width, so the row keeps its number of
    // cells.
    add(pad(config.dateText ? config.dateText(julianDate) : QString(), 10));
    add(pad(config.utText ? config.utText(julianDate) : QString(), 7));
  }
}
