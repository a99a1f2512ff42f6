/*
 * Shows the image list of a map as an editable table and fits its columns to the space at hand.
 * The model holds no copy of the entries: it fetches the settings through a callback and keeps
 * only the row count, the current cell and a few display states. Edits from the view come in
 * through setData, are checked by SetValue and are announced by RowChanged, which also calls
 * mOnEdited. After images are added or removed, Reload has to be called so that the view learns
 * the new row count. The free functions at the end set the column widths and place editors over
 * the header.
 */
#include "maps/ui/map_image_grid.h"

#include "base/paths.h"
#include "base/ui/grid_fitting.h"
#include "maps/map_list.h"
#include "settings/config.h"
#include "settings/config_map_computation.h"

#include <QBrush>
#include <QColor>
#include <QEvent>
#include <QFont>
#include <QGuiApplication>
#include <QPalette>
#include <QHeaderView>
#include <QPointer>
#include <QTableView>

#include <algorithm>
#include <cmath>

// The settings come as a callback, not as a reference, so each access asks for the current object.
// The callback must be usable from the start, because the row count is read through it here.
TMapImageGridModel::TMapImageGridModel(const TClassConfig& config,
                                       std::function<TClassConfigMapComputation&()> settings, QObject* parent)
    : QAbstractTableModel(parent), mConfig(config), mSettings(std::move(settings)) {
  SetTexts();
  mRows = int(mSettings().mImageMeasurementList.size());
}

void TMapImageGridModel::SetTexts() {
  // In the order of the channel enumeration: colour image, red, green, blue, grey.
  mChannelTexts = {mConfig.GetIDString(_DlgMapComputation26), mConfig.GetIDString(_DlgMapComputation28),
                   mConfig.GetIDString(_DlgMapComputation29), mConfig.GetIDString(_DlgMapComputation30),
                   mConfig.GetIDString(_DlgMapComputation27)};
  // Index 0 stands for limb correction on and 1 for off. Text, data and SetValue all use this
  // order.
  mYesNoTexts = {mConfig.GetIDString(_DlgMapComputation21), mConfig.GetIDString(_DlgMapComputation22)};
  if (mRows > 0) emit dataChanged(index(0, 0), index(mRows - 1, kColumnCount - 1));
}

// Returns the count taken at the last reset, not the present length of the list, as a view must
// not see the number of rows change without notice. Below a cell there are no rows, since the
// table is flat.
int TMapImageGridModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : mRows; }

int TMapImageGridModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : kColumnCount; }

// Checks the row against the live list, so a row that has gone since the last Reload gives
// nullptr. The list owns the entry; the pointer must not be kept across changes to the list.
TConfigMapComputationImageMeasurementSettings* TMapImageGridModel::Entry(int row) const {
  auto& list = mSettings().mImageMeasurementList;
  return row >= 0 && row < int(list.size()) ? list[size_t(row)].get() : nullptr;
}

// Number, name, central meridian and rotational system are not edited as cells. The number column
// only carries the check mark.
bool TMapImageGridModel::IsEditable(int column) {
  return column == kChannel || column == kLimbCorrection || IsSpinColumn(column) || IsRangeColumn(column);
}

bool TMapImageGridModel::IsSpinColumn(int column) {
  return column == kBrightness || column == kContrast || column == kGamma || column == kLimbMeasure;
}

bool TMapImageGridModel::IsRangeColumn(int column) {
  return column == kLongitudeFrom || column == kLongitudeTo || column == kLatitudeFrom || column == kLatitudeTo;
}

