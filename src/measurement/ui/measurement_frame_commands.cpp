// The outline-frame commands of the measurement window: centring, turning
// the frame or the image, the equatorial vector, point adjustments, the
// scale from the telescope, the pixel aspect, the frame reset and the
// automatic fit on a worker.

#include "settings/config.h"
#include "astro/ephemeris_engine.h"
#include "astro/ephemeris_parameter.h"
#include "base/paths.h"
#include "base/system_helpers.h"
#include "base/ui/message_box.h"
#include "imgproc/write_out.h"
#include "measurement/auto_outline.h"
#include "measurement/frame_commands.h"
#include "measurement/telescope_options.h"
#include "imaging/ui/file_dialogs_with_preview.h"
#include "measurement/ui/equatorial_vector_dialog.h"
#include "measurement/ui/image_canvas.h"
#include "measurement/ui/image_measurement_window.h"
#include "measurement/ui/measurement_interaction.h"
#include "measurement/ui/telescope_parameter_dialog.h"
#include "records/config_image_measurement.h"

#include <QCheckBox>
#include <QFileInfo>
#include <QLineEdit>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTimer>

#include <cmath>
#include <numbers>

// Errors and questions go through two function members, so the command methods do not call the
// message boxes themselves. They are set before the buttons are connected.
void TDialogImageMeasurements::ConnectCommands() {
  mShowError = [this](const QString& caption, const QString& text) { ShowErrorBox(mConfig.get(), caption, text); };
  mAskYesNo = [this](const QString& text, bool defaultYes) {
    // The default merely chooses the preselected button. An answer other than Yes, such as closing
    // the box, counts as no.
    return AskYesNo(mConfig.get(), windowTitle(), text, defaultYes ? tkbYes : tkbNo) == mrYes;
  };
  connect(SaveSettings, &QPushButton::clicked, this, [this] { SaveSettingsAsClick(); });
  connect(RestoreSettings, &QPushButton::clicked, this, [this] { RestoreSettingsClick(); });
  connect(RestoreSettingsMRU, &QPushButton::clicked, this, [this] {
    // The list is filled anew before it opens, and it drops down below RestoreSettings, not below
    // the button that was clicked.
    PopupMenuFileListPopup();
    PopupMenuFileList->popup(RestoreSettings->mapToGlobal(RestoreSettings->rect().bottomLeft()));
  });
  connect(OpenMeaFile, &QPushButton::clicked, this, [this] {
    // Built again on each click, so the enabled entries match the file assigned at that moment.
    // Choosing a file stays possible without one, while opening and unassigning need a file that
    // exists on disk.
    PopupMenuMeasurementFile->clear();
    const bool exists = !Settings().mMeaFileNameRelative_WIDE.isEmpty() &&
                        QFileInfo(RelativeToAbsolutePath(Settings().mMeaFileNameRelative_WIDE)).isFile();
    PopupMenuMeasurementFile->addAction(mConfig->GetIDString(_DlgSaveObjectPosition10a), this,
                                        [this] { CommandMeasFileChooseClick(); });
    PopupMenuMeasurementFile
        ->addAction(mConfig->GetIDString(_DlgViewMeasurements21), this, [this] { OpenMeaFileClick(); })
        ->setEnabled(exists);
    PopupMenuMeasurementFile
        ->addAction(mConfig->GetIDString(_DlgMeasurementUnassign), this, [this] { CommandMeasFileDeleteClick(); })
        ->setEnabled(exists);
    PopupMenuMeasurementFile->popup(OpenMeaFile->mapToGlobal(QPoint(OpenMeaFile->width() + 13, 0)));
  });
  connect(BtnOutlineFrameCommands, &QPushButton::clicked, this, [this] {
    // The outline-frame commands work on the picture, so without one the menu does not open.
    if (mView.mBitmap.Empty()) return;
    PopupMenuOutlineFramePopup();
    PopupMenuOutlineFrame->popup(
        BtnOutlineFrameCommands->mapToGlobal(QPoint(BtnOutlineFrameCommands->width() + 20, 0)));
  });
  ConnectOptionCommands();
}

