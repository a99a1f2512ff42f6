/*
 * Reads a body's date, time and place from the edits and turns them into ephemeris texts and a
 * picture request. Recompute parses the edits, stores the values in the window's settings and
 * passes them to ComputeAndShowEphemeris, which updates the shared mEphem and fills the panels
 * from it. SetJD and SetGeographicPosition work the other way, writing values into the edits with
 * mRecalculateEphem held false meanwhile. All of this runs on a private configuration, copied from
 * the program's at construction and written back by the destructor.
 */
#include "ephemwin/ui/ephemeris_window.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QScreen>
#include <QScrollArea>
#include <QTabWidget>
#include <QTextEdit>
#include <QTimer>

#include "settings/config.h"
#include "base/ui/child_window_host.h"
#include "astro/config_ephem.h"
#include "astro/ephemeris_engine.h"
#include "astro/spacecraft_place.h"
#include "base/paths.h"
#include "base/string_id.h"
#include "base/text_format.h"
#include "settings/config_image_printing.h"
#include "ephemwin/ephemeris_texts.h"
#include "ephemwin/ui/rich_text_bridge.h"
#include "imgproc/model_data.h"
#include "imgproc/write_out.h"
#include "numerics/clock_time.h"
#include "platform/ui/screen_fit.h"

// The configuration copy comes first because nearly every later step reads it. The controls must
// exist and hold the settings before Recompute, which takes its input from the edits. A body that
// IsRealPlanet rejects is replaced by Jupiter.
TDialogEphemeriden::TDialogEphemeriden(QWidget* parent, TClassConfig& config, TPlanet forPlanet,
                                       TObservingPlace observingPlace, bool modal)
    : QWidget(parent, modal ? Qt::Window : Qt::Widget),
      mGlobalConfig(&config),
      mPlanet(IsRealPlanet(forPlanet) ? forPlanet : _Jupiter),
      mModal(modal),
      mClock(JDNowUT) {
  mConfig = std::make_unique<TClassConfig>(false, true);
  mConfig->CopyData(config);
  mOutput = std::make_unique<TWriteOutBase>();
  // Gets plain pointers to the output and the configuration. Both are declared before mModelldaten
  // in the class, so they are destroyed after it; keep that order.
  mModelldaten = std::make_unique<ModelldatenT>(mOutput.get(), mConfig.get());
  // The model data place Jupiter's default texture; a missing file is accepted silently.
  if (mPlanet == _Jupiter) {
    const QString file = FindFileCaseInsensitive(GetDefaultDataPath(), QStringLiteral("orbel.dat"));
    if (!file.isEmpty()) mModelldaten->Einlesen(file);
  }
  mEphem = TClassEphem::CreateNew(mPlanet, observingPlace);
  // The callback captures this window, so the worker must be gone before the members PictureDone
  // uses. The destructor resets it early for that reason.
  mWorker = std::make_unique<TPlanetPictureWorker>([this](const TPlanetPictureResult& r) { PictureDone(r); });
  if (modal) setWindowModality(Qt::ApplicationModal);
  BuildControls();
  Connect();
  SetCaptionsAndFonts();
  mClosed = false;
  // No texture is drawn for the Moon.
  if (mPlanet == _Moon) Settings().mData.mPlanetentextur_anzeigen = false;
  // Fills the date and position edits without recomputing; the first computation is the Recompute
  // call below.
  TakeSettingsIntoControls();
  UpdateControlVisibility(false);
  const int page = Settings().mData.mActivePage;
  // The stored page number is an index into this list, while WriteBackSettings saves the tab
  // index. The two orders must therefore agree.
  QWidget* pages[] = {Ephemeriden, Mondkoordinaten, Mondephemeriden, Graphik, Optionen};
  if (page >= 0 && page <= 4) PageControl->setCurrentWidget(pages[page]);
  SetRichEditRTF(ClipboarRTFText, Settings().mImageStampRTFString);
  Recompute();
  mDlgStart = false;
  // Asked for again here because the request inside Recompute was made while mDlgStart was still
  // true.
  ComputePlanetGraphic();
}

