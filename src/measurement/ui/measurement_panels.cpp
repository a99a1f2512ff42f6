// The information panels of the measurement window: ephemeris values, the
// planetographic position under the mouse and the measured position at the
// cross with its longitudes, latitude, reference drift, local solar time
// (Mars) or ring position (Saturn).

#include "settings/config.h"
#include "astro/disc_coordinates.h"
#include "astro/ephemeris_engine.h"
#include "astro/map_projection.h"
#include "astro/map_types.h"
#include "astro/planet_constants.h"
#include "astro/reference_drift.h"
#include "base/image_tag_list.h"
#include "base/system_helpers.h"
#include "measurement/cross_polarisation.h"
#include "measurement/position_saving.h"
#include "measurement/ui/image_measurement_window.h"
#include "measurement/ui/measurement_interaction.h"
#include "measurement/window_tools.h"
#include "numerics/angle_constants.h"
#include "numerics/angles.h"
#include "records/config_image_measurement.h"
#include "records/measurement_record.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include <cmath>

namespace {

const QColor kCream(255, 251, 240);
const QColor kHighlight(220, 230, 220);

QLabel* NewLabel(QWidget* parent, const char* name) {
  auto* label = new QLabel(parent);
  label->setObjectName(QLatin1String(name));
  return label;
}

// The format must hold exactly one string conversion such as %s. Both texts are passed as UTF-8,
// which asprintf expects for %s, and the temporary buffers live until the call has returned.
QString Fmt(const QString& format, const QString& value) {
  return QString::asprintf(format.toUtf8().constData(), value.toUtf8().constData());
}

// For formats with one floating-point conversion, such as %.1f. The formats come mostly from the
// text table, so a translated text has to keep the conversion its caller counts on.
QString Fmt(const QString& format, double value) { return QString::asprintf(format.toUtf8().constData(), value); }

// A label does not fill its background by itself, so the palette colour would stay invisible
// without the auto fill. The font is taken from the field and only its weight changes, so repeated
// calls do not add up.
void SetField(QLabel* field, bool highlighted) {
  field->setAutoFillBackground(true);
  QPalette p = field->palette();
  p.setColor(QPalette::Window, highlighted ? kHighlight : kCream);
  p.setColor(QPalette::WindowText, Qt::black);
  field->setPalette(p);
  QFont f = field->font();
  f.setBold(highlighted);
  field->setFont(f);
}

int SystemCount(TPlanet planet) { return NumberOfLongitudeSystems(planet); }

// The index test comes first to keep an invalid planet number out of the table; such a number
// counts as planetocentric.
bool LatitudesGraphic(int planet) { return IsPlanetIndex(planet) && PlanetLatitudesPlanetographic[planet]; }

}  // namespace

