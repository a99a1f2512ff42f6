// The reset of the body's measurement settings, the image command button
// with its menu, the date edit's normal form and the window's body icon.

#include "settings/config.h"
#include "base/image_tag_list.h"
#include "base/menu_images.h"
#include "measurement/ui/image_canvas.h"
#include "measurement/ui/image_measurement_window.h"
#include "measurement/ui/measurement_interaction.h"
#include "records/config_image_measurement.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>

#include <cmath>

// Adds a reset button and an image command button to group boxes the window already has, and puts
// the date field into its normal form when editing ends. Each button is created only if its group
// box and the expected kind of layout are found, so SetSettingsCommandCaptions tests the pointers
// before it sets texts. The reset empties settings, image buffers, tags and labels first and only
// then has the window refill its controls, repaint and scan the positions again.
void TMeasurementInteraction::BuildSettingsCommands() {
  TDialogImageMeasurements* w = mWindow;
  w->setWindowIcon(PlanetIcon(w->mPlanet));
  if (auto* group = w->findChild<QGroupBox*>(QStringLiteral("SettingsGroup"))) {
    if (auto* row = qobject_cast<QHBoxLayout*>(group->layout())) {
      ResetSettings = new QPushButton(group);
      ResetSettings->setObjectName(QStringLiteral("ResetSettings"));
      row->insertWidget(0, ResetSettings);
      connect(ResetSettings, &QPushButton::clicked, this, [this] { ResetSettingsClick(); });
    }
  }
  if (auto* group = w->findChild<QGroupBox*>(QStringLiteral("GroupImage"))) {
    if (auto* form = qobject_cast<QFormLayout*>(group->layout())) {
      BtnImageCommands = new QPushButton(group);
      BtnImageCommands->setObjectName(QStringLiteral("BtnImageCommands"));
      form->addRow(BtnImageCommands);
      connect(BtnImageCommands, &QPushButton::clicked, this, [this] {
        if (!HasImage()) return;
        QMenu* menu = ImageCommandMenu();
        // Opens 20 pixels to the right of the button, level with its top edge: a button 100 pixels
        // wide gives the local point (120, 0).
        const QPoint at = BtnImageCommands->mapToGlobal(QPoint(BtnImageCommands->width() + 20, 0));
        menu->popup(at);
      });
    }
  }
  connect(w->DateMaskEdit, &QLineEdit::editingFinished, this, [this] { DateMaskEditExit(); });
}

void TMeasurementInteraction::SetSettingsCommandCaptions() {
  if (ResetSettings) ResetSettings->setText(Text(_DlgMeasurementResetSettingsCaption));
  if (BtnImageCommands) BtnImageCommands->setText(Text(_DlgMeasurementImageCommands));
}

QMenu* TMeasurementInteraction::ImageCommandMenu() {
  TDialogImageMeasurements* w = mWindow;
  const TClassConfigImageMeasurement& s = w->Settings();
  auto* menu = new QMenu(w);
  menu->setObjectName(QStringLiteral("PopupMenuImage"));
  // A new menu is made for each click and belongs to the window, so without this closed menus
  // would pile up until the window goes.
  menu->setAttribute(Qt::WA_DeleteOnClose);
  QAction* size = menu->addAction(Text(_DlgMeasurementOriginalSize), w, [w] { w->SetZoomFactor(1); });
  size->setCheckable(true);
  // A zoom of 1.0005 still counts as original size, 1.002 does not.
  size->setChecked(std::fabs(s.mData.mZoomFaktor - 1) < 0.001);
  QAction* rotation = menu->addAction(Text(_DlgMeasurementOriginalRotation), w, [w] { w->SetImageRotation(0); });
  rotation->setCheckable(true);
  rotation->setChecked(std::fabs(s.mData.mRotationswinkelInRad) < 0.001 * 3.14159265358979 / 180);
  menu->addSeparator();
  menu->addAction(Text(_DlgSaveEphemGraphic07), this, [this] { PopUpImageInfoClick(); });
  menu->addSeparator();
  menu->addAction(Text(_DlgMeasurementResetSettingsCaption), w, [w] { w->ResetImageSettings(true); });
  return menu;
}

void TMeasurementInteraction::ResetSettingsClick() {
  TDialogImageMeasurements* w = mWindow;
  // With no question hook set, this counts as a no and nothing is reset.
  if (!(w->mAskYesNo && w->mAskYesNo(Text(_DlgMeasurementResetQuestion), false))) return;
  // SavePositionClick hands this name to the record editor as the settings file, so the emptied
  // settings must not keep the old one.
  w->Config().Data(w->mPlanet).mImageMeasurementSettingsFileNameRelativ_WIDE.clear();
  w->Settings().ResetData();
  TImageMeasurementView& view = w->mView;
  for (ImageT* image : {&view.mBitmap, &view.mBitmapShadingCorrected, &view.mBitmapRotated}) image->CreateImage(0, 0);
  view.mBitmapColorAdjusted = QImage();
  w->mImageTagList->DeleteListAndData();
  UpdatePositionPanels(100);
  for (QLabel* l : {PosL1, PosL2, PosL3, PosB2, PosX, PosY}) l->clear();
  w->ResetImageJustifyData();
  w->ResetDistanceMeasurement();
  w->mLastValid = TLastValidEphemeris();
  // Must follow ResetData: it carries the settings into the controls, the opposite way to
  // ExchangeSettings(false).
  w->ExchangeSettings(true);
  w->ImageCanvasPaint();
  w->RestartPositionScan();
}

void TMeasurementInteraction::DateMaskEditExit() {
  TClassConfig& c = mWindow->Config();
  double jd = 0;
  // Text that can't be read as a date stays as typed.
  if (!c.GetJD_FromDatumStr(mWindow->DateMaskEdit->text(), jd, true, false)) return;
  const QString normal = c.GetDatumStr(jd);
  if (normal != mWindow->DateMaskEdit->text()) mWindow->DateMaskEdit->setText(normal);
}
