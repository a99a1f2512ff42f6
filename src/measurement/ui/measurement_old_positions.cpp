// The stored-positions group of the positions tab: marker size, the time
// window around the image's time, the description box and the filter of
// positions later than the image. Each change shows at once and is kept in
// the settings.

#include "settings/config.h"
#include "measurement/old_positions.h"
#include "measurement/ui/image_canvas.h"
#include "measurement/ui/image_measurement_window.h"
#include "measurement/ui/measurement_interaction.h"
#include "records/config_image_measurement.h"

#include <QCheckBox>
#include <QFontMetrics>
#include <QPainter>
#include <QHBoxLayout>
#include <QLabel>
#include <QSignalBlocker>
#include <QSlider>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>

// Builds the stored-position controls, moves their values to and from the settings, and paints the
// description of one stored position over the image. A change by the user runs from a control's
// signal to the settings and then to the interaction, which is told that the display has changed.
// Loading runs the other way, from settings to controls, with the value signals blocked so that
// nothing is written back. The controls have to be built first: both refresh methods return at
// once while the slider pointer is null. The painting keeps no link to the controls and takes its
// visibility flags from the settings.
void TDialogImageMeasurements::BuildOldPositionControls() {
  auto* group = findChild<QWidget*>(QStringLiteral("GroupBoxOldPositions"));
  auto* rows = group ? qobject_cast<QVBoxLayout*>(group->layout()) : nullptr;
  if (!rows) return;
  auto* sizeRow = new QHBoxLayout();
  auto* sizeLabel = new QLabel(group);
  sizeLabel->setObjectName(QStringLiteral("LabelOldPosSize"));
  SizeOldPositions = new QSpinBox(group);
  SizeOldPositions->setObjectName(QStringLiteral("SizeOldPositions"));
  SizeOldPositions->setRange(0, 10);
  sizeLabel->setBuddy(SizeOldPositions);
  sizeRow->addWidget(sizeLabel);
  sizeRow->addWidget(SizeOldPositions);
  sizeRow->addStretch();
  TrackTimeDiff = new QSlider(Qt::Horizontal, group);
  TrackTimeDiff->setObjectName(QStringLiteral("TrackTimeDiff"));
  TrackTimeDiff->setRange(kTimeBarMinimum, kTimeBarMaximum);
  TrackTimeDiff->setTickPosition(QSlider::TicksBelow);
  TrackTimeDiff->setTickInterval(10);
  LabelTimeDiff = new QLabel(group);
  LabelTimeDiff->setObjectName(QStringLiteral("LabelTimeDiff"));
  // Below the three check boxes, above the file's label and button.
  const int at = rows->indexOf(CheckNoFutureMeasurements) + 1;
  // The three inserts have to run in this order, because each index counts on the row before it
  // being in place. With the check box at index 2 they land at 3, 4 and 5. If the check box is not
  // in this layout, indexOf gives -1 and the rows start at the top.
  rows->insertLayout(at, sizeRow);
  rows->insertWidget(at + 1, TrackTimeDiff);
  rows->insertWidget(at + 2, LabelTimeDiff);
  ConnectOldPositionControls();
}

// Each handler stores its value before it tells the interaction, so a redraw finds the new
// setting. The interaction may still be null; the setting is then stored all the same.
void TDialogImageMeasurements::ConnectOldPositionControls() {
  const auto changed = [this] {
    if (!mInteraction) return;
    mInteraction->StoredPositionsDisplayChanged();
    // After a check box click on the positions page the keyboard focus moves on to KreuzGroesse.
    // On another page the focus is left alone.
    if (PageControl->currentIndex() == kPagePositions && mInteraction->KreuzGroesse)
      mInteraction->KreuzGroesse->setFocus();
  };
  connect(CheckShowObjDescr, &QCheckBox::toggled, this, [this, changed](bool on) {
    Settings().mData5.mObjektbeschreibungen_Sichtbar = on;
    changed();
  });
  connect(CheckNoFutureMeasurements, &QCheckBox::toggled, this, [this, changed](bool on) {
    Settings().mData6.mShowNoFutureMeasurements = on;
    changed();
  });
  // The shared handler is not used here, because it would take the focus away from the spin box
  // while the user is still typing or stepping through values.
  connect(SizeOldPositions, &QSpinBox::valueChanged, this, [this](int size) {
    Settings().mData5.mGemessenePositionenGroesse = size;
    if (mInteraction) mInteraction->StoredPositionsDisplayChanged();
  });
  connect(TrackTimeDiff, &QSlider::valueChanged, this, [this] { TrackTimeDiffChange(); });
  connect(CheckShowOldPositions, &QCheckBox::toggled, this, [this] { RefreshOldPositionStates(); });
}

