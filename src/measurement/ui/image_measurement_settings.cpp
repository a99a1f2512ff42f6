// The measurement window's settings exchange, time and site inputs and the
// opening and adding of images.

#include "settings/config.h"
#include "astro/ephemeris_engine.h"
#include "astro/ephemeris_parameter.h"
#include "base/image_tag_list.h"
#include "base/paths.h"
#include "imaging/image_loading.h"
#include "imaging/ui/file_dialogs_with_preview.h"
#include "measurement/ui/image_canvas.h"
#include "measurement/ui/image_measurement_window.h"
#include "measurement/ui/measurement_interaction.h"
#include "numerics/julian_date.h"
#include "base/ui/mask_edit.h"
#include "records/config_image_measurement.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTabWidget>

#include <cmath>

namespace {

// The image loaders' messages go through the window (tests answer them),
// and the window learns whether the loader told the user already.
class TWindowLoadServices : public TImagingUiFileServices {
 public:
  explicit TWindowLoadServices(std::function<void(const QString&, const QString&)> show) : mShow(std::move(show)) {}
  // The flag is set even when no callback was given, so it tells that the loader had something to
  // report, not that a box was seen. OpenImageFile reads it to avoid a second message for the same
  // failure.
  void ShowErrorBox(const QString& text) const override {
    mReported = true;
    if (mShow) mShow(QString(), text);
  }
  // Mutable because ShowErrorBox is const in the interface it overrides.
  mutable bool mReported = false;

 private:
  std::function<void(const QString&, const QString&)> mShow;
};

// Stored names are relative with backslashes: the name alone, whatever the separator.
QString FileNamePart(const QString& path) {
  // QFileInfo takes a backslash as a separator only on Windows, so it is turned into a slash
  // first: "Mars\2020\a.IMS" gives "a.IMS" on every platform. An empty path gives an empty name.
  return QFileInfo(QString(path).replace(QLatin1Char('\\'), QLatin1Char('/'))).fileName();
}

}  // namespace

// ------------------------------------------------------------ settings exchange

void TDialogImageMeasurements::ExchangeSettings(bool toDialog) {
  if (toDialog) {
    SettingsToControls();
    if (mInteraction) mInteraction->RefreshControlStates();
  } else {
    ControlsToSettings();
  }
}