// Creates the two information rows and the position box. It has to run before the caption and
// display methods, which use these labels without null tests. The widgets have Qt parents and are
// deleted with them.
void TMeasurementInteraction::BuildPanels() {
  auto* info = new QWidget(mWindow);
  info->setObjectName(QStringLiteral("InfoPanels"));
  auto* grid = new QGridLayout(info);
  grid->setContentsMargins(0, 0, 0, 0);
  // The arrays hold the addresses of the members so that the loop can fill them. Entries with the
  // same index share a column, and the name arrays must keep the same order.
  QLabel** row1[] = {&InfoOrie, &InfoZM1, &InfoZM2, &InfoZM3, &InfoZB, &InfoX};
  QLabel** row2[] = {&InfoRot, &InfoL1, &InfoL2, &InfoL3, &InfoB, &InfoY};
  const char* names1[] = {"InfoOrie", "InfoZM1", "InfoZM2", "InfoZM3", "InfoZB", "InfoX"};
  const char* names2[] = {"InfoRot", "InfoL1", "InfoL2", "InfoL3", "InfoB", "InfoY"};
  for (int i = 0; i < 6; ++i) {
    *row1[i] = NewLabel(info, names1[i]);
    *row2[i] = NewLabel(info, names2[i]);
    grid->addWidget(*row1[i], 0, i);
    grid->addWidget(*row2[i], 1, i);
  }
  if (auto* main = qobject_cast<QVBoxLayout*>(mWindow->layout())) main->insertWidget(1, info);

  auto* box = new QGroupBox(mWindow);
  box->setObjectName(QStringLiteral("GroupPositionPanel"));
  auto* cells = new QGridLayout(box);
  // Caption and field are references to pointers, so the call sets the members themselves. The
  // field goes one column to the right of its caption, which is why the callers pass column 0 or 2
  // in a grid of four.
  const auto pair = [&](QLabel*& caption, const char* cName, QLabel*& field, const char* fName, int r, int c) {
    caption = NewLabel(box, cName);
    field = NewLabel(box, fName);
    SetField(field, false);
    cells->addWidget(caption, r, c);
    cells->addWidget(field, r, c + 1);
  };
  QLabel *labelX = nullptr, *labelY = nullptr;
  pair(labelX, "LabelPosX", PosX, "PosX", 0, 0);
  pair(labelY, "LabelPosY", PosY, "PosY", 0, 2);
  labelX->setText(QStringLiteral("X"));
  labelY->setText(QStringLiteral("Y"));
  pair(Label10, "Label10", PosL1, "PosL1", 1, 0);
  pair(Label11, "Label11", PosL2, "PosL2", 2, 0);
  pair(Label12, "Label12", PosL3, "PosL3", 3, 0);
  pair(Label18, "Label18", PosB2, "PosB2", 1, 2);
  // The latitude stays highlighted for good, as UpdatePositionPanels resets only the three
  // longitude fields.
  SetField(PosB2, true);
  pair(LabelRadius, "LabelRadius", EditRadius, "EditRadius", 2, 2);
  pair(LabelRingLong, "LabelRingLong", EditRingLong, "EditRingLong", 3, 2);
  LabelDrift = NewLabel(box, "LabelDrift");
  LabelD1 = NewLabel(box, "LabelD1");
  LabelD2 = NewLabel(box, "LabelD2");
  LabelD3 = NewLabel(box, "LabelD3");
  cells->addWidget(LabelDrift, 4, 0);
  cells->addWidget(LabelD1, 4, 1);
  cells->addWidget(LabelD2, 4, 2);
  cells->addWidget(LabelD3, 4, 3);
  pair(LabelPolarisation, "LabelPolarisation", Polarisation, "Polarisation", 10, 0);
  pair(LabelPolarisationStandardDeviation, "LabelPolarisationStandardDeviation", PolarisationStandardDeviation,
       "PolarisationStandardDeviation", 11, 0);
  pair(LabelPolarisationAngle, "LabelPolarisationAngle", PolarisationAngle, "PolarisationAngle", 12, 0);
  // Hidden from the start; ShowCrossPolarisation brings back at most one caption and field,
  // depending on the kind of image.
  for (QLabel* l : {LabelPolarisation, Polarisation, LabelPolarisationStandardDeviation, PolarisationStandardDeviation,
                    LabelPolarisationAngle, PolarisationAngle}) {
    l->hide();
  }
  LabelResKm = NewLabel(box, "LabelResKm");
  cells->addWidget(LabelResKm, 5, 0, 1, 4);
  SavePosition = new QPushButton(box);
  SavePosition->setObjectName(QStringLiteral("SavePosition"));
  cells->addWidget(SavePosition, 6, 0, 1, 4);
  CopyPosDataToWindowsClipboard = new QPushButton(box);
  CopyPosDataToWindowsClipboard->setObjectName(QStringLiteral("CopyPosDataToWindowsClipboard"));
  cells->addWidget(CopyPosDataToWindowsClipboard, 7, 0, 1, 4);
  LabelObjectDescription = NewLabel(box, "LabelObjectDescription");
  LabelObjectDescription->setWordWrap(true);
  cells->addWidget(LabelObjectDescription, 8, 0, 1, 4);
  LabelMeasDist = NewLabel(box, "LabelMeasDist");
  LabelMeasDist->hide();
  cells->addWidget(LabelMeasDist, 9, 0, 1, 4);
  // If the page or its layout is not found, the box remains a child of the window but is placed in
  // no layout.
  if (QWidget* page = mWindow->findChild<QWidget*>(QStringLiteral("Objektpositionen"))) {
    if (auto* column = qobject_cast<QVBoxLayout*>(page->layout())) column->insertWidget(1, box);
  }
  connect(SavePosition, &QPushButton::clicked, this, [this] { SavePositionClick(); });
  connect(CopyPosDataToWindowsClipboard, &QPushButton::clicked, this, [this] { CopyPosDataToWindowsClipboardClick(); });
}