// Besides the display, this text is what the editors of the range columns start from, and setData
// compares against it. A change of format here therefore also changes what counts as an unchanged
// input.
QString TMapImageGridModel::Text(int row, int column) const {
  const TConfigMapComputationImageMeasurementSettings* e = Entry(row);
  if (!e) return QString();
  const auto& d = e->mData;
  switch (column) {
    case kNumber: return QString::number(row + 1);
    case kName: {
      QString name = ExtractFileName(e->mImageMeasurementSettingsFileNameRelativ_WIDE);
      if (name.endsWith(QLatin1String(".IMS"), Qt::CaseInsensitive)) name.chop(4);
      return name;
    }
    // QList's value() gives an empty text for a channel number outside the list, where operator[]
    // would be out of bounds.
    case kChannel: return mChannelTexts.value(int(d.mColorChannel));
    case kBrightness: return QString::number(d.mHelligkeit);
    case kContrast: return QString::asprintf("%.2f", d.mKontrast);
    case kGamma: return QString::asprintf("%.2f", d.mGamma);
    case kLimbCorrection: return mYesNoTexts.value(d.mRandabschattungskorrektur ? 0 : 1);
    case kLimbMeasure: return QString::asprintf("%.2f", d.mRandabschattungsMasz);
    case kLongitudeFrom: return QString::asprintf("%.0f", d.mVonLaenge);
    case kLongitudeTo: return QString::asprintf("%.0f", d.mBisLaenge);
    // Worked out from the whole entry on each call, not stored in a field.
    case kCentralMeridian: return QString::asprintf("%.0f", EntryCentralMeridian(*e));
    case kSystem:
      // The star marks an entry whose rotational system has been modified.
      return QString::number(d.mSystem) + (e->IsModifiedRotationalSystem() ? QStringLiteral(" *") : QString());
    case kLatitudeFrom: return QString::asprintf("%.0f", d.mVonBreite);
    case kLatitudeTo: return QString::asprintf("%.0f", d.mBisBreite);
    default: return QString();
  }
}

QVariant TMapImageGridModel::data(const QModelIndex& index, int role) const {
  const TConfigMapComputationImageMeasurementSettings* e = Entry(index.row());
  if (!e) return {};
  const int column = index.column();
  const bool active = e->mData.mActive;
  switch (role) {
    case Qt::DisplayRole: return Text(index.row(), column);
    // The columns with lists hand their editor an index, and the spin columns hand over the full
    // number, not the two decimals shown. The range columns fall through to the rounded text.
    case Qt::EditRole: {
      const auto& d = e->mData;
      switch (column) {
        case kChannel: return int(d.mColorChannel);
        case kLimbCorrection: return d.mRandabschattungskorrektur ? 0 : 1;
        case kBrightness: return d.mHelligkeit;
        case kContrast: return d.mKontrast;
        case kGamma: return d.mGamma;
        case kLimbMeasure: return d.mRandabschattungsMasz;
        default: return Text(index.row(), column);
      }
    }
    case Qt::CheckStateRole: return column == kNumber ? QVariant(active ? Qt::Checked : Qt::Unchecked) : QVariant();
    case Qt::BackgroundRole: return QBrush(Background(index.row(), column, active));
    case Qt::ForegroundRole: return QBrush(Foreground(index.row(), column, active));
    case Qt::FontRole:
      if (column == kNumber || column == kCentralMeridian) {
        QFont f;
        f.setBold(true);
        return f;
      }
      return {};
    default: return {};
  }
}

// Cream rows, images left out of the map in silver; the selected row in
// maroon (light grey for an image left out) with its current value cell in
// white; everything in button colours while a run goes on.
QColor TMapImageGridModel::Background(int row, int column, bool active) const {
  // A run overrides all other colours, so the test comes first here and in Foreground. The two
  // methods must go through the same cases, or text could end up on a background of its own
  // colour, such as white on white.
  if (mRunning) return QGuiApplication::palette().color(QPalette::Button);
  if (row != mCurrentRow) return QColor(255, 251, 240);
  // The columns before kChannel hold no value to edit, so they keep the row colour even when they
  // are current.
  if (column == mCurrentColumn && column >= kChannel) return QColor(Qt::white);
  return active ? QColor(128, 0, 0) : QColor(220, 220, 220);
}

QColor TMapImageGridModel::Foreground(int row, int column, bool active) const {
  if (mRunning) return QColor(128, 128, 128);
  if (row != mCurrentRow) return active ? QColor(Qt::black) : QColor(192, 192, 192);
  if (!active) return QColor(128, 128, 128);
  return column == mCurrentColumn && column >= kChannel ? QColor(Qt::black) : QColor(Qt::white);
}

