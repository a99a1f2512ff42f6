// The distance measurement button of the miscellaneous tab and the commands
// that act on image and outline frame together: the view centred on the
// frame, and the image turned so that the frame's equator lies horizontal.

#include "settings/config.h"
#include "measurement/ui/image_canvas.h"
#include "measurement/ui/image_measurement_window.h"
#include "measurement/ui/measurement_interaction.h"
#include "records/config_image_measurement.h"
#include "records/image_justify_data.h"

#include <QGroupBox>
#include <QKeySequence>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include <cmath>

// Creates the controls without any text; SetFrameViewCaptions supplies it, so the language can
// change later without building them again.
void TDialogImageMeasurements::BuildFrameViewControls() {
  // The distance button is created just when its group exists, which is why SetFrameViewCaptions
  // tests the pointer before using it.
  if (auto* group = findChild<QGroupBox*>(QStringLiteral("GroupDistance"))) {
    auto* rows = new QVBoxLayout(group);
    ButtonMeasDist = new QPushButton(group);
    ButtonMeasDist->setObjectName(QStringLiteral("ButtonMeasDist"));
    rows->addWidget(ButtonMeasDist);
    connect(ButtonMeasDist, &QPushButton::clicked, this, [this] { ButtonMeasDistClick(); });
  }
  // The group first belongs to the window. Inserting it into the page's layout makes the page its
  // parent.
  auto* both = new QGroupBox(this);
  both->setObjectName(QStringLiteral("GroupImageAndOutlineFrame"));
  auto* rows = new QVBoxLayout(both);
  BtnImageAndOutlineFrameCommands = new QPushButton(both);
  BtnImageAndOutlineFrameCommands->setObjectName(QStringLiteral("BtnImageAndOutlineFrameCommands"));
  rows->addWidget(BtnImageAndOutlineFrameCommands);
  if (QWidget* page = findChild<QWidget*>(QStringLiteral("Bildjustage"))) {
    // Below the image group, above the page's closing stretch.
    if (auto* column = qobject_cast<QVBoxLayout*>(page->layout())) column->insertWidget(column->count() - 1, both);
  }
  PopupMenuImageAndOutlineFrame = new QMenu(this);
  connect(BtnImageAndOutlineFrameCommands, &QPushButton::clicked, this, [this] {
    if (mView.mBitmap.Empty()) return;
    PopupMenuImageAndOutlineFramePopup();
    PopupMenuImageAndOutlineFrame->popup(
        BtnImageAndOutlineFrameCommands->mapToGlobal(QPoint(BtnImageAndOutlineFrameCommands->width() + 20, 0)));
  });
}

// Must run after BuildFrameViewControls, because the group and its button are used here directly.
void TDialogImageMeasurements::SetFrameViewCaptions() {
  const auto t = [this](TStringID id) { return mConfig->GetIDString(id); };
  if (ButtonMeasDist) ButtonMeasDist->setText(t(_DlgMeasurementButtonDistanceCaption));
  findChild<QGroupBox*>(QStringLiteral("GroupImageAndOutlineFrame"))
      ->setTitle(t(_DlgMeasurementBildUndUmrandungCaption));
  BtnImageAndOutlineFrameCommands->setText(t(_DlgMeasurementBildUndUmrandungCaption));
}

void TDialogImageMeasurements::PopupMenuImageAndOutlineFramePopup() {
  QMenu* m = PopupMenuImageAndOutlineFrame;
  m->clear();
  const auto t = [this](TStringID id) { return mConfig->GetIDString(id); };
  m->addAction(t(_DlgMeasurementCenterBorderWithImage), this, [this] {
     ButtonCenterBorderWithImageClick();
   })->setObjectName(QStringLiteral("CommandIaOFCenter"));
  // Runs the same method as the double click on the rotation edit, so both ways turn the image and
  // not the frame alone.
  QAction* horizontal = m->addAction(t(_DlgMeasurementEquatorHorizontal), this, [this] { RotEditDblClick(); });
  horizontal->setObjectName(QStringLiteral("CommandIaOFHorizontal"));
  // The key that does the same (Ctrl and the language's letter), shown only:
  // the window's key map runs it.
  const QString letter = t(_DlgMeasurementRotHorizontalKey).trimmed().left(1).toUpper();
  // The text is trimmed, cut to one letter and raised, so " h" gives Ctrl+H. A language without a
  // letter leaves the entry without a shortcut.
  if (!letter.isEmpty()) horizontal->setShortcut(QKeySequence(QStringLiteral("Ctrl+") + letter));
  horizontal->setShortcutContext(Qt::WidgetShortcut);
}

// Works as a switch. A complete distance is just removed, while with no line or a half-drawn one a
// new measurement starts and the first point is asked for.
void TDialogImageMeasurements::ButtonMeasDistClick() {
  const TImageJustifyData& d = Settings().mDistanceMeasureData.mData;
  // Copied before the reset, because d refers to the record that the reset works on.
  const bool complete = d.mLineP1_valid && d.mLineP2_valid;
  ResetDistanceMeasurement();
  if (complete) {
    mImageJustifyStatus = _jsNormal;
  } else {
    mImageJustifyStatus = _jsDefineDistanceMeasure;
    SetStatus(1, mConfig->GetIDString(_DlgMeasurement1stPointForDistance));
  }
  // Follows the change of mode, since UpdateCanvasCursor chooses the cursor from it.
  if (mInteraction) {
    mInteraction->ShowMeasuredDistance();
    mInteraction->UpdateCanvasCursor();
  }
  ImageCanvasPaint();
}

void TDialogImageMeasurements::ButtonCenterBorderWithImageClick() {
  const TImageMeasurementSettings& d = Settings().mData;
  double x = 0, y = 0;
  if (mView.OrgToView(d.mUmrandung_xOrg, d.mUmrandung_yOrg, x, y)) {
    // Scrolls by the distance from the canvas centre to the frame centre. With the frame at x =
    // 500 on a canvas 800 wide, the view moves by 100. The frame's own coordinates in the image do
    // not change.
    mView.ScrollViewBy(int32_t(std::lround(x - ImageCanvas->width() / 2.0)),
                       int32_t(std::lround(y - ImageCanvas->height() / 2.0)));
    // In memory-saving mode the display bitmaps have to be rebuilt for the new scroll position
    // before the canvas is painted, as in TMeasurementInteraction::Drag.
    if (mView.MemorySaving()) mView.RebuildDisplayBitmaps();
    SyncScrollBars();
    ImageCanvasPaint();
  }
  FocusRule();
}
