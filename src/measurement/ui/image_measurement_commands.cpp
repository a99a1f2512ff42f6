// The measurement window's command controls (settings files, measurement
// file, outline-frame menu, pixel aspect), their texts, and the key map that
// the window applies before its controls see a key.

#include "settings/config.h"
#include "astro/ephemeris_engine.h"
#include "astro/ephemeris_parameter.h"
#include "base/paths.h"
#include "base/ui/key_preview.h"
#include "measurement/auto_outline.h"
#include "measurement/ui/image_canvas.h"
#include "measurement/ui/image_measurement_window.h"
#include "measurement/ui/measurement_interaction.h"
#include "numerics/angles.h"
#include "records/config_image_measurement.h"
#include "numerics/angle_constants.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include <cmath>

namespace {

// Names the widget and returns it, so it can be created and named in one expression. The names are
// the keys by which layouts and captions are found later.
template <class T>
T* Named(T* widget, const char* name) {
  widget->setObjectName(QLatin1String(name));
  return widget;
}

// Gives null when no widget has the name or its layout is of another kind; callers then leave
// their controls out of the layout.
template <class L>
L* LayoutOf(QWidget* root, const char* name) {
  auto* w = root->findChild<QWidget*>(QLatin1String(name));
  return w ? qobject_cast<L*>(w->layout()) : nullptr;
}

}  // namespace

// Appends to the layouts of pages that must exist already. The controls are created as children of
// the window and move to the page's widget when its layout takes them.
void TDialogImageMeasurements::BuildCommandControls() {
  auto* settings = Named(new QGroupBox(this), "SettingsGroup");
  auto* settingsRow = new QHBoxLayout(settings);
  SaveSettings = Named(new QPushButton(settings), "SaveSettings");
  RestoreSettings = Named(new QPushButton(settings), "RestoreSettings");
  RestoreSettingsMRU = Named(new QPushButton(settings), "RestoreSettingsMRU");
  RestoreSettingsMRU->setMaximumWidth(32);
  RestoreSettingsMRU->setText(QStringLiteral("\u25BE"));
  settingsRow->addWidget(SaveSettings);
  settingsRow->addWidget(RestoreSettings);
  settingsRow->addWidget(RestoreSettingsMRU);
  if (auto* form = LayoutOf<QFormLayout>(this, "Bilddefinition")) form->addRow(settings);
  OpenMeaFile = Named(new QPushButton(this), "OpenMeaFile");
  if (auto* rows = LayoutOf<QVBoxLayout>(this, "GroupBoxOldPositions")) rows->addWidget(OpenMeaFile);
  BtnOutlineFrameCommands = Named(new QPushButton(this), "BtnOutlineFrameCommands");
  ProgressBarAutoAdj = Named(new QProgressBar(this), "ProgressBarAutoAdj");
  ProgressBarAutoAdj->setVisible(false);
  if (auto* rows = LayoutOf<QVBoxLayout>(this, "GroupOutlineFrame")) {
    rows->addWidget(BtnOutlineFrameCommands);
    rows->addWidget(ProgressBarAutoAdj);
  }
  BuildOldPositionControls();
  BuildToolControls();
  BuildFrameViewControls();
  PopupMenuFileList = new QMenu(this);
  PopupMenuMeasurementFile = new QMenu(this);
  PopupMenuOutlineFrame = new QMenu(this);
  // The window sees every key before its controls, also those of controls added later.
  new TKeyPreview(this, [this](QWidget* target, QKeyEvent* key) {
    // A closed window lets its keys pass. The time edits are offered just the keys that the
    // window's own map did not consume.
    return !mClosed && (FormKeyDown(key->key(), key->modifiers()) || TimeEditKeyDown(target, key));
  });
}

void TDialogImageMeasurements::SetCommandCaptions() {
  const auto t = [this](TStringID id) { return mConfig->GetIDString(id); };
  // Used without a null test, so BuildCommandControls must have run before any captions are set.
  findChild<QGroupBox*>(QStringLiteral("SettingsGroup"))->setTitle(t(_DlgMeasurementSettingsGroupCaption));
  SaveSettings->setText(t(_DlgMeasurementSaveSettingsAsCaption));
  RestoreSettings->setText(t(_DlgMeasurementRestoreSettingsCaption));
  OpenMeaFile->setText(t(_DlgMeasurementOpenMeaFile));
  BtnOutlineFrameCommands->setText(t(_DlgMeasurementOutlineFrameCommands));
  RefreshOldPositionControls();
  SetToolCaptions();
  SetFrameViewCaptions();
}