// Fills the controls from the settings of the current planet and loads their picture. It also
// writes to the settings: an invalid graphics index is repaired, and the ephemeris computation
// stores back the time and site it parsed from the edits.
void TDialogImageMeasurements::SettingsToControls() {
  TClassConfigImageMeasurement& s = Settings();
  QString title =
      mConfig->GetIDString(_DlgMeasurement01) + mConfig->PlanetName(mPlanet) + mConfig->GetIDString(_DlgMeasurement02);
  QString settingsName = FileNamePart(mConfig->Data(mPlanet).mImageMeasurementSettingsFileNameRelativ_WIDE);
  // Four is the length of ".IMS", so "Mars01.ims" appears in the title as "Mars01".
  if (settingsName.endsWith(QLatin1String(".IMS"), Qt::CaseInsensitive)) settingsName.chop(4);
  if (!settingsName.isEmpty()) title += QStringLiteral("  ") + settingsName + QLatin1Char(' ');
  setWindowTitle(title);
  mNoBitmapPaint = true;
  Farbwahl->setCurrentIndex(s.mData.mColorChannel);
  const int graphics = s.mData5.mTypeOfAdditionalGraphicsForImageAdjustment;
  // A stored index outside the list becomes 0 in the settings too, not just in the control.
  // ControlsToSettings stores currentIndex() unchecked, which is -1 when nothing is selected, and
  // that value is caught here.
  if (graphics < 0 || graphics >= ListOfAdditionalGraphics->count()) {
    s.mData5.mTypeOfAdditionalGraphicsForImageAdjustment = 0;
  }
  ListOfAdditionalGraphics->setCurrentIndex(s.mData5.mTypeOfAdditionalGraphicsForImageAdjustment);
  KreuzTypComboBox->setCurrentIndex(s.mPositionsKreuzType);
  // Applying a mask can alter the edit's text. While the flag is false, TimeEditChanged returns at
  // once, so no half-set date is computed.
  mRecalculateEphem = false;
  SetEditMask(DateMaskEdit, mConfig->GetDateMask());
  mRecalculateEphem = true;
  DateMaskEditDsc->setText(mConfig->GetDateMaskDescr());
  QuickMove->setChecked(!mConfig->mGlobalData.mMinimizeMemUsage);
  HighQuality->setChecked(mConfig->mGlobalData.mHighQuality);
  WithShadingCorrection->setChecked(s.mData2.mWithShadingCorrection);
  mNoBitmapPaint = false;
  // No recomputation yet: RecomputeEphemeris reads all the edits and stores the result in the
  // settings, so running it now would overwrite the stored site with the one still shown in the
  // longitude and latitude edits. The next call recomputes once, with both time and site in place.
  SetDateTimeEdits(s.mData.mJD, false);
  SetGeographicPosition(s.mData.mGLongDeg, s.mData.mGLatDeg, true);
  (s.mData.mBildIstSeitenverkehrt ? OrieMirrored : OrieNormal)->setChecked(true);
  EditObserver->setText(s.mBeobachter_WIDE);
  ImageInfo->setText(s.mBildInfo_WIDE);
  ShowPos->setChecked(s.mData.mKreuz_Sichtbar);
  CheckShowOldPositions->setChecked(s.mData5.mGemessenePositionen_Sichtbar);
  CheckShowObjDescr->setChecked(s.mData5.mObjektbeschreibungen_Sichtbar);
  CheckNoFutureMeasurements->setChecked(s.mData6.mShowNoFutureMeasurements);
  RefreshOldPositionControls();
  ShowUmrandung->setChecked(s.mData.mUmrandung_Sichtbar);
  // The result is ignored: without a picture the remaining controls are still filled, over an
  // empty bitmap.
  LoadImageOfSettings();
  // The panels and the scale need the picture: filled once it is there.
  if (mInteraction) {
    mInteraction->ShowEphemerisInfo();
    mInteraction->ShowMeasuredDistance();
  }
  RefreshImageControls();
  LabelMeasFile->setText(FileNamePart(s.mMeaFileNameRelative_WIDE));
  const TImageMeasurementSettings7& t = s.mData7;
  // Zero or less means not known and is shown as an empty field rather than as a number; the
  // element size and aperture below follow the same rule.
  EditFocalLength->setText(t.mFocalLengthMM > 0 ? QString::asprintf("%.1f", t.mFocalLengthMM) : QString());
  // Stored in millimetres but shown in micrometres: 0.0024 becomes "2.400".
  EditSensorElementSize->setText(t.mSensorElementSizeMM > 0 ? QString::asprintf("%.3f", t.mSensorElementSizeMM * 1000)
                                                            : QString());
  EditAperture->setText(t.mScopeApertureMM > 0 ? QString::number(std::lround(t.mScopeApertureMM)) : QString());
  (t.mTelescopeMount == _AltAzimuth ? RadioAltAzMount : RadioParallacticMount)->setChecked(true);
  RefreshAspectControls();
}

