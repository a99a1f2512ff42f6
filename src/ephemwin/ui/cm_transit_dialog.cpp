/*
 * Asks for a central meridian longitude and offers the times before and after the moment of the
 * ephemeris at which it is reached. Every change of the text recomputes both times, a radio button
 * picks one of them, and OK stores the pick in mSelectedJD with mSelectedJDGueltig as its valid
 * mark. The longitude is kept in the configuration of the body and fills the field the next time.
 * Buttons and hotkeys share the same handlers, which therefore check the input themselves.
 */
#include "ephemwin/ui/cm_transit_dialog.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>
#include <cmath>

#include "settings/config.h"
#include "astro/central_meridian_times.h"
#include "astro/config_ephem.h"
#include "astro/ephemeris_engine.h"
#include "base/string_id.h"
#include "platform/format_settings.h"

TDialogUTfuerZM::TDialogUTfuerZM(QWidget* owner, TClassConfig& config, const TClassEphem& ephem, int system)
    : QDialog(owner), mConfig(config), mEphem(ephem), mSystem(system) {
  setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                 Qt::WindowCloseButtonHint);
  BuildControls();
  SetTexts();
  const int body = mEphem.mParameter->mPlanet;
  // Bodies that are not real planets have no stored longitude here and start from 0.
  // OK_ButtonClick saves under the same condition.
  const double last = IsRealPlanet(body) ? mConfig.Data(body).mEphemConfig->mData.mZMfuerUTBerechnung : 0.0;
  QString text = FormatLongitude(last, body, false, true).trimmed();
  // Shows the local decimal separator; IsZMInputValid turns it back into a point before parsing.
  text.replace(QLatin1Char('.'), platform::DecimalSeparator());
  ZM_Input->setText(text);
  // setText signals only when the text really changes, so this direct call makes sure that times
  // and enabled states match the field.
  ZM_InputChange();
}

void TDialogUTfuerZM::BuildControls() {
  ZM_InputDsc = new QLabel(this);
  ZM_Input = new QLineEdit(this);
  ZM_InputMeas = new QLabel(this);
  ZM_InputDsc->setBuddy(ZM_Input);
  Nimm_UT_vorangehend = new QRadioButton(this);
  Nimm_UT_folgend = new QRadioButton(this);
  UT_vorangehend = new QLabel(this);
  UT_folgend = new QLabel(this);
  OK_Button = new QPushButton(this);
  ButtonCancel = new QPushButton(this);
  QFont numbers = font();
  mConfig.mNumberFont.CopyToFont(numbers);
  ZM_Input->setFont(numbers);
  ZM_InputMeas->setFont(numbers);
  // setFont took a copy, so the input field and its unit stay in normal weight and only the two
  // results become bold.
  numbers.setBold(true);
  UT_vorangehend->setFont(numbers);
  UT_folgend->setFont(numbers);
  auto* grid = new QGridLayout;
  grid->addWidget(ZM_InputDsc, 0, 0);
  auto* input = new QHBoxLayout;
  input->addWidget(ZM_Input);
  input->addWidget(ZM_InputMeas);
  grid->addLayout(input, 0, 1);
  grid->addWidget(Nimm_UT_vorangehend, 1, 0);
  grid->addWidget(UT_vorangehend, 1, 1);
  grid->addWidget(Nimm_UT_folgend, 2, 0);
  grid->addWidget(UT_folgend, 2, 1);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(OK_Button);
  buttons->addWidget(ButtonCancel);
  auto* top = new QVBoxLayout(this);
  top->addLayout(grid);
  top->addLayout(buttons);
  // Nothing can be chosen until ZM_InputChange finds a valid longitude.
  Nimm_UT_vorangehend->setEnabled(false);
  Nimm_UT_folgend->setEnabled(false);
  UT_vorangehend->setEnabled(false);
  UT_folgend->setEnabled(false);
  OK_Button->setEnabled(false);
  // Without this, Enter in the input field could press one of the buttons through the dialog's
  // default button handling.
  OK_Button->setAutoDefault(false);
  ButtonCancel->setAutoDefault(false);
  connect(ZM_Input, &QLineEdit::textChanged, this, [this] { ZM_InputChange(); });
  // clicked, unlike toggled, is not fired by setChecked, so the handlers can check their button
  // without calling themselves.
  connect(Nimm_UT_vorangehend, &QRadioButton::clicked, this, [this] { Nimm_UT_vorangehendClick(); });
  connect(Nimm_UT_folgend, &QRadioButton::clicked, this, [this] { Nimm_UT_folgendClick(); });
  connect(OK_Button, &QPushButton::clicked, this, [this] { OK_ButtonClick(); });
  connect(ButtonCancel, &QPushButton::clicked, this, [this] { ButtonCancelClick(); });
  ZM_Input->installEventFilter(this);
}

void TDialogUTfuerZM::SetTexts() {
  setWindowTitle(mConfig.GetIDString(_DlgUTfuerZM06));
  Nimm_UT_vorangehend->setText(mConfig.GetIDString(_DlgUTfuerZM07));
  Nimm_UT_folgend->setText(mConfig.GetIDString(_DlgUTfuerZM08));
  OK_Button->setText(mConfig.GetIDString(_DlgUTfuerZM09));
  ButtonCancel->setText(mConfig.GetIDString(_DlgUTfuerZM10));
  ZM_InputMeas->setText(mConfig.GetIDString(_DlgUTfuerZMInputMask));
  const int body = mEphem.mParameter->mPlanet;
  TStringID id = _DlgUTfuerZM02;
  // Only Jupiter and Saturn have a caption for each rotation system: 2 and 3 get their own, any
  // other value the first. Other bodies share one caption.
  if (body == _Jupiter || body == _Saturn) {
    id = mSystem == 2 ? _DlgUTfuerZM04 : mSystem == 3 ? _DlgUTfuerZM05 : _DlgUTfuerZM03;
  }
  ZM_InputDsc->setText(mConfig.GetIDString(id));
}

