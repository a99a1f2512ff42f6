// The export column lists of the four record-file kinds.

#include "records/export_columns.h"

#include "astro/ephemeris_parameter.h"
#include "astro/planet_constants.h"
#include "records/position_modification.h"
#include "records/record_file.h"

namespace {

// The visible columns of one kind in the order of the list; a column the kind
// does not have stays false.
struct TExportColumnChoice {
  // The false defaults carry meaning: ChoiceOf sets just the flags its kind has, and the Add
  // functions below test flags instead of the kind, so an untouched flag leaves its column out.
  bool objectCode = false, regionCode = false, objectId = false, description = false, dateUT = false;
  bool errUT = false, julianDate = false, long1 = false, long2 = false, long3 = false, longCurrent = false;
  bool errLong = false, system = false, phase = false, numberLong = false, latitude = false, latError = false;
  bool numberLat = false, imageInfo = false, measurer = false, channel = false, instrument = false;
  bool magnification = false, orientation = false, observer = false;
  bool marsColumns = false;         // the kind ends Mars rows with the Sun's time, altitude and Ls
  bool latitudeModifiable = false;  // the kind shows a chart's latitude shift
};

// A template because it relies on member names alone, so the settings record of each kind can be
// passed without a common base.
template <class V>
void TakeCommon(TExportColumnChoice& c, const V& v) {
  c.dateUT = v.mViewDateUT, c.julianDate = v.mViewJulianDate, c.long1 = v.mViewLongSy1;
  c.long2 = v.mViewLongSy2, c.long3 = v.mViewLongSy3, c.longCurrent = v.mViewCurrentLong;
  c.errLong = v.mViewErrLong, c.system = v.mViewSystem, c.phase = v.mViewPhase;
}

// The old format is applied to ID and description here, since ChoiceOf runs before SetOldFormat
// has told the column set about it. Positional averages do not come through here, as their object
// columns sit in a second record.
template <class V>
void TakeHead(TExportColumnChoice& c, const V& v, bool old) {
  TakeCommon(c, v);
  c.objectCode = v.mViewObjectCode, c.regionCode = v.mViewRegionCode, c.objectId = v.mViewObjectId_ANSI && !old;
  c.description = v.mViewObjectDscr_ANSI && !old;
}

// The kind comes from the file and the column set from the caller, so the cast checks that they
// belong together. A mismatch or another kind gives no choice at all rather than an empty one.
std::optional<TExportColumnChoice> ChoiceOf(TObjectDataType kind, TClassVisibilityColumnsAbstract& columns, bool old) {
  TExportColumnChoice c;
  if (kind == _odMeasurement) {
    auto* set = dynamic_cast<TClassVisibilityMeasurementsColumns*>(&columns);
    if (!set) return std::nullopt;
    const auto& v = set->mData;
    TakeHead(c, v, old);
    c.latitude = v.mViewLatitude, c.latError = v.mViewLatError, c.imageInfo = v.mViewImageInfo;
    c.measurer = v.mViewMeasurer, c.channel = v.mViewChannel_ANSI, c.marsColumns = true;
  } else if (kind == _odCentralMeridianTiming) {
    auto* set = dynamic_cast<TClassVisibilityCentralMeridianTimingColumns*>(&columns);
    if (!set) return std::nullopt;
    const auto& v = set->mData;
    TakeHead(c, v, old);
    // Old timing files lose the channel as well, whereas measurements and selections take it
    // whatever the format.
    c.errUT = v.mViewErrUT, c.channel = v.mViewChannel_ANSI && !old, c.instrument = v.mViewInstrument;
    c.magnification = v.mViewEnlargement, c.orientation = v.mViewOrientation;
  } else if (kind == _odSelection) {
    auto* set = dynamic_cast<TClassVisibilitySelectionsColumns*>(&columns);
    if (!set) return std::nullopt;
    const auto& v = set->mData;
    TakeHead(c, v, old);
    c.errUT = v.mViewErrUT, c.latitude = v.mViewLatitude, c.latError = v.mViewLatError;
    c.imageInfo = v.mViewImageInfo, c.measurer = v.mViewMeasurer, c.channel = v.mViewChannel_ANSI;
    c.instrument = v.mViewInstrument, c.magnification = v.mViewEnlargement, c.orientation = v.mViewOrientation;
    c.observer = v.mViewObserverCode, c.marsColumns = true, c.latitudeModifiable = true;
  } else if (kind == _odMeanPosition) {
    auto* set = dynamic_cast<TClassVisibilityPositionalAveragesColumns*>(&columns);
    if (!set) return std::nullopt;
    const auto& v = set->mData;
    const auto& v2 = set->mData2;
    TakeCommon(c, v);
    // Object, region, ID and the latitude count come from mData2, the rest from mData. There is no
    // description to take, so that flag stays false.
    c.objectCode = v2.mViewObjectCode, c.regionCode = v2.mViewRegionCode, c.objectId = v2.mViewObjectId_ANSI && !old;
    c.numberLong = v.mViewNumberOfObjPosLong, c.latitude = v.mViewLatitude, c.latError = v.mViewLatError;
    c.numberLat = v2.mViewNumberOfObjPosLat, c.marsColumns = true, c.latitudeModifiable = true;
  } else {
    return std::nullopt;
  }
  return c;
}

class TColumnListBuilder {
 public:
  // The captions are kept by reference and must outlive the builder.
  TColumnListBuilder(const TExportColumnCaptions& config, TPlanet planet) : mConfig(config), mPlanet(planet) {}

