#include "ephemwin/ui/observation_planning_window.h"

#include "ephemwin/ui/observing_places_popup.h"

#include "astro/ephemeris_parameter.h"
#include "astro/planet_constants.h"
#include "base/menu_images.h"
#include "base/paths.h"
#include "base/system_helpers.h"
#include "base/text_format.h"
#include "base/ui/child_window_host.h"
#include "base/ui/mask_edit.h"
#include "base/ui/message_box.h"
#include "base/ui/progress_runner.h"
#include "base/ui/protocol_saving.h"
#include "ephemwin/observation_planning.h"
#include "platform/format_settings.h"
#include "records/drift_clipboard.h"
#include "records/single_drift.h"
#include "settings/config.h"
#include "settings/config_observational_planning.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMutexLocker>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSpinBox>
#include <QStatusBar>
#include <QVBoxLayout>

#include <cmath>

namespace {

TDialogObservationalPlanning::TDriftPaste& DriftPaste() {
  static TDialogObservationalPlanning::TDriftPaste paste;
  return paste;
}

// The drift clipboard's valid dates: the program's date limits.
constexpr double kClipboardValidFrom = 2299238.5;
constexpr double kClipboardValidTo = 2488069.5;

QString ListSeparator() {
  return platform::DecimalSeparator() == QLatin1Char(',') ? QStringLiteral(";") : QStringLiteral(",");
}

bool ReadNumber(const QString& text, double& value) {
  bool ok = false;
  const double v = TrimToPointDecimal(text).toDouble(&ok);
  if (!ok || !std::isfinite(v)) return false;
  value = v;
  return true;
}

}  // namespace

void TDialogObservationalPlanning::SetDriftPaste(TDriftPaste paste) { DriftPaste() = std::move(paste); }

TDialogObservationalPlanning::TDialogObservationalPlanning(QWidget* parent, TClassConfig& config,
                                                           TClassClipboard* globalClipboard)
    : QWidget(parent),
      mGlobalConfig(&config),
      mGlobalClipboard(globalClipboard),
      mConfig(std::make_unique<TClassConfig>(false, true)),
      mPlanet(config.mGlobalData.mApplicationPlanet) {
  mConfig->CopyData(config);
  mDpiScale = mConfig->GetScaleFactor();
  setWindowIcon(PlanetIcon(int(mPlanet)));
  BuildForm();
  mRunner = new TWindowProgressRunner(this, mProgress, ProgressBar);
  SetCaptionsAndFonts();
  MemoProtocol->clear();
  ExchangeSettings(true);
  ValidateInput();
}

TDialogObservationalPlanning::~TDialogObservationalPlanning() {
  delete mRunner;  // a listing still running is stopped and waited for
  mRunner = nullptr;
  ExchangeSettings(false);
  if (IsPlanetIndex(int(mPlanet))) mGlobalConfig->Data(mPlanet).mObservationalPlanningConfig->CopyData(Settings());
}

TDialogObservationalPlanning* TDialogObservationalPlanning::Show(TClassConfig& config,
                                                                 TClassClipboard* globalClipboard) {
  if (!IsPlanetIndex(int(config.mGlobalData.mApplicationPlanet))) return nullptr;
  auto* window = new TDialogObservationalPlanning(nullptr, config, globalClipboard);
  window->setAttribute(Qt::WA_DeleteOnClose);
  QMdiArea* area = FindChildWindowArea();
  if (area == nullptr) {
    window->show();
    return window;
  }
  QMdiSubWindow* sub = area->addSubWindow(window);
  sub->setAttribute(Qt::WA_DeleteOnClose);
  sub->setWindowIcon(window->windowIcon());
  sub->adjustSize();
  sub->move(0, 0);
  sub->show();
  return window;
}

TClassConfigObservationalPlanning& TDialogObservationalPlanning::Settings() const {
  return *mConfig->Data(mPlanet).mObservationalPlanningConfig;
}