// The timer and the worker stop first, so neither calls into a window that is being taken apart.
// The settings are written back while the edits and mConfig still exist.
TDialogEphemeriden::~TDialogEphemeriden() {
  AniTimer->stop();
  mWorker.reset();
  WriteBackSettings();
  mClosed = true;
  // The edits lose their focus while the window's members are already gone:
  // their editing-finished handlers must not run then.
  for (QLineEdit* e : findChildren<QLineEdit*>()) e->disconnect(this);
}

TDialogEphemeriden* TDialogEphemeriden::ShowForCurrentBody(TClassConfig& globalConfig, TObservingPlace observingPlace) {
  return ShowForBody(globalConfig, globalConfig.mGlobalData.mApplicationPlanet, observingPlace);
}

// Returns nullptr only for a body that is not a real planet. The window deletes itself when
// closed, so a caller must not delete it or keep the pointer beyond that. Without a child window
// area it becomes a top-level window.
TDialogEphemeriden* TDialogEphemeriden::ShowForBody(TClassConfig& globalConfig, TPlanet body,
                                                    TObservingPlace observingPlace) {
  if (!IsRealPlanet(body)) return nullptr;
  QMdiArea* area = FindChildWindowArea();
  auto* window = new TDialogEphemeriden(nullptr, globalConfig, body, observingPlace, false);
  window->setAttribute(Qt::WA_DeleteOnClose);
  if (area) {
    QMdiSubWindow* sub = area->addSubWindow(window);
    sub->setAttribute(Qt::WA_DeleteOnClose);
    // As large as the controls want, as far as the main window has room.
    const QSize frame = sub->sizeHint() - window->sizeHint();
    // The frame is what the sub-window needs beyond its content. Contents of 900 x 700 with a
    // frame of 8 x 30 ask for 912 x 734, cut to the area's viewport if that is smaller.
    sub->resize((window->mContent->sizeHint() + frame + QSize(4, 4)).boundedTo(area->viewport()->size()));
    sub->move(0, 0);
    sub->show();
  } else {
    window->show();
  }
  return window;
}

TDialogEphemeriden* TDialogEphemeriden::ShowAbove(QWidget* owner, TClassConfig& globalConfig, TPlanet body,
                                                  TObservingPlace observingPlace) {
  if (!IsRealPlanet(body)) return nullptr;
  auto* window = new TDialogEphemeriden(owner, globalConfig, body, observingPlace, true);
  window->setAttribute(Qt::WA_DeleteOnClose);
  // Replaces the application-wide modality set by the constructor. It has to happen before show,
  // since a change on a visible window takes no effect until it is hidden and shown again.
  window->setWindowModality(Qt::WindowModal);
  window->resize(window->mContent->sizeHint() + QSize(4, 4));
  if (owner) window->move(owner->window()->frameGeometry().topLeft());
  window->show();
  // Fitted once shown: only then are the frame's margins known.
  platform::FitWindowToScreen(window);
  return window;
}

// The reference points into the private copy, so changes made through it reach the program's
// configuration only through WriteBackSettings.
TClassConfigEphem& TDialogEphemeriden::Settings() const { return *mConfig->Data(mPlanet).mEphemConfig; }

void TDialogEphemeriden::TakeSettingsIntoControls() {
  const TEphemData& d = Settings().mData;
  BezeichnungenAnzeigen->setChecked(d.mMondnamen_anzeigen);
  TexturDarstellen->setChecked(d.mPlanetentextur_anzeigen);
  Shading->setChecked(d.mShading_bei_Textur);
  GradnetzAnzeigen->setChecked(d.mGradnetz_anzeigen);
  PolkappenAnzeigen->setChecked(d.mPolkappen_anzeigen);
  DrawZM->setChecked(d.mZM_anzeigen);
  TexturingOfUnilluminatedSurface->setChecked(d.mTexturingOfUnilluminatedSurface);
  GroupOrientation.SetItemIndex(d.mAusrichtung);
  BildOrieGruppe.SetItemIndex(d.mOrientierung);
  DrawOrientationImage();
  TexturFile->setText(Settings().mTexturBild_WIDE);
  ProjektionsartGruppe.SetItemIndex(d.mTexturProjektion);
  BreitenartGruppe.SetItemIndex(d.mTexturBreitenwerte);
  KartenorientierungsGruppe.SetItemIndex(d.mTexturOrientierung);
  BreitenartGruppe.box->setVisible(d.mTexturProjektion == _MP_QuadratischePlattkarte);
  SetGeographicPosition(d.mGLongDeg, d.mGLatDeg, false);
  SetJD(d.mJD, false);
  LLSystem1->setChecked(d.mTexturLaengeLinksSystem == 1);
  LLSystem2->setChecked(d.mTexturLaengeLinksSystem == 2);
  LLSystem3->setChecked(d.mTexturLaengeLinksSystem == 3);
}