  void Add(TStringID name, TStringID caption, char type, int length, int decimals) {
    Add(name, Text(caption), type, length, decimals);
  }
  // The name is looked up as a text just like the caption, so both depend on the text function of
  // the configuration.
  void Add(TStringID name, const QString& caption, char type, int length, int decimals) {
    mList.push_back(NewExportColumn(Text(name), caption, type, length, decimals));
  }
  // Goes past the text lookup for names and captions that must stay as written; such columns are
  // always numeric.
  void AddLiteral(const char* name, const char* caption, int length, int decimals) {
    mList.push_back(NewExportColumn(QString::fromLatin1(name), QString::fromLatin1(caption), 'N', length, decimals));
  }
  // Width and decimals follow the planet, so the same column can differ in size between bodies.
  void AddLongitude(TStringID name, TStringID caption) {
    Add(name, caption, 'N', LongitudeFieldWidth(mPlanet, false), LongitudeDecimals(mPlanet, false));
  }
  void AddError(TStringID name, TStringID caption) {
    Add(name, caption, 'N', ErrorFieldWidth(mPlanet, false), ErrorDecimals(mPlanet, false));
  }
  // Without a text function names and captions come out empty, but the columns are still added.
  QString Text(TStringID id) const { return mConfig.text ? mConfig.text(id) : QString(); }
  // Moves the list out of the builder, so it has to be the last call.
  TExportColumnList Take() { return std::move(mList); }
  TPlanet Planet() const { return mPlanet; }
  const TExportColumnCaptions& Config() const { return mConfig; }