void TDialogImageMeasurements::RefreshOldPositionStates() {
  if (!TrackTimeDiff) return;
  // Without a measurement file there is nothing to show; without the markers
  // their settings mean nothing.
  const bool file = !Settings().mMeaFileNameRelative_WIDE.isEmpty();
  // Both conditions are needed: a ticked box without a file still leaves the dependent controls
  // disabled, while the tick itself is kept for when a file is set.
  const bool shown = file && CheckShowOldPositions->isChecked();
  CheckShowOldPositions->setEnabled(file);
  for (QWidget* w : std::initializer_list<QWidget*>{CheckShowObjDescr, CheckNoFutureMeasurements, SizeOldPositions,
                                                    TrackTimeDiff, LabelTimeDiff}) {
    w->setEnabled(shown);
  }
  // The label has no member of its own and is found by its object name. That name must match the
  // one given when the row was built, because the result is used without a null test.
  findChild<QLabel*>(QStringLiteral("LabelOldPosSize"))->setEnabled(shown);
}

void TDialogImageMeasurements::TrackTimeDiffChange() {
  const double minutes = GetTimeWindowFromTrackBar(TrackTimeDiff->value());
  // The new window is stored before the scan restarts and the display is told, so whatever they
  // read from the settings is already the new value.
  Settings().mData5.mZeitIntervallInMinutenPositionenAndere = minutes;
  LabelTimeDiff->setText(GetTimeWindowText(minutes, [this](int id) { return mConfig->GetIDString(TStringID(id)); }));
  RestartPositionScan();
  if (mInteraction) mInteraction->StoredPositionsDisplayChanged();
}

void TDialogImageMeasurements::RefreshOldPositionControls() {
  if (!TrackTimeDiff) return;
  const TClassConfigImageMeasurement& s = Settings();
  // Without the blockers setValue would run the change handlers. The slider's handler would then
  // replace the stored window by that of the nearest bar position and restart the scan. Both
  // blocks last until the method returns.
  const QSignalBlocker blockSize(SizeOldPositions);
  const QSignalBlocker blockTime(TrackTimeDiff);
  // Only the display is limited: a stored size of 15 shows as 10 and stays 15 in the settings
  // until the user changes the spin box.
  SizeOldPositions->setValue(std::clamp(s.mData5.mGemessenePositionenGroesse, 0, 10));
  // The stored window stays as it is; the bar shows the nearest position.
  const double minutes = s.mData5.mZeitIntervallInMinutenPositionenAndere;
  TrackTimeDiff->setValue(GetTrackBarPositionFromTimeWindow(minutes));
  LabelTimeDiff->setText(GetTimeWindowText(minutes, [this](int id) { return mConfig->GetIDString(TStringID(id)); }));
  findChild<QLabel*>(QStringLiteral("LabelOldPosSize"))->setText(mConfig->GetIDString(_DlgMeasurementLabelOldPosSize));
  RefreshOldPositionStates();
}

void TMeasurementInteraction::DrawDescriptionBox(QPainter& painter) {
  const TClassConfigImageMeasurement& s = mWindow->Settings();
  // A negative index means that no position is described. The upper test also catches an index
  // left over from a longer list, and it has to precede the element access below.
  if (mDescribedPosition < 0 || mDescribedPosition >= int(mStoredPositions.size()) ||
      !s.mData5.mGemessenePositionen_Sichtbar || !s.mData5.mObjektbeschreibungen_Sichtbar ||
      mWindow->PageControl->currentIndex() != kPagePositions) {
    return;
  }
  // An empty description still gives one empty line, so the box is laid out for at least one row.
  const QStringList lines = mStoredPositions[mDescribedPosition].mDescription.split(QLatin1Char('\n'));
  QFont font = painter.font();
  mWindow->Config().mListFont.CopyToFont(font);
  font.setBold(false);
  font.setItalic(false);
  font.setUnderline(false);
  // Measured with the very font that is set on the painter below; any change to the font after
  // this point would make the text and the box disagree.
  const QFontMetrics metrics(font);
  int widest = 0;
  for (const QString& line : lines) widest = std::max(widest, metrics.horizontalAdvance(line));
  const TDescriptionBox box = DescriptionBoxLayout(mDescribedAt, widest, metrics.height(), int(lines.size()));
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing, false);
  painter.setFont(font);
  painter.setPen(Qt::black);
  painter.setBrush(QColor(255, 251, 240));  // cream
  painter.drawRoundedRect(box.mBox, 5, 5);
  for (int i = 0; i < lines.size(); ++i) {
    // The row's bottom edge: the baseline lies the font's descent above it.
    painter.drawText(box.mBottoms[i] - QPoint(0, metrics.descent()), lines[i]);
  }
  painter.restore();
}
