#pragma once
// The rules of the central-meridian timing editor without its window: the
// masks and texts of its fields and the values they read back as (with the
// "selected records differ" wildcards), the chain by which a Jupiter object
// code fills the region, the region the system and the system the
// central-meridian longitude, the template of several selected timings and
// how an edit of that template changes each of them.

#include "records/cmt_record.h"
#include "views/measurement_editor_rules.h"

#include <QString>

#include <optional>

// --- Masks of the fields (the stored edit-mask form) ---
inline constexpr char kInstrumentMask[] = ">cccc;1; ";
inline constexpr char kMagnificationMask[] = ">ccc;1; ";
inline constexpr char kOrientationMask[] = ">cc;1; ";

// The number fields of a timing, for the user's decimal separator.
struct TCmtNumberMasks {
  QString mLongitude, mUtError;             // the masks
  QString mLongitudeWildcard;               // "***.*"
  QString mUtErrorWildcard, mUtErrorBlank;  // "*.*", " . "
};
TCmtNumberMasks CmtNumberMasks(QChar decimalSeparator);

// A longitude stored as this marks "the selected timings differ".
constexpr double kCmtLongitudeDiffers = -1.0;
// An unreadable or negative UT uncertainty: a longitude error the record
// test rejects, so saving stays off.
constexpr double kCmtUnreadableLongError = 19.0;

// The longitude of the timing in its own system with one decimal ("%5.1f"),
// or the wildcard for system 255, another system, or a marked longitude.
QString CmtLongitudeText(const TClassObjectPositionCentralMeridianTiming& record, const TCmtNumberMasks& masks);
// The central-meridian longitude of a system at a time: "%5.1f", the user's
// decimal separator; empty when the system is not 1..3 or the ephemeris fails.
QString CentralMeridianText(TPlanet body, double jd, int system, QChar decimalSeparator);

// The UT uncertainty in minutes as the field shows it: the wildcard for a
// negative longitude error, the blank for 0, else "%3.1f".
QString UtErrorText(const TClassObjectPositionCentralMeridianTiming& record, const TCmtNumberMasks& masks);
// What the field says: nullopt for the wildcard (keep each record's own),
// 0 for the blank, the minutes, or -1 for a text that is no number >= 0.
std::optional<double> UtErrorMinutesFromText(const QString& text, const TCmtNumberMasks& masks);
// The longitude error of those minutes in the record's own system.
double LongErrorFromMinutes(const TClassObjectPositionCentralMeridianTiming& record, double minutes);

// Magnification: "*" for -1, empty for 0, else the number; back likewise (0
// for what is no number).
QString MagnificationText(int magnification);
int MagnificationFromText(const QString& text);
// Orientation: "*" for "differs", "SR" .. "IR", two blanks for none.
QString OrientationFieldText(int orientation);
TBildOrientierung OrientationFromText(const QString& text);

// Sets the three longitudes (with corrections) and the phase to the
// ephemeris' central meridians and phase angle at the record's time, as seen
// from its observing place; false (record unchanged) when the ephemeris
// cannot be computed.
bool SetCentralMeridians(TClassObjectPositionCentralMeridianTiming& record);

// What an object code typed into the editor fills in: for Jupiter the
// region of a named feature, the system of that region and the
// central-meridian longitude of the system at jd.
struct TCmtCodeChain {
  bool mHasRegion = false;
  QString mRegion;         // "  " when the code names no region
  int mSystem = 0;         // of mRegion (when it has one)
  QString mLongitudeText;  // "%5.1f", empty when not computed
};
TCmtCodeChain DeriveFromObjectCode(TPlanet body, const QString& storedCode, double jd, QChar decimalSeparator);

// --- Several selected timings ---
// Compares one more selected timing with the template and marks every field
// in which they differ.
void MergeTimingRecord(TClassObjectPositionCentralMeridianTiming& merged,
                       const TClassObjectPositionCentralMeridianTiming& next);

// What the editor's fields mean for every selected timing.
struct TCmtSelectionEdit {
  const TClassObjectPositionCentralMeridianTiming* mTemplate = nullptr;  // after reading the fields
  bool mDateIsWildcard = true;                                           // date and UT both show their wildcard
  bool mSystemIsWildcard = true;                                         // the system field shows "*"
  std::optional<double> mUtErrorMinutes;                                 // nullopt: keep; < 0: unreadable
};
// Applies the edit to one timing. forValidation: the check on every change
// (the template's longitudes and phase copied when the time is taken);
// otherwise the update (longitudes and phase recomputed at the timing's own,
// possibly new, time).
void ApplyTimingEdit(const TCmtSelectionEdit& edit, TClassObjectPositionCentralMeridianTiming& record,
                     bool forValidation);

// The order in which the editor's status bar names the record tests' bits.
const std::vector<TObjectErrorCode>& CmtEditorErrorOrder();