// A position or date that cannot be read leaves the last stored value in place, so half-typed
// input does not spoil the settings. A page index above 4 is stored as 0, matching the range the
// constructor restores.
void TDialogEphemeriden::WriteBackSettings() {
  TakeTypedTextureSettings();
  TClassConfigEphem& s = Settings();
  double l = 0, b = 0, jd = 0;
  if (GetGeographicPosition(l, b)) s.mData.mGLongDeg = l, s.mData.mGLatDeg = b;
  if (GetJDFromUTEdits(jd)) s.mData.mJD = jd;
  const int page = PageControl->currentIndex();
  s.mData.mActivePage = page >= 0 && page <= 4 ? page : 0;
  s.mImageStampRTFString = GetRichEditRTF(ClipboarRTFText);
  if (mGlobalConfig->mImagePrintData && mConfig->mImagePrintData) {
    mGlobalConfig->mImagePrintData->CopyData(*mConfig->mImagePrintData);
  }
  mGlobalConfig->Data(mPlanet).mEphemConfig->CopyWithoutImageSequenceData(s);
}

// Takes over only the language, the azimuth convention and the fonts; date, place and drawing
// options stay this window's own. The recomputation is needed because the result texts are built
// from these settings.
void TDialogEphemeriden::Repaint() {
  mConfig->mGlobalData.mSprache = mGlobalConfig->mGlobalData.mSprache;
  mConfig->mGlobalData10.mShowAzimuthFromNorth = mGlobalConfig->mGlobalData10.mShowAzimuthFromNorth;
  mConfig->CopyFonts(*mGlobalConfig);
  SetCaptionsAndFonts();
  Recompute();
}

void TDialogEphemeriden::ClearResults() {
  for (QPlainTextEdit* e : {Results_ZM, Results_ZM2, ZM_Liste}) e->clear();
  for (QLabel* l :
       {PhysischeEphemeriden, Koordinaten, MondphasenText, MondkoordinatenText, MondephemeridenText, WeekDayUT,
        WeekDayLT, InfoZM1, InfoL1, InfoZM2, InfoL2, InfoZM3, InfoL3, InfoZB, InfoB, InfoX, InfoY, InfoOrie, InfoRot}) {
    l->clear();
  }
}

// The title needs only a readable date and time, so it can show them even when the position is
// bad. Results need both inputs valid; otherwise the panels are emptied, the stored settings stay
// untouched and false is returned.
bool TDialogEphemeriden::Recompute() {
  QString caption = FormatText(mConfig->GetIDString(_DlgEphem85), {mConfig->PlanetName(mPlanet)});
  double day = 0, fraction = 0;
  if (mConfig->GetJD_FromDatumStr(DateUTMaskEdit->text(), day, true, false) &&
      mConfig->GetJD_FromUTStr(UTMaskEdit->text(), fraction)) {
    caption += QStringLiteral("  %1  %2 ").arg(mConfig->GetDatumStr(day), UTMaskEdit->text()) + QLatin1Char(' ') +
               TClassConfig::GetObservingPlaceDescription(mEphem->mParameter->mObservingPlace);
  }
  setWindowTitle(caption.trimmed());
  double jd = 0, l = 0, b = 0;
  if (GetJDFromUTEdits(jd) && GetGeographicPosition(l, b)) {
    TEphemData& d = Settings().mData;
    d.mGLongDeg = l, d.mGLatDeg = b, d.mJD = jd;
    UpdateControlVisibility(true);
    ComputeAndShowEphemeris(jd, l, b);
    return true;
  }
  UpdateControlVisibility(false);
  ClearResults();
  return false;
}