void TDialogImageMeasurements::ConnectOptionCommands() {
  // The sign of the aspect tells whether it is known: -1 stands for unknown, a positive number is
  // the aspect itself. RefreshAspectControls brings the setting and the controls into line after
  // each change.
  connect(RadioAspectUnknown, &QRadioButton::clicked, this, [this] {
    Settings().mData.mUmrandung_Aspekt = -1;
    RefreshAspectControls();
    ImageCanvasPaint();
  });
  connect(RadioAspectInput, &QRadioButton::clicked, this, [this] {
    // Dropping the sign turns the unknown value -1 into the usable aspect 1, shown as 1.000. An
    // aspect that is already positive stays as it is.
    Settings().mData.mUmrandung_Aspekt = std::fabs(Settings().mData.mUmrandung_Aspekt);
    RefreshAspectControls();
    ImageCanvasPaint();
  });
  connect(AspektEdit, &QLineEdit::editingFinished, this, [this] {
    // A parsed value that is not positive is turned into "unknown" by the refresh that follows,
    // which also locks the edit again.
    Settings().mData.mUmrandung_Aspekt = ParseAspect(AspektEdit->text());
    RefreshAspectControls();
    ImageCanvasPaint();
  });
  // Connects one telescope edit to its field. The lambda keeps a reference into the settings
  // record, so that record must stay at its address as long as the edit can send signals.
  const auto telescopeEdit = [this](QLineEdit* edit, double& field, double scale) {
    connect(edit, &QLineEdit::textEdited, this, [this, edit, &field, scale] {
      double v = 0;
      // Text that cannot be parsed stores -1, so an old value does not stay in force behind a bad
      // entry. The scale converts to the unit of the field: 5 typed for the sensor element is
      // stored as 0.005 mm.
      field = ParseTelescopeValue(edit->text(), v) ? v * scale : -1.0;
      // The image scale and resolution shown with the ephemeris follow.
      if (mInteraction) mInteraction->ShowEphemerisInfo();
    });
  };
  TImageMeasurementSettings7& t = Settings().mData7;
  telescopeEdit(EditFocalLength, t.mFocalLengthMM, 1);
  telescopeEdit(EditAperture, t.mScopeApertureMM, 1);
  telescopeEdit(EditSensorElementSize, t.mSensorElementSizeMM, 0.001);
  // Both radio buttons send toggled when the choice changes, one with false and one with true.
  // Just the one that is switched on may write the mount.
  connect(RadioParallacticMount, &QRadioButton::toggled, this, [this](bool on) {
    if (on) Settings().mData7.mTelescopeMount = _Parallactic;
  });
  connect(RadioAltAzMount, &QRadioButton::toggled, this, [this](bool on) {
    if (on) Settings().mData7.mTelescopeMount = _AltAzimuth;
  });
  RefreshAspectControls();
}