QString TDialogObservationalPlanning::Text(TStringID id) const { return mConfig->GetIDString(id); }

bool TDialogObservationalPlanning::IsDriftPerMonth() const {
  return mConfig->Data(mPlanet).mDriftUnit == _DegreePerMonth;
}

void TDialogObservationalPlanning::BuildForm() {
  BuildRotationSystemGroup();
  BuildLimitsGroup();
  BuildProtocolAndButtons();
  BuildDriftDataMenu();
  ConnectInputs();
}

// System, zero longitude, drift and its reference date.
void TDialogObservationalPlanning::BuildRotationSystemGroup() {
  GroupModRotSystem = new QGroupBox(this);
  LabelSystem = new QLabel(this);
  EditSystem = new QLineEdit(this);
  EditSystem->setReadOnly(true);
  SpinEditSystem = new QSpinBox(this);
  LabelLongNull = new QLabel(this);
  EditL0 = new QLineEdit(this);
  LabelL0Meas = new QLabel(this);
  LabelDrift = new QLabel(this);
  EditDrift = new QLineEdit(this);
  LabelDriftMeas = new QLabel(this);
  LabelDateRef = new QLabel(this);
  MaskEditDateRef = new QLineEdit(this);
  LabelDateRefMeas = new QLabel(this);
  LabelDateRefDescr = new QLabel(this);
  ButtonPopUp = new QPushButton(QStringLiteral("..."), this);
  {
    auto* g = new QGridLayout(GroupModRotSystem);
    g->addWidget(LabelSystem, 0, 0);
    auto* system = new QHBoxLayout;
    system->addWidget(EditSystem);
    system->addWidget(SpinEditSystem);
    system->addStretch();
    g->addLayout(system, 0, 1);
    g->addWidget(LabelLongNull, 1, 0);
    g->addWidget(EditL0, 1, 1);
    g->addWidget(LabelL0Meas, 1, 2);
    g->addWidget(ButtonPopUp, 1, 3);
    g->addWidget(LabelDrift, 2, 0);
    g->addWidget(EditDrift, 2, 1);
    g->addWidget(LabelDriftMeas, 2, 2);
    g->addWidget(LabelDateRef, 3, 0);
    g->addWidget(MaskEditDateRef, 3, 1);
    g->addWidget(LabelDateRefMeas, 3, 2);
    g->addWidget(LabelDateRefDescr, 4, 1, 1, 3);
    g->setColumnStretch(1, 1);
  }
  EditSystem->setMaximumWidth(EditSystem->fontMetrics().horizontalAdvance(QStringLiteral("0000")));
}

// Time span, the visibility switch and the observing place.
void TDialogObservationalPlanning::BuildLimitsGroup() {
  GroupLimits = new QGroupBox(this);
  LabelDatFrom = new QLabel(this);
  MaskEditDateFrom = new QLineEdit(this);
  LabelFromDateMeas = new QLabel(this);
  LabelDateTo = new QLabel(this);
  MaskEditDateTo = new QLineEdit(this);
  LabelToDateMeas = new QLabel(this);
  LabelDateMeas = new QLabel(this);
  CheckOnlyIfVisible = new QCheckBox(this);
  Label5 = new QLabel(this);
  GLMaskEdit = new QLineEdit(this);
  Label7 = new QLabel(this);
  Label6 = new QLabel(this);
  GBMaskEdit = new QLineEdit(this);
  Label8 = new QLabel(this);
  Label5->setBuddy(GLMaskEdit);
  Label6->setBuddy(GBMaskEdit);
  ButtonObservingPlaces = new QPushButton(QStringLiteral("..."), this);
  {
    auto* g = new QGridLayout(GroupLimits);
    g->addWidget(LabelDatFrom, 0, 0);
    g->addWidget(MaskEditDateFrom, 0, 1);
    g->addWidget(LabelFromDateMeas, 0, 2);
    g->addWidget(LabelDateTo, 1, 0);
    g->addWidget(MaskEditDateTo, 1, 1);
    g->addWidget(LabelToDateMeas, 1, 2);
    g->addWidget(LabelDateMeas, 2, 1, 1, 2);
    g->addWidget(CheckOnlyIfVisible, 3, 0, 1, 4);
    g->addWidget(Label5, 4, 0);
    g->addWidget(GLMaskEdit, 4, 1);
    g->addWidget(Label7, 4, 2);
    g->addWidget(ButtonObservingPlaces, 4, 3);
    g->addWidget(Label6, 5, 0);
    g->addWidget(GBMaskEdit, 5, 1);
    g->addWidget(Label8, 5, 2);
    g->setColumnStretch(1, 1);
  }
}

