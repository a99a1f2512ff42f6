/*
 * Asks for the body to work on when the configuration holds no real one, and stores the answer
 * there. The constructor lays out the window at its designed size, scales it and then fills in the
 * texts; the result passes to ChooseFirstBody through two public fields.
 */
#include "app/ui/first_start_dialog.h"

#include "settings/config.h"
#include "base/paths.h"

#include <QButtonGroup>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

TDialogProgrammparameter::TDialogProgrammparameter(QWidget* owner, const TClassConfig* config)
    : QDialog(owner, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint),
      mConfig(config) {
  setFixedSize(239, 323);
  auto* group = new QGroupBox(this);
  group->setGeometry(12, 9, 216, 209);
  auto* column = new QVBoxLayout(group);
  mPlanetenwahl = new QButtonGroup(this);
  // The body's number doubles as the button's ID, so the checked ID converts straight back to a
  // TPlanet.
  for (int body = _Sun; body <= _Neptune; ++body) {
    auto* item = new QRadioButton(group);
    column->addWidget(item);
    mPlanetenwahl->addButton(item, body);
  }
  Hints = new QLabel(this);
  Hints->setGeometry(12, 225, 216, 58);
  Hints->setWordWrap(true);
  OK = new QPushButton(this);
  OK->setGeometry(75, 289, 94, 25);
  OK->setDefault(true);
  OK->setEnabled(false);
  connect(mPlanetenwahl, &QButtonGroup::idClicked, this, [this] { OK->setEnabled(true); });
  connect(OK, &QPushButton::clicked, this, [this] {
    // checkedId() is -1 while no button is checked.
    if (mPlanetenwahl->checkedId() < 0) return;
    mPlanet = TPlanet(mPlanetenwahl->checkedId());
    mPlanetGueltig = true;
    accept();
  });

  if (mConfig) {
    // Scaling multiplies the sizes already set, so it must follow the layout above: at a factor of
    // 1.25 the 239 pixel width becomes 299.
    mConfig->ScaleDialog(this);
    QFont f = font();
    mConfig->mDialogFont.CopyToFont(f);
    setFont(f);
  }
  setWindowTitle(kProductName);
  if (mConfig) {
    OK->setText(mConfig->GetIDString(_DlgProgramChoise01));
    group->setTitle(mConfig->GetIDString(_DlgProgramChoise02));
    for (int body = _Sun; body <= _Neptune; ++body) {
      // This needs the text IDs from _MainMenu00 on to run in the same order as the bodies.
      mPlanetenwahl->button(body)->setText(mConfig->GetIDString(TStringID(_MainMenu00 + body)));
    }
    Hints->setText(mConfig->GetIDString(_DlgProgramChoise03));
  }
}

void TDialogProgrammparameter::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Escape) {
    // Without the setting, Escape is swallowed here, as QDialog would close the window on it.
    if (mConfig != nullptr && mConfig->mGlobalData9.mCloseWindowWithESCKey) reject();
    return;
  }
  QDialog::keyPressEvent(event);
}

bool ChooseFirstBody(TClassConfig& config) {
  if (IsRealPlanet(config.mGlobalData.mApplicationPlanet)) return true;
  TDialogProgrammparameter dialog(nullptr, &config);
  dialog.exec();
  if (!dialog.mPlanetGueltig) return false;
  config.mGlobalData.mApplicationPlanet = dialog.mPlanet;
  return true;
}