// Clears and fills the menu at each opening, because captions and enabled entries depend on the
// ephemeris, the vector and a running fit.
void TDialogImageMeasurements::PopupMenuOutlineFramePopup() {
  QMenu* m = PopupMenuOutlineFrame;
  m->clear();
  const auto t = [this](TStringID id) { return mConfig->GetIDString(id); };
  const bool ephemOk = mEphem->mParameter->mPlanetenEphemeridenGueltig;
  // One entry serves both states: its caption changes while a fit is in process, but the same
  // handler is called. It needs a body that can be fitted, valid ephemeris data and an image.
  QAction* autoFit = m->addAction(
      t(mAutoUmrandungInProcess ? _DlgMeasurementAutoUmrandungCaption2 : _DlgMeasurementAutoUmrandungCaption1), this,
      [this] { AutoUmrandungClick(); });
  autoFit->setEnabled(CanFitOutlineAutomatically(mPlanet) && ephemOk && !mView.mBitmap.Empty());
  m->addAction(t(_DlgMeasurementCenterBorder), this, [this] { SpeedBtnCenterBorderClick(); });
  m->addAction(t(_DlgMeasurementCommandHorizontal), this, [this] { PopUpCommandHorizontalClick(); });
  m->addAction(t(_DlgMeasurementCommandEquatorial), this, [this] {
     PopUpCommandEquatorialClick();
   })->setEnabled(ephemOk);
  QMenu* vector = m->addMenu(t(_DlgMeasurementSubMenuEquatorial));
  const TImageJustifyData& line = Settings().mImageJustifyData.mData;
  // A vector counts as defined when both its ends are valid. A half-clicked vector therefore still
  // offers "define", while saving and rotating stay disabled.
  const bool defined = line.mLineP1_valid && line.mLineP2_valid;
  vector->addAction(t(defined ? _DlgMeasurementDeleteVector : _DlgMeasurementDefineVector), this,
                    [this] { PopUpDefineVectorClick(); });
  vector->addAction(t(_DlgMeasurementRotatePerVector), this, [this] { PopUpRotatePerVectorClick(); })
      ->setEnabled(defined && ephemOk);
  vector->addAction(t(_DlgMeasurementCommandComputeVectorFromVideo), this,
                    [this] { CommandIaOFComputeVectorFromVideoClick(); });
  vector->addAction(t(_DlgMeasurementSaveVector), this, [this] { CommandIaOFSaveVectorClick(); })->setEnabled(defined);
  vector->addAction(t(_DlgMeasurementLoadVector), this, [this] { CommandIaOFLoadVectorClick(); })
      ->setEnabled(!mView.mBitmap.Empty());
  // Shared by the three point adjustments. If both points are already set, the command clears them
  // and returns to normal mode. Otherwise it starts the given mode from a cleared record and shows
  // the prompt for the first click.
  const auto mode = [this](TImageJustifyStatus status, TStringID statusText) {
    const TImageJustifyData2& p = Settings().mImageJustifyData.mData2;
    // Taken before the reset, because p refers to the very record that is reset in the next step.
    const bool complete = p.mPoint1_valid && p.mPoint2_valid;
    ResetImageJustifyData();
    mImageJustifyStatus = complete ? _jsNormal : status;
    if (!complete) {
      // With one point, the disc centre (0, 0) stands in as the first point, placed at its present
      // position in the image. Since it is marked valid, the single click that follows counts as
      // the second point in AdjustmentPointClicked and finishes the adjustment.
      if (status == _jsDefine1PointsAdjustment) {
        TImageJustifyData2& d = Settings().mImageJustifyData.mData2;
        d.mPoint1Karth_x = d.mPoint1Karth_y = 0;
        Settings().KarthToOrg(0, 0, d.mPoint1Org_x, d.mPoint1Org_y);
        d.mPoint1_valid = true;
      }
      SetStatus(1, mConfig->GetIDString(statusText));
    }
    ImageCanvas->setCursor(mImageJustifyStatus == _jsNormal ? Qt::ArrowCursor : Qt::CrossCursor);
    ImageCanvasPaint();
    FocusRule();
  };
  m->addAction(t(_DlgMeasurementAdjustAccording2Point), this,
               [mode] { mode(_jsDefine2PointsAdjustment, _DlgMeasurement1stKnownPoint); });
  m->addAction(t(_DlgMeasurementAdjustAccording1Point), this,
               [mode] { mode(_jsDefine1PointsAdjustment, _DlgMeasurementPointForOutlineAlignment); });
  m->addAction(t(_DlgMeasurementAdjustAccording2PointLatitude), this,
               [mode] { mode(_jsDefine2PointsLatitudeAdjustment, _DlgMeasurement1stPointWithKnownLatitude); });
  m->addAction(t(_DlgMeasurementAdjustScalingViaTelescopeParameters), this,
               [this] { CommandOFAdjustScalingViaTelescopeParametersClick(); });
  m->addSeparator();
  m->addAction(t(_DlgMeasurementResetSettingsCaption), this, [this] { ResetOutlineFrame(true); });
}

// ------------------------------------------------------------ frame commands

void TDialogImageMeasurements::SpeedBtnCenterBorderClick() {
  if (!mAskYesNo(mConfig->GetIDString(_DlgMeasurementCenterBorderQuestion), true)) return;
  double x, y;
  TClassConfigImageMeasurement& s = Settings();
  // Without a usable view centre the frame stays where it is.
  if (!mView.ViewCentreToOrg(x, y)) return;
  s.mData.mUmrandung_xOrg = x;
  s.mData.mUmrandung_yOrg = y;
  // Comes after the new frame centre is stored, since the disc origin (0, 0) is converted to image
  // coordinates through the frame. Done earlier, the cross would land on the old centre.
  s.KarthToOrg(0, 0, s.mData.mKreuz_xOrg, s.mData.mKreuz_yOrg);
  RepaintFrame();
  FocusRule();
}

// Turns the image and leaves the frame angle in the settings to SetImageRotation. The command for
// a horizontal frame, PopUpCommandHorizontalClick, goes the other way and changes the frame angle
// against a fixed image.
void TDialogImageMeasurements::RotEditDblClick() {
  const TClassConfigImageMeasurement& s = Settings();
  SetImageRotation(ImageRotationForHorizontalFrame(s.GetCurrentBildorientierung(), s.mData.mUmrandung_RotWinkelInRad));
}