void TMapImageGridModel::SetCurrentCell(int row, int column) {
  const int before = mCurrentRow;
  // The new position is stored before the signal goes out, because views ask for the colours in
  // answer to it.
  mCurrentRow = row;
  mCurrentColumn = column;
  // Both the row left and the row entered change colour across their whole width. A row of -1,
  // meaning no current cell, is skipped.
  for (int r : {before, row})
    if (r >= 0 && r < mRows)
      emit dataChanged(index(r, 0), index(r, kColumnCount - 1), {Qt::BackgroundRole, Qt::ForegroundRole});
}

void TMapImageGridModel::SetRunning(bool running) {
  if (mRunning == running) return;
  mRunning = running;
  if (mRows > 0)
    emit dataChanged(index(0, 0), index(mRows - 1, kColumnCount - 1), {Qt::BackgroundRole, Qt::ForegroundRole});
}

void TMapImageGridModel::SetGridFocused(bool focused) {
  if (mGridFocused == focused) return;
  mGridFocused = focused;
  emit headerDataChanged(Qt::Horizontal, 0, kColumnCount - 1);
}

// Colours and alignment are answered first for the horizontal header. Other roles, and the
// vertical header, go to the base class, and only the titles are left for the second switch.
QVariant TMapImageGridModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation == Qt::Horizontal) {
    // Caption colours while the grid has the keyboard, else button face and black.
    const QPalette palette = QGuiApplication::palette();
    switch (role) {
      case Qt::BackgroundRole:
        return QBrush(mGridFocused ? palette.color(QPalette::Highlight) : palette.color(QPalette::Button));
      case Qt::ForegroundRole:
        return QBrush(mGridFocused ? palette.color(QPalette::HighlightedText) : QColor(Qt::black));
      case Qt::TextAlignmentRole:
        return QVariant::fromValue(section == kNumber ? Qt::Alignment(Qt::AlignCenter)
                                                      : Qt::Alignment(Qt::AlignLeft | Qt::AlignVCenter));
      default: break;
    }
  }
  if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
    return QAbstractTableModel::headerData(section, orientation, role);
  // Some titles depend on the settings: the latitude columns on the kind of latitudes, the central
  // meridian on whether the planet is the Moon. Reload therefore announces the header as well as
  // the rows.
  const TClassConfigMapComputation& s = mSettings();
  const bool graphic = s.mData.mMapLatitudes == _ML_Planetographisch;
  switch (section) {
    case kNumber: return QStringLiteral("+");
    case kName: return mConfig.GetIDString(_DlgMapComputation11);
    case kChannel: return mConfig.GetIDString(_DlgMapComputation11a);
    case kBrightness: return mConfig.GetIDString(_DlgMapComputation12);
    case kContrast: return mConfig.GetIDString(_DlgMapComputation13);
    case kGamma: return mConfig.GetIDString(_DlgMapComputation14);
    case kLimbCorrection: return mConfig.GetIDString(_DlgMapComputation15);
    case kLimbMeasure: return mConfig.GetIDString(_DlgMapComputation15a);
    case kLongitudeFrom: return mConfig.GetIDString(_DlgMapComputation16);
    case kLongitudeTo: return mConfig.GetIDString(_DlgMapComputation17);
    case kCentralMeridian:
      return mConfig.GetIDString(s.GetPlanet() == _Moon ? _DlgMapComputation17b : _DlgMapComputation17a);
    case kSystem: return mConfig.GetIDString(_DlgMapComputation18);
    case kLatitudeFrom: return mConfig.GetIDString(graphic ? _DlgMapComputation19a : _DlgMapComputation19);
    case kLatitudeTo: return mConfig.GetIDString(graphic ? _DlgMapComputation20a : _DlgMapComputation20);
    default: return {};
  }
}

Qt::ItemFlags TMapImageGridModel::flags(const QModelIndex& index) const {
  Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
  const TConfigMapComputationImageMeasurementSettings* e = Entry(index.row());
  if (!e) return f;
  // The check mark works on inactive images too, as it is the way to switch them on again. Editing
  // needs an active image.
  if (index.column() == kNumber) f |= Qt::ItemIsUserCheckable;
  if (e->mData.mActive && IsEditable(index.column())) f |= Qt::ItemIsEditable;
  return f;
}