// The texts depend on the planet and on its drift unit, so this has to be called again when either
// changes.
void TMeasurementInteraction::SetCaptions() {
  SetSettingsCommandCaptions();
  SavePosition->setText(Text(_DlgMeasurementSavePosCaption));
  CopyPosDataToWindowsClipboard->setText(QStringLiteral("Ctrl+C / Ctrl+V"));
  CopyPosDataToWindowsClipboard->setToolTip(Text(_DlgMeasurementCopyPosDataToWindowsClipboard));
  Label10->setText(QStringLiteral("L1"));
  Label11->setText(QStringLiteral("L2"));
  Label12->setText(QStringLiteral("L3"));
  SetLatitudeAndRingCaptions();
  const bool perMonth = mWindow->Config().Data(mWindow->mPlanet).mDriftUnit == _DegreePerMonth;
  LabelDrift->setText(Fmt(Text(_DlgMeasurementLabelDrift), Text(perMonth ? _DlgSelection61 : _DlgSelection60)));
  QPalette maroon = LabelDrift->palette();
  maroon.setColor(QPalette::WindowText, QColor(128, 0, 0));
  for (QLabel* l : {LabelDrift, LabelD1, LabelD2, LabelD3}) l->setPalette(maroon);
  LabelPolarisation->setText(Text(_DlgImageComputation23Polarisation));
  LabelPolarisationStandardDeviation->setText(Text(_DlgMeasurementPolarisationStdDev));
  LabelPolarisationAngle->setText(Text(_DlgMeasurementPolarisationAngle));
  const TPlanet planet = mWindow->mPlanet;
  CopyPosDataToWindowsClipboard->setVisible(planet == _Mars);
}

// Kept apart from SetCaptions because the ring captions are borrowed for Mars:
// ShowCrossSolarAndRing puts other texts there and calls this method to restore them before it
// shows ring values.
void TMeasurementInteraction::SetLatitudeAndRingCaptions() {
  const TPlanet planet = mWindow->mPlanet;
  Label18->setText(
      Text(LatitudesGraphic(planet) ? _DlgMeasurementPlanetographicLatitudes : _DlgMeasurementPlanetocentricLatitudes));
  LabelRadius->setText(Text(_DlgMeasurementRingRadius));
  // The ring longitude is given in the system the body's rings turn with.
  LabelRingLong->setText(
      QString::asprintf(Text(_DlgMeasurementRingLongitude).toUtf8().constData(), SystemCount(planet)));
}

