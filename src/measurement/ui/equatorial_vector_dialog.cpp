#include "measurement/ui/equatorial_vector_dialog.h"

#include "app/config.h"
#include "base/paths.h"
#include "base/ui/message_box.h"
#include "base/ui/progress_runner.h"
#include "imaging/ui/file_dialogs_with_preview.h"
#include "records/config_image_measurement.h"
#include "records/image_justify_data.h"

#include <QFileInfo>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

TDialogEquatorialVectorFromVideo::TDialogEquatorialVectorFromVideo(QWidget* owner, TClassConfig* globalConfig,
                                                                   const QString& initialPath)
    : QDialog(owner), mGlobalConfig(globalConfig), mInitialPath(initialPath) {
  setObjectName(QStringLiteral("DialogEquatorialVectorFromVideo"));
  mPlanet = mGlobalConfig->mGlobalData.mApplicationPlanet;
  mImageJustifyData = std::make_unique<TClassConfigImageJustifyData>(mPlanet);
  const auto t = [this](TStringID id) { return mGlobalConfig->GetIDString(id); };
  setWindowTitle(t(_DlgMeasurementCommandComputeVectorFromVideo).remove(QLatin1Char('&')));
  auto* grid = new QGridLayout(this);
  EditAVIFileName = new QLineEdit(this);
  EditAVIFileName->setReadOnly(true);
  EditAVIFileName->setMinimumWidth(360);
  ButtonSelectAVIFileName = new QPushButton(QStringLiteral("..."), this);
  ButtonExecute = new QPushButton(t(_DlgMeasurementStartF12), this);
  ButtonExecute->setDefault(true);
  grid->addWidget(new QLabel(t(_DlgMeasurementVideoWithFixedMount), this), 0, 0, 1, 2);
  grid->addWidget(EditAVIFileName, 1, 0);
  grid->addWidget(ButtonSelectAVIFileName, 1, 1);
  grid->addWidget(ButtonExecute, 2, 0, 1, 2, Qt::AlignRight);
  mGlobalConfig->ScaleDialog(this);
  const QString& stored = mGlobalConfig->Data(mPlanet).mImageMeasurementConfig->mImageJustifyVideoFileRelative_WIDE;
  if (!stored.isEmpty()) EditAVIFileName->setText(RelativeToAbsolutePath(stored));
  connect(ButtonSelectAVIFileName, &QPushButton::clicked, this, [this] { ChooseFile(); });
  connect(ButtonExecute, &QPushButton::clicked, this, [this] { ButtonExecuteClick(); });
  connect(EditAVIFileName, &QLineEdit::textChanged, this, [this] { UpdateControlStates(); });
  mShowError = [this](const QString& text) { ShowErrorBox(mGlobalConfig, QString(), text); };
  mRun = [this](const std::function<void()>& work, TProgress& progress) {
    RunWithProgress(this, windowTitle(), progress, work, mGlobalConfig);
  };
  UpdateControlStates();
}

TDialogEquatorialVectorFromVideo::~TDialogEquatorialVectorFromVideo() {
  // The chosen video is remembered for the next time.
  const QString name = EditAVIFileName->text();
  mGlobalConfig->Data(mPlanet).mImageMeasurementConfig->mImageJustifyVideoFileRelative_WIDE =
      name.isEmpty() ? QString() : AbsoluteToRelativePath(name);
}

void TDialogEquatorialVectorFromVideo::UpdateControlStates() {
  ButtonExecute->setEnabled(QFileInfo(EditAVIFileName->text()).isFile());
}

void TDialogEquatorialVectorFromVideo::ChooseFile() {
  TOpenPictureDialogEx dialog(this);
  const auto t = [this](TStringID id) { return mGlobalConfig->GetIDString(id); };
  dialog.SetFilter(t(_DlgSaveMovie10) + QStringLiteral("|*.avi;*.ser|") + t(_DlgSaveMovie11) +
                   QStringLiteral(" (*.avi)|*.avi|") + t(_DlgSaveMovie12) + QStringLiteral(" (*.ser)|*.ser"));
  dialog.SetTitle(t(_DlgVideoDeRotating_06));
  const QString current = EditAVIFileName->text();
  dialog.SetInitialDir(current.isEmpty() ? mInitialPath : QFileInfo(current).absolutePath());
  if (!dialog.Execute()) return;
  EditAVIFileName->setText(dialog.FileName());
  UpdateControlStates();
}

bool TDialogEquatorialVectorFromVideo::ButtonExecuteClick() {
  const QString file = EditAVIFileName->text();
  const bool useOldVfw = mGlobalConfig->mGlobalData3.mUseOldVideoForWindows;
  TEquatorialVectorResult result;
  mProgress.Reset();
  mRun([&] { result = ComputeEquatorialVectorFromVideo(file, mPlanet, useOldVfw, mProgress); }, mProgress);
  if (result.mStatus != TEquatorialVectorStatus::kOk) {
    // Centres found but bunched together: say so, a vertical drift included.
    const bool bunched = result.mCentres.size() >= 3;
    mShowError(bunched ? mGlobalConfig->GetIDString(_DlgMeasurementDriftTooSmall)
                             .replace(QLatin1String("%d"), QString::number(int(kMinDriftSpreadPx)))
                       : mGlobalConfig->GetIDString(_DlgMeasurementUnableToDetermineEquatorialVector));
    return false;
  }
  TImageJustifyData& d = mImageJustifyData->mData;
  d.mImageWidth = result.mFrameWidth;
  d.mImageHeight = result.mFrameHeight;
  d.mLineP1Org_x = result.mP1.x();
  d.mLineP1Org_y = result.mP1.y();
  d.mLineP2Org_x = result.mP2.x();
  d.mLineP2Org_y = result.mP2.y();
  d.mLineP1_valid = d.mLineP2_valid = true;
  accept();
  return true;
}

void TDialogEquatorialVectorFromVideo::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_F12 && ButtonExecute->isEnabled()) {
    ButtonExecuteClick();
    return;
  }
  if (event->key() == Qt::Key_Escape && !mGlobalConfig->mGlobalData9.mCloseWindowWithESCKey) {
    event->accept();
    return;
  }
  QDialog::keyPressEvent(event);
}
