#pragma once
// The rules of the measurement record editor without its window: the field
// masks of each body, the texts by which a field shows "the selected records
// differ" (wildcard) or "no value" (blank) and the marker values they read
// back as, the order in which the record tests' error bits are named in the
// status bar, the record of a new measurement from image measurement, the
// conversion of one entered longitude into all rotation systems, and the
// merged record of a selection with its field-by-field update.

#include "base/string_id.h"
#include "records/measurement_record.h"

#include <QString>

#include <memory>

class TClassConfigImageMeasurement;

enum TDialogEditObjectPositionHandleType : uint8_t {
  _AddRecordFromImageMeasurement = 0,
  _AddRecordToFile = 1,
  _InsertRecordInFile = 2,
  _EditSelectionSetFromFile = 3,
};

// --- Masks of the fields (the stored edit-mask form) ---
inline constexpr char kObjectCodeMask[] = ">ccc<_>cccccc<;1; ";
inline constexpr char kRegionCodeMask[] = ">cc;1; ";
inline constexpr char kMeasurerCodeMask[] = "ccc;1; ";
inline constexpr char kSystemMask[] = "!c;1; ";

// The number fields of one body, for the user's decimal separator.
struct TMeasurementNumberMasks {
  QString mLongitude, mLatitude, mError;
  QString mLongitudeWildcard, mLatitudeWildcard, mLatitudeBlank, mErrorWildcard, mErrorBlank;
};
TMeasurementNumberMasks MeasurementNumberMasks(int body, QChar decimalSeparator);

// --- Marker values of the fields ---
constexpr double kJulianDateDiffers = -1.0;
constexpr int kSystemDiffers = 255;
constexpr int kSystemUnreadable = 0;
constexpr double kNoLongitudeValue = 362.0;  // 361 or more: no value
constexpr double kErrorDiffers = -1.0;
constexpr double kErrorUnreadable = 11.0;
constexpr double kLatitudeDiffers = -10000.0;
constexpr double kLatitudeUnreadable = 91.0;
// Two records' Julian dates differ from 3 s on; angles from 0.05 degree on.
constexpr double kMergeJulianDateTolerance = 3.472222222222222e-5;
constexpr double kMergeAngleTolerance = 0.05;

// The object code in the field's form: three characters, the separator
// blank, six characters; and back to the stored nine.
QString ObjectCodeFieldText(const QString& storedCode);
QString StoredObjectCode(const QString& fieldText);

// Field texts to record values and back. Texts are compared with the
// wildcard and blank of the body with their blanks removed, so a mask's
// trimming of leading blanks changes nothing.
int SystemFromText(const QString& text);
QString SystemText(int system);
double ErrorFromText(const QString& text, const TMeasurementNumberMasks& masks);
QString ErrorText(double error, int body, const TMeasurementNumberMasks& masks);
double LatitudeFromText(const QString& text, const TMeasurementNumberMasks& masks);
QString LatitudeText(double latitude, int body, const TMeasurementNumberMasks& masks);
bool IsWildcardText(const QString& text, const QString& wildcard);
// The longitude of a record in its own system, or the wildcard.
QString LongitudeText(const TClassObjectPositionMeasurement& record, const TMeasurementNumberMasks& masks);
// An entered longitude: a number in 0..360 (the Moon: -180..180).
bool LongitudeFromText(const QString& text, int body, QChar decimalSeparator, double& value);

// --- Status bar ---
// The record test tolerance of the phase that the status text names.
double PhaseToleranceOf(int body);
struct TEditorStatusMessage {
  TStringID mId = _ObjectcodeError_NoError;
  int mSystem = 0;          // for the longitude messages
  double mTolerance = 0.0;  // for the phase message
};
// The message of the first error bit in the editor's order; bit 24 (a text
// that is not printable ASCII) wins over all others.
// The order in which the measurement editor looks at the bits (without the
// ASCII bit).
const std::vector<TObjectErrorCode>& EditorErrorOrder();
TEditorStatusMessage FirstEditorError(const TObjectErrorCodes& errors, int body,
                                      const std::vector<TObjectErrorCode>& order = EditorErrorOrder());

// --- New measurements ---
// The channel code of the image's colour channel ("colo", "red", ...).
QString ChannelCodeOfImage(int imageChannel);
// The text ID of what a colour-channel code stands for ("gree": the green
// filter); _LastElement for a code without a name (any other text may be typed).
TStringID ChannelCodeNameId(const QString& code);
// The record of a new measurement: the settings' date, texts and observing
// place, the three longitudes (stored with corrections), latitude and phase;
// the region follows the latitude, and the object code where they agree.
std::unique_ptr<TClassObjectPositionMeasurement> CreateRecordFromImageMeasurement(
    TPlanet body, const TClassConfigImageMeasurement& settings, double longSy1Deg, double longSy2Deg, double longSy3Deg,
    double latDeg, double phaseDeg);

// Where the ephemeris of an entered longitude is computed. A measurement
// record stores no site; the image settings of a new measurement, or of a
// record's image reference, give the observer's one.
struct TObserverSite {
  double mLongitudeDeg = 0.0;
  double mLatitudeDeg = 0.0;
};
// One longitude entered in system (1..3; any other: offset 0, so every
// system gets its central meridian) fills all three systems at the record's
// time, and the phase becomes the ephemeris phase. False (longitudes 362,
// phase unchanged) when the value or the ephemeris is not usable.
bool SetLongitudesFromEntered(TClassObjectPositionMeasurement& record, bool valueValid, double valueDeg, int system,
                              const TObserverSite& site);

// --- Selections ---
// The object code shown for two selected records: "*" in each of the first
// three characters that differs, "******" for a differing rest.
QString MergeObjectCodes(const QString& merged, const QString& next);
// A record's object code after an edit of a selection: each of the first
// three edited characters that is not "*" replaces the record's; an edited
// rest other than "******" replaces the record's rest.
QString ApplyObjectCode(const QString& edited, const QString& own);
// A text field of a selection: taken unless it reads "*" (blanks trimmed).
template <int N>
void ApplyUnlessWildcard(const TShortString<N>& edited, TShortString<N>& target) {
  const QString t = edited.Text();
  if (t.trimmed() != QLatin1String("*")) target.SetText(t.left(N));
}

// Compares one more selected record with the merged one and puts the
// "differs" marker into every field where they differ.
void MergeSelectionRecord(TClassObjectPositionMeasurement& merged, const TClassObjectPositionMeasurement& next);

// What the editor's fields mean for every selected record.
struct TSelectionEdit {
  const TClassObjectPositionMeasurement* mEdited = nullptr;  // the merged record after reading the fields
  bool mDateIsWildcard = true;                               // date and UT both show their wildcard
  bool mLongitudeIsWildcard = true;                          // the longitude field shows its wildcard
  bool mLongitudeValid = false;                              // the longitude text converts and lies in range
  double mLongitudeDeg = 0.0;
  bool mLongitudeChanged = false, mSystemChanged = false, mJulianDateChanged = false, mLatitudeChanged = false;
};
// Applies the edit to one selected record. forValidation: the check before
// saving (longitudes only at a valid date; latitudes strictly inside
// -1000..1000); otherwise the update (latitudes of -90 and more, which
// includes "no latitude").
void ApplySelectionEdit(const TSelectionEdit& edit, TClassObjectPositionMeasurement& record, bool forValidation,
                        const TObserverSite& site);
