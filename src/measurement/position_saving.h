#pragma once
// Turning the position cross into a measurement: the longitudes in the
// rotation systems and the latitude under the cross, the new record handed
// to the record editor through an installed handler, and the two clipboard
// lines of the positions tab (the Mars observers' data line and a disc point
// to put the cross on).

#include <QString>

#include <functional>

class TClassConfigImageMeasurement;
class TClassEphemeridenParameter;
class TClassObjectPositionMeasurement;

// The cross in disc coordinates and, on the planet, its longitudes (0..360)
// and latitude as the body stores it (planetocentric unless the body's
// latitudes are planetographic).
struct TCrossPosition {
  double mX = 0, mY = 0;
  bool mOnDisc = false;
  double mL1 = 0, mL2 = 0, mL3 = 0;
  double mLatitudeDeg = 0;
};
TCrossPosition CrossPosition(const TClassConfigImageMeasurement& settings, const TClassEphemeridenParameter& e);

// A new record for the cross: body, time and site kind, longitudes, the
// system of the latitude's region, latitude, phase value, texts of the
// settings and the measurer code. False off the planet or without a valid
// ephemeris; the record is then unchanged.
bool PrepareMeasurementRecord(const TClassConfigImageMeasurement& settings, const TClassEphemeridenParameter& e,
                              const QString& measurerCode, TClassObjectPositionMeasurement& record);

enum class TSavePositionResult { Saved, Cancelled, Failed };

struct TSavePositionRequest {
  // Absolute measurement file; the editor may choose another one and
  // writes its choice back here.
  QString mMeaFileName;
  TClassObjectPositionMeasurement* mRecord = nullptr;
  // The image reference stored with the record: the settings as saved in
  // mImsFileName (absolute; empty when the settings were never saved).
  // They receive what the user enters in the editor (codes, texts, file).
  TClassConfigImageMeasurement* mSettings = nullptr;
  QString mImsFileName;
  // Where the record editor puts its messages and asks its questions.
  void* mParentWindow = nullptr;
};

// The record editor: lets the user complete the record, asks about
// duplicates, appends it with its image reference and reports the outcome.
using TSavePositionHandler = std::function<TSavePositionResult(TSavePositionRequest& request)>;
void SetSavePositionHandler(TSavePositionHandler handler);
const TSavePositionHandler& SavePositionHandler();

// --- The Mars data line ---

// The point of the disc faces the Sun (always for the Sun itself).
bool IsPointLit(const TClassEphemeridenParameter& e, double x, double y);
// Distance from the terminator in km; false (distance -1) when the point's
// direction lies outside the terminator curve's half turn.
bool DistanceToTerminator(const TClassEphemeridenParameter& e, double x, double y, double& distanceKm);
// Height of a point outside the disc above the limb, km.
double HeightAboveLimbKm(const TClassEphemeridenParameter& e, double x, double y);
// Time, central meridians, declinations, disc point, longitude, latitude,
// height above the limb and distance from the terminator, TAB separated and
// ended by CR LF; empty fields where they do not apply.
QString MarsPositionLine(const TClassConfigImageMeasurement& settings, const TClassEphemeridenParameter& e);

// "x<TAB>y" with an optional CR LF; false unless both convert and lie
// within +-100.
bool ParseClipboardDiscPoint(const QString& text, double& x, double& y);