// ------------------------------------------------------------ keys

bool TDialogImageMeasurements::FormKeyDown(int key, Qt::KeyboardModifiers modifiers) {
  // The window's state and the language's letters are gathered into plain structures, and
  // MapMeasurementKey decides from them alone. False lets the key travel on to the control that
  // has the focus.
  const TImageMeasurementSettings& d = Settings().mData;
  TMeaKeyState state;
  state.page = PageControl->currentIndex();
  state.autoFitRunning = mAutoUmrandungInProcess;
  state.crossVisible = d.mKreuz_Sichtbar;
  state.closeWithEsc = mConfig->mGlobalData9.mCloseWindowWithESCKey;
  state.inPointMode = mImageJustifyStatus != _jsNormal;
  // Upper case matches Qt's key codes, which are the capital letters' codes. The texts are fetched
  // at each key, so a change of language needs no further step here.
  const auto t = [this](TStringID id) { return mConfig->GetIDString(id).trimmed().toUpper(); };
  TMeaKeyLetters l;
  l.image = t(_DlgMeasurementBilddefinitionKey), l.adjust = t(_DlgMeasurementBildjustageKey);
  l.positions = t(_DlgMeasurementObjektpositionenKey), l.misc = t(_DlgMeasurementMiscellaneousKey);
  l.options = t(_DlgMeasurementOptionenKey), l.frameRotNeg = t(_DlgMeasurementBorderRotNegKey);
  l.frameRotPos = t(_DlgMeasurementBorderRotPosKey), l.imageRotNeg = t(_DlgMeasurementImageRotNegKey);
  l.imageRotPos = t(_DlgMeasurementImageRotPosKey), l.gamma = t(_DlgMeasurementGammaKey);
  l.contrast = t(_DlgMeasurementContrastKey), l.brightness = t(_DlgMeasurementBrightnessKey);
  l.rotHorizontal = t(_DlgMeasurementRotHorizontalKey);
  const TMeaKeyAction action = MapMeasurementKey({key, unsigned(modifiers.toInt())}, state, l);
  if (!action.Consumed()) return false;
  RunKeyAction(action);
  return true;
}

// Carries out commands that have a click handler or a short effect of their own; tone and position
// keys go to their helpers, and whatever is left falls to RunFrameKey.
void TDialogImageMeasurements::RunKeyAction(const TMeaKeyAction& a) {
  using C = TMeaKeyCommand;
  switch (a.command) {
    case C::kPage: PageControl->setCurrentIndex(a.mInt); return;
    // Start and cancel share one handler, which works as the button does.
    case C::kAutoFit:
    case C::kCancelAutoFit: AutoUmrandungClick(); return;
    case C::kShadingCorrection:
      // toggle() also works on a disabled box, so the key must test this itself.
      if (WithShadingCorrection->isEnabled()) WithShadingCorrection->toggle();
      return;
    case C::kOpenImage: OpenImageClick(); return;
    case C::kAddImage: AddImageClick(); return;
    case C::kSaveSettings: SaveSettingsAsClick(); return;
    case C::kRestoreSettings: RestoreSettingsClick(); return;
    case C::kOpenMeaFile: OpenMeaFileClick(); return;
    case C::kHelp: ContextHelpClick(); return;
    case C::kEphemeris: EphemeridenClick(); return;
    case C::kMapComputation: ButtonMapComputationStartClick(); return;
    case C::kEndMode:
      // Back to normal status, so that the next key is no longer mapped as one in point mode.
      mImageJustifyStatus = _jsNormal;
      ResetImageJustifyData();
      ResetDistanceMeasurement();
      Interaction().ShowMeasuredDistance();
      SetStatus(1, RelativeToAbsolutePath(Settings().mImageFileNameRelative_WIDE));
      ImageCanvas->unsetCursor();
      ImageCanvasPaint();
      return;
    // Going through the button means the key does nothing while the button is disabled.
    case C::kClose: ButtonClose->click(); return;
    case C::kSavePosition: Interaction().SavePositionClick(); return;
    case C::kCopyPosition: Interaction().CopyPosDataToWindowsClipboardClick(); return;
    case C::kPastePosition: Interaction().RestorePosDataFromWindowsClipboard(); return;
    case C::kGamma:
    case C::kContrast:
    case C::kBrightness: RunToneKey(a); return;
    case C::kCrossMove:
    case C::kToggleCross:
    case C::kToggleOldPositions:
    case C::kMarkerGrey:
    case C::kCrossGrey:
    case C::kCrossSize: RunPositionKey(a); return;
    default: RunFrameKey(a); return;
  }
}

