/*
 * Builds the dialog's controls, fills the list of nearby bodies and turns whichever input the user
 * chose into one point. The constructor creates the widgets, fills the list and connects the
 * signals, in that order. From then on an edit selects the matching radio button and runs IsValid
 * again, which decides whether CloseBtn is enabled. CloseBtnClick checks once more and sets
 * mXKarth and mYKarth, or mLatitudeForPoint in the latitude-only form, before it closes with
 * Accepted.
 */
#include "measurement/ui/point_coordinates_dialog.h"

#include "settings/config.h"
#include "astro/disc_coordinates.h"
#include "astro/ephemeris_engine.h"
#include "astro/planet_constants.h"
#include "base/system_helpers.h"
#include "base/ui/window_prop_apply.h"
#include "base/window_prop.h"
#include "numerics/angle_constants.h"
#include "numerics/angles.h"
#include "numerics/coordinates.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QToolButton>

#include <cmath>

namespace {

bool Number(const QLineEdit* edit, double& value) {
  bool ok = false;
  value = TrimToPointDecimal(edit->text()).toDouble(&ok);
  return ok && std::isfinite(value);
}

}  // namespace

TDialogCoordinatesForPoint::TDialogCoordinatesForPoint(QWidget* parent, const TClassConfig& config,
                                                       const TClassEphem& ephem, const QString& pointName,
                                                       std::function<void(int, int)> moveParent, bool onlyLatitude)
    : QDialog(parent), mConfig(config), mEphem(ephem), mMoveParent(std::move(moveParent)), mOnlyLatitude(onlyLatitude) {
  setObjectName(QStringLiteral("DialogCoordinatesForPoint"));
  setWindowTitle(config.GetIDString(_DlgCoordinatesForPointCaption) + ' ' + pointName);
  BuildControls();
  FillSingularObjects();
  // Connecting comes after the widgets are built and filled: setRange lifts the spin box from 0 to
  // 1, and that valueChanged signal would otherwise select the longitude and latitude input before
  // the user has chosen anything.
  Connect();
  // IsValid returns true while no radio button is checked, so the button has to be disabled here;
  // it waits for the first edit or choice.
  CloseBtn->setEnabled(false);
  if (mOnlyLatitude) {
    // Checking the button in code emits no clicked signal, so CloseBtn stays disabled until a
    // latitude is typed.
    CheckPlanetogrKoord->setChecked(true);
    for (QWidget* w : std::initializer_list<QWidget*>{CheckKarthKoord, EditXKarth, EditYKarth, EditLong, SpinEditSystem,
                                                      CheckSingularObjects, ListBoxSingularObjects}) {
      w->hide();
    }
    EditLat->setFocus();
  }
}