void TMeasurementInteraction::ShowEphemerisInfo() {
  // Everything is emptied first, so the early return below leaves blank fields and no values of an
  // earlier image.
  for (QLabel* l :
       {InfoOrie, InfoRot, InfoZM1, InfoZM2, InfoZM3, InfoZB, InfoL1, InfoL2, InfoL3, InfoB, InfoX, InfoY}) {
    l->clear();
  }
  RefreshViewSettings();
  RefreshControlStates();
  const TClassEphemeridenParameter& e = *mWindow->mEphem->mParameter;
  const bool valid = e.mPlanetenEphemeridenGueltig && HasImage();
  mWindow->Ephemeriden->setEnabled(valid && IsMeasurementToolAvailable(TMeasurementTool::kEphemerisWindow));
  ShowImageScale();
  if (!valid) {
    // Saving is only switched off here. Switching it on is left to ShowCrossPositionInfo, which
    // also knows whether the cross lies on the disc.
    SavePosition->setEnabled(false);
    return;
  }
  const TClassConfigImageMeasurement& s = mWindow->Settings();
  const int o = s.GetCurrentBildorientierung();
  const int planet = e.mPlanet;
  // The exclusive or swaps 0 with 1 and 2 with 3, which turns the arrow round for a body with
  // reversed rotation. Orientation 0 normally gives "<--"; reversed it becomes 1 and gives "-->".
  const int arrow = IsRotationReversed(planet) ? (o ^ 1) : o;
  if (planet != _Moon) InfoRot->setText(arrow == 0 || arrow == 3 ? QStringLiteral("<--") : QStringLiteral("-->"));
  InfoOrie->setText(OrientationText(o));
  const auto lon = [planet](double v) { return FormatLongitude(v, planet, false, true); };
  const int systems = SystemCount(e.mPlanet);
  if (systems == 1) {
    InfoZM1->setText(Fmt(Text(_DlgEphem83), lon(e.mL1Deg)));
  } else {
    InfoZM1->setText(Fmt(Text(_DlgEphem80), lon(e.mL1Deg)));
    InfoZM2->setText(Fmt(Text(_DlgEphem81), lon(e.mL2Deg)));
    // With two systems InfoZM3 stays empty from the clearing above.
    if (systems == 3) InfoZM3->setText(Fmt(Text(_DlgEphem82), lon(e.mL3Deg)));
  }
  const double k = PolarRadiusFactor(planet);
  // The ephemeris value is planetocentric and is converted only for bodies whose latitudes are
  // given planetographically.
  const double de = LatitudesGraphic(planet) ? CentricToGraphicLatitude(e.mDejDeg, k) : e.mDejDeg;
  InfoZB->setText(Fmt(Text(_DlgEphem84), FormatLatitude(de, planet, false)));
  // Mars uses these two fields for lS and bS. ShowMousePositionInfo therefore spares InfoL3 when
  // it clears the mouse values for Mars.
  if (planet == _Mars) {
    InfoZM3->setText(Fmt(QStringLiteral("lS %s°"), lon(e.mL01hDeg)));
    InfoL3->setText(Fmt(QStringLiteral("bS %s°"), FormatLatitude(e.mDsjDeg, planet, false)));
  }
}

void TMeasurementInteraction::ShowImageScale() {
  const TClassEphemeridenParameter& e = *mWindow->mEphem->mParameter;
  if (!e.mPlanetenEphemeridenGueltig || !HasImage()) {
    mWindow->SetStatus(2, QString());
    return;
  }
  const TClassConfigImageMeasurement& s = mWindow->Settings();
  const double r = s.mData.mUmrandung_rOrg, D = e.mAequDurchmDegSec;
  // D is in arc seconds: dividing by 3600 gives degrees and kDeg turns them into radians. The
  // tangent times a focal length is then the size of the planet's image at that focal length.
  const double t = TanSafe(D / 3600 * kDeg);
  const double F = s.mData7.mFocalLengthMM, P = s.mData7.mSensorElementSizeMM, A = s.mData7.mScopeApertureMM;
  // Ratio of the planet's size on the sensor to its size at the plain focal length. With P 0.005
  // mm and a diameter of 400 pixels the image is 2 mm wide; at D 41.25 the tangent is about
  // 0.0002, so F 5000 mm gives 1 mm and m becomes 2. Zero stands for unknown and is left out of
  // the text.
  const double m = F > 0 && P > 0 ? P * 2 * r / (t * F) : 0;
  // Without a focal length the ratio follows from the image itself: 2 mm / (0.0002 * 250 mm) gives
  // 40. If focal length and aperture are both known, the next line replaces it by their quotient,
  // 5000 / 250 = 20, and m carries the enlargement.
  double f = A > 0 && P > 0 ? P * 2 * r / (t * A) : 0;
  if (F > 0 && A > 0) f = F / A;
  QString scale = QString::asprintf(Text(_DlgEphem94).toUtf8().constData(), 2 * r, D / r / 2,
                                    Mod360(s.mData.mUmrandung_RotWinkelInRad / kDeg));
  if (m > 0) scale += Fmt(Text(_DlgEphem94a), m);
  if (f > 0) scale += QString::asprintf(Text(_DlgEphem94b).toUtf8().constData(), int(std::lround(f)));
  mWindow->SetStatus(2, scale);
}