// Loads the picture named in the settings into the view and restores its scroll position. Returns
// false when the name is blank or the load fails; the previous picture is gone in both cases.
bool TDialogImageMeasurements::LoadImageOfSettings() {
  TClassConfigImageMeasurement& s = Settings();
  // Cleared before any check, so a failed load cannot leave the old picture on display under the
  // new settings.
  mView.mBitmap.CreateImage(0, 0);
  mView.mBitmapColorAdjusted = QImage();
  QString fileName = RelativeToAbsolutePath(s.mImageFileNameRelative_WIDE);
  if (s.mImageFileNameRelative_WIDE.trimmed().isEmpty()) return false;
  const QString settingsFile =
      RelativeToAbsolutePath(mConfig->Data(mPlanet).mImageMeasurementSettingsFileNameRelativ_WIDE);
  TWindowLoadServices services(mShowInformation);
  bool isMonochrome = false, is8Bit = false, cancel = false;
  if (!LoadImage(mView.mBitmap, fileName, QFileInfo(settingsFile).absolutePath(), _RGB_Channels, mImageTagList.get(),
                 isMonochrome, is8Bit, &services, cancel, true)) {
    return false;
  }
  mBitmapIsGray = isMonochrome;
  // Written back from the variable that was handed to the loader, so the settings name the file as
  // it stands after the load.
  s.mImageFileNameRelative_WIDE = AbsoluteToRelativePath(fileName);
  mBitmapPaintedFirst = false;
  SetStatus(1, fileName);
  mView.SetScrollFractions(s.mData.mHorizPos, s.mData.mVertPos);
  // The corrected bitmap comes first and the display bitmaps after it, the same order as in
  // TimeEditChanged. The scroll bars are synchronised last, once the view has its position and
  // bitmaps.
  mView.ComputeShadingCorrectedBitmap();
  mView.RebuildDisplayBitmaps();
  SyncScrollBars();
  return true;
}

// Counterpart of SettingsToControls, but not for every control: observer, image info, optics and
// mount are not read here. An unreadable time or site keeps its stored value, while the error
// still appears in the status fields.
void TDialogImageMeasurements::ControlsToSettings() {
  TClassConfigImageMeasurement& s = Settings();
  double jd, longitude, latitude;
  if (GetJDFromEdits(jd)) s.mData.mJD = jd;
  if (GetGeographicPositionInput(longitude, latitude)) {
    s.mData.mGLongDeg = longitude;
    s.mData.mGLatDeg = latitude;
  }
  // An index of -1, meaning no selection, is no valid channel, so the stored one stays. The cross
  // type below is guarded in the same way.
  if (Farbwahl->currentIndex() >= 0) s.mData.mColorChannel = TBildKanal(Farbwahl->currentIndex());
  s.mData5.mTypeOfAdditionalGraphicsForImageAdjustment = ListOfAdditionalGraphics->currentIndex();
  mView.GetScrollFractions(s.mData.mHorizPos, s.mData.mVertPos);
  s.mData.mBildIstSeitenverkehrt = OrieMirrored->isChecked();
  s.mData.mKreuz_Sichtbar = ShowPos->isChecked();
  s.mData5.mGemessenePositionen_Sichtbar = CheckShowOldPositions->isChecked();
  s.mData5.mObjektbeschreibungen_Sichtbar = CheckShowObjDescr->isChecked();
  s.mData6.mShowNoFutureMeasurements = CheckNoFutureMeasurements->isChecked();
  s.mData.mUmrandung_Sichtbar = ShowUmrandung->isChecked();
  s.mData2.mWithShadingCorrection = WithShadingCorrection->isChecked();
  if (KreuzTypComboBox->currentIndex() >= 0) s.mPositionsKreuzType = TPositionsKreuz(KreuzTypComboBox->currentIndex());
}

// ------------------------------------------------------------ time and site

bool TDialogImageMeasurements::GetJDFromEdits(double& jd) {
  // Combines the date and UT edits into one Julian date. The date is checked first, so only its
  // message appears when both are wrong, and jd is left untouched on failure.
  double date = 0, ut = 0;
  if (!mConfig->GetJD_FromDatumStr(DateMaskEdit->text(), date, true, false)) {
    SetStatus(0, mConfig->GetIDString(_DlgChangeTimeMea04), true);
    SetStatus(1, QString());
    SetStatus(2, QString());
    return false;
  }
  if (!mConfig->GetJD_FromUTStr(UTMaskEdit->text(), ut)) {
    SetStatus(0, mConfig->GetIDString(_DlgChangeTimeMea05), true);
    SetStatus(1, QString());
    SetStatus(2, QString());
    return false;
  }
  // The UT part is a fraction of a day: 1 January 2024 gives 2460310.5, and 06:00 adds 0.25, which
  // makes 2460310.75.
  jd = date + ut;
  return true;
}

