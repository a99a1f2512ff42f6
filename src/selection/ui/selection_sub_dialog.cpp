/*
 * Gives the selection window's sub-dialogs a private configuration to work on. The constructor
 * fills it from the caller's, derived dialogs put their controls into it in StoreControls(), and
 * done() hands one body's selection settings back after OK. Any other result leaves the caller's
 * configuration as it was.
 */
#include "selection/ui/selection_sub_dialog.h"

#include "base/ui/form_helpers.h"
#include "settings/config.h"
#include "settings/config_selection.h"

#include <QKeyEvent>
#include <QLabel>

TSelectionSubDialog::TSelectionSubDialog(QWidget* owner, TClassConfig& caller, const QPoint& position)
    : QDialog(owner), mCaller(caller), mConfig(std::make_unique<TClassConfig>(false, true)) {
  mConfig->CopyData(caller);
  setModal(true);
  if (!position.isNull()) PlaceAt(position);
}

// The header only declares TClassConfig, and the unique_ptr needs the full type to delete it.
TSelectionSubDialog::~TSelectionSubDialog() = default;

int TSelectionSubDialog::Body() const { return mConfig->mGlobalData.mApplicationPlanet; }

TClassConfigSelection& TSelectionSubDialog::Settings() { return *mConfig->Data(Body()).mSelectionConfig; }

QString TSelectionSubDialog::Text(TStringID id) const { return mConfig->GetIDString(id); }

void TSelectionSubDialog::SetCaption() { setWindowTitle(Text(_DlgSelection01) + mConfig->PlanetName(Body())); }

void TSelectionSubDialog::PlaceAt(const QPoint& position) { move(position); }

QLabel* TSelectionSubDialog::NewStatusBar(QWidget* parent) {
  auto* bar = new QLabel(QStringLiteral(" "), parent);
  QFont f = bar->font();
  f.setBold(true);
  bar->setFont(f);
  bar->setFrameShape(QFrame::StyledPanel);
  bar->setWordWrap(true);
  return bar;
}

void TSelectionSubDialog::done(int result) {
  mSaveSettings = result == QDialog::Accepted;
  if (mSaveSettings) {
    // StoreControls() must run first: the copy below takes what Settings() holds at that moment.
    StoreControls();
    mCaller.Data(Body()).mSelectionConfig->CopyData(Settings());
  }
  QDialog::done(result);
}

void TSelectionSubDialog::keyPressEvent(QKeyEvent* event) {
  if (HandleEscapeKey(this, event, mConfig->mGlobalData9.mCloseWindowWithESCKey)) return;
  QDialog::keyPressEvent(event);
}