 private:
  const TExportColumnCaptions& mConfig;
  TPlanet mPlanet;
  TExportColumnList mList;
};

// The order of the Add calls is the column order, here and in the two functions below. It has to
// match the order in which the records give their texts, or values land under the wrong heading.
// The record number does not depend on any flag.
void AddHeadColumns(TColumnListBuilder& b, const TExportColumnChoice& c) {
  b.Add(_ExportDBF_Record, _DlgPrintListHeaderRecordNumber, 'N', 8, 0);
  if (c.objectCode) b.Add(_ExportDBF_Object, _DlgPrintListHeaderObjectCode, 'C', 10, 0);
  if (c.regionCode) b.Add(_ExportDBF_Region, _DlgPrintListHeaderRegionCode, 'C', 2, 0);
  if (c.objectId) b.Add(_ExportDBF_ID, _DlgPrintListHeaderObjectId, 'C', 16, 0);
  if (c.description) b.Add(_ExportDBF_Descr, _DlgPrintListHeaderObjectDscr, 'C', 32, 0);
  // One flag yields two columns, date and time, whose captions come ready-made from the user's
  // formats instead of the text table.
  if (c.dateUT) {
    b.Add(_ExportDBF_Date, b.Config().dateCaption, 'C', 10, 0);
    b.Add(_ExportDBF_UT, b.Config().utCaption, 'C', 7, 0);
  }
  if (c.errUT) b.Add(_ExportDBF_ErrUT, _DlgPrintListHeaderUTError, 'N', 3, 1);
  // Thirteen characters hold seven digits, the point and five decimals, as in 2451545.00000.
  if (c.julianDate) b.Add(_ExportDBF_JD, _DlgPrintListHeaderJD, 'N', 13, 5);
}

void AddPositionColumns(TColumnListBuilder& b, const TExportColumnChoice& c, bool longModified, bool latModified) {
  const TPlanet p = b.Planet();
  // A modified longitude replaces the separate systems by a single column: with systems 1 and 3
  // both visible, one _ExportDBF_LongMod column results instead of two. With no longitude visible
  // there is none.
  if (longModified) {
    if (c.long1 || c.long2 || c.long3 || c.longCurrent) b.AddLongitude(_ExportDBF_LongMod, _DlgPrintListHeaderLongMod);
  } else {
    if (c.long1) {
      // The number in the heading is used when the body has at least two longitude systems;
      // otherwise the column is simply the longitude.
      const bool several = NumberOfLongitudeSystems(p) >= 2;
      b.AddLongitude(several ? _ExportDBF_Long1 : _ExportDBF_Long,
                     several ? _DlgPrintListHeaderL1 : _DlgPrintListHeaderLong);
    }
    if (c.long2) b.AddLongitude(_ExportDBF_Long2, _DlgPrintListHeaderL2);
    if (c.long3) b.AddLongitude(_ExportDBF_Long3, _DlgPrintListHeaderL3);
    if (c.longCurrent) b.AddLongitude(_ExportDBF_LongCur, _DlgPrintListHeaderLongCurrent);
  }
  if (c.errLong) b.AddError(_ExportDBF_ErrLong, _DlgPrintListHeaderLongError);
  // The system column goes together with the separate longitudes and is dropped once they are
  // merged.
  if (c.system && !longModified) b.Add(_ExportDBF_System, _DlgPrintListHeaderSystem, 'N', 1, 0);
  if (c.phase)
    b.Add(_ExportDBF_Phase, _DlgPrintListHeaderPhase, 'N', PhaseFieldWidth(p, false), PhaseDecimals(p, false));
  if (c.numberLong) b.Add(_ExportDBF_NumberOfObjPosLong, _DlgPrintListHeaderNumberOfObjPosLong, 'N', 6, 0);
  if (c.latitude) {
    const bool giant = p == _Jupiter || p == _Saturn || p == _Uranus || p == _Neptune;
    // Both conditions are needed: a shift passed for a kind that does not show it, such as
    // measurements, leaves the normal latitude column.
    const bool mod = c.latitudeModifiable && latModified;
    const TStringID caption = mod     ? _DlgPrintListHeaderLatitudeMod
                              : giant ? _DlgPrintListHeaderLatitude
                                      : _DlgPrintListHeaderLatitudeB;
    // The name has two forms but the caption three. Unshifted, Jupiter and Mars share the name
    // _ExportDBF_Lat, with the caption _DlgPrintListHeaderLatitude for Jupiter and
    // _DlgPrintListHeaderLatitudeB for Mars; shifted, both name and caption change.
    b.Add(mod ? _ExportDBF_LatMod : _ExportDBF_Lat, caption, 'N', LatitudeFieldWidth(p, false),
          LatitudeDecimals(p, false));
  }
  if (c.latError) b.AddError(_ExportDBF_ErrLat, _DlgPrintListHeaderLatError);
  if (c.numberLat) b.Add(_ExportDBF_NumberOfObjPosLat, _DlgPrintListHeaderNumberOfObjPosLat, 'N', 6, 0);
}

void AddTailColumns(TColumnListBuilder& b, const TExportColumnChoice& c) {
  if (c.imageInfo) b.Add(_ExportDBF_ImageInfo, _DlgPrintListHeaderImageInfo, 'C', 32, 0);
  if (c.measurer) b.Add(_ExportDBF_Measurer, _DlgPrintListHeaderMeasurer, 'C', 3, 0);
  if (c.channel) b.Add(_ExportDBF_Channel, _DlgPrintListHeaderChannel, 'C', 4, 0);
  if (c.instrument) b.Add(_ExportDBF_Instr, _DlgPrintListHeaderInstrument, 'C', 5, 0);  // "S0355": all five
  if (c.magnification) b.Add(_ExportDBF_Magn, _DlgPrintListHeaderMagnification, 'N', 4, 0);
  if (c.orientation) b.Add(_ExportDBF_Orie, _DlgPrintListHeaderOrientation, 'C', 2, 0);
  if (c.observer) b.Add(_ExportDBF_Observer, _DlgPrintListHeaderObserver, 'C', 16, 0);
  // Not translated: the captions keep their blanks.
  if (c.marsColumns && b.Planet() == _Mars) {
    b.AddLiteral("TS", "   tS  ", 5, 1);
    // Three characters without decimals are enough for an altitude down to -90 and, in the next
    // column, an Ls up to 360.
    b.AddLiteral("HS", " hS  ", 3, 0);
    b.AddLiteral("LS", " Ls  ", 3, 0);
  }
}

// Finds the concrete set by trying each class. It is called with false too, so a set used earlier
// for an old file loses the flag again.
void SetOldFormat(TClassVisibilityColumnsAbstract& columns, bool old) {
  if (auto* m = dynamic_cast<TClassVisibilityMeasurementsColumns*>(&columns)) m->SetOldFormat(old);
  if (auto* t = dynamic_cast<TClassVisibilityCentralMeridianTimingColumns*>(&columns)) t->SetOldFormat(old);
  if (auto* s = dynamic_cast<TClassVisibilitySelectionsColumns*>(&columns)) s->SetOldFormat(old);
  if (auto* a = dynamic_cast<TClassVisibilityPositionalAveragesColumns*>(&columns)) a->SetOldFormat(old);
}

}  // namespace