// Unlike the time check, this one parses both edits even if the first fails. An unreadable value
// comes back as 0, so callers must look at the result before using either. With both wrong, the
// latitude message replaces the longitude message.
bool TDialogImageMeasurements::GetGeographicPositionInput(double& longitude, double& latitude) {
  bool ok = true;
  if (!mConfig->GetGeographicLongitudeFromText(GLMaskEdit->text(), longitude)) {
    longitude = 0;
    ok = false;
    SetStatus(0, mConfig->GetIDString(_DlgChangeTimeMea06), true);
  }
  if (!mConfig->GetGeographicLatitudeFromText(GBMaskEdit->text(), latitude)) {
    latitude = 0;
    ok = false;
    SetStatus(0, mConfig->GetIDString(_DlgChangeTimeMea07), true);
  }
  if (!ok) {
    SetStatus(1, QString());
    SetStatus(2, QString());
  }
  return ok;
}

bool TDialogImageMeasurements::SetDateTimeEdits(double jd, bool recompute) {
  // Setting two edits one after the other would otherwise let the change handler compute with the
  // new date and the old UT.
  mRecalculateEphem = false;
  DateMaskEdit->setText(mConfig->GetDatumStr(jd));
  UTMaskEdit->setText(mConfig->GetUTStr(jd));
  // Set to true rather than back to its earlier value, so a caller that needs the handlers
  // silenced for longer must clear the flag again after this call.
  mRecalculateEphem = true;
  if (recompute) {
    RecomputeEphemeris();
    ImageCanvasPaint();
  }
  return true;
}

// A value that cannot be turned into text leaves its edit as it was and makes the result false,
// yet the recomputation still runs if asked for. Unlike SetDateTimeEdits, this does not repaint
// the canvas.
bool TDialogImageMeasurements::SetGeographicPosition(double longitude, double latitude, bool recompute) {
  mRecalculateEphem = false;
  QString text;
  bool both = true;
  if (mConfig->GetTextFromGeographicLongitude(longitude, text))
    GLMaskEdit->setText(text);
  else
    both = false;
  if (mConfig->GetTextFromGeographicLatitude(latitude, text))
    GBMaskEdit->setText(text);
  else
    both = false;
  mRecalculateEphem = true;
  if (recompute) RecomputeEphemeris();
  return both;
}

// Works from the texts in the edits, not from the settings, and copies time and site to the
// settings only when all of them are readable. Callers that change the settings must therefore
// fill the edits first.
bool TDialogImageMeasurements::RecomputeEphemeris() {
  double jd = 0, longitude = 0, latitude = 0;
  const bool timeOk = GetJDFromEdits(jd);
  // With a bad time the site is not parsed at all, so a site message cannot replace the one about
  // the time.
  if (!timeOk || !GetGeographicPositionInput(longitude, latitude)) {
    // Blank panels, not the values of the last valid input.
    mEphem->mParameter->mPlanetenEphemeridenGueltig = false;
    if (mInteraction) mInteraction->ShowEphemerisInfo();
    return false;
  }
  int day, month, year, hour, minute, tenth;
  JDToDateTimeTenths(jd, false, day, month, year, hour, minute, tenth);
  // Valid input puts the date and time where an error message may have stood, and the next call
  // restores the image path that the error had blanked.
  SetStatus(0, mConfig->GetDatumStr(jd) + QStringLiteral("   ") + mConfig->GetUTStr(jd));
  TClassConfigImageMeasurement& s = Settings();
  SetStatus(
      1, s.mImageFileNameRelative_WIDE.isEmpty() ? QString() : RelativeToAbsolutePath(s.mImageFileNameRelative_WIDE));
  mEphem->SetParameter(mPlanet, jd, longitude, latitude, s.mData3.mObservingPlace);
  mEphem->BerechneAlleAnderenPlanetenEphemeriden();
  s.mData.mJD = jd;
  s.mData.mGLongDeg = longitude;
  s.mData.mGLatDeg = latitude;
  if (mInteraction) mInteraction->ShowEphemerisInfo();
  return true;
}