void TDialogImageMeasurements::PopUpCommandHorizontalClick() {
  TImageMeasurementSettings& d = Settings().mData;
  // The current image rotation and the mirroring both enter the new angle, because the frame angle
  // is kept in image coordinates while "horizontal" refers to the picture as displayed.
  d.mUmrandung_RotWinkelInRad =
      FrameHorizontalRotation(d.mRotationswinkelInRad, d.mUmrandung_RotWinkelInRad, d.mBildIstSeitenverkehrt);
  RepaintFrame();
  FocusRule();
}

void TDialogImageMeasurements::PopUpCommandEquatorialClick() {
  // The menu disables this entry without valid ephemeris data. The test is repeated here because
  // the position angle below has no meaning without them.
  if (!mEphem->mParameter->mPlanetenEphemeridenGueltig) return;
  TImageMeasurementSettings& d = Settings().mData;
  d.mUmrandung_RotWinkelInRad = FrameEquatorialRotation(d.mUmrandung_RotWinkelInRad, mEphem->mParameter->mPoswDeg);
  RepaintFrame();
  FocusRule();
}

// Works as a switch. A complete vector is deleted, and otherwise the window enters the mode in
// which clicks on the adjustment page set the two ends through DefineLinePoint.
void TDialogImageMeasurements::PopUpDefineVectorClick() {
  const TImageJustifyData& v = Settings().mImageJustifyData.mData;
  if (v.mLineP1_valid && v.mLineP2_valid) {
    ResetImageJustifyData();
    mImageJustifyStatus = _jsNormal;
  } else {
    // The half-finished record is not cleared here. If the first end is already valid, the next
    // click sets the second one.
    mImageJustifyStatus = _jsDefineEquatorialVector;
    SetStatus(1, mConfig->GetIDString(_DlgMeasurement1stPointForEquatorialVector));
  }
  ImageCanvas->setCursor(mImageJustifyStatus == _jsNormal ? Qt::ArrowCursor : Qt::CrossCursor);
  ImageCanvasPaint();
  FocusRule();
}

void TDialogImageMeasurements::PopUpRotatePerVectorClick() {
  const TImageJustifyData& v = Settings().mImageJustifyData.mData;
  if (v.mLineP1_valid && v.mLineP2_valid && mEphem->mParameter->mPlanetenEphemeridenGueltig) {
    TImageMeasurementSettings& d = Settings().mData;
    // The angle has to be computed before the vector is reset, since v refers to the record that
    // is cleared below. The vector gives the direction in the image, and the position angle
    // relates it to the axis of the body.
    d.mUmrandung_RotWinkelInRad = FrameRotationPerVector(v.mLineP1Org_x, v.mLineP1Org_y, v.mLineP2Org_x, v.mLineP2Org_y,
                                                         mEphem->mParameter->mPoswDeg, d.mBildIstSeitenverkehrt);
    ResetImageJustifyData();  // the vector is used up
    mImageJustifyStatus = _jsNormal;
    ImageCanvas->setCursor(Qt::ArrowCursor);
    RepaintFrame();
  }
  FocusRule();
}

void TDialogImageMeasurements::CommandIaOFComputeVectorFromVideoClick() {
  const QString image = RelativeToAbsolutePath(Settings().mImageFileNameRelative_WIDE);
  // The dialog starts in the folder of the current image, and its vector is taken over just when
  // it is accepted.
  TDialogEquatorialVectorFromVideo dialog(this, mConfig.get(), QFileInfo(image).absolutePath());
  if (dialog.exec() == QDialog::Accepted) TakeEquatorialVector(dialog.ImageJustifyData());
}

void TDialogImageMeasurements::TakeEquatorialVector(const TClassConfigImageJustifyData& vector) {
  // The copy comes first in the test, so a vector is stored even when no image is loaded. It is
  // then left at its original position, and there is nothing to repaint.
  if (!Settings().mImageJustifyData.CopyData(vector) || mView.mBitmap.Empty()) return;
  // A position in a video frame means nothing in the image: the vector keeps
  // its direction and starts at the frame centre.
  const TImageMeasurementSettings& d = Settings().mData;
  MoveVectorOntoCentre(Settings().mImageJustifyData, d.mUmrandung_xOrg, d.mUmrandung_yOrg);
  mImageJustifyStatus = _jsNormal;
  ImageCanvas->setCursor(Qt::ArrowCursor);
  ImageCanvasPaint();
}