void TDialogObservationalPlanning::BuildProtocolAndButtons() {
  LabelMemoProtocol = new QLabel(this);
  MemoProtocol = new QPlainTextEdit(this);
  MemoProtocol->setReadOnly(true);
  MemoProtocol->setLineWrapMode(QPlainTextEdit::NoWrap);
  MemoProtocol->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  MemoProtocol->setMinimumHeight(MemoProtocol->fontMetrics().height() * 10);
  ButtonExecute = new QPushButton(this);
  ButtonCancel = new QPushButton(this);
  ButtonHelp = new QPushButton(this);
  ButtonClear = new QPushButton(this);
  ButtonSaveProtocol = new QPushButton(this);
  ProgressBar = new QProgressBar(this);
  ProgressBar->setTextVisible(false);
  StatusBar = new QStatusBar(this);
  StatusBar->setSizeGripEnabled(false);

  auto* groups = new QHBoxLayout;
  groups->addWidget(GroupModRotSystem, 1);
  groups->addWidget(GroupLimits, 1);
  auto* progress = new QHBoxLayout;
  progress->addWidget(ProgressBar, 1);
  progress->addStretch(0);
  progress->addWidget(ButtonSaveProtocol);
  ButtonSaveProtocol->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(ButtonClear);
  buttons->addStretch();
  buttons->addWidget(ButtonExecute);
  buttons->addWidget(ButtonCancel);
  buttons->addWidget(ButtonHelp);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(groups);
  layout->addWidget(LabelMemoProtocol);
  layout->addWidget(MemoProtocol, 1);
  layout->addLayout(progress);
  layout->addLayout(buttons);
  layout->addWidget(StatusBar);
}

void TDialogObservationalPlanning::BuildDriftDataMenu() {
  PopupMenuDriftData = new QMenu(this);
  PopUpCopyDriftData = PopupMenuDriftData->addAction(QString());
  PopUpPasteDriftData = PopupMenuDriftData->addAction(QString());
  PopupMenuDriftData->addSeparator();
  PopUpResetDriftData = PopupMenuDriftData->addAction(QString());
  connect(PopupMenuDriftData, &QMenu::aboutToShow, this, [this] { SetDriftPopupTexts(); });
  connect(ButtonObservingPlaces, &QPushButton::clicked, this, [this] { ButtonObservingPlacesClick(); });
  connect(ButtonPopUp, &QPushButton::clicked, this,
          [this] { PopupMenuDriftData->popup(ButtonPopUp->mapToGlobal(QPoint(0, ButtonPopUp->height()))); });
  connect(PopUpCopyDriftData, &QAction::triggered, this, [this] { CopyDriftData(); });
  connect(PopUpPasteDriftData, &QAction::triggered, this, [this] { PasteDriftData(); });
  connect(PopUpResetDriftData, &QAction::triggered, this, [this] { ResetDriftData(); });
}