// Gamma and contrast are multiplied and brightness is added to: a step of 1.1 takes a gamma of 2
// to 2.2, while a step of -5 takes a brightness of 10 to 5.
void TDialogImageMeasurements::RunToneKey(const TMeaKeyAction& a) {
  TImageMeasurementSettings& d = Settings().mData;
  if (a.command == TMeaKeyCommand::kGamma)
    d.mGamma *= a.mValue;
  else if (a.command == TMeaKeyCommand::kContrast)
    d.mKontrast *= a.mValue;
  else
    d.mHelligkeit += a.mValue;
  AdjustAndPaint();
}

void TDialogImageMeasurements::RunPositionKey(const TMeaKeyAction& a) {
  TClassConfigImageMeasurement& s = Settings();
  switch (a.command) {
    // If the view cannot be mapped to the image the cross stays where it was, and the repaint
    // below does no harm.
    case TMeaKeyCommand::kCrossMove: MoveByScreenPixels(a.mDx, a.mDy, s.mData.mKreuz_xOrg, s.mData.mKreuz_yOrg); break;
    case TMeaKeyCommand::kToggleCross: ShowPos->setChecked(!s.mData.mKreuz_Sichtbar); break;
    case TMeaKeyCommand::kToggleOldPositions:
      CheckShowOldPositions->setChecked(!s.mData5.mGemessenePositionen_Sichtbar);
      break;
    case TMeaKeyCommand::kMarkerGrey:
      // Only the sign of mInt counts here and in the two cases below; its size has no effect.
      s.mData5.mGemessenePositionen_Grauwert = NextMarkerGrey(s.mData5.mGemessenePositionen_Grauwert, a.mInt < 0);
      break;
    case TMeaKeyCommand::kCrossGrey:
      s.mData.mKreuz_Grauwert = NextMarkerGrey(s.mData.mKreuz_Grauwert, a.mInt < 0);
      break;
    case TMeaKeyCommand::kCrossSize:
      s.mPositionsKreuzGroesse = NextCrossSize(s.mPositionsKreuzGroesse, a.mInt < 0);
      break;
    default: break;
  }
  // The check boxes' own handlers store their state once they exist; the key
  // keeps the settings right meanwhile.
  s.mData.mKreuz_Sichtbar = ShowPos->isChecked();
  s.mData5.mGemessenePositionen_Sichtbar = CheckShowOldPositions->isChecked();
  RefreshImageControls();
  ImageCanvasPaint();
}