// Checks and converts a value for one column and writes it only if it is acceptable; on false the
// entry is as before. It sends no signal, so setData and SetAllRows have to do that.
bool TMapImageGridModel::SetValue(TConfigMapComputationImageMeasurementSettings& entry, int column,
                                  const QVariant& value) const {
  auto& d = entry.mData;
  const int planet = entry.GetPlanet();
  bool ok = false;
  switch (column) {
    case kChannel: {
      const int i = value.toInt(&ok);
      // The index must be tested before the cast, since the cast to the enumeration would take any
      // number.
      if (!ok || i < 0 || i >= mChannelTexts.size()) return false;
      d.mColorChannel = TBildKanal(i);
      return true;
    }
    case kLimbCorrection: {
      const int i = value.toInt(&ok);
      if (!ok || i < 0 || i > 1) return false;
      d.mRandabschattungskorrektur = i == 0;
      return true;
    }
    case kBrightness: {
      const int v = value.toInt(&ok);
      // Whole numbers of either sign are accepted for the brightness; only text that is no number
      // is refused.
      if (!ok) return false;
      d.mHelligkeit = v;
      return true;
    }
    case kContrast:
    case kGamma:
    case kLimbMeasure: {
      const double v = value.toDouble(&ok);
      // Infinity and NaN would pass as converted numbers, so they are refused along with negative
      // values. Zero is allowed.
      if (!ok || !std::isfinite(v) || v < 0) return false;
      (column == kContrast ? d.mKontrast : column == kGamma ? d.mGamma : d.mRandabschattungsMasz) = v;
      return true;
    }
    case kLongitudeFrom:
    case kLongitudeTo: {
      double v = 0;
      // The limits of a longitude depend on the planet, so it is passed along; a latitude is read
      // without it.
      if (!ReadMapLongitude(value.toString(), planet, v)) return false;
      (column == kLongitudeFrom ? d.mVonLaenge : d.mBisLaenge) = v;
      return true;
    }
    case kLatitudeFrom:
    case kLatitudeTo: {
      double v = 0;
      if (!ReadMapLatitude(value.toString(), v)) return false;
      (column == kLatitudeFrom ? d.mVonBreite : d.mBisBreite) = v;
      return true;
    }
    default: return false;
  }
}

bool TMapImageGridModel::setData(const QModelIndex& index, const QVariant& value, int role) {
  TConfigMapComputationImageMeasurementSettings* e = Entry(index.row());
  if (!e) return false;
  // This comes before the test for an active image, otherwise an inactive one could not be ticked
  // again.
  if (role == Qt::CheckStateRole && index.column() == kNumber) {
    e->mData.mActive = value.toInt() == Qt::Checked;
    RowChanged(index.row());
    return true;
  }
  if (role != Qt::EditRole || !e->mData.mActive) return false;
  // An unchanged text leaves the value as it is (a shown 13 never replaces a kept 12.7).
  if (IsRangeColumn(index.column()) && value.toString().trimmed() == Text(index.row(), index.column())) return true;
  if (!SetValue(*e, index.column(), value)) return false;
  RowChanged(index.row());
  return true;
}

// The whole row is announced, because one change can show in several cells: switching an image
// off, for example, recolours the row and changes which cells can be edited. mOnEdited may be
// empty.
void TMapImageGridModel::RowChanged(int row) {
  emit dataChanged(index(row, 0), index(row, kColumnCount - 1));
  if (mOnEdited) mOnEdited();
}

// Must follow any change in the length of the image list. The count changes between the begin and
// end calls, as Qt requires, so that views drop their old indexes first.
void TMapImageGridModel::Reload() {
  beginResetModel();
  mRows = int(mSettings().mImageMeasurementList.size());
  mCurrentRow = mCurrentColumn = -1;  // the view's current cell goes with the reset
  endResetModel();
  emit headerDataChanged(Qt::Horizontal, 0, kColumnCount - 1);
}

bool TMapImageGridModel::IsImageActive(int row) const {
  const TConfigMapComputationImageMeasurementSettings* e = Entry(row);
  return e && e->mData.mActive;
}