void TDialogObservationalPlanning::ConnectInputs() {
  for (QLineEdit* e : {EditL0, EditDrift, MaskEditDateRef, MaskEditDateFrom, MaskEditDateTo, GLMaskEdit, GBMaskEdit}) {
    connect(e, &QLineEdit::textChanged, this, [this] { ValidateInput(); });
  }
  connect(SpinEditSystem, &QSpinBox::valueChanged, this, [this](int v) { EditSystem->setText(QString::number(v)); });
  connect(MaskEditDateRef, &QLineEdit::editingFinished, this, [this] { DateEditLeft(MaskEditDateRef, false); });
  connect(MaskEditDateFrom, &QLineEdit::editingFinished, this, [this] { DateEditLeft(MaskEditDateFrom, false); });
  connect(MaskEditDateTo, &QLineEdit::editingFinished, this, [this] { DateEditLeft(MaskEditDateTo, true); });
  connect(CheckOnlyIfVisible, &QCheckBox::clicked, this, [this] {
    UpdateControlStates();
    ValidateInput();
  });
  connect(ButtonExecute, &QPushButton::clicked, this, [this] { Compute(); });
  connect(ButtonCancel, &QPushButton::clicked, this, [this] { ButtonCancelClick(); });
  connect(ButtonClear, &QPushButton::clicked, this, [this] { MemoProtocol->clear(); });
  connect(ButtonHelp, &QPushButton::clicked, this,
          [this] { mConfig->CallHelpTopic(QStringLiteral("PlanningOfObservations")); });
  connect(ButtonSaveProtocol, &QPushButton::clicked, this, [this] { SaveProtocol(); });
}

void TDialogObservationalPlanning::SetCaptionsAndFonts() {
  mDpiScale = mConfig->GetScaleFactor();
  QFont dialog = font();
  mConfig->mDialogFont.CopyToFont(dialog);
  setFont(dialog);
  QFont numbers = dialog;
  mConfig->mNumberFont.CopyToFont(numbers);
  for (QWidget* w : std::initializer_list<QWidget*>{
           EditSystem, EditL0, LabelL0Meas, EditDrift, LabelDriftMeas, MaskEditDateRef, LabelDateRefMeas, MemoProtocol,
           MaskEditDateFrom, MaskEditDateTo, LabelDateMeas, GLMaskEdit, Label7, GBMaskEdit, Label8}) {
    w->setFont(numbers);
  }
  // The protocol's columns line up only in a fixed-pitch font.
  QFont memo = numbers;
  memo.setStyleHint(QFont::TypeWriter);
  memo.setFixedPitch(true);
  if (!QFontInfo(memo).fixedPitch()) memo.setFamily(QStringLiteral("DejaVu Sans Mono"));
  MemoProtocol->setFont(memo);

  setWindowTitle(Text(_DlgPlanning01));
  GroupModRotSystem->setTitle(Text(_DlgPlanning02));
  GroupLimits->setTitle(Text(_DlgSelection65));
  LabelSystem->setText(Text(_DlgSelection66));
  LabelLongNull->setText(Text(_DlgSelection67));
  LabelDrift->setText(Text(_DlgSelection68));
  LabelDateRef->setText(Text(_DlgSelection69));
  LabelDateRefDescr->setText(Text(_Drift01));
  LabelDateRefMeas->setText(mConfig->GetDateMaskDescr());
  LabelDateMeas->setText(mConfig->GetDateMaskDescr());
  LabelL0Meas->setText(Text(_DlgSelection57));
  LabelDriftMeas->setText(Text(IsDriftPerMonth() ? _DlgSelection61 : _DlgSelection60));
  LabelDatFrom->setText(Text(_DlgSelection74));
  LabelDateTo->setText(Text(_DlgSelection75));
  LabelFromDateMeas->setText(Text(_DlgPlanning31));
  LabelToDateMeas->setText(Text(_DlgPlanning32));
  ButtonClear->setText(Text(_DlgPlanning33));
  ButtonExecute->setText(Text(_DlgPlanning03));
  ButtonCancel->setText(Text(mProcessInProgress ? _DlgPlanning10 : _DlgPlanning04));
  LabelMemoProtocol->setText(Text(_DlgPlanning05));
  ButtonSaveProtocol->setText(Text(_DlgPlanning08));
  Label5->setText(Text(_DlgEphemLabel5));
  Label6->setText(Text(_DlgEphemLabel6));
  Label7->setText(mConfig->GetGeographicLongitudeMaskDescr());
  Label8->setText(mConfig->GetGeographicLatitudeMaskDescr());
  CheckOnlyIfVisible->setText(Text(_DlgPlanning06));
  ButtonHelp->setText(Text(_DlgPlanning07));
  ButtonPopUp->setToolTip(Text(_DlgSelection109));
  for (auto [e, mask] : {std::pair{GLMaskEdit, mConfig->GetGeographicLongitudeMask()},
                         std::pair{GBMaskEdit, mConfig->GetGeographicLatitudeMask()}}) {
    const QString text = e->text();
    const QSignalBlocker block(e);
    SetEditMask(e, mask);
    e->setText(text);
  }
  QFont status = StatusBar->font();
  status.setBold(true);
  StatusBar->setFont(status);
  StatusBar->showMessage(QString());
  UpdateControlStates();
}