// _ftPcKIRVAErr is excepted, so its ID and description columns follow the visibility settings as
// in files with a header.
bool IsOldExportFileType(TTaliskorFileType type) { return IsHeaderLessFileType(type) && type != _ftPcKIRVAErr; }

TExportColumnDescriptionRecord NewExportColumn(const QString& name, const QString& caption, char type, int length,
                                               int decimals) {
  // The caption moves from second to last place in the argument order of Make.
  return TExportColumnDescriptionRecord::Make(name, type, length, decimals, caption);
}

// Settles the visible columns first, then appends head, position and tail columns to one builder.
// The modification data affects the position columns alone.
std::optional<TExportColumnList> GetExportColumnDefList(const TClassObjectFileAbstract& file,
                                                        const TExportColumnCaptions& config,
                                                        TClassVisibilityColumnsAbstract& columns,
                                                        const TClassObjectPositionModification* ModData,
                                                        const TRecordOrientationOffsets* OfsData,
                                                        const TRecordChartShift* GraData) {
  const TObjectDataType kind = file.GetObjectType();
  const bool old = IsOldExportFileType(file.GetFileType());
  const std::optional<TExportColumnChoice> choice = ChoiceOf(kind, columns, old);
  // Leaving before SetOldFormat keeps a column set of the wrong kind unchanged.
  if (!choice) return std::nullopt;
  SetOldFormat(columns, old);
  TColumnListBuilder b(config, file.GetPlanet());
  AddHeadColumns(b, *choice);
  // Longitude may be modified through any of the three data sources, while latitude depends on the
  // chart shift alone.
  AddPositionColumns(b, *choice, HasLongitudeModification(kind, ModData, OfsData, GraData),
                     HasLatitudeModification(kind, GraData));
  AddTailColumns(b, *choice);
  return b.Take();
}