void TDialogCoordinatesForPoint::BuildControls() {
  const auto t = [this](TStringID id) { return mConfig.GetIDString(id); };
  const TPlanet planet = mEphem.mParameter->mPlanet;
  auto* grid = new QGridLayout(this);
  CheckKarthKoord = new QRadioButton(t(_DlgCoordinatesForPointKarthKoord), this);
  // The index test must come first because it guards the table access. The label tells the user
  // which kind of latitude to type, and CloseBtnClick repeats the same test to decide on a
  // conversion, so the two must agree.
  const bool graphic = IsPlanetIndex(planet) && PlanetLatitudesPlanetographic[planet];
  CheckPlanetogrKoord = new QRadioButton(
      t(graphic ? _DlgCoordinatesForPointPlanetogrKoord : _DlgCoordinatesForPointPlanetoztKoord), this);
  CheckSingularObjects = new QRadioButton(t(_DlgCoordinatesForPointSingularObjects), this);
  EditXKarth = new QLineEdit(this);
  EditYKarth = new QLineEdit(this);
  EditLong = new QLineEdit(this);
  EditLat = new QLineEdit(this);
  EditLong->setPlaceholderText(t(_DlgGraphic56));
  EditLat->setPlaceholderText(t(_DlgGraphic57));
  EditXKarth->setPlaceholderText(QStringLiteral("X"));
  EditYKarth->setPlaceholderText(QStringLiteral("Y"));
  SpinEditSystem = new QSpinBox(this);
  SpinEditSystem->setPrefix(t(_DlgSelection66) + ' ');
  // The inner maximum keeps the range valid for a body without longitude systems. With fewer than
  // two systems the box is hidden and CloseBtnClick uses system 1.
  SpinEditSystem->setRange(1, std::max(1, NumberOfLongitudeSystems(planet)));
  SpinEditSystem->setHidden(NumberOfLongitudeSystems(planet) < 2);
  ListBoxSingularObjects = new QComboBox(this);
  grid->addWidget(CheckKarthKoord, 0, 0);
  grid->addWidget(EditXKarth, 0, 1);
  grid->addWidget(EditYKarth, 0, 2);
  grid->addWidget(CheckPlanetogrKoord, 1, 0);
  grid->addWidget(EditLong, 1, 1);
  grid->addWidget(EditLat, 1, 2);
  grid->addWidget(SpinEditSystem, 1, 3);
  grid->addWidget(CheckSingularObjects, 2, 0);
  grid->addWidget(ListBoxSingularObjects, 2, 1, 1, 3);
  auto* cursor = new QGroupBox(t(_DlgCoordinatesForPointGroupCursor), this);
  auto* arrows = new QHBoxLayout(cursor);
  // View rows count downwards, so up is dy = -1. The hints below follow the same order, since the
  // loop pairs both arrays by index.
  const std::pair<Qt::ArrowType, QPoint> moves[] = {
      {Qt::UpArrow, {0, -1}}, {Qt::DownArrow, {0, 1}}, {Qt::LeftArrow, {-1, 0}}, {Qt::RightArrow, {1, 0}}};
  const TStringID hints[] = {_DlgCoordinatesForPointCursorUp, _DlgCoordinatesForPointCursorDown,
                             _DlgCoordinatesForPointCursorLeft, _DlgCoordinatesForPointCursorRight};
  for (int i = 0; i < 4; ++i) {
    auto* b = new QToolButton(cursor);
    b->setArrowType(moves[i].first);
    b->setToolTip(t(hints[i]));
    const QPoint d = moves[i].second;
    connect(b, &QToolButton::clicked, this, [this, d] {
      if (mMoveParent) mMoveParent(d.x(), d.y());
    });
    arrows->addWidget(b);
  }
  grid->addWidget(cursor, 3, 0, 1, 4);
  CloseBtn = new QPushButton(t(_DlgProgramSettings05), this);
  CancelBtn = new QPushButton(t(_DlgProgramSettings06), this);
  BtnRepeatMeasurement = new QPushButton(t(_DlgCoordinatesForPointRepeatMeasurement), this);
  Ephemeriden = new QPushButton(t(_DlgMeasurementEphemeridenCaption), this);
  // Stays hidden until SetEphemerisOpener supplies something to call.
  Ephemeriden->hide();
  grid->addWidget(BtnRepeatMeasurement, 4, 0);
  grid->addWidget(Ephemeriden, 4, 1);
  grid->addWidget(CloseBtn, 4, 2);
  grid->addWidget(CancelBtn, 4, 3);
  CloseBtn->setDefault(true);
}