// Recomputes after an edit of date or time and lets the frame follow the planet's changed apparent
// size. Does nothing while the edits are being filled by code.
void TDialogImageMeasurements::TimeEditChanged() {
  if (!mRecalculateEphem) return;
  RecomputeEphemeris();
  const TClassEphemeridenParameter& e = *mEphem->mParameter;
  // Compares the new diameter and position angle with the last valid ones. The costly shading
  // correction is redone only if this reports true and the correction is switched on.
  if (e.mPlanetenEphemeridenGueltig && FollowApparentSize(Settings(), mLastValid, e.mAequDurchmDegSec, e.mHposwDeg)) {
    if (Settings().mData2.mWithShadingCorrection) {
      mView.ComputeShadingCorrectedBitmap();
      mView.RebuildDisplayBitmaps();
    }
  }
  ImageCanvasPaint();
  // Must come after FollowApparentSize, which needs the previous values. Unreadable input leaves
  // them alone, so after a half-typed date the next valid one is compared with the last valid one.
  if (e.mPlanetenEphemeridenGueltig) mLastValid.Remember(e.mAequDurchmDegSec, e.mHposwDeg);
  RestartPositionScan();
}

// Same course as TimeEditChanged, but without adjusting the frame to the apparent size.
void TDialogImageMeasurements::SiteEditChanged() {
  if (!mRecalculateEphem) return;
  RecomputeEphemeris();
  ImageCanvasPaint();
  RestartPositionScan();
}

// Lets the Up and Down keys move between the date, UT, longitude and latitude edits. True means
// the key was used; false leaves it to the caller, as with Shift, Ctrl or Alt held.
bool TDialogImageMeasurements::TimeEditKeyDown(QWidget* edit, QKeyEvent* key) {
  if (key->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier)) return false;
  const bool down = key->key() == Qt::Key_Down;
  if (!down && key->key() != Qt::Key_Up) return false;
  // Down leaves the date, UT and longitude edits, Up the UT, longitude and latitude edits.
  if (down ? !(edit == DateMaskEdit || edit == UTMaskEdit || edit == GLMaskEdit)
           : !(edit == UTMaskEdit || edit == GLMaskEdit || edit == GBMaskEdit)) {
    return false;
  }
  // The neighbour in the tab order that can take the focus.
  QWidget* next = edit;
  // The focus chain is a ring, so the search ends at the starting edit if nothing else qualifies.
  // The ancestor test keeps the focus within this window.
  do {
    next = down ? next->nextInFocusChain() : next->previousInFocusChain();
  } while (next != edit && !((next->focusPolicy() & Qt::TabFocus) && next->isVisibleTo(this) && next->isEnabled() &&
                             isAncestorOf(next)));
  next->setFocus(down ? Qt::TabFocusReason : Qt::BacktabFocusReason);
  return true;
}

// ------------------------------------------------------------ opening images