// The mouse point goes from view to image pixels, then to disc coordinates, then to longitude and
// latitude. Each step can end the method, and the fields of the later steps then stay blank.
void TMeasurementInteraction::ShowMousePositionInfo(double px, double py) {
  const TClassEphemeridenParameter& e = *mWindow->mEphem->mParameter;
  const int planet = e.mPlanet;
  for (QLabel* l : {InfoL1, InfoL2, InfoB}) l->clear();
  // For Mars InfoL3 holds bS, which does not depend on the mouse, while InfoZM2 holds the local
  // time under the mouse and has to be emptied.
  if (planet != _Mars)
    InfoL3->clear();
  else
    InfoZM2->clear();
  double xOrg, yOrg, x, y, l1, l2, l3, lat;
  if (!e.mPlanetenEphemeridenGueltig || !mWindow->mView.ViewToOrg(px, py, xOrg, yOrg)) return;
  mWindow->Settings().OrgToKarth(xOrg, yOrg, x, y);
  // Written before the disc test, so the coordinates also appear for points beside the disc.
  InfoX->setText(Fmt(Text(_DlgEphem104), FormatDiskCoordinate(x, planet)));
  InfoY->setText(Fmt(Text(_DlgEphem105), FormatDiskCoordinate(y, planet)));
  const double k = PolarRadiusFactor(planet);
  // The tilt is passed in radians but the central meridians in degrees. The latitude comes back
  // planetographic, whatever kind the planet's own values use.
  if (!DiskToLonLat(x, y, e.mDejDeg * kDeg, l1, l2, l3, lat, e.mL01Deg, e.mL02Deg, e.mL03Deg, k,
                    IsLongitudeReversed(planet))) {
    return;
  }
  const double latC = GraphicToCentricLatitude(lat, k);
  InfoB->setText(LatitudesGraphic(planet) ? Fmt(Text(_DlgEphem88), FormatLatitude(lat, planet, false))
                                          : Fmt(Text(_DlgEphem89), FormatLatitude(latC, planet, false)));
  const auto lon = [planet](double v) { return FormatLongitude(v, planet, false, true); };
  const int systems = SystemCount(e.mPlanet);
  if (systems == 1) {
    InfoL1->setText(Fmt(Text(_DlgEphem93), lon(l1)));
    double hours, altitude;
    // With a single system the fields of the second one are free, so they take the solar time and
    // the sun's altitude. The call needs the planetocentric latitude.
    if (mWindow->mEphem->GetTimeAndHeightOfSun(l1, latC, hours, altitude)) {
      InfoZM2->setText(Fmt(Text(_DlgEphem109), hours));
      InfoL2->setText(Fmt(Text(_DlgEphem110), altitude));
    }
    return;
  }
  InfoL1->setText(Fmt(Text(_DlgEphem90), lon(l1)));
  InfoL2->setText(Fmt(Text(_DlgEphem91), lon(l2)));
  if (systems == 3) InfoL3->setText(Fmt(Text(_DlgEphem92), lon(l3)));
}

// Without ephemerides all groups are hidden and saving is off. With the cross off the disc,
// longitudes and drift are hidden but the ring position is still tried, because a point beside the
// globe can lie on the rings. On the disc everything is filled in.
void TMeasurementInteraction::ShowCrossPositionInfo() {
  PosX->clear();
  PosY->clear();
  ShowCrossPolarisation();
  const TClassEphemeridenParameter& e = *mWindow->mEphem->mParameter;
  QWidget* longitudeFields[] = {PosL1, PosL2, PosL3, PosB2, Label10, Label11, Label12, Label18};
  QWidget* driftFields[] = {LabelDrift, LabelD1, LabelD2, LabelD3};
  QWidget* ringFields[] = {LabelRadius, EditRadius, LabelRingLong, EditRingLong};
  const auto hide = [](auto& list) {
    for (QWidget* w : list) w->hide();
  };
  if (!e.mPlanetenEphemeridenGueltig) {
    hide(longitudeFields), hide(driftFields), hide(ringFields);
    SavePosition->setEnabled(false);
    return;
  }
  const int planet = e.mPlanet;
  const TCrossPosition c = CrossPosition(mWindow->Settings(), e);
  PosX->setText(FormatDiskCoordinate(c.mX, planet) + ' ');
  PosY->setText(FormatDiskCoordinate(c.mY, planet) + ' ');
  bool marsShown = false;
  if (!c.mOnDisc) {
    hide(longitudeFields), hide(driftFields);
    SavePosition->setEnabled(false);
  } else {
    SavePosition->setEnabled(HasImage());
    // All longitude fields are shown first, and UpdatePositionPanels then hides those of systems
    // the planet lacks. In the opposite order the surplus fields would come back.
    for (QWidget* w : longitudeFields) w->show();
    const double k = PolarRadiusFactor(planet);
    // The cross latitude comes in the planet's own kind. One of the two values is thus a plain
    // copy and the other a conversion, and the methods below each get the kind they need.
    const double latG = LatitudesGraphic(planet) ? c.mLatitudeDeg : CentricToGraphicLatitude(c.mLatitudeDeg, k);
    const double latC = LatitudesGraphic(planet) ? GraphicToCentricLatitude(c.mLatitudeDeg, k) : c.mLatitudeDeg;
    UpdatePositionPanels(latG);
    ShowCrossLongitudes(c.mL1, c.mL2, c.mL3, latG, latC);
    marsShown = planet == _Mars;
    // Runs last, since for Mars it hides two captions that the steps above may have shown.
    ShowCrossSolarAndRing(c.mX, c.mY, c.mL1, latC, marsShown);
    return;
  }
  // The zeros are placeholders: marsShown is false on this path, so the solar branch that would
  // read them is skipped.
  ShowCrossSolarAndRing(c.mX, c.mY, 0, 0, marsShown);
}