// Adds the choices in the order moons, shadows, other bodies. Each entry goes into the combo box
// and into mSingularObjectsList together, because CloseBtnClick finds the coordinates by the combo
// box index; sorting or removing items in only one of them would return the wrong point.
void TDialogCoordinatesForPoint::FillSingularObjects() {
  const TClassEphemeridenParameter& e = *mEphem.mParameter;
  const TPlanet planet = e.mPlanet;
  const auto add = [this](const QString& text, double x, double y) {
    ListBoxSingularObjects->addItem(text);
    mSingularObjectsList.emplace_back(x, y);
  };
  // Without valid moon data the count is 0 and both moon loops add nothing, while the other bodies
  // are still tried. Moon numbers start at 1 but the coordinate arrays at 0, hence m - 1.
  const int moons = e.mPlanetenMondEphemeridenGueltig ? e.AnzahlMonde() : 0;
  for (int m = 1; m <= moons; ++m) {
    add(mConfig.GetIDString(_DlgCoordinatesForPointMoon) + mConfig.MondName(planet, m).trimmed(), e.mXmon[m - 1],
        e.mYmon[m - 1]);
  }
  for (int m = 1; m <= moons; ++m) {
    if (!e.Mondschattenmitte_voll_auf_Planet(m) || std::fabs(e.mLsg[m - 1]) > 90) continue;
    add(mConfig.GetIDString(_DlgCoordinatesForPointShadow) + mConfig.MondName(planet, m).trimmed(), e.mXsg[m - 1],
        e.mYsg[m - 1]);
  }
  // Dividing by 7200 halves the diameter and turns arcseconds into degrees: 45 arcseconds give a
  // radius of 0.00625 degrees. The D > 0 test in the loop keeps a missing diameter out of the
  // divisions below.
  const double D = e.mAequDurchmDegSec / 7200;
  for (int body = 1; body < kPlanetCount && D > 0; ++body) {
    const TClassEphemeridenParameter* o = mEphem.mEPlanParam[body].get();
    if (o == nullptr || body == planet) continue;
    double p, q, sep;
    AngularOffset(o->mDeclplaRad, o->mAlphplaRad, e.mDeclplaRad, e.mAlphplaRad, p, q, sep);
    // The offsets become degrees, are wrapped so that a pair on either side of the 0/360 boundary
    // stays close, and are then expressed in planet radii. With D = 0.00625, an offset of 0.025
    // degrees has a size of 4.
    const double u = -Mod180(q / kDeg) / D, v = -Mod180(p / kDeg) / D;
    // Only bodies less than 10 radii away on both axes are listed; the negated form also skips
    // NaN.
    if (!(std::fabs(u) < 10 && std::fabs(v) < 10)) continue;
    const double P = e.mPoswDeg * kDeg;
    // Rotates the offsets by the position angle into the axes of the disc: at P = 90 degrees, (u,
    // v) = (1, 0) becomes (0, -1).
    add(mConfig.PlanetName(body), u * std::cos(P) + v * std::sin(P), -u * std::sin(P) + v * std::cos(P));
  }
  if (mSingularObjectsList.empty()) {
    CheckSingularObjects->hide();
    ListBoxSingularObjects->hide();
  } else {
    ListBoxSingularObjects->setCurrentIndex(0);
  }
}

// textEdited and activated fire only on user action, so filling a field or setting the list index
// in code leaves the selected radio button alone.
void TDialogCoordinatesForPoint::Connect() {
  for (QLineEdit* e : {EditXKarth, EditYKarth}) {
    connect(e, &QLineEdit::textEdited, this, [this] { CheckKarthKoord->setChecked(true), RefreshOk(); });
  }
  for (QLineEdit* e : {EditLong, EditLat}) {
    connect(e, &QLineEdit::textEdited, this, [this] { CheckPlanetogrKoord->setChecked(true), RefreshOk(); });
  }
  connect(SpinEditSystem, &QSpinBox::valueChanged, this,
          [this] { CheckPlanetogrKoord->setChecked(true), RefreshOk(); });
  connect(ListBoxSingularObjects, &QComboBox::activated, this,
          [this] { CheckSingularObjects->setChecked(true), RefreshOk(); });
  for (QRadioButton* r : {CheckKarthKoord, CheckPlanetogrKoord, CheckSingularObjects}) {
    connect(r, &QRadioButton::clicked, this, [this] { RefreshOk(); });
  }
  connect(CloseBtn, &QPushButton::clicked, this, [this] { CloseBtnClick(); });
  connect(CancelBtn, &QPushButton::clicked, this, [this] { done(kCancelled); });
  connect(BtnRepeatMeasurement, &QPushButton::clicked, this, [this] { done(kRepeatMeasurement); });
  connect(Ephemeriden, &QPushButton::clicked, this, [this] {
    if (mOpenEphemeris) mOpenEphemeris();
  });
}

void TDialogCoordinatesForPoint::RefreshOk() { CloseBtn->setEnabled(IsValid()); }

// Checks only the input that is in use. The latitude-only form is tested first because its radio
// buttons do not matter, and a latitude of exactly 90 or -90 is accepted.
bool TDialogCoordinatesForPoint::IsValid() const {
  double x, y;
  if (mOnlyLatitude) return Number(EditLat, y) && std::fabs(y) <= 90;
  if (CheckKarthKoord->isChecked()) return Number(EditXKarth, x) && Number(EditYKarth, y);
  if (CheckPlanetogrKoord->isChecked()) {
    if (!Number(EditLong, x) || !Number(EditLat, y) || std::fabs(y) > 90) return false;
    // A longitude of -30 is accepted for the Moon and refused for other bodies, where 330 has to
    // be typed.
    return mEphem.mParameter->mPlanet == _Moon ? (x >= -180 && x <= 180) : (x >= 0 && x <= 360);
  }
  return true;
}