// Accepts -180 to 180 for the Moon and 0 to 359.992 for other bodies, limits included: -10 passes
// only for the Moon, 200 only for the others. The value is written only on success and may be left
// out when just the check is wanted.
bool TDialogUTfuerZM::IsZMInputValid(double* value) const {
  QString text = ZM_Input->text().trimmed();
  text.replace(platform::DecimalSeparator(), QLatin1Char('.'));
  bool ok = false;
  const double v = text.toDouble(&ok);
  if (!ok || !std::isfinite(v)) return false;
  const bool moon = mEphem.mParameter->mPlanet == _Moon;
  if (moon ? (v < -180.0 || v > 180.0) : (v < 0.0 || v > 359.992)) return false;
  if (value) *value = v;
  return true;
}

QString TDialogUTfuerZM::TransitText(double jd) const {
  return mConfig.GetDatumStr(jd) + QStringLiteral("  ") + mConfig.GetUTStr(jd);
}

void TDialogUTfuerZM::ZM_InputChange() {
  double lambda = 0;
  const bool valid = IsZMInputValid(&lambda);
  if (!valid) {
    UT_vorangehend->clear();
    UT_folgend->clear();
    // OK is only switched off here; the radio handlers switch it on. After an invalid entry a
    // button must be clicked again, even if it is still marked.
    OK_Button->setEnabled(false);
  } else {
    const TClassEphemeridenParameter& p = *mEphem.mParameter;
    // Both searches start from the moment of the ephemeris; the true flag gives the following
    // time, the false one below the preceding time.
    mJD_Folgend =
        JDOfCentralMeridian(p.mPlanet, p.mLgeoDeg, p.mBgeoDeg, p.mJd, lambda, mSystem, true, p.mObservingPlace);
    UT_folgend->setText(TransitText(mJD_Folgend));
    mJD_Vorangehend =
        JDOfCentralMeridian(p.mPlanet, p.mLgeoDeg, p.mBgeoDeg, p.mJd, lambda, mSystem, false, p.mObservingPlace);
    UT_vorangehend->setText(TransitText(mJD_Vorangehend));
  }
  Nimm_UT_vorangehend->setEnabled(valid);
  Nimm_UT_folgend->setEnabled(valid);
  UT_vorangehend->setEnabled(valid);
  UT_folgend->setEnabled(valid);
}

void TDialogUTfuerZM::Nimm_UT_vorangehendClick() {
  if (!IsZMInputValid()) return;
  // A hotkey arrives here without a click on the button, so the mark is set explicitly.
  Nimm_UT_vorangehend->setChecked(true);
  OK_Button->setEnabled(true);
}

void TDialogUTfuerZM::Nimm_UT_folgendClick() {
  if (!IsZMInputValid()) return;
  Nimm_UT_folgend->setChecked(true);
  OK_Button->setEnabled(true);
}

void TDialogUTfuerZM::OK_ButtonClick() {
  double lambda = 0;
  // The stored times survive an invalid entry, so the input is checked again before one of them is
  // handed out.
  if (!IsZMInputValid(&lambda)) return;
  if (!Nimm_UT_vorangehend->isChecked() && !Nimm_UT_folgend->isChecked()) return;
  mSelectedJDGueltig = true;
  mSelectedJD = Nimm_UT_vorangehend->isChecked() ? mJD_Vorangehend : mJD_Folgend;
  const int body = mEphem.mParameter->mPlanet;
  if (IsRealPlanet(body)) mConfig.Data(body).mEphemConfig->mData.mZMfuerUTBerechnung = lambda;
  accept();
}

void TDialogUTfuerZM::ButtonCancelClick() {
  mSelectedJDGueltig = false;
  reject();
}

void TDialogUTfuerZM::keyPressEvent(QKeyEvent* event) {
  // Esc closes only when the user lets Esc close windows.
  if (event->key() == Qt::Key_Escape) {
    if (mConfig.mGlobalData9.mCloseWindowWithESCKey) ButtonCancelClick();
    // Accepted even when nothing closes, because QDialog would otherwise reject the dialog on Esc.
    event->accept();
    return;
  }
  QDialog::keyPressEvent(event);
}

bool TDialogUTfuerZM::eventFilter(QObject* watched, QEvent* event) {
  if (watched == ZM_Input && event->type() == QEvent::KeyPress) {
    // Typed text is compared in capitals, so "a" matches a hotkey text "A", and hotkey texts must
    // themselves be in capitals.
    const QString typed = static_cast<QKeyEvent*>(event)->text().toUpper();
    // Keys such as the arrows produce no text and are not compared.
    if (!typed.isEmpty()) {
      // The hotkeys act, but a letter typed in the field stays a letter.
      if (typed == mConfig.GetIDString(_DlgUTfuerZMVHotKey))
        Nimm_UT_vorangehendClick();
      else if (typed == mConfig.GetIDString(_DlgUTfuerZMFHotKey))
        Nimm_UT_folgendClick();
      else if (typed == mConfig.GetIDString(_DlgUTfuerZMUeHotKey))
        OK_ButtonClick();
    }
  }
  return QDialog::eventFilter(watched, event);
}