void TMeasurementInteraction::ShowCrossPolarisation() {
  if (!HasImage()) return;
  // All pairs are hidden before the type is tested, so a change to an image without polarisation
  // data leaves none of them visible.
  for (QLabel* l : {LabelPolarisation, Polarisation, LabelPolarisationStandardDeviation, PolarisationStandardDeviation,
                    LabelPolarisationAngle, PolarisationAngle}) {
    l->hide();
  }
  const TClassImageTagList& tags = *mWindow->mImageTagList;
  const TPolarisationFileNameType type = PolarisationImageType(tags);
  if (type == _pfntBase) return;
  const TImageMeasurementSettings& d = mWindow->Settings().mData;
  const int64_t pixel = PolarisationPixelAt(mWindow->mView.mBitmap, d.mKreuz_xOrg, d.mKreuz_yOrg);
  // The plain polarisation pair is the default; the tests below replace caption and field together
  // for the other two kinds. Both must change alike, or a value would appear beside a hidden
  // caption.
  QLabel* label = LabelPolarisation;
  QLabel* field = Polarisation;
  if (type == _pfntPolarisationStandardDeviation) label = LabelPolarisationStandardDeviation;
  if (type == _pfntPolarisationStandardDeviation) field = PolarisationStandardDeviation;
  if (type == _pfntPolarisationAngle) label = LabelPolarisationAngle;
  if (type == _pfntPolarisationAngle) field = PolarisationAngle;
  field->setText(PolarisationCrossText(type, pixel, tags.getMaximumPolarisationValue()));
  label->show();
  field->show();
}

void TMeasurementInteraction::ShowCrossLongitudes(double l1, double l2, double l3, double latG, double latC) {
  const TClassEphemeridenParameter& e = *mWindow->mEphem->mParameter;
  const int planet = e.mPlanet;
  const QString f = Text(_DlgMeasurement15);
  PosB2->setText(Fmt(f, LatitudesGraphic(planet) ? latG : latC));
  const int systems = SystemCount(e.mPlanet);
  PosL1->setText(Fmt(f, l1));
  PosL2->setText(systems >= 2 ? Fmt(f, l2) : QString());
  PosL3->setText(systems >= 3 ? Fmt(f, l3) : QString());
  double d[3];
  QLabel* drifts[] = {LabelD1, LabelD2, LabelD3};
  // The drift is looked up by planetocentric latitude. Where no reference exists the whole row is
  // hidden and the array is left unread.
  if (!GetReferenceDrift(planet, latC, d[0], d[1], d[2])) {
    for (QLabel* l : {LabelDrift, LabelD1, LabelD2, LabelD3}) l->hide();
    return;
  }
  const bool perMonth = mWindow->Config().Data(TPlanet(planet)).mDriftUnit == _DegreePerMonth;
  LabelDrift->show();
  for (int i = 0; i < 3; ++i) {
    drifts[i]->setVisible(i < systems);
    // A month counts as 30 days: a drift of 0.5 degrees per day is shown as 15 per month.
    drifts[i]->setText(perMonth ? SignedFloatStrPadded(d[i] * 30, 4, 0, QStringLiteral("+"))
                                : SignedFloatStrPadded(d[i], 5, 1, QStringLiteral("+")));
  }
}