void TDialogEphemeriden::ComputeAndShowEphemeris(double jd, double longitude, double latitude) {
  // Makes closeEvent refuse to close until the computation has finished.
  mSystemWorks = true;
  const TClassEphemeridenParameter& p = *mEphem->mParameter;
  // The parameters must be set before the two computations below. The reference p has to stay
  // valid across this call, because the texts read the new results through it.
  mEphem->SetParameter(mPlanet, jd, longitude, latitude, p.mObservingPlace);
  mEphem->Berechne_ZM_Liste_Genau();
  mEphem->BerechneAlleAnderenPlanetenEphemeriden();
  const QString open = QStringLiteral("(");
  WeekDayUT->setText(open + mConfig->_EphFnktWeekDayStrShort(TClassConfig::_EphDayOfWeek(jd)) + QLatin1Char(')'));
  WeekDayLT->setText(open + mConfig->_EphFnktWeekDayStrShort(TClassConfig::_EphDayOfWeek(UTJDToLocalJD(jd))) +
                     QLatin1Char(')'));
  Results_ZM->setPlainText(GetCentralMeridianText(p, *mConfig));
  Results_ZM2->setPlainText(GetAltitudeAzimuthText(p, *mConfig));
  QStringList lines;
  bool show = false;
  GetCentralMeridianListLines(p, *mConfig, lines, show);
  ZM_Liste->setPlainText(lines.join(QLatin1Char('\n')));
  ZM_Liste->setVisible(show);
  QString phases;
  PhysischeEphemeriden->setText(GetPhysicalEphemeridesText(p, *mConfig, phases));
  MondphasenText->setText(phases);
  Koordinaten->setText(GetCoordinatesText(p, *mConfig));
  MondkoordinatenText->setText(GetMoonCoordinatesText(p, *mConfig));
  MondephemeridenText->setText(GetMoonEphemeridesText(p, *mConfig));
  ComputePlanetGraphic();
  UpdateGraphicInfoPanels();
  ClipboarRTFTextChange();
  mSystemWorks = false;
  // Texts of another date or language can be wider: the window grows once
  // their layout is known, rather than hiding them behind scroll bars.
  QTimer::singleShot(0, this, [this] { GrowToContent(); });
}

void TDialogEphemeriden::GrowToContent() {
  // A scroll area puts its widget inside a viewport, so the area itself is two parents up.
  auto* scroll = mContent != nullptr ? qobject_cast<QScrollArea*>(mContent->parentWidget()->parentWidget()) : nullptr;
  if (scroll == nullptr || !isVisible()) return;
  // The shortfall in each direction, never negative: contents of 820 x 600 in a viewport of 800 x
  // 640 give 20 x 0.
  const QSize extra = (mContent->sizeHint() - scroll->viewport()->size()).expandedTo(QSize(0, 0));
  if (extra.width() == 0 && extra.height() == 0) return;
  auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget());
  QWidget* frame = sub != nullptr ? static_cast<QWidget*>(sub) : this;
  QSize room;
  if (sub != nullptr && sub->mdiArea() != nullptr) {
    // Room counts from the sub-window's own corner: at x = 300 in a viewport 1200 wide, 900
    // remain. A negative position counts as 0.
    room = sub->mdiArea()->viewport()->size() - QSize(qMax(0, sub->x()), qMax(0, sub->y()));
  } else if (screen() != nullptr) {
    // Resizing a top-level window sets its size without the frame, so the frame's margins come off
    // the screen area.
    room = screen()->availableGeometry().size() - (frameGeometry().size() - size());
  } else {
    return;
  }
  // The order matters: the limit comes first, then the present size as the minimum, so the window
  // never shrinks. At width 950 with 20 missing and room for 900, 970 is cut to 900 and raised
  // back to 950.
  const QSize wanted = (frame->size() + extra).boundedTo(room).expandedTo(frame->size());
  if (wanted != frame->size()) frame->resize(wanted);
}