void TDialogObservationalPlanning::SetDriftPopupTexts() {
  PopUpCopyDriftData->setText(Text(_DlgPlanning22));
  PopUpPasteDriftData->setText(Text(_DlgPlanning23));
  PopUpResetDriftData->setText(Text(_DlgPrintReset_Button));
  PopUpPasteDriftData->setEnabled(PasteEnabled());
}

bool TDialogObservationalPlanning::PasteEnabled() const {
  const TClassClipboard* clipboard = mGlobalClipboard ? mGlobalClipboard : TClassClipboard::Global();
  return DriftPaste() && clipboard && clipboard->GetNumberOfValidLongDriftEntries(mPlanet) > 0;
}

void TDialogObservationalPlanning::Repaint() {
  mConfig->mGlobalData.mSprache = mGlobalConfig->mGlobalData.mSprache;
  mConfig->CopyFonts(*mGlobalConfig);
  update();
  SetCaptionsAndFonts();
  ValidateInput();
}

void TDialogObservationalPlanning::ExchangeSettings(bool toControls) {
  TClassConfigObservationalPlanning& s = Settings();
  auto& mod = s.mModData.mData;
  const int planet = int(mPlanet);
  if (toControls) {
    const QSignalBlocker blockSpin(SpinEditSystem);
    SpinEditSystem->setRange(1, std::max(1, NumberOfLongitudeSystems(planet)));
    SpinEditSystem->setSingleStep(1);
    SpinEditSystem->setValue(mod.mModSystem);
    EditSystem->setText(QString::number(SpinEditSystem->value()));
    EditL0->setText(FormatLongitude(mod.mModLongNull, planet, false, true).trimmed());
    EditDrift->setText(IsDriftPerMonth() ? QString::asprintf("%.3f", mod.mModDriftDegPerDay * 30.0)
                                         : QString::asprintf("%.4f", mod.mModDriftDegPerDay));
    EditDrift->setText(PointToDecimalSeparator(EditDrift->text()));
    for (QLineEdit* e : {MaskEditDateRef, MaskEditDateFrom, MaskEditDateTo}) SetEditMask(e, mConfig->GetDateMask());
    MaskEditDateRef->setText(mConfig->GetDatumStr(mod.mModJDNull));
    MaskEditDateFrom->setText(mConfig->GetDatumStr(mod.mSelJDFrom));
    MaskEditDateTo->setText(mConfig->GetDatumStr_24UT(mod.mSelJDTo));
    SetGeographicPosition(s.mData.mGLongDeg, s.mData.mGLatDeg);
    CheckOnlyIfVisible->setChecked(s.mData.mOnlyIfPlanetVisible);
    ProgressBar->setVisible(false);
    UpdateControlStates();
    return;
  }
  mod.mModSystem = uint8_t(SpinEditSystem->value());
  double v = 0.0;
  if (ReadNumber(EditL0->text(), v)) mod.mModLongNull = NormalizeLongitude(v, planet);
  if (ReadNumber(EditDrift->text(), v)) mod.mModDriftDegPerDay = IsDriftPerMonth() ? v / 30.0 : v;
  double jd = 0.0;
  if (mConfig->GetJD_12UT_FromDatumStr(MaskEditDateRef->text(), jd)) mod.mModJDNull = jd;
  if (mConfig->GetJD_FromDatumStr(MaskEditDateFrom->text(), jd, true, false)) mod.mSelJDFrom = jd;
  if (mConfig->GetJD_24UT_FromDatumStr(MaskEditDateTo->text(), jd)) mod.mSelJDTo = jd;
  double l = 0.0, b = 0.0;
  GetGeographicLongitudeInput(l);
  GetGeographicLatitudeInput(b);
  s.mData.mGLongDeg = l;
  s.mData.mGLatDeg = b;
  s.mData.mOnlyIfPlanetVisible = CheckOnlyIfVisible->isChecked();
}