void TMapImageGridModel::ToggleActive(int row) {
  TConfigMapComputationImageMeasurementSettings* e = Entry(row);
  if (!e) return;
  e->mData.mActive = !e->mData.mActive;
  RowChanged(row);
}

// Moves a spin cell by one step, or by a larger one when fast is set. Inactive images and other
// columns are refused, so the switch needs no default case.
bool TMapImageGridModel::ChangeSpinCell(int row, int column, bool up, bool fast, bool allRows) {
  TConfigMapComputationImageMeasurementSettings* e = Entry(row);
  if (!e || !e->mData.mActive || !IsSpinColumn(column)) return false;
  auto& d = e->mData;
  QVariant value;
  switch (column) {
    // Steps by 1 or 10 with no lower limit: a fast step down from 5 gives -5.
    case kBrightness: value = d.mHelligkeit + (up ? 1 : -1) * (fast ? 10 : 1); break;
    case kContrast:
    case kGamma: {
      // Contrast and gamma change by a factor, so a step up followed by a step down leads back to
      // the start: 1.00 goes up to 1.02 and down again to 1.00. A value of 0 stays 0, because
      // multiplying cannot move it.
      const double factor = fast ? 1.22 : 1.02;
      const double v = column == kContrast ? d.mKontrast : d.mGamma;
      value = up ? v * factor : v / factor;
      break;
    }
    // Stops at 0, since SetValue refuses negative numbers: 0.05 with a fast step down would be
    // -0.05 and becomes 0.
    case kLimbMeasure: value = std::max(0.0, d.mRandabschattungsMasz + (up ? 1 : -1) * (fast ? 0.1 : 0.01)); break;
  }
  // All rows receive the value worked out for this row, not a step of their own. With contrasts of
  // 1.00 and 1.50, a step up on the first sets both to 1.02.
  if (allRows) return SetAllRows(column, value);
  return setData(index(row, column), value, Qt::EditRole);
}

bool TMapImageGridModel::SetAllRows(int column, const QVariant& value) {
  bool any = false;
  // SetValue stands on the left of || so that it runs for each entry; the other way round, the
  // loop would stop writing after the first success. Unlike setData, this changes inactive images
  // as well.
  for (auto& e : mSettings().mImageMeasurementList) any = SetValue(*e, column, value) || any;
  if (mRows > 0) emit dataChanged(index(0, 0), index(mRows - 1, kColumnCount - 1));
  // One call covers the whole list, so listeners do their work once and not for each image.
  if (any && mOnEdited) mOnEdited();
  return any;
}

namespace {

// Shares of the design width, in the order of the columns. The entry for kName is not used, as
// that column gets the remaining width.
constexpr double kColumnShares[TMapImageGridModel::kColumnCount] = {
    0.03, 0.1571, 0.1238, 0.0509, 0.055, 0.058, 0.0849, 0.073, 0.0578, 0.0578, 0.0511, 0.04, 0.0755, 0.0624};

void ApplyColumnWidths(QTableView* view, double scale, int arrowWidth) {
  // With a scale of 1 and an arrow width of 17 the design width is 791 - 17 - 3 = 771, so a share
  // of 0.03 gives 23 pixels, unless the title needs more.
  const int design = qRound(791 * scale) - arrowWidth - qRound(3 * scale);
  // Every column keeps its design share unless its title needs more; the
  // name column takes what is left of the grid's width.
  int others = 0;
  for (int c = 0; c < TMapImageGridModel::kColumnCount; ++c) {
    // In the stretch or fit-to-contents modes the header would set the sizes itself and
    // setColumnWidth would have no lasting effect.
    view->horizontalHeader()->setSectionResizeMode(c, QHeaderView::Interactive);
    if (c == TMapImageGridModel::kName) continue;
    const int width = std::max(qRound(design * kColumnShares[c]), ColumnTitleWidth(view, c));
    view->setColumnWidth(c, width);
    others += width;
  }
  const int nameMinimum = std::max(qRound(30 * scale), ColumnTitleWidth(view, TMapImageGridModel::kName));
  // Never narrower than all columns: no title is hidden behind a scroll.
  const int minimum = others + nameMinimum + arrowWidth + qRound(3 * scale);
  // Raising the minimum can resize the view and lead back here through TColumnWidthKeeper, so it
  // is set only when it differs.
  if (view->minimumWidth() != minimum) view->setMinimumWidth(minimum);
  // In a view 900 wide, with an arrow width of 17, a scale of 1 and 650 for the other columns, the
  // name gets 900 - 17 - 3 - 650 = 230.
  view->setColumnWidth(TMapImageGridModel::kName,
                       std::max(nameMinimum, view->width() - arrowWidth - qRound(3 * scale) - others));
}

// Sets the widths again after every resize of the grid.
class TColumnWidthKeeper : public QObject {
 public:
  // The view is the parent and deletes the keeper with itself. SetMapGridColumnWidths finds it
  // again by the object name.
  TColumnWidthKeeper(QTableView* view, double scale, int arrowWidth)
      : QObject(view), mWatched(view), mScale(scale), mArrowWidth(arrowWidth) {
    setObjectName(QStringLiteral("MapGridColumnWidths"));
  }
  void Set(double scale, int arrowWidth) {
    mScale = scale;
    mArrowWidth = arrowWidth;
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    // Compared as a plain object: while the view is being destroyed it is no
    // longer a table view, and a hide event still passes here.
    if (event->type() != QEvent::Resize || watched != mWatched) return false;
    if (auto* view = qobject_cast<QTableView*>(watched)) ApplyColumnWidths(view, mScale, mArrowWidth);
    // Returning false passes the event on, so the view still handles its own resize.
    return false;
  }