// Cases that end in break have changed the outline and share the RepaintFrame at the end. Those
// that return have done their own refresh or have nothing to repaint.
void TDialogImageMeasurements::RunFrameKey(const TMeaKeyAction& a) {
  using C = TMeaKeyCommand;
  TImageMeasurementSettings& d = Settings().mData;
  switch (a.command) {
    case C::kFrameRotate: {
      // The radius in screen pixels sets the step, so that a point on the rim moves by about one
      // pixel per unit. Zoom 2 and radius 100 give r = 200 and atan(1/200) = 0.005 rad, about 0.29
      // degrees. For Saturn the radius is first multiplied by mRra. A radius of 0 turns nothing
      // and avoids the division.
      double r = d.mZoomFaktor * d.mUmrandung_rOrg;
      if (mPlanet == _Saturn) r *= mEphem->mParameter->mRra;
      if (r > 0) d.mUmrandung_RotWinkelInRad += std::atan(1 / r) * a.mValue;
      RepaintFrame();
      return;
    }
    case C::kZoom: SetZoomFactor(d.mZoomFaktor * a.mValue); return;
    // (deg * pi) / 180: the stored image angle keeps the bits it always had.
    case C::kImageRotate: SetImageRotation(d.mRotationswinkelInRad + a.mValue * kPi / 180); return;
    case C::kImageHorizontal: RotEditDblClick(); return;
    case C::kImageHalfTurn: SetImageRotation(ModPlusMinusPi(d.mRotationswinkelInRad + kPi)); return;
    case C::kImageQuarterTurn:
      // mInt counts quarter turns, so -1 adds -90 degrees before the angle is wrapped.
      SetImageRotation(ModPlusMinusPi(d.mRotationswinkelInRad + a.mInt * kPi / 2));
      ResetDistanceMeasurement();
      return;
    case C::kImageRotationZero: SetImageRotation(0); return;
    case C::kZoomOne:
      // The factor is set directly, not through SetZoomFactor, so bitmaps, scroll bars, picture
      // and controls are brought up to date here.
      d.mZoomFaktor = 1;
      mView.RebuildDisplayBitmaps();
      SyncScrollBars();
      ImageCanvasPaint();
      RefreshImageControls();
      return;
    case C::kFrameHalfTurn: d.mUmrandung_RotWinkelInRad = ModPlusMinusPi(d.mUmrandung_RotWinkelInRad + kPi); break;
    case C::kToggleFrame:
      ShowUmrandung->setChecked(!ShowUmrandung->isChecked());
      d.mUmrandung_Sichtbar = ShowUmrandung->isChecked();
      ImageCanvasPaint();
      return;
    case C::kFrameRadius: ScaleFrameAboutViewCentre(a.mValue); break;
    case C::kFrameMove:
      // Nothing has moved when the mapping fails, so the repaint is skipped.
      if (!MoveByScreenPixels(a.mDx, a.mDy, d.mUmrandung_xOrg, d.mUmrandung_yOrg)) return;
      break;
    case C::kFrameGrey:
      d.mUmrandung_Grauwert = NextOutlineGrey(d.mUmrandung_Grauwert, a.mInt < 0);
      RefreshImageControls();
      ImageCanvasPaint();
      return;
    case C::kCenterFrame: SpeedBtnCenterBorderClick(); return;
    case C::kChannel: Farbwahl->setCurrentIndex(NextChannel(Farbwahl->currentIndex(), a.mInt < 0)); return;
    default: return;  // commands of other tools, and swallowed keys
  }
  RepaintFrame();
}

bool TDialogImageMeasurements::MoveByScreenPixels(double dx, double dy, double& x, double& y) {
  // One step is one screen pixel whatever the zoom, rotation and mirroring.
  const TClassMeasurementImageBorder& b = mView.mUmrandung;
  double x0, y0, x1, y1, x2, y2;
  // Mapping the screen's origin and its two unit points gives the image step for one pixel right
  // and one pixel down. At zoom 2 without rotation (1,0) lies 0.5 image pixels from (0,0), so dx =
  // 3 adds 1.5 to x. If one mapping fails, x and y stay untouched.
  if (!b.TransToOrg(0, 0, x0, y0) || !b.TransToOrg(1, 0, x1, y1) || !b.TransToOrg(0, 1, x2, y2)) return false;
  x += dx * (x1 - x0) + dy * (x2 - x0);
  y += dx * (y1 - y0) + dy * (y2 - y0);
  return true;
}

void TDialogImageMeasurements::ScaleFrameAboutViewCentre(double step) {
  TClassConfigImageMeasurement& s = Settings();
  double px, py, kx, ky, qx, qy;
  if (!mView.ViewCentreToOrg(px, py)) return;
  // The disc point under the view centre stays there.
  s.OrgToKarth(px, py, kx, ky);
  const double zoom = s.mData.mZoomFaktor;
  // The step is in screen pixels: radius 100 at zoom 2 with step 1 becomes (200 + 1) / 2 = 100.5.
  // The radius never falls below half an image pixel.
  s.mData.mUmrandung_rOrg = std::max(0.5, (s.mData.mUmrandung_rOrg * zoom + step) / zoom);
  // The same disc point now maps elsewhere, and the centre is shifted back by the difference. With
  // centre 100 and radius 100 grown to 101, a point half a radius out moves from 150 to 150.5, so
  // the centre goes to 99.5.
  s.KarthToOrg(kx, ky, qx, qy);
  s.mData.mUmrandung_xOrg += px - qx;
  s.mData.mUmrandung_yOrg += py - qy;
}

// A measured distance is dropped when the outline changes. With shading correction on, the
// correction is computed anew before painting, as a plain repaint would show the old one.
void TDialogImageMeasurements::RepaintFrame() {
  ResetDistanceMeasurement();
  if (WithShadingCorrection->isChecked()) {
    RecomputeShadingAndRepaint();
  } else {
    ImageCanvasPaint();
  }
}

void TDialogImageMeasurements::FocusRule() {
  // ZoomEdit is tested because the rule may be applied before the controls are built.
  if (PageControl->currentIndex() == kPageAdjust && ZoomEdit) ZoomEdit->setFocus();
}