bool TDialogObservationalPlanning::GetGeographicLongitudeInput(double& longitude) const {
  return mConfig->GetGeographicLongitudeFromText(GLMaskEdit->text(), longitude);
}

bool TDialogObservationalPlanning::GetGeographicLatitudeInput(double& latitude) const {
  return mConfig->GetGeographicLatitudeFromText(GBMaskEdit->text(), latitude);
}

void TDialogObservationalPlanning::ButtonObservingPlacesClick() {
  TObservingPlacesLinks links;
  links.currentSite = [this](double& longitude, double& latitude) {
    return GetGeographicLongitudeInput(longitude) && GetGeographicLatitudeInput(latitude);
  };
  links.pick = [this](double longitude, double latitude) { SetGeographicPosition(longitude, latitude); };
  links.questions = mPlaceNameQuestions;
  ShowObservingPlacesPopup(mPopupMenuObservingPlaces, this, ButtonObservingPlaces, *mConfig, links);
}

bool TDialogObservationalPlanning::SetGeographicPosition(double longitude, double latitude) {
  QString text;
  bool both = true;
  if (mConfig->GetTextFromGeographicLongitude(longitude, text)) {
    GLMaskEdit->setText(text);
  } else {
    both = false;
  }
  if (mConfig->GetTextFromGeographicLatitude(latitude, text)) {
    GBMaskEdit->setText(text);
  } else {
    both = false;
  }
  return both;
}

bool TDialogObservationalPlanning::ValidateInput() {
  if (EditL0 == nullptr || StatusBar == nullptr) return false;
  const bool moon = mPlanet == _Moon;
  TStringID error = _LastElement;
  double v = 0.0, from = 0.0, to = 0.0, jd = 0.0;
  const bool l0 = ReadNumber(EditL0->text(), v) && (moon ? v >= -180.0 && v <= 180.0 : v >= 0.0 && v <= 360.0);
  if (!l0) {
    error = moon ? _DlgGraphicHelpLines32a : _DlgGraphicHelpLines32;
  } else if (!ReadNumber(EditDrift->text(), v)) {
    error = _DlgPlanning25;
  } else if (!mConfig->GetJD_12UT_FromDatumStr(MaskEditDateRef->text(), jd)) {
    error = _DlgPlanning26;
  } else if (!mConfig->GetJD_FromDatumStr(MaskEditDateFrom->text(), from, true, false)) {
    error = _DlgEditMacro29;
  } else if (!mConfig->GetJD_24UT_FromDatumStr(MaskEditDateTo->text(), to)) {
    error = _DlgEditMacro30;
  } else if (!(from < to)) {
    error = _DlgEditMacro31;
  } else if (CheckOnlyIfVisible->isChecked()) {
    double l = 0.0, b = 0.0;
    if (!GetGeographicLongitudeInput(l)) {
      error = _DlgPlanning29;
    } else if (!GetGeographicLatitudeInput(b)) {
      error = _DlgPlanning30;
    }
  }
  // A body without a turning rotation system (the Moon) has no transits to list.
  if (error == _LastElement && PlanningSystemRate(mPlanet, SpinEditSystem->value()) == 0.0)
    error = _DlgPlanningNoRotation;
  mValid = error == _LastElement;
  const QString why =
      error == _DlgPlanningNoRotation ? FormatText(Text(error), {mConfig->PlanetName(int(mPlanet))}) : Text(error);
  StatusBar->showMessage(QLatin1Char(' ') + (mValid ? QString() : why));
  ButtonExecute->setEnabled(mValid && !mProcessInProgress);
  return mValid;
}