void TDialogImageMeasurements::TakeImageInfoFromFileName(const QString& fileName, bool& foundTime) {
  double jd = 0;
  int year = 0;
  // Only the year is wanted here. The date is parsed directly instead of through GetJDFromEdits,
  // so an unreadable edit puts no error in the status fields and the year simply stays 0.
  if (mConfig->GetJD_FromDatumStr(DateMaskEdit->text(), jd, true, false)) {
    int day, month, hour, minute, tenth;
    JDToDateTimeTenths(jd, false, day, month, year, hour, minute, tenth);
  }
  const TImageNameInfo info = ImageInfoFromFileName(fileName, year);
  foundTime = false;
  if (!info.mFound) return;
  // A name may yield an observer or a note but no time. foundTime then stays false, and
  // OpenImageFile switches to the image page.
  if (info.mJD > 0) {
    SetDateTimeEdits(info.mJD, true);
    foundTime = true;
  }
  TClassConfigImageMeasurement& s = Settings();
  // Only parts found in the name replace the present entries; an empty part keeps what is there.
  if (!info.mObserver.isEmpty()) {
    s.mBeobachter_WIDE = info.mObserver;
    EditObserver->setText(info.mObserver);
  }
  if (!info.mInfo.isEmpty()) {
    s.mBildInfo_WIDE = info.mInfo;
    ImageInfo->setText(info.mInfo);
  }
}

bool TDialogImageMeasurements::OpenImageFile(const QString& fileName) {
  // The picture is tried first: one that cannot be read changes nothing.
  {
    ImageT probe;
    QString name = fileName;
    TWindowLoadServices services(mShowInformation);
    bool mono = false, is8Bit = false, cancel = false;
    // A separate tag list keeps the trial load from touching the window's own. The probe is
    // released at the end of this block, before ExchangeSettings(true) loads the file again into
    // the view.
    TClassImageTagList tags;
    if (!LoadImage(probe, name, QString(), _RGB_Channels, &tags, mono, is8Bit, &services, cancel, false)) {
      if (!services.mReported && mShowInformation) {
        mShowInformation(windowTitle(),
                         mConfig->GetIDString(_DlgMeasurementImageNotLoaded).replace(QLatin1String("%s"), fileName));
      }
      return false;
    }
  }
  ResetImageJustifyData();
  ResetDistanceMeasurement();
  // Saves the present control states first, because ExchangeSettings(true) below refills the
  // controls from the settings and would otherwise undo entries not yet stored.
  ExchangeSettings(false);
  TClassConfigImageMeasurement& s = Settings();
  s.mImageFileNameRelative_WIDE = AbsoluteToRelativePath(fileName);
  QString& settingsName = mConfig->Data(mPlanet).mImageMeasurementSettingsFileNameRelativ_WIDE;
  settingsName = settingsName.left(std::max(settingsName.lastIndexOf(QLatin1Char('/')) + 1, qsizetype(0)));
  bool foundTime = false;
  TakeImageInfoFromFileName(fileName, foundTime);
  if (!foundTime) PageControl->setCurrentIndex(kPageImage);
  const TImageGpsInfo gps = ImageGpsInfo(fileName);
  // Runs after the file name was evaluated, so a time from the GPS data wins over one from the
  // name. The site is set without recomputing, and the date call then computes once with both.
  if (gps.mValid) {
    SetGeographicPosition(gps.mLongitudeDeg, gps.mLatitudeDeg, false);
    SetDateTimeEdits(gps.mJD, true);
  }
  if (!mConfig->mGlobalData8.mImageMeasurementDoNotResetLDComp) {
    // Setting and check box are cleared together, so the refill below finds them in agreement.
    mNoBitmapPaint = true;
    s.mData2.mWithShadingCorrection = false;
    WithShadingCorrection->setChecked(false);
    mNoBitmapPaint = false;
  }
  ExchangeSettings(true);
  // Needs the new picture in the view, because a fresh frame is placed at the view's centre; hence
  // it follows the exchange that loads it.
  PlaceNewFrame();
  // The correction made during loading used the frame as it was before PlaceNewFrame, so it has to
  // be redone when it stays switched on.
  if (mConfig->mGlobalData8.mImageMeasurementDoNotResetLDComp && WithShadingCorrection->isChecked()) {
    RecomputeShadingAndRepaint();
  } else {
    ImageCanvasPaint();
  }
  mDeleteNextMouseUpMessage = true;
  RestartPositionScan();
  return true;
}