QString TDialogImageMeasurements::ChooseVectorFile(bool save, const QString& folder, const QString& name) {
  const QString title =
      mConfig->GetIDStringWithoutUnderline(save ? _DlgMeasurementSaveVector : _DlgMeasurementLoadVector);
  // A chooser function, if one is set, replaces the dialog completely and receives the same title,
  // folder and name. In both ways an empty result means that nothing was chosen.
  if (mChooseSettingsFile) return mChooseSettingsFile(save, title, folder, name);
  TOpenDialogWithTypeChange dialog(this);
  if (save) {
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    // The dialog must not ask about overwriting, because the save command asks through
    // MayWriteOver. That happens after the default extension is added, so the question concerns
    // the name that is really written.
    dialog.setOption(QFileDialog::DontConfirmOverwrite, true);
  }
  dialog.SetTitle(title);
  dialog.SetFilter(mConfig->GetIDString(_DlgMeasurementVectorFileFilter));
  dialog.SetDefaultExt(mConfig->GetIDString(_DlgMeasurementVectorFileExt));
  dialog.SetInitialDir(folder);
  dialog.SetFileName(name);
  return dialog.Execute() ? dialog.FileName() : QString();
}

void TDialogImageMeasurements::CommandIaOFSaveVectorClick() {
  ExchangeSettings(false);
  TClassConfigImageMeasurement& s = Settings();
  // Both ends are needed: a half-defined vector has no direction, so nothing is written.
  if (!s.mImageJustifyData.mData.mLineP1_valid || !s.mImageJustifyData.mData.mLineP2_valid) return;
  const QString stored = s.mImageJustifyDataFileRelative_WIDE;
  // Starts in the folder of the vector file used last, or in the data folder when none is stored.
  const QString folder =
      stored.isEmpty() ? mConfig->GetDataPath() : QFileInfo(RelativeToAbsolutePath(stored)).absolutePath();
  const QString ext = mConfig->GetIDString(_DlgMeasurementVectorFileExt);
  // Goes round again just when the user declines to write over the file, so that another name can
  // be chosen. Cancelling the choice, a successful save and a failed save all leave the method.
  while (true) {
    QString file = ChooseVectorFile(true, folder, GetDefaultSettingsFileName());
    if (file.isEmpty()) return;
    AddDefaultFileExt(ext, file);
    if (!MayWriteOver(file)) continue;
    if (s.mImageJustifyData.SaveData(file)) {
      // The path is remembered after a successful save alone, so a failed one leaves the
      // previously stored file name in the settings.
      s.mImageJustifyDataFileRelative_WIDE = AbsoluteToRelativePath(file);
    } else {
      mShowError(mConfig->GetIDStringWithoutUnderline(_DlgMeasurementSaveVector),
                 mConfig->GetIDString(_DlgProgramSettings22).replace(QLatin1String("%s"), file));
    }
    return;
  }
}

void TDialogImageMeasurements::CommandIaOFLoadVectorClick() {
  TClassConfigImageMeasurement& s = Settings();
  const QString stored = s.mImageJustifyDataFileRelative_WIDE.isEmpty()
                             ? QString()
                             : RelativeToAbsolutePath(s.mImageJustifyDataFileRelative_WIDE);
  const QString folder = stored.isEmpty() ? mConfig->GetDataPath() : QFileInfo(stored).absolutePath();
  const QString file = ChooseVectorFile(false, folder, QFileInfo(stored).fileName());
  if (file.isEmpty()) return;
  // Reads into a separate record first. A file that cannot be loaded therefore leaves the current
  // vector as it was, and the stored path is not touched either.
  TClassConfigImageJustifyData loaded(mPlanet);
  if (!loaded.LoadData(file) || !s.mImageJustifyData.CopyData(loaded)) {
    mShowError(mConfig->GetIDStringWithoutUnderline(_DlgMeasurementLoadVector),
               mConfig->GetIDString(_DlgProgramSettings18).replace(QLatin1String("%s"), file));
    return;
  }
  s.mImageJustifyDataFileRelative_WIDE = AbsoluteToRelativePath(file);
  // Without an image the loaded vector is kept as read, and neither its position nor the canvas
  // needs adapting.
  if (mView.mBitmap.Empty()) return;
  // The size recorded with the vector is the one DefineLinePoint stores when its ends are clicked.
  // If width or height differs, say 640 against 1280, the stored pixel positions do not fit this
  // image.
  const TImageJustifyData& v = s.mImageJustifyData.mData;
  // A vector of an image of another size keeps only its direction and length.
  if (v.mImageWidth != mView.mBitmap.Width() || v.mImageHeight != mView.mBitmap.Height()) {
    MoveVectorOntoCentre(s.mImageJustifyData, s.mData.mUmrandung_xOrg, s.mData.mUmrandung_yOrg);
  }
  mImageJustifyStatus = _jsNormal;
  ImageCanvas->setCursor(Qt::ArrowCursor);
  ImageCanvasPaint();
}