QString TDialogObservationalPlanning::StatusText() const { return StatusBar->currentMessage(); }

void TDialogObservationalPlanning::UpdateControlStates() {
  const bool systems = NumberOfLongitudeSystems(int(mPlanet)) >= 2;
  LabelSystem->setVisible(systems);
  EditSystem->setVisible(systems);
  SpinEditSystem->setVisible(systems);
  const bool idle = !mProcessInProgress;
  ProgressBar->setVisible(!idle);
  ButtonExecute->setEnabled(idle && mValid);
  ButtonCancel->setText(Text(idle ? _DlgPlanning04 : _DlgPlanning10));
  for (QWidget* w : GroupModRotSystem->findChildren<QWidget*>()) w->setEnabled(idle);
  for (QWidget* w : GroupLimits->findChildren<QWidget*>()) w->setEnabled(idle);
  for (QWidget* w : std::initializer_list<QWidget*>{
           GroupModRotSystem, GroupLimits, LabelSystem, EditSystem, SpinEditSystem, EditL0, EditDrift, MaskEditDateRef,
           ButtonPopUp, MaskEditDateFrom, MaskEditDateTo, CheckOnlyIfVisible, LabelToDateMeas, ButtonClear}) {
    w->setEnabled(idle);
  }
  const bool site = idle && CheckOnlyIfVisible->isChecked();
  for (QWidget* w :
       std::initializer_list<QWidget*>{Label5, GLMaskEdit, Label7, Label6, GBMaskEdit, Label8, ButtonObservingPlaces}) {
    w->setEnabled(site);
  }
}

void TDialogObservationalPlanning::DateEditLeft(QLineEdit* edit, bool to24UT) {
  double jd = 0.0;
  if (to24UT) {
    if (mConfig->GetJD_24UT_FromDatumStr(edit->text(), jd)) edit->setText(mConfig->GetDatumStr_24UT(jd));
  } else if (mConfig->GetJD_FromDatumStr(edit->text(), jd, true, false)) {
    edit->setText(mConfig->GetDatumStr(jd));
  }
}

void TDialogObservationalPlanning::Compute() {
  if (mProcessInProgress) return;
  if (!ValidateInput()) return;
  ExchangeSettings(false);
  // The worker reads its own copies: the window may change its configuration
  // (language, fonts) while the listing runs.
  auto config = std::make_shared<TClassConfig>(false, false);
  config->CopyData(*mConfig);
  auto settings = std::make_shared<TClassConfigObservationalPlanning>(mPlanet);
  settings->CopyData(Settings());
  const TPlanningSiteTexts site{GLMaskEdit->text(), GBMaskEdit->text(), ListSeparator()};
  mProcessInProgress = true;
  mAbbrechen = false;
  UpdateControlStates();
  {
    QMutexLocker lock(&mLinesLock);
    mPendingLines.clear();
  }
  mRunner->Start(
      [this, config, settings, site] {
        ListPlanningTransits(*config, *settings, site, mProgress, [this](const QString& line) {
          QMutexLocker lock(&mLinesLock);
          mPendingLines << line;
        });
      },
      [this] { DrainLines(); }, [this] { ListingDone(); });
}

void TDialogObservationalPlanning::DrainLines() {
  QStringList lines;
  {
    QMutexLocker lock(&mLinesLock);
    lines.swap(mPendingLines);
  }
  if (lines.isEmpty()) return;
  MemoProtocol->appendPlainText(lines.join(QLatin1Char('\n')));
}