void TDialogImageMeasurements::PlaceNewFrame() {
  TImageMeasurementSettings& d = Settings().mData;
  // A radius of exactly 1.0 marks a frame that has not been placed yet. Any other radius is kept,
  // along with its centre.
  if (d.mUmrandung_rOrg == 1.0) {
    double xOrg, yOrg;
    if (mView.ViewCentreToOrg(xOrg, yOrg)) {
      d.mUmrandung_xOrg = xOrg;
      d.mUmrandung_yOrg = yOrg;
    }
    // Integer division: a canvas 604 pixels high gives a radius of 120.
    d.mUmrandung_rOrg = ImageCanvas->height() / 5;
  }
  const TClassEphemeridenParameter& e = *mEphem->mParameter;
  if (e.mPlanetenEphemeridenGueltig && FollowApparentSize(Settings(), mLastValid, e.mAequDurchmDegSec, e.mHposwDeg)) {
    mLastValid.Remember(e.mAequDurchmDegSec, e.mHposwDeg);
  }
}

void TDialogImageMeasurements::AddImageFiles(const QStringList& fileNames) {
  if (fileNames.isEmpty()) return;
  // A file that cannot be loaded is skipped and the others are still added. Each name is a copy,
  // since the loader is given a variable and not the caller's list entry.
  for (QString name : fileNames) {
    ImageT added;
    TWindowLoadServices services(mShowInformation);
    bool mono = false, is8Bit = false, cancel = false;
    if (LoadImage(added, name, QString(), _RGB_Channels, mImageTagList.get(), mono, is8Bit, &services, cancel, true)) {
      mView.mBitmap.AddImage(added);
    }
  }
  // Done once after the loop, so the shading is not recomputed for each added file.
  RecomputeShadingAndRepaint();
}

void TDialogImageMeasurements::OpenImageClick() {
  const TClassConfigImageMeasurement& s = Settings();
  TOpenPictureDialogEx dialog(this);
  dialog.SetTitle(mConfig->GetIDString(_DlgMeasurementOpenPictureDialogTitle));
  dialog.SetFilter(mConfig->GetIDString(_DlgMeasurementOpenPictureDialogFilter) +
                   TClassConfig::GetImagesFilterListEx());
  if (!s.mImageFileNameRelative_WIDE.isEmpty()) {
    const QFileInfo image(RelativeToAbsolutePath(s.mImageFileNameRelative_WIDE));
    dialog.SetInitialDir(image.absolutePath());
    dialog.SetFileName(image.fileName());
  } else {
    dialog.SetInitialDir(mConfig->GetDataPath());
  }
  // A stored index below 1 is raised to 1, the first filter.
  dialog.SetFilterIndex(std::max(1, mConfig->mGlobalData7.mImageMeasurementOpenImageDialogFilterIndex));
  if (!dialog.Execute()) return;
  // Reached only when the dialog was accepted, so cancelling does not change the remembered
  // filter.
  mConfig->mGlobalData7.mImageMeasurementOpenImageDialogFilterIndex = dialog.FilterIndex();
  OpenImageFile(dialog.FileName());
}

void TDialogImageMeasurements::AddImageClick() {
  const TClassConfigImageMeasurement& s = Settings();
  const QString folder = s.mImageFileNameRelative_WIDE.isEmpty()
                             ? mConfig->GetDataPath()
                             : QFileInfo(RelativeToAbsolutePath(s.mImageFileNameRelative_WIDE)).absolutePath();
  const QStringList files = QFileDialog::getOpenFileNames(
      this, mConfig->GetIDString(_DlgMeasurementAddPictureDialogTitle), folder,
      mConfig->GetIDString(_DlgMeasurementOpenPictureDialogFilter) +
          QStringLiteral(" (*.bmp *.fit *.fts *.fits *.gif *.jpg *.jpeg *.pcx *.png *.tif *.tiff)"));
  // Cancelling gives an empty list, for which AddImageFiles returns without repainting.
  AddImageFiles(files);
}