// Solar time with altitude and ring longitude with radius share the same four widgets, so only one
// pair can be visible. Mars is tried first; if its solar values cannot be had, the ring
// calculation decides, and if that fails too the widgets are hidden.
void TMeasurementInteraction::ShowCrossSolarAndRing(double x, double y, double l1, double latC, bool marsShown) {
  const TClassEphemeridenParameter& e = *mWindow->mEphem->mParameter;
  QWidget* ringFields[] = {LabelRadius, EditRadius, LabelRingLong, EditRingLong};
  double hours, altitude;
  if (marsShown && mWindow->mEphem->GetTimeAndHeightOfSun(l1, latC, hours, altitude)) {
    LabelRingLong->setText(Text(_DlgMeasurement16));
    LabelRadius->setText(Text(_DlgMeasurement17));
    EditRingLong->setText(QString::asprintf("%.1fh ", hours));
    EditRadius->setText(QString::asprintf("%.0f° ", altitude));
    for (QWidget* w : ringFields) w->show();
    Label11->hide();
    Label12->hide();
    return;
  }
  double r1, r2, r3, radius;
  if (DiskToRingPlane(x, y, e.mDejDeg * kDeg, r1, r2, r3, radius, e.mL01Deg, e.mL02Deg, e.mL03Deg, e.mPlanet, false)) {
    // The captions may still hold the Mars texts from an earlier call, so they are set again
    // before the ring values appear.
    SetLatitudeAndRingCaptions();
    EditRadius->setText(FormatDiskCoordinate(radius, e.mPlanet) + ' ');
    // Gathered in an array so that the planet's last system can be picked by index: with three
    // systems the index is 2 and r3 is shown.
    const double ring[3] = {r1, r2, r3};
    // Saturn's ring longitudes are given in system III.
    EditRingLong->setText(Fmt(Text(_DlgMeasurement15), ring[SystemCount(e.mPlanet) - 1]));
    for (QWidget* w : ringFields) w->show();
    return;
  }
  for (QWidget* w : ringFields) w->hide();
}

// Shows as many longitude fields as the planet has systems and highlights the one that applies at
// the given planetographic latitude. Every highlight is removed first, so at most one remains.
void TMeasurementInteraction::UpdatePositionPanels(double latitudeDeg) {
  const TPlanet planet = mWindow->mPlanet;
  const int systems = SystemCount(planet);
  QLabel* fields[] = {PosL1, PosL2, PosL3};
  QLabel* labels[] = {Label10, Label11, Label12};
  for (int i = 0; i < 3; ++i) {
    fields[i]->setVisible(i < systems);
    labels[i]->setVisible(i < systems);
    SetField(fields[i], false);
  }
  // Written as a negation so that a latitude that is not a number is turned away as well: any
  // comparison with it is false. No field is highlighted then.
  if (!(std::fabs(latitudeDeg) <= 90)) return;
  const int system = TClassObjectPositionMeasurement(planet, _PlanetEarth).GetSystemFromLatitude(latitudeDeg);
  // Systems count from 1 and the array from 0, so system 2 highlights fields[1]. The range test
  // guards the index and keeps the highlight off a hidden field.
  if (system >= 1 && system <= systems) SetField(fields[system - 1], true);
}

void TMeasurementInteraction::ShowMeasuredDistance() {
  double km;
  // The distance is read only after the call has succeeded. Otherwise the label is hidden and its
  // old text does not matter.
  if (!mWindow->Settings().GetCurrentDistanceInKm(km)) {
    LabelMeasDist->hide();
    return;
  }
  // Rounded to whole kilometres and passed as an int, so the text needs an integer conversion:
  // 12.6 is shown as 13.
  LabelMeasDist->setText(QString::asprintf(Text(_DlgImageView24).toUtf8().constData(), int(std::lround(km))));
  LabelMeasDist->show();
}