void TDialogObservationalPlanning::ListingDone() {
  DrainLines();
  setWindowTitle(Text(_DlgPlanning01));
  mProcessInProgress = false;
  UpdateControlStates();
  mAbbrechen = false;
  ValidateInput();
}

void TDialogObservationalPlanning::ButtonCancelClick() {
  if (mProcessInProgress) {
    mAbbrechen = true;
    mProgress.RequestStop();
    return;
  }
  if (auto* frame = qobject_cast<QMdiSubWindow*>(parentWidget())) {
    frame->close();
  } else {
    close();
  }
}

void TDialogObservationalPlanning::closeEvent(QCloseEvent* event) {
  if (mProcessInProgress) {
    event->ignore();
    return;
  }
  QWidget::closeEvent(event);
}

void TDialogObservationalPlanning::keyPressEvent(QKeyEvent* event) {
  if (event->modifiers() == Qt::NoModifier) {
    if (event->key() == Qt::Key_F12) {
      if (!mProcessInProgress) Compute();
      event->accept();
      return;
    }
    if (event->key() == Qt::Key_Escape) {
      if (mProcessInProgress || mGlobalConfig->EscapeClosesWindows()) ButtonCancelClick();
      event->accept();
      return;
    }
  }
  QWidget::keyPressEvent(event);
}

void TDialogObservationalPlanning::SaveProtocol() {
  TClassConfigObservationalPlanning& s = Settings();
  QString folder = mConfig->GetDataPath(int(mPlanet));
  if (!s.mObservationalPlanningFileNameRelativ_WIDE.isEmpty()) {
    folder = QFileInfo(RelativeToAbsolutePath(s.mObservationalPlanningFileNameRelativ_WIDE)).absolutePath();
  }
  QStringList lines = MemoProtocol->toPlainText().split(QLatin1Char('\n'));
  if (MemoProtocol->document()->isEmpty()) lines.clear();
  QString saved;
  if (!SaveProtocolUnderAName(this, *mConfig, folder, lines, &saved)) return;
  s.mObservationalPlanningFileNameRelativ_WIDE = AbsoluteToRelativePath(saved);
}

void TDialogObservationalPlanning::CopyDriftData() {
  ExchangeSettings(false);
  TClassClipboard* clipboard = mGlobalClipboard ? mGlobalClipboard : TClassClipboard::Global();
  if (clipboard == nullptr) return;
  const auto& mod = Settings().mModData.mData;
  TClassClipboardDriftData drift(mPlanet);
  drift.setLongDrift(QStringLiteral("_________"), QStringLiteral("__"), mod.mModJDNull, kClipboardValidFrom,
                     kClipboardValidTo, mod.mModLongNull, mod.mModDriftDegPerDay, mod.mModSystem, 0.0, 0.0, QString(),
                     0);
  clipboard->AddDrift(drift);
}

void TDialogObservationalPlanning::PasteDriftData() {
  ExchangeSettings(false);
  if (DriftPaste()) {
    const std::unique_ptr<TClassClipboardDriftData> drift = DriftPaste()(this);
    if (drift) {
      auto& mod = Settings().mModData.mData;
      QString object, region;
      double jd0 = 0, jdMin = 0, jdMax = 0, l0 = 0, rate = 0;
      int system = drift->getSystem();  // the drift as it was measured, in its own system
      if (drift->getLongDrift(object, region, jd0, jdMin, jdMax, l0, rate, system)) {
        mod.mModLongNull = l0;
        mod.mModDriftDegPerDay = rate;
        mod.mModSystem = uint8_t(system);
        mod.mModJDNull = jd0;
      }
    }
  }
  ExchangeSettings(true);
}

void TDialogObservationalPlanning::ResetDriftData() {
  ExchangeSettings(false);
  auto& mod = Settings().mModData.mData;
  mod.mModLongNull = 0.0;
  mod.mModDriftDegPerDay = 0.0;
  ExchangeSettings(true);
}