 private:
  const QObject* mWatched;
  double mScale;
  int mArrowWidth;
};

}  // namespace

// Can be called again when the scale changes: the first call installs a keeper, later ones hand it
// the new measures. The widths are also applied at once, as no resize need follow.
void SetMapGridColumnWidths(QTableView* view, double scale, int arrowWidth) {
  if (!view) return;
  // A stretched last column would take the spare width that is meant for the name column.
  view->horizontalHeader()->setStretchLastSection(false);
  // The check column is narrower than a header's usual minimum.
  view->horizontalHeader()->setMinimumSectionSize(qRound(10 * scale));
  // The keeper class has no Q_OBJECT macro, so qobject_cast cannot be used on it. The cast relies
  // on no other direct child of the view having this name.
  auto* keeper = static_cast<TColumnWidthKeeper*>(
      view->findChild<QObject*>(QStringLiteral("MapGridColumnWidths"), Qt::FindDirectChildrenOnly));
  if (!keeper) {
    keeper = new TColumnWidthKeeper(view, scale, arrowWidth);
    view->installEventFilter(keeper);
  }
  keeper->Set(scale, arrowWidth);
  ApplyColumnWidths(view, scale, arrowWidth);
}

// Needs the editor and the view in the same window, because the position is converted by way of
// that window. Otherwise nothing is moved or shown.
void PlaceEditorOverHeader(QTableView* view, QWidget* editor, int column, bool keepWidth) {
  if (!view || !editor || !editor->parentWidget() || editor->window() != view->window()) return;
  QHeaderView* header = view->horizontalHeader();
  QRect cell(header->sectionViewportPosition(column), 0, header->sectionSize(column), header->height());
  // From the header's viewport into the editor's parent.
  cell.moveTopLeft(header->viewport()->mapTo(view->window(), cell.topLeft()));
  cell.moveTopLeft(editor->parentWidget()->mapFrom(view->window(), cell.topLeft()));
  // Keeps the editor's own width and lines it up with the right edge of the section. For a section
  // from 100 to 179 and an editor 30 wide, the left edge becomes 180 - 30 = 150. A wider editor is
  // cut to the section.
  if (keepWidth) cell.setLeft(cell.right() + 1 - std::min(editor->width(), cell.width()));
  editor->setGeometry(cell);
  editor->show();
  editor->raise();
}

// Only the height is replaced, so that the grid opens with room for kStartRows rows however many
// images the list has.
QSize TMapImageGridView::sizeHint() const {
  return QSize(QTableView::sizeHint().width(), GridHeightForRows(this, kStartRows));
}