namespace {
// The Julian date a date edit and a time edit read, within the program's date limits.
bool ReadDateAndTime(const TClassConfig& config, const QLineEdit* date, const QLineEdit* time, double& jd) {
  double day = 0, fraction = 0;
  if (!config.GetJD_FromDatumStr(date->text(), day, true, false)) return false;
  if (!config.GetJD_FromUTStr(time->text(), fraction)) return false;
  // Written only after both texts were read, so a failed call leaves jd unchanged. The time counts
  // as part of a day: 06:00 adds 0.25.
  jd = day + fraction;
  return true;
}
}  // namespace

// From any observing place other than Earth, only dates accepted by IsNewHorizonsDate are valid.
// On failure jd keeps its old value.
bool TDialogEphemeriden::GetJDFromUTEdits(double& jd) const {
  double read = 0;
  if (!ReadDateAndTime(*mConfig, DateUTMaskEdit, UTMaskEdit, read)) return false;
  if (mEphem->mParameter->mObservingPlace != _PlanetEarth && !IsNewHorizonsDate(read)) return false;
  jd = read;
  return true;
}

// Does not test the observing place; that check applies once the date has been converted and is
// read from the UT edits.
bool TDialogEphemeriden::GetJDFromLTEdits(double& jd) const {
  return ReadDateAndTime(*mConfig, DateLTMaskEdit, LTMaskEdit, jd);
}

// Recompute reads the edits, not jd, so the moment computed is only as fine as the texts written
// here. The flag is set to true at the end rather than restored, so a caller cannot keep it false
// across this call.
bool TDialogEphemeriden::SetJD(double jd, bool recompute) {
  mRecalculateEphem = false;
  DateUTMaskEdit->setText(mConfig->GetDatumStr(jd));
  UTMaskEdit->setText(mConfig->GetUTStr(jd));
  const double local = UTJDToLocalJD(jd);
  DateLTMaskEdit->setText(mConfig->GetDatumStr(local));
  LTMaskEdit->setText(mConfig->GetUTStr(local));
  mRecalculateEphem = true;
  if (recompute) Recompute();
  return true;
}

// Rewrites the local-time pair without recomputing. Unreadable UT input leaves that pair as it
// was.
void TDialogEphemeriden::UpdateLTFromUT() {
  double jd = 0;
  if (!GetJDFromUTEdits(jd)) return;
  mRecalculateEphem = false;
  const double local = UTJDToLocalJD(jd);
  DateLTMaskEdit->setText(mConfig->GetDatumStr(local));
  LTMaskEdit->setText(mConfig->GetUTStr(local));
  mRecalculateEphem = true;
}

void TDialogEphemeriden::UpdateUTFromLT() {
  double jd = 0;
  if (!GetJDFromLTEdits(jd)) return;
  mRecalculateEphem = false;
  const double ut = LocalJDToUTJD(jd);
  DateUTMaskEdit->setText(mConfig->GetDatumStr(ut));
  UTMaskEdit->setText(mConfig->GetUTStr(ut));
  mRecalculateEphem = true;
}

// The longitude may already be written when the latitude fails, so use the two values only when
// the result is true.
bool TDialogEphemeriden::GetGeographicPosition(double& longitude, double& latitude) const {
  return mConfig->GetGeographicLongitudeFromText(GLMaskEdit->text(), longitude) &&
         mConfig->GetGeographicLatitudeFromText(GBMaskEdit->text(), latitude);
}

// A coordinate that converts is shown even if the other fails; the result is true only when both
// did.
bool TDialogEphemeriden::SetGeographicPosition(double longitude, double latitude, bool recompute) {
  mRecalculateEphem = false;
  QString l, b;
  const bool okL = mConfig->GetTextFromGeographicLongitude(longitude, l);
  const bool okB = mConfig->GetTextFromGeographicLatitude(latitude, b);
  if (okL) GLMaskEdit->setText(l);
  if (okB) GBMaskEdit->setText(b);
  mRecalculateEphem = true;
  if (recompute) Recompute();
  return okL && okB;
}

// The picture worker and the animation are stopped even when the close is then refused because an
// ephemeris is still being computed.
void TDialogEphemeriden::closeEvent(QCloseEvent* event) {
  mWorker->Cancel();
  AniStopClick();
  if (mSystemWorks) {
    event->ignore();
    return;
  }
  event->accept();
}