void TDialogCoordinatesForPoint::CloseBtnClick() {
  if (!IsValid()) return;
  const TClassEphemeridenParameter& e = *mEphem.mParameter;
  double lon = 0, lat = 0;
  if (mOnlyLatitude) {
    Number(EditLat, mLatitudeForPoint);
  } else if (CheckKarthKoord->isChecked()) {
    Number(EditXKarth, mXKarth);
    Number(EditYKarth, mYKarth);
  } else if (CheckPlanetogrKoord->isChecked()) {
    Number(EditLong, lon);
    Number(EditLat, lat);
    const int planet = e.mPlanet;
    const double k = PolarRadiusFactor(planet);
    // The projection below is given a planetographic latitude, so a planetocentric entry is
    // converted first.
    if (!(IsPlanetIndex(planet) && PlanetLatitudesPlanetographic[planet])) lat = CentricToGraphicLatitude(lat, k);
    const int system = NumberOfLongitudeSystems(planet) >= 2 ? SpinEditSystem->value() : 1;
    const double cm = system == 1 ? e.mL01Deg : system == 2 ? e.mL02Deg : e.mL03Deg;
    double z;
    // Writes the disc position straight into the result members; z only receives the third output
    // and is not used afterwards.
    LonLatToDiskVector(lon, cm, lat, k, mXKarth, mYKarth, z, IsLongitudeReversed(planet), e.mDejDeg * kDeg);
  } else {
    const int i = ListBoxSingularObjects->currentIndex();
    // An empty combo box reports index -1; the check then leaves the coordinates as they were.
    if (i >= 0 && i < int(mSingularObjectsList.size())) {
      mXKarth = mSingularObjectsList[i].x();
      mYKarth = mSingularObjectsList[i].y();
    }
  }
  done(QDialog::Accepted);
}

void TDialogCoordinatesForPoint::UseWindowProp(TClassWindowProp* prop) {
  mCoordWindowProp = prop;
  // The pointer is kept for done; null switches off both restoring and saving the position.
  if (prop) SetWindowPos(*prop, this);
}

void TDialogCoordinatesForPoint::SetEphemerisOpener(std::function<void()> open) {
  mOpenEphemeris = std::move(open);
  Ephemeriden->setVisible(mOpenEphemeris && !mOnlyLatitude);
}

// QDialog's own accept and reject also end here, so the position is stored on those routes too,
// and before the base call hides the window.
void TDialogCoordinatesForPoint::done(int result) {
  if (mCoordWindowProp) GetWindowPos(*mCoordWindowProp, this);
  QDialog::done(result);
}

void TDialogCoordinatesForPoint::keyPressEvent(QKeyEvent* event) {
  // Arrow keys can arrive with the keypad flag set, which would make the exact comparisons with
  // NoModifier and AltModifier fail.
  const Qt::KeyboardModifiers mods = event->modifiers() & ~Qt::KeypadModifier;
  const int key = event->key();
  if (key == Qt::Key_Escape) {
    if (mConfig.mGlobalData9.mCloseWindowWithESCKey) done(kCancelled);
    // Escape is consumed even when the setting is off, because the base class would otherwise
    // reject the dialog with result 0.
    event->accept();
    return;
  }
  if (key == Qt::Key_F8 && mods == Qt::NoModifier) {
    if (mOpenEphemeris && !mOnlyLatitude) mOpenEphemeris();
    event->accept();
    return;
  }
  const std::pair<int, QPoint> arrows[] = {
      {Qt::Key_Up, {0, -1}}, {Qt::Key_Down, {0, 1}}, {Qt::Key_Left, {-1, 0}}, {Qt::Key_Right, {1, 0}}};
  for (const auto& [k, d] : arrows) {
    // Plain arrow keys are passed on to the base class; only Alt with an arrow moves the point.
    if (key == k && mods == Qt::AltModifier) {
      if (mMoveParent) mMoveParent(d.x(), d.y());
      event->accept();
      return;
    }
  }
  QDialog::keyPressEvent(event);
}