// ------------------------------------------------------------ telescope and aspect

void TDialogImageMeasurements::CommandOFAdjustScalingViaTelescopeParametersClick() {
  // The dialog works on the settings record itself, so after it is accepted the controls are
  // refilled from the settings before the new scale is applied.
  TDialogTelescopeParameter dialog(this, mConfig.get(), &Settings());
  if (dialog.exec() != QDialog::Accepted) return;
  SettingsToControls();
  ApplyTelescopeScaling();
}

// Sets the radius of the frame from the apparent equatorial diameter, the focal length and the
// sensor element size. Returns false after telling the user when one of these is not usable, and
// the frame is then unchanged.
bool TDialogImageMeasurements::ApplyTelescopeScaling() {
  const TImageMeasurementSettings7& t = Settings().mData7;
  double r = 0;
  if (!mEphem->mParameter->mPlanetenEphemeridenGueltig ||
      !DiscRadiusFromTelescope(mEphem->mParameter->mAequDurchmDegSec, t.mFocalLengthMM, t.mSensorElementSizeMM, r)) {
    mShowError(windowTitle(), mConfig->GetIDString(_DlgMeasurementScaleNeedsTelescope));
    return false;
  }
  Settings().mData.mUmrandung_rOrg = r;
  RepaintFrame();
  return true;
}

// Brings the aspect into its normal form and the controls into line with it. Zero and negative
// values become -1, which locks the edit and shows 1.000, while 1.25 unlocks it and shows 1.250.
// The handlers listen to clicked, which setChecked does not send, so this does not call itself.
void TDialogImageMeasurements::RefreshAspectControls() {
  double& aspect = Settings().mData.mUmrandung_Aspekt;
  const bool known = aspect > 0;
  if (!known) aspect = -1;
  RadioAspectUnknown->setChecked(!known);
  RadioAspectInput->setChecked(known);
  AspektEdit->setEnabled(known);
  AspektEdit->setReadOnly(!known);
  AspektEdit->setText(QString::asprintf("%.3f", known ? std::fabs(aspect) : 1.0));
}

void TDialogImageMeasurements::ResetOutlineFrame(bool askFirst) {
  // The question has No preselected, because the reset discards the placed frame. Callers that
  // pass false reset without asking.
  if (askFirst && !mAskYesNo(mConfig->GetIDString(_DlgMeasurementResetBorderQuestion), false)) return;
  int32_t xo, yo, xt, yt, mh, mv;
  // Without a view placement the frame and the cross keep their position, but the remaining resets
  // below still take place.
  if (mView.GetViewPlacement(xo, yo, xt, yt)) {
    mView.GetViewShift(mh, mv);
    // The new centre is the middle of the canvas plus the view shift of memory-saving mode. A
    // canvas 800 pixels wide with a shift of 20 gives 420.
    mView.mUmrandung.ResetBorder(xo, yo, xt, yt, ImageCanvas->width() * 0.5 + mh, ImageCanvas->height() * 0.5 + mv);
    mView.mUmrandung.ResetCross();
  }
  ResetDistanceMeasurement();
  const TClassConfigImageMeasurement& s = Settings();
  // The boxes are set from the settings as they stand after the reset. Those whose state changes
  // run their toggled handlers.
  ShowUmrandung->setChecked(s.mData.mUmrandung_Sichtbar);
  ShowPos->setChecked(s.mData.mKreuz_Sichtbar);
  CheckShowOldPositions->setChecked(s.mData5.mGemessenePositionen_Sichtbar);
  CheckNoFutureMeasurements->setChecked(s.mData6.mShowNoFutureMeasurements);
  RefreshAspectControls();
  // Changing the box runs its handler, which does the recomputing and painting. If the box is
  // already clear no signal comes, so the setting is written and the canvas painted here instead.
  if (WithShadingCorrection->isChecked()) {
    WithShadingCorrection->setChecked(false);  // its handler recomputes and repaints
  } else {
    Settings().mData2.mWithShadingCorrection = false;
    ImageCanvasPaint();
  }
  FocusRule();
}
