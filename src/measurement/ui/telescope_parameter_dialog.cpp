/*
 * Lays out two number fields, fills them from the measurement settings and writes them back when
 * OK is pressed. TransferTelescopeValues handles both directions, so display format and unit
 * conversion stay together. The dialog works directly on the settings object it was given, without
 * a copy, and Cancel simply never starts the transfer back.
 */
#include "measurement/ui/telescope_parameter_dialog.h"

#include "settings/config.h"
#include "measurement/telescope_options.h"
#include "records/config_image_measurement.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

TDialogTelescopeParameter::TDialogTelescopeParameter(QWidget* owner, TClassConfig* config,
                                                     TClassConfigImageMeasurement* settings)
    : QDialog(owner), mConfig(config), mSettings(settings) {
  setObjectName(QStringLiteral("DialogTelescopeParameter"));
  const auto t = [this](TStringID id) { return mConfig->GetIDString(id); };
  setWindowTitle(t(_DlgTelescopeParameter01));
  auto* grid = new QGridLayout(this);
  EditFocalLength = new QLineEdit(this);
  EditSensorElementSize = new QLineEdit(this);
  EditFocalLength->setObjectName(QStringLiteral("EditFocalLength"));
  EditSensorElementSize->setObjectName(QStringLiteral("EditSensorElementSize"));
  auto* focalUnit = new QLabel(t(_DlgTelescopeParameter03), this);
  auto* pixelUnit = new QLabel(t(_DlgTelescopeParameter05), this);
  grid->addWidget(new QLabel(t(_DlgTelescopeParameter02), this), 0, 0);
  grid->addWidget(EditFocalLength, 0, 1);
  grid->addWidget(focalUnit, 0, 2);
  grid->addWidget(new QLabel(t(_DlgTelescopeParameter04), this), 1, 0);
  grid->addWidget(EditSensorElementSize, 1, 1);
  grid->addWidget(pixelUnit, 1, 2);
  auto* buttons = new QHBoxLayout();
  ButtonOk = new QPushButton(t(_DlgInfo01), this);
  ButtonCancel = new QPushButton(t(_DlgUTfuerZM10), this);
  ButtonOk->setDefault(true);
  buttons->addStretch();
  buttons->addWidget(ButtonOk);
  buttons->addWidget(ButtonCancel);
  grid->addLayout(buttons, 2, 0, 1, 3);
  QFont dialogFont = font();
  mConfig->mDialogFont.CopyToFont(dialogFont);
  setFont(dialogFont);
  // The number font starts as a copy of the dialog font, then takes the configured number
  // settings; it is used for the fields and their unit labels.
  QFont numberFont = dialogFont;
  mConfig->mNumberFont.CopyToFont(numberFont);
  for (QWidget* w : std::initializer_list<QWidget*>{EditFocalLength, EditSensorElementSize, focalUnit, pixelUnit}) {
    w->setFont(numberFont);
  }
  mConfig->ScaleDialog(this);
  connect(ButtonOk, &QPushButton::clicked, this, &TDialogTelescopeParameter::ButtonOkClick);
  connect(ButtonCancel, &QPushButton::clicked, this, &QDialog::reject);
  // Needs both edit fields to exist, so it runs after the layout is built.
  TransferTelescopeValues(true);
}

// Copies settings to fields when show is true, fields to settings otherwise. The pixel size is
// stored in millimetres but shown in micrometres: 0.0038 appears as "3.800", and reading it back
// divides by 1000 again. A stored value of 0 or less is shown as an empty field.
void TDialogTelescopeParameter::TransferTelescopeValues(bool show) {
  TImageMeasurementSettings7& t = mSettings->mData7;
  if (show) {
    EditFocalLength->setText(t.mFocalLengthMM > 0 ? QString::asprintf("%.1f", t.mFocalLengthMM) : QString());
    EditSensorElementSize->setText(t.mSensorElementSizeMM > 0 ? QString::asprintf("%.3f", t.mSensorElementSizeMM * 1000)
                                                              : QString());
    return;
  }
  double v = 0;
  // Each field is handled by itself, so one unusable entry does not stop the other from being
  // stored.
  if (ParseTelescopeValue(EditFocalLength->text(), v)) t.mFocalLengthMM = v;
  if (ParseTelescopeValue(EditSensorElementSize->text(), v)) t.mSensorElementSizeMM = v / 1000;
}

// Closes with Accepted even if an entry could not be read; that setting then keeps its earlier
// value.
void TDialogTelescopeParameter::ButtonOkClick() {
  TransferTelescopeValues(false);
  accept();
}

// Swallows Escape when the setting forbids closing with it; otherwise the base class rejects the
// dialog and nothing is stored.
void TDialogTelescopeParameter::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Escape && !mConfig->mGlobalData9.mCloseWindowWithESCKey) {
    event->accept();
    return;
  }
  QDialog::keyPressEvent(event);
}
