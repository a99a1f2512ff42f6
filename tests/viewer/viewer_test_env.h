#pragma once
// A viewer environment for tests: texts are their ID names with the values
// in brackets, dates are Julian dates, drifts per day unless set otherwise.

#include <QString>
#include <ostream>

#include "base/string_id.h"
#include "viewer/graphic_transformation.h"
#include "viewer/viewer_environment.h"

inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

class TTestViewerEnvironment : public TViewerEnvironment {
 public:
  explicit TTestViewerEnvironment(TPlanet planet = _Jupiter) : mPlanet(planet) {}
  TPlanet CurrentPlanet() const override { return mPlanet; }
  QString Text(TStringID id) const override;
  QString FullDateText(double jd) const override { return QString::asprintf("D%.3f", jd); }
  QString UTText(double jd) const override { return QString::asprintf("U%.3f", jd); }
  QString FullDateAndDecimalDayText(double jd) const override { return QString::asprintf("DD%.1f", jd); }
  bool DriftPerMonth(TPlanet) const override { return mPerMonth; }
  bool ReferenceDrift(TPlanet planet, double lat, double& d1, double& d2, double& d3) const override;

  TPlanet mPlanet;
  bool mPerMonth = false;
  bool mWithReferenceDrift = false;
};

// A 218-byte record block of a selection (1) or average (2) record of a body.
QByteArray MakeRecordBlock(uint8_t recordType, uint8_t body, uint8_t fill = 0x11);

// A selection record block of a measured position (system 2, its latitude).
QByteArray SelectionBlock(TPlanet planet, double jd, double lon, double lat);
// A marker of that record drawn at chart pixel (x, y), with its plotted shift.
void AddEntry(TClassGraphicTransformation& t, const QByteArray& block, int32_t x, int32_t y, float lonShift = 0);
