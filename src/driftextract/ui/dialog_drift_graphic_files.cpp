/*
 * Lets the user edit the list of data files behind a drift chart: which files are drawn, in what
 * order, with which markers, lines, colours and labels, and with what drift correction. The dialog
 * works on a private copy of the configuration, and its destructor writes the chart settings back
 * to the parent's configuration when saving was asked for. The table model holds no data of its
 * own but reads the entries of that copy. The delegate paints cells and supplies editors, yet
 * hands new values to the dialog's setters, which change an entry and then call Refresh to check
 * the files again and redraw. Changes to the number or order of rows need Refresh(true), other
 * changes Refresh(false).
 */
#include "driftextract/ui/dialog_drift_graphic_files.h"

#include "base/menu_images.h"
#include "base/paths.h"
#include "base/system_helpers.h"
#include "base/text_format.h"
#include "base/ui/colour_chooser.h"
#include "base/ui/file_dialog.h"
#include "base/ui/form_helpers.h"
#include "base/ui/grid_fitting.h"
#include "base/ui/message_box.h"
#include "base/ui/text_view.h"
#include "driftextract/drift_graphic_tools.h"
#include "drifts/ui/drift_data_file_dialogs.h"
#include "driftextract/ui/drift_chart_file_windows.h"
#include "records/drift_averaging_protocol.h"
#include "records/drift_data_files.h"
#include "records/drift_extraction_protocol.h"
#include "records/single_drift_file.h"
#include "settings/config.h"
#include "settings/config_drift_graphic.h"

#include <QApplication>
#include <QCollator>
#include <QComboBox>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QSpinBox>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace {

constexpr TColor kGrey = 0x808080;
constexpr TColor kSilver = 0xC0C0C0;
// Upper limit for marker sizes and line width, shared by the spin box range in createEditor and
// the stepping in StepCell, so both ways of editing stop at the same value.
constexpr int kMaxSize = 20;

// The range test, like those in IsColumnShown and UpdatePopupMenu, relies on the order of the
// column constants. A new column placed between two range ends is taken into that group.
bool IsBoolColumn(int column) {
  return column == kDgfErrorBars || column == kDgfPolyline || (column >= kDgfDriftLabel && column <= kDgfNameLabel);
}
bool IsColourColumn(int column) {
  return column == kDgfMarkerColour || column == kDgfMinColour || column == kDgfMaxColour;
}
bool IsStepColumn(int column) {
  return column == kDgfPosition || column == kDgfMarkerSize || column == kDgfSingleSize || column == kDgfLineWidth;
}
// Single-drift files share the marker fields of the global-drift files, so both kinds take the
// same drawing path in the marker column.
bool IsGlobalKind(TDriftDataTypeFileListElement kind) { return kind == _feGlobalDrift || kind == _feSingleDrifts; }

// Returns a reference so that one function serves reading and writing. Test the column with
// IsBoolColumn first: the default branch answers with the name label field for whatever else is
// passed.
bool& BoolField(TDriftGraFileData& d, int column) {
  switch (column) {
    case kDgfErrorBars: return d.mWithErrorIndicatorGlobalDrift;
    case kDgfPolyline: return d.mSingleValuesWithPolygon;
    case kDgfDriftLabel: return d.mWithDriftDataPointText;
    case kDgfLongLabel: return d.mWithLongDataPointText;
    case kDgfLatLabel: return d.mWithLatDataPointText;
    default: return d.mWithNameDataPointText;
  }
}

// Cells whose value does not apply to the file's kind.
bool NotForKind(int column, TDriftDataTypeFileListElement kind) {
  // Both the displayed text and IsEditable ask this function, so a cell emptied here is also
  // locked. A _feGlobalDrift file, for example, has no longitude label, name label or minimum and
  // maximum colours, but keeps its error bars and marker cells.
  switch (column) {
    case kDgfErrorBars: return kind == _feMinMaxDrift;
    case kDgfLongLabel: return kind == _feGlobalDrift || kind == _feMinMaxDrift;
    case kDgfNameLabel: return kind != _feSingleDrifts;
    case kDgfMinColour:
    case kDgfMaxColour: return kind != _feMinMaxDrift;
    case kDgfMarker:
    case kDgfMarkerSize:
    case kDgfMarkerColour: return kind == _feUnknown || kind == _feDriftsInLongitudeRanges;
    default: return false;
  }
}

// Number of members of the marker or line list of a cell.
int KindCount(int column, TDriftDataTypeFileListElement kind) {
  // The counts must match the marker enumerations, because an item's index in the combo box is
  // cast straight to the enumeration value. SetCellValue also clamps to count - 1, so a count that
  // is too small would make the last kinds unreachable.
  if (column == kDgfMarker) return kind == _feMinMaxDrift ? 8 : 15;
  if (column == kDgfSingleMarker) return 16;
  return 5;  // line styles
}

int Scaled(int n, double s) { return int(std::nearbyint(n * s)); }

// Angle markers are drawn around their corner: moved by half a size.
void MoveAngleMarker(int kind, int firstAngle, int size, int& x, int& y) {
  // The four angle kinds must follow each other, starting at firstAngle. With size 5, half is 2,
  // so with firstAngle 12 kind 12 moves 2 pixels left, 13 moves right, 14 down and 15 up; other
  // kinds stay where they are.
  const int half = size / 2;
  if (kind == firstAngle) x -= half;
  if (kind == firstAngle + 1) x += half;
  if (kind == firstAngle + 2) y += half;
  if (kind == firstAngle + 3) y -= half;
}

// A single-value marker kind drawn at (x, y) the way the chart draws it.
void DrawSingleValueMarker(QPainter& p, int x, int y, int kind, double s, TColor outer, TColor inner) {
  // A point is drawn as a small empty circle of size 2 instead of 5. The original kind is kept for
  // the angle test below, and only the replaced one goes to the drawing tool.
  int size = Scaled(5, s);
  int drawn = kind;
  if (kind == _svmPoint) {
    drawn = _svmCircleEmpty;
    size = Scaled(2, s);
  }
  MoveAngleMarker(kind, 12, Scaled(5, s), x, y);
  TClassDriftGraphicTools::DrawMarkerAt(p, x, y, TDriftGraphicMarkerTypeSingleValues(drawn), size, outer, inner,
                                        _Normal, Scaled(6, s));
}

// The counterpart for the global marker list. Its angle kinds start at 11 instead of 12, its point
// becomes a full circle rather than an empty one, and the kind is converted to the single-value
// enumeration because DrawMarkerAt takes that one.
void DrawGlobalMarker(QPainter& p, int x, int y, int kind, double s, TColor outer, TColor inner) {
  int size = Scaled(5, s);
  int drawn = kind;
  if (kind == _gdmPoint) {
    drawn = _gdmCircleFull;
    size = Scaled(2, s);
  }
  MoveAngleMarker(kind, 11, Scaled(5, s), x, y);
  TClassDriftGraphicTools::DrawMarkerAt(
      p, x, y, TClassDriftGraphicTools::GetSingleValuesFromGlobalDriftMarker(TDriftGraphicMarkerTypeGlobalDrift(drawn)),
      size, outer, inner, _Normal, Scaled(6, s));
}

// Pictures of the members of a marker or line list, for the editor's items.
QIcon KindIcon(int column, TDriftDataTypeFileListElement kind, int index, TColor background, double s) {
  // The size has to agree with the icon size createEditor sets on the combo box, 60 by 16 before
  // scaling.
  QPixmap pixmap(Scaled(60, s), Scaled(16, s));
  // Marker pictures get the chart's background, so that they look in the list as they will in the
  // chart; single-value markers and line styles are shown on white.
  pixmap.fill(ColorToQColor(column == kDgfMarker ? background : 0xFFFFFF));
  QPainter p(&pixmap);
  const int w = pixmap.width(), h = pixmap.height();
  if (column == kDgfMarker && kind == _feMinMaxDrift) {
    TClassDriftGraphicTools::DrawMinMaxMarkerAt(p, Scaled(8, s), Scaled(8, s), w - Scaled(8, s), Scaled(8, s),
                                                TDriftGraphicMarkerTypeMinMax(index), Scaled(5, s), 0, 0, 0, background,
                                                _Normal, Scaled(6, s));
  } else if (column == kDgfMarker) {
    DrawGlobalMarker(p, Scaled(8, s), Scaled(8, s), index, s, 0, background);
  } else if (column == kDgfSingleMarker) {
    // Entry 0 of the single-value list is left as a blank picture.
    if (index > 0) DrawSingleValueMarker(p, Scaled(8, s), Scaled(8, s), index, s, 0, 0xFFFFFF);
  } else {
    TClassDriftGraphicTools::DrawLineAt(p, Scaled(2, s), h / 2, w - Scaled(2, s), h / 2, index, 0, 1);
  }
  return QIcon(pixmap);
}

// Draws the markers, swatches, line styles and on/off marks of the file
// table with the chart's own marker tools, and gives each column its editor.
class TDriftGraFilesDelegate : public QStyledItemDelegate {
 public:
  TDriftGraFilesDelegate(TDialogDriftGraphicFiles* dialog, const TClassConfig& config)
      : QStyledItemDelegate(dialog), mDialog(dialog), mConfig(config) {}

  // A factor of zero or below counts as 1, since otherwise the scaled sizes and offsets would
  // collapse to nothing or turn negative.
  double Scale() const { return mConfig.GuiScaleFactor() > 0 ? mConfig.GuiScaleFactor() : 1.0; }

  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    TDriftGraphicFilesModel* model = mDialog->Model();
    // The entry is null for the placeholder row that the model reports for an empty list, so it
    // must be tested before use.
    const TClassDriftGraFilesListElement* entry = model->Entry(index.row());
    const int column = index.column();
    const QRect r = option.rect;
    const double s = Scale();
    const QBrush rowBackground = index.data(Qt::BackgroundRole).value<QBrush>();
    // These columns must be the same ones for which the model's DisplayRole returns an empty text.
    // A column listed only there would look blank, and one listed only here would lose its text to
    // a picture. Rows without a valid file go to the standard painting.
    const bool graphic = entry && entry->mIsValid &&
                         (column == kDgfUse || column == kDgfMarker || column == kDgfSingleMarker ||
                          column == kDgfLineStyle || IsColourColumn(column));
    if (!graphic) {
      QStyledItemDelegate::paint(painter, option, index);
      return;
    }
    // Some branches below translate the painter to the cell's corner. They all leave the switch by
    // break, so that restore() is reached; a return in between would shift the cells painted
    // afterwards.
    painter->save();
    const TDriftGraFileData& d = entry->mData;
    const bool on = d.mUse;
    const TColor chartBackground = mDialog->Settings().mData.mDriftGraphicBackgroundColor;
    const TDriftDataTypeFileListElement kind = entry->mDataType;
    const int value = index.data(TDriftGraphicFilesModel::kValueRole).toInt();
    switch (column) {
      case kDgfUse: {
        painter->fillRect(r, rowBackground);
        QFont bold = option.font;
        bold.setBold(true);
        painter->setFont(bold);
        painter->setPen(Qt::black);
        painter->drawText(r, Qt::AlignCenter, on ? QStringLiteral("\u2714") : QStringLiteral("\u2013"));
        break;
      }
      case kDgfMarker:
        // Files of the remaining kinds have no marker of this sort, so the cell just shows the
        // row's colour.
        if (!IsGlobalKind(kind) && kind != _feMinMaxDrift) {
          painter->fillRect(r, rowBackground);
          break;
        }
        // A file that is switched on shows its marker on the chart's background colour. One that
        // is switched off keeps the row's background and gets grey and silver instead of its own
        // colours.
        painter->fillRect(r, on ? QBrush(ColorToQColor(chartBackground)) : rowBackground);
        painter->translate(r.topLeft());
        if (kind == _feMinMaxDrift)
          TClassDriftGraphicTools::DrawMinMaxMarkerAt(*painter, Scaled(10, s), Scaled(10, s), r.width() - Scaled(10, s),
                                                      Scaled(10, s), TDriftGraphicMarkerTypeMinMax(value), Scaled(5, s),
                                                      on ? d.mMarkerColorMin : kGrey, on ? d.mMarkerColorMax : kGrey,
                                                      on ? d.mMarkerColorMinMaxBar : kGrey,
                                                      on ? chartBackground : kSilver, _Normal, Scaled(6, s));
        else
          DrawGlobalMarker(*painter, Scaled(10, s), Scaled(10, s), value, s, on ? d.mMarkerColorGlobalDrift : kGrey,
                           on ? chartBackground : kSilver);
        break;
      case kDgfSingleMarker:
        painter->fillRect(r, on ? QBrush(Qt::white) : rowBackground);
        // A missing marker is written out as a word, because an empty cell could be taken for one
        // that does not apply.
        if (value == _svmNoMarker) {
          painter->setPen(on ? Qt::black : ColorToQColor(kGrey));
          painter->drawText(r.adjusted(Scaled(3, s), 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter,
                            mConfig.GetIDString(_DlgDriftGraphic16));
          break;
        }
        painter->translate(r.topLeft());
        DrawSingleValueMarker(*painter, Scaled(10, s), Scaled(10, s), value, s, on ? 0 : kGrey,
                              on ? 0xFFFFFF : kSilver);
        break;
      case kDgfLineStyle:
        painter->fillRect(r, on ? QBrush(Qt::white) : rowBackground);
        painter->translate(r.topLeft());
        TClassDriftGraphicTools::DrawLineAt(*painter, Scaled(5, s), r.height() / 2, r.width() - Scaled(5, s),
                                            r.height() / 2, value, on ? 0 : kSilver, 1);
        break;
      default: {  // colour swatches
        painter->fillRect(r, rowBackground);
        // The minimum and maximum colour cells stay empty unless the file is of the min/max kind.
        if (column != kDgfMarkerColour && kind != _feMinMaxDrift) break;
        const QRect swatch(r.left() + Scaled(5, s), r.top() + Scaled(5, s), r.width() - Scaled(10, s),
                           r.height() - Scaled(10, s));
        painter->setPen(on ? Qt::black : ColorToQColor(kSilver));
        painter->setBrush(on ? ColorToQColor(TColor(value)) : ColorToQColor(kSilver));
        // drawRect with a one pixel pen covers one pixel more than the rectangle's width and
        // height, so both are reduced by one. At scale 1 a cell 54 pixels wide has a swatch of 44:
        // the rectangle is made 43 wide and the outline brings it back to 44.
        painter->drawRect(swatch.adjusted(0, 0, -1, -1));
        break;
      }
    }
    painter->restore();
  }

  QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex& index) const override {
    const int row = index.row(), column = index.column();
    TDriftGraphicFilesModel* model = mDialog->Model();
    // Colour, on/off and name cells get no editor even when they are editable. The table opens
    // editors as soon as the current cell changes, and these cells react to a double click or a
    // key instead.
    if (!model->IsEditable(row, column) || IsColourColumn(column) || column == kDgfUse || column == kDgfName)
      return nullptr;
    const TClassDriftGraFilesListElement* entry = model->Entry(row);
    if (IsStepColumn(column)) {
      auto* spin = new QSpinBox(parent);
      // A drawing position can go up to the number of files, and the sizes and the line width up
      // to kMaxSize. The value is set before the signal is connected, so that filling the box does
      // not count as an edit.
      spin->setRange(1, column == kDgfPosition ? std::max(1, mDialog->RowCount()) : kMaxSize);
      spin->setValue(index.data(TDriftGraphicFilesModel::kValueRole).toInt());
      // The box serves as an up/down control: whatever number arrives is turned into one step in
      // its direction, and the box is then set to what the model holds. With size 5, typing 9
      // calls StepCell with +1, the entry becomes 6 and the box shows 6. The blocker keeps that
      // last setValue from starting the handler again.
      connect(spin, &QSpinBox::valueChanged, mDialog, [this, row, column, spin](int v) {
        const int current =
            mDialog->Model()->data(mDialog->Model()->index(row, column), TDriftGraphicFilesModel::kValueRole).toInt();
        if (v != current) mDialog->StepCell(row, column, v > current ? 1 : -1);
        QSignalBlocker block(spin);
        spin->setValue(
            mDialog->Model()->data(mDialog->Model()->index(row, column), TDriftGraphicFilesModel::kValueRole).toInt());
      });
      return spin;
    }
    if (column == kDgfCorrection) {
      auto* edit = new QLineEdit(parent);
      // The text is checked while it is typed, so the status line can show the error before the
      // editor is left.
      connect(edit, &QLineEdit::textChanged, mDialog,
              [this](const QString& t) { mDialog->CheckDriftCorrectionInput(t); });
      // createEditor is const, but installEventFilter needs a non-const object, hence the cast.
      // The filter is what keeps an editor with an unusable number open.
      edit->installEventFilter(const_cast<TDriftGraFilesDelegate*>(this));
      return edit;
    }
    auto* combo = new QComboBox(parent);
    if (IsBoolColumn(column)) {
      // Item 0 is "yes" and item 1 is "no", the reverse of the usual 0 and 1. The handler below
      // and setEditorData both have to turn the index round.
      combo->addItem(mConfig.GetIDString(_DlgGraphic27));
      combo->addItem(mConfig.GetIDString(_DlgGraphic28));
    } else {
      const double s = Scale();
      const int n = KindCount(column, entry->mDataType);
      combo->setIconSize(QSize(Scaled(60, s), Scaled(16, s)));
      for (int i = 0; i < n; ++i)
        combo->addItem(KindIcon(column, entry->mDataType, i, mDialog->Settings().mData.mDriftGraphicBackgroundColor, s),
                       QString());
      // All kinds are visible at once, without scrolling in the list.
      combo->setMaxVisibleItems(n);
    }
    // activated is emitted when the user picks an item and not when the program sets the index, so
    // filling the editor does not write to the entry.
    connect(combo, &QComboBox::activated, mDialog, [this, row, column](int item) {
      mDialog->SetCellValue(row, column, IsBoolColumn(column) ? (item == 0 ? 1 : 0) : item);
    });
    return combo;
  }

  void setEditorData(QWidget* editor, const QModelIndex& index) const override {
    // Fills combo boxes and line edits. Spin boxes are left out on purpose, as they get their
    // value in createEditor and are corrected by their own handler.
    const int value = index.data(TDriftGraphicFilesModel::kValueRole).toInt();
    if (auto* combo = qobject_cast<QComboBox*>(editor)) {
      QSignalBlocker block(combo);
      combo->setCurrentIndex(IsBoolColumn(index.column()) ? (value ? 0 : 1) : value);
    } else if (auto* edit = qobject_cast<QLineEdit*>(editor)) {
      edit->setText(index.data(Qt::DisplayRole).toString());
      edit->selectAll();
    }
  }

  // Values reach the entries when they are picked or typed, never through
  // the model's setData.
  void setModelData(QWidget* editor, QAbstractItemModel*, const QModelIndex& index) const override {
    // Only the drift correction is taken over when its editor closes; combo boxes and spin boxes
    // have written their value by then. SetDriftCorrection refuses a text it cannot read and
    // leaves the old value.
    if (auto* edit = qobject_cast<QLineEdit*>(editor)) mDialog->SetDriftCorrection(index.row(), edit->text());
  }

 protected:
  // A drift correction that is not a number keeps its editor open.
  bool eventFilter(QObject* object, QEvent* event) override {
    if (auto* edit = qobject_cast<QLineEdit*>(object)) {
      const bool enter =
          event->type() == QEvent::KeyPress && (static_cast<QKeyEvent*>(event)->key() == Qt::Key_Return ||
                                                static_cast<QKeyEvent*>(event)->key() == Qt::Key_Enter);
      double value = 0;
      // Returning true keeps the event from the base class, which would otherwise commit the text
      // and close the editor. After Enter the text is selected for retyping, and after a loss of
      // focus the editor also takes the focus back. A readable number passes on to the normal
      // handling.
      if ((enter || event->type() == QEvent::FocusOut) &&
          !mDialog->Settings().GetDeltaDriftInDegPerDayFromString(edit->text(), value)) {
        edit->selectAll();
        if (event->type() == QEvent::FocusOut) edit->setFocus();
        return true;
      }
    }
    return QStyledItemDelegate::eventFilter(object, event);
  }

 private:
  // Not owned: the dialog is the delegate's parent and so outlives it.
  TDialogDriftGraphicFiles* mDialog;
  const TClassConfig& mConfig;
};

}  // namespace

// ---------------------------------------------------------------- model

TDriftGraphicFilesModel::TDriftGraphicFilesModel(QObject* parent, const TClassConfig& config,
                                                 TClassConfigDriftGraphic& settings)
    : QAbstractTableModel(parent), mConfig(config), mSettings(settings) {}

// An empty list still counts as one row. That gives the view a cell to be current, and
// SetCurrentRow a valid range to clamp to. The dialog's RowCount returns the real number, 0 in
// this case.
int TDriftGraphicFilesModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : std::max<int>(1, int(mSettings.mDataFilesList.size()));
}

int TDriftGraphicFilesModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : kDgfColumns; }

// Returns null for the placeholder row and for rows out of range, which callers must expect. The
// list keeps ownership, so the pointer must not be used after its entry has been erased.
TClassDriftGraFilesListElement* TDriftGraphicFilesModel::Entry(int row) const {
  if (row < 0 || row >= int(mSettings.mDataFilesList.size())) return nullptr;
  return mSettings.mDataFilesList[size_t(row)].get();
}

// The stored name is resolved against the data folder; a row without an entry gives an empty path,
// which callers use as "no file".
QString TDriftGraphicFilesModel::PathOf(int row) const {
  const TClassDriftGraFilesListElement* e = Entry(row);
  return e ? ResolveStoredPathAgainst(mConfig.GetDataPath(), e->mFilePathAndNameRelative_WIDE) : QString();
}

// A latitude chart shows the columns from kDgfMarker to kDgfMaxColour, the other chart kind those
// from kDgfSingleMarker to kDgfLineWidth. The columns outside both ranges are shown for either.
bool TDriftGraphicFilesModel::IsColumnShown(int column) const {
  const bool latitude = mSettings.mData.mDataType == _dgdDriftVersusLatitute;
  if (column >= kDgfMarker && column <= kDgfMaxColour) return latitude;
  if (column >= kDgfSingleMarker && column <= kDgfLineWidth) return !latitude;
  return true;
}

// The single gate for editing: flags, createEditor, SetCellValue and StepCell go through it. A
// file must be valid and switched on before its cells can be changed, and the on/off cell itself
// is excluded because ToggleUse handles it.
bool TDriftGraphicFilesModel::IsEditable(int row, int column) const {
  const TClassDriftGraFilesListElement* e = Entry(row);
  return e && e->mData.mUse && e->mIsValid && column != kDgfUse && IsColumnShown(column) &&
         !NotForKind(column, e->mDataType);
}

// Gives the cell's value as text, including the cells that are drawn as pictures: their number is
// what kValueRole reads back. The marker, size and colour columns show either the min/max or the
// global-drift field, depending on the file's kind.
QString TDriftGraphicFilesModel::CellText(int row, int column) const {
  const TClassDriftGraFilesListElement* e = Entry(row);
  if (!e) return QString();
  const TDriftGraFileData& d = e->mData;
  const bool minMax = e->mDataType == _feMinMaxDrift;
  const auto yesNo = [this](bool b) { return mConfig.GetIDString(b ? _DlgGraphic27 : _DlgGraphic28); };
  const auto number = [](long long v) { return QString::number(v); };
  if ((column == kDgfMarker || column == kDgfMarkerSize || column == kDgfMarkerColour) &&
      (e->mDataType == _feUnknown || e->mDataType == _feDriftsInLongitudeRanges))
    return QString();
  switch (column) {
    case kDgfUse: return QStringLiteral("+");
    case kDgfName: return QFileInfo(PathOf(row)).completeBaseName().toUpper();
    case kDgfPosition: return number(d.mFilePositionIndex);
    case kDgfMarker: return number(minMax ? int(d.mMarkerTypeMinMax) : int(d.mMarkerTypeGlobalDrift));
    case kDgfMarkerSize: return number(minMax ? d.mMarkerSizeMinMax : d.mMarkerSizeGlobalDrift);
    case kDgfMarkerColour: return number(minMax ? d.mMarkerColorMinMaxBar : d.mMarkerColorGlobalDrift);
    case kDgfErrorBars: return yesNo(d.mWithErrorIndicatorGlobalDrift);
    case kDgfMinColour: return number(d.mMarkerColorMin);
    case kDgfMaxColour: return number(d.mMarkerColorMax);
    case kDgfSingleMarker: return number(int(d.mMarkerTypeSingleValues));
    case kDgfSingleSize: return number(d.mMarkerSizeSingleValues);
    case kDgfPolyline: return yesNo(d.mSingleValuesWithPolygon);
    case kDgfLineStyle: return number(d.mSingleValuesPolygonStyle);
    case kDgfLineWidth: return number(d.mSingleValuesPolygonWidth);
    case kDgfDriftLabel: return yesNo(d.mWithDriftDataPointText);
    case kDgfLongLabel: return yesNo(d.mWithLongDataPointText);
    case kDgfLatLabel: return yesNo(d.mWithLatDataPointText);
    case kDgfNameLabel: return yesNo(d.mWithNameDataPointText);
    // The correction is kept in degrees per day, and the settings turn it into the text to show.
    case kDgfCorrection: return mSettings.GetDeltaDriftString(d.mDeltaDriftInDegPerDay);
    default: return QString();
  }
}

QVariant TDriftGraphicFilesModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid()) return {};
  const int row = index.row(), column = index.column();
  const TClassDriftGraFilesListElement* e = Entry(row);
  // Comes from the model's own copy of the current row, which the dialog has to keep equal to the
  // view's; otherwise the darker shade and the bold font stay on the old row.
  const bool current = row == mCurrentRow;
  switch (role) {
    case Qt::DisplayRole: {
      // An invalid file shows its name only; cells that do not apply stay empty.
      if (!e) return QString();
      // An invalid file shows its name and nothing else, so that the user can still tell which
      // file is concerned.
      if (!e->mIsValid && column != kDgfName) return QString();
      if (NotForKind(column, e->mDataType)) return QString();
      if (column == kDgfUse || column == kDgfMarker || column == kDgfSingleMarker || column == kDgfLineStyle ||
          IsColourColumn(column))
        return QString();  // drawn as pictures
      return CellText(row, column);
    }
    // Passes the cell's text back as a number, and works for picture and colour cells too, where
    // DisplayRole is empty. A text that is not a number reads as 0.
    case kValueRole: return CellText(row, column).toLongLong();
    // The row colour tells the state first and the file type second: placeholder, invalid and
    // switched-off rows are decided before the type is looked at.
    case Qt::BackgroundRole: {
      if (!e) return QBrush(QApplication::palette().color(QPalette::Button));
      if (!e->mIsValid) return QBrush(QApplication::palette().color(QPalette::Window));
      if (!e->mData.mUse)
        return QBrush(current ? QColor(220, 220, 220) : QApplication::palette().color(QPalette::Base));
      switch (e->mFileType) {
        case _ftTaliskorDdf: return QBrush(current ? QColor(243, 150, 164) : QColor(248, 186, 196));
        case _ftTaliskorDaf: return QBrush(current ? QColor(146, 191, 241) : QColor(180, 210, 245));
        case _ftTaliskorSdf: return QBrush(current ? QColor(139, 179, 130) : QColor(192, 220, 192));
        default: return QBrush(QApplication::palette().color(QPalette::Button));
      }
    }
    case Qt::ForegroundRole:
      return QBrush((e && (!e->mIsValid || !e->mData.mUse)) ? QColor(0x80, 0x80, 0x80) : QColor(Qt::black));
    case Qt::FontRole: {
      QFont font;
      font.setBold(e && e->mIsValid && e->mData.mUse && current);
      return font;
    }
    case Qt::TextAlignmentRole: return int(Qt::AlignLeft | Qt::AlignVCenter);
    default: return {};
  }
}

QVariant TDriftGraphicFilesModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 || section >= kDgfColumns)
    return QAbstractTableModel::headerData(section, orientation, role);
  // The table stops one short of the column count: the correction column has no fixed title,
  // because its title names the drift unit chosen for the chart. The entries must stay in the
  // order of the column constants.
  static const TStringID headers[kDgfColumns - 1] = {
      _DlgGraphic13, _DlgGraphic14,  _DlgGraphic29,          _DlgGraphic16,          _DlgGraphic17,
      _DlgGraphic15, _DlgGraphic18,  _DlgDriftGraphic10,     _DlgDriftGraphic11,     _DlgGraphic16,
      _DlgGraphic17, _DlgGraphic19,  _DlgGraphicHelpLines03, _DlgGraphicHelpLines04, _DlgDriftGraphic13,
      _DlgGraphic24, _DlgGraphic24a, _DlgDriftGraphic14};
  if (section < kDgfCorrection) return mConfig.GetIDString(headers[section]);
  switch (mSettings.mData.mOutputDriftType) {
    case _odtDriftInDegPerMonth: return mConfig.GetIDString(_DlgDriftGraphic15b);
    case _odtMetricVelocity: return mConfig.GetIDString(_DlgDriftGraphic15c);
    default: return mConfig.GetIDString(_DlgDriftGraphic15a);
  }
}

Qt::ItemFlags TDriftGraphicFilesModel::flags(const QModelIndex& index) const {
  // Leaving out the editable flag is what stops the view's edit triggers from opening an editor on
  // a locked cell.
  Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
  if (IsEditable(index.row(), index.column())) f |= Qt::ItemIsEditable;
  return f;
}

void TDriftGraphicFilesModel::Refresh(bool rebuild) {
  // A reset makes the view forget its current cell and close its editors, so it is kept for
  // changes in the number or order of rows. The dialog's Refresh puts the current row back.
  if (rebuild) beginResetModel();
  for (auto& e : mSettings.mDataFilesList) {
    // isValidFile can change the kind it is given. An unknown result is not stored, so an entry
    // that had a kind keeps it, for example to go on showing the cells that suit it. The check
    // runs for the whole list at each refresh, after small edits as well.
    TDriftDataTypeFileListElement kind = e->mDataType;
    e->mIsValid =
        mSettings.isValidFile(ResolveStoredPathAgainst(mConfig.GetDataPath(), e->mFilePathAndNameRelative_WIDE), kind);
    if (kind != _feUnknown) e->mDataType = kind;
  }
  // The stored count follows the list here, so code that adds or removes entries does not have to
  // maintain it but must call Refresh.
  mSettings.mData.mNumberOfDataFiles = int32_t(mSettings.mDataFilesList.size());
  if (rebuild)
    endResetModel();
  else
    emit dataChanged(index(0, 0), index(rowCount() - 1, kDgfColumns - 1));
}

// ---------------------------------------------------------------- dialog

TDialogDriftGraphicFiles::TDialogDriftGraphicFiles(QWidget* parent, TClassConfig& parentConfig,
                                                   TClassConfig& globalConfig, TClassClipboard* globalClipboard)
    : QDialog(parent),
      mParentConfig(parentConfig),
      mGlobalConfig(globalConfig),
      mGlobalClipboard(globalClipboard),
      mConfig(std::make_unique<TClassConfig>(false, true)) {
  // The copy must be filled before BuildControls, because the model is given the chart settings
  // inside it.
  mConfig->CopyData(parentConfig);
  setObjectName(QStringLiteral("DialogDriftGraphicFiles"));
  BuildControls();
  SetDialogTexts();
  UpdateDialog();
  // Refresh returns at once while this flag is set, so it has to be cleared before the call below,
  // which does the first check of the files.
  mDlgInitialisierung = false;
  Refresh(true);
  // The first switched-on file is current (the first row when none is on).
  int first = 0;
  for (int i = 0; i < int(Settings().mDataFilesList.size()); ++i)
    if (Settings().mDataFilesList[size_t(i)]->mData.mUse) {
      first = i;
      break;
    }
  SetCurrentRow(first);
  ShowFileInStatusBar();
  if (IsRealPlanet(Body())) setWindowIcon(PlanetIcon(Body()));
}

TDialogDriftGraphicFiles::~TDialogDriftGraphicFiles() {
  // The edits reach the parent's configuration here and not when the dialog is accepted, so the
  // caller sees them only after the dialog has been destroyed. Without the flag the private copy
  // is simply dropped.
  if (!mSaveSettings) return;
  const int body = Body();
  mParentConfig.Data(body).mDriftGraphicSettingsFileNameRelativ_WIDE =
      mConfig->Data(body).mDriftGraphicSettingsFileNameRelativ_WIDE;
  mParentConfig.Data(body).mDriftGraphicConfig->CopyData(Settings());
}

int TDialogDriftGraphicFiles::Body() const { return mConfig->mGlobalData.mApplicationPlanet; }

// Looked up through the body of the private copy at each call, whereas the model keeps the object
// it was given when built. The body must therefore not change while the dialog is open.
TClassConfigDriftGraphic& TDialogDriftGraphicFiles::Settings() const {
  return *mConfig->Data(Body()).mDriftGraphicConfig;
}

QString TDialogDriftGraphicFiles::Text(TStringID id) const { return mConfig->GetIDString(id); }

// The real number of files, 0 for an empty list, unlike the model's rowCount, which is at least 1.
int TDialogDriftGraphicFiles::RowCount() const { return int(Settings().mDataFilesList.size()); }

int TDialogDriftGraphicFiles::CurrentRow() const {
  const QModelIndex index = DataFilesList->currentIndex();
  return index.isValid() ? index.row() : -1;
}

// Takes any number: -1 becomes row 0, and a row past the end becomes the last one. The column is
// kept, so a user working down one column stays in it. The model is told directly as well, because
// the view sends no change signal when the current cell stays the same.
void TDialogDriftGraphicFiles::SetCurrentRow(int row) {
  row = std::clamp(row, 0, mModel->rowCount() - 1);
  const int column = std::max(DataFilesList->currentIndex().column(), 0);
  DataFilesList->setCurrentIndex(mModel->index(row, column));
  mModel->SetCurrentRow(row);
}

// The status texts are written with a leading space as a margin, which is removed here.
QString TDialogDriftGraphicFiles::StatusText() const { return StatusBar->text().trimmed(); }

// Bold marks a refused drift correction; ShowFileInStatusBar takes it back to normal.
bool TDialogDriftGraphicFiles::StatusIsBold() const { return StatusBar->font().bold(); }

// ConnectControls comes last because it uses the buttons, the table's selection model and the menu
// made by the other steps.
void TDialogDriftGraphicFiles::BuildControls() {
  auto* top = new QVBoxLayout(this);
  BuildFileGrid(top);
  BuildButtonRow(top);
  BuildFileListMenu();
  ConnectControls();
}

void TDialogDriftGraphicFiles::BuildFileGrid(QVBoxLayout* top) {
  DataFilesList = new QTableView(this);
  DataFilesList->setObjectName(QStringLiteral("DataFilesList"));
  // The model and the delegate have the dialog as their Qt parent and are deleted with it.
  mModel = new TDriftGraphicFilesModel(this, *mConfig, Settings());
  DataFilesList->setModel(mModel);
  DataFilesList->setItemDelegate(new TDriftGraFilesDelegate(this, *mConfig));
  DataFilesList->setSelectionMode(QAbstractItemView::SingleSelection);
  // With CurrentChanged, moving to an editable cell opens its editor at once, without a double
  // click or a key.
  DataFilesList->setEditTriggers(QAbstractItemView::CurrentChanged | QAbstractItemView::DoubleClicked |
                                 QAbstractItemView::EditKeyPressed);
  DataFilesList->verticalHeader()->hide();
  DataFilesList->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
  DataFilesList->horizontalHeader()->setStretchLastSection(false);
  DataFilesList->setContextMenuPolicy(Qt::CustomContextMenu);
  DataFilesList->installEventFilter(this);
  top->addWidget(DataFilesList, 1);
}

// List menu, OK, Cancel and Help, and the status line.
void TDialogDriftGraphicFiles::BuildButtonRow(QVBoxLayout* top) {
  auto* buttons = new QHBoxLayout();
  ListEditBtn = new QPushButton(this);
  ListEditBtn->setObjectName(QStringLiteral("ListEditBtn"));
  ButtonOK = new QPushButton(this);
  ButtonOK->setObjectName(QStringLiteral("ButtonOK"));
  ButtonCancel = new QPushButton(this);
  ButtonCancel->setObjectName(QStringLiteral("ButtonCancel"));
  ContextHelp = new QPushButton(this);
  ContextHelp->setObjectName(QStringLiteral("ContextHelp"));
  buttons->addWidget(ListEditBtn);
  buttons->addStretch();
  buttons->addWidget(ButtonOK);
  buttons->addWidget(ButtonCancel);
  buttons->addWidget(ContextHelp);
  top->addLayout(buttons);
  StatusBar = new QLabel(this);
  StatusBar->setObjectName(QStringLiteral("StatusBar"));
  StatusBar->setFrameShape(QFrame::StyledPanel);
  top->addWidget(StatusBar);
}

void TDialogDriftGraphicFiles::BuildFileListMenu() {
  PopupMenuFileList = new QMenu(this);
  PopupMenuFileList->setObjectName(QStringLiteral("PopupMenuFileList"));
  // For commands without arguments. Those that need a row use lambdas instead, so that CurrentRow
  // is read when the action is chosen and not when the menu is built.
  const auto add = [this](void (TDialogDriftGraphicFiles::*command)()) {
    QAction* a = PopupMenuFileList->addAction(QString());
    connect(a, &QAction::triggered, this, command);
    return a;
  };
  DateiOeffnen1 = PopupMenuFileList->addAction(QString());
  connect(DateiOeffnen1, &QAction::triggered, this, [this] { OpenFile(CurrentRow()); });
  DateiInfo1 = PopupMenuFileList->addAction(QString());
  connect(DateiInfo1, &QAction::triggered, this, [this] { ShowFileInfo(CurrentRow()); });
  CommandAddFiles = add(&TDialogDriftGraphicFiles::CommandAddFilesClick);
  CommandDeleteFile = add(&TDialogDriftGraphicFiles::CommandDeleteFileClick);
  Dateiaktivieren1 = PopupMenuFileList->addAction(QString());
  connect(Dateiaktivieren1, &QAction::triggered, this, [this] { ToggleUse(CurrentRow()); });
  SetOptimumDriftCorrection = add(&TDialogDriftGraphicFiles::SetOptimumDriftCorrectionValue);
  PopupMenuFileList->addSeparator();
  CommandDeleteAllFiles = add(&TDialogDriftGraphicFiles::CommandDeleteAllFilesClick);
  PopupMenuFileList->addSeparator();
  AllFilesOnOffAction = add(&TDialogDriftGraphicFiles::AllFilesOnOff);
  ResetFileNameOrderAction = add(&TDialogDriftGraphicFiles::ResetFileNameOrder);
  ResetDrawingOrderAction = add(&TDialogDriftGraphicFiles::ResetDrawingOrder);
  // The array is indexed by column, and the entries before kDgfMarker are not filled here. These
  // actions run the same HeaderCommand as a double click on the column title.
  for (int column = kDgfMarker; column < kDgfColumns; ++column) {
    QAction* a = PopupMenuFileList->addAction(QString());
    connect(a, &QAction::triggered, this, [this, column] { HeaderCommand(column); });
    mResetActions[column] = a;
  }
}

void TDialogDriftGraphicFiles::ConnectControls() {
  // Hands over the flag that the destructor reads to decide whether the edits are kept.
  ConnectOkCancel(this, ButtonOK, ButtonCancel, mSaveSettings);
  connect(ContextHelp, &QPushButton::clicked, this,
          [this] { mConfig->CallHelpTopic(QStringLiteral("DriftExtractionDriftChartsFiles")); });
  connect(ListEditBtn, &QPushButton::clicked, this, [this] {
    // Visibility and enabling depend on the list, the kind of chart and the current file, so the
    // menu is brought up to date each time before it opens.
    UpdatePopupMenu();
    PopupMenuFileList->popup(ListEditBtn->mapToGlobal(QPoint(0, ListEditBtn->height())));
  });
  connect(DataFilesList, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
    UpdatePopupMenu();
    PopupMenuFileList->popup(DataFilesList->viewport()->mapToGlobal(at));
  });
  // Connected to the selection model that setModel created. Giving the table another model later
  // would replace it and silently end this connection. The whole viewport is redrawn because both
  // the old and the new current row change their shade and font.
  connect(DataFilesList->selectionModel(), &QItemSelectionModel::currentChanged, this,
          [this](const QModelIndex& current) {
            mModel->SetCurrentRow(current.isValid() ? current.row() : -1);
            ShowFileInStatusBar();
            DataFilesList->viewport()->update();
          });
  // Handles the cells that have no editor. Double clicks on the others are left to the view's edit
  // trigger.
  connect(DataFilesList, &QTableView::doubleClicked, this, [this](const QModelIndex& index) {
    const int row = index.row(), column = index.column();
    if (column == kDgfUse)
      ToggleUse(row);
    else if (column == kDgfName)
      OpenFile(row);
    else if (IsColourColumn(column))
      PickCellColour(row, column);
  });
  connect(DataFilesList->horizontalHeader(), &QHeaderView::sectionDoubleClicked, this, [this](int column) {
    // The marker resets of the header need a first file whose markers they are.
    if (column >= kDgfMarker && column <= kDgfMarkerColour) {
      const TClassDriftGraFilesListElement* first = mModel->Entry(0);
      if (!first || (first->mDataType != _feGlobalDrift && first->mDataType != _feMinMaxDrift &&
                     first->mDataType != _feSingleDrifts))
        return;
    }
    HeaderCommand(column);
  });
}

void TDialogDriftGraphicFiles::SetDialogTexts() {
  QFont dialogFont = font();
  mConfig->ApplyDialogFont(dialogFont);
  setFont(dialogFont);
  QFont listFont = DataFilesList->font();
  mConfig->ApplyListFont(listFont);
  DataFilesList->setFont(listFont);
  const double s = mConfig->GuiScaleFactor() > 0 ? mConfig->GuiScaleFactor() : 1.0;
  // The row height follows the scale but always leaves room for the list font: at scale 1 a font
  // 20 pixels high gives max(18, 24), so 24.
  DataFilesList->verticalHeader()->setDefaultSectionSize(
      std::max(int(std::nearbyint(18 * s)), QFontMetrics(listFont).height() + 4));
  ButtonOK->setText(Text(_DlgGraphic05));
  ButtonCancel->setText(Text(_DlgGraphic04));
  ContextHelp->setText(Text(_DlgGraphic06));
  ListEditBtn->setText(Text(_DlgMapComputation49a));
  DateiOeffnen1->setText(Text(_DlgGraphic08));
  DateiInfo1->setText(Text(_DlgGraphic09));
  // The list holds drift files, not the map window's images.
  CommandAddFiles->setText(Text(_DlgSyncSettingsFiles04));
  CommandDeleteFile->setText(Text(_DlgSyncSettingsFiles05));
  Dateiaktivieren1->setText(Text(_DlgGraphic10));
  SetOptimumDriftCorrection->setText(Text(_DlgDriftGraphic71));
  CommandDeleteAllFiles->setText(Text(_DlgDriftAveragesRemoveAllFiles));
  AllFilesOnOffAction->setText(Text(_DlgGraphic11));
  ResetFileNameOrderAction->setText(Text(_DlgDriftGraphic64));
  ResetDrawingOrderAction->setText(Text(_DlgGraphic30));
  // Some texts are used twice, for instance for kDgfMarker and kDgfSingleMarker. The user sees no
  // double entries, because UpdatePopupMenu shows the columns of one chart kind at a time.
  const std::pair<int, TStringID> family[] = {
      {kDgfMarker, _DlgGraphic31},          {kDgfMarkerSize, _DlgGraphic33},     {kDgfMarkerColour, _DlgGraphic32},
      {kDgfErrorBars, _DlgGraphic34},       {kDgfMinColour, _DlgDriftGraphic02}, {kDgfMaxColour, _DlgDriftGraphic03},
      {kDgfSingleMarker, _DlgGraphic31},    {kDgfSingleSize, _DlgGraphic33},     {kDgfPolyline, _DlgGraphic35},
      {kDgfLineStyle, _DlgDriftGraphic05},  {kDgfLineWidth, _DlgDriftGraphic06}, {kDgfDriftLabel, _DlgDriftGraphic07},
      {kDgfLongLabel, _DlgGraphic38},       {kDgfLatLabel, _DlgGraphic38a},      {kDgfNameLabel, _DlgDriftGraphic08},
      {kDgfCorrection, _DlgDriftGraphic09},
  };
  for (const auto& [column, id] : family)
    if (mResetActions[column]) mResetActions[column]->setText(Text(id));
  // Column widths of the design, at the screen's scale.
  static const int widths[kDgfColumns] = {26, 238, 47, 60, 47, 54, 54, 54, 54, 60, 47, 54, 54, 47, 54, 54, 54, 54, 61};
  for (int c = 0; c < kDgfColumns; ++c) {
    int w = int(std::nearbyint(widths[c] * s));
    // Without the latitude columns there is width to spare, and the name column gets 300 instead
    // of 238 pixels before scaling.
    if (c == kDgfName && mModel->IsColumnShown(kDgfSingleMarker)) w = int(std::nearbyint(300 * s));
    // A translated title can be wider than the design allows for; the column then grows to fit it.
    w = std::max(w, ColumnTitleWidth(DataFilesList, c));
    DataFilesList->setColumnWidth(c, w);
    DataFilesList->setColumnHidden(c, !mModel->IsColumnShown(c));
  }
  // The window only ever grows here. This method runs again on Repaint, and a size the user has
  // enlarged must survive that.
  resize(std::max(width(), int(std::nearbyint(967 * s))), std::max(height(), int(std::nearbyint(300 * s))));
  StatusBar->clear();
}

// The name of the settings file, without folder and extension, is added to the title when one is
// stored.
void TDialogDriftGraphicFiles::UpdateDialog() {
  QString caption = Text(_DlgDriftGraphic01);
  const QString stored = mConfig->Data(Body()).mDriftGraphicSettingsFileNameRelativ_WIDE.trimmed();
  if (!stored.isEmpty())
    caption += QStringLiteral("  ") +
               QFileInfo(ResolveStoredPathAgainst(mConfig->GetDataPath(), stored)).completeBaseName() +
               QLatin1Char(' ');
  setWindowTitle(caption);
}

void TDialogDriftGraphicFiles::Repaint() {
  // Only the language and the fonts are taken from the global configuration. Copying more would
  // overwrite the edits not yet saved in the private copy.
  mConfig->mGlobalData.mSprache = mGlobalConfig.mGlobalData.mSprache;
  mConfig->CopyFonts(mGlobalConfig);
  SetDialogTexts();
  UpdateDialog();
  Refresh(false);
  update();
}

void TDialogDriftGraphicFiles::Refresh(bool rebuild) {
  if (mDlgInitialisierung) return;
  // The row is read before the model is reset, since the reset clears the view's current cell. If
  // the list has become shorter, SetCurrentRow clamps the old number to the last row.
  const int row = CurrentRow();
  mModel->Refresh(rebuild);
  if (rebuild) SetCurrentRow(std::max(row, 0));
  DataFilesList->viewport()->update();
}

void TDialogDriftGraphicFiles::ShowFileInStatusBar() {
  // Also takes back the bold error message of the drift correction, so it is called once the input
  // is acceptable again.
  QFont f = StatusBar->font();
  f.setBold(false);
  StatusBar->setFont(f);
  const QString path = mModel->PathOf(CurrentRow());
  StatusBar->setText(QLatin1Char(' ') + QDir::toNativeSeparators(path));
}

void TDialogDriftGraphicFiles::CheckDriftCorrectionInput(const QString& text) {
  double value = 0;
  if (Settings().GetDeltaDriftInDegPerDayFromString(text, value)) {
    ShowFileInStatusBar();
    return;
  }
  QFont f = StatusBar->font();
  f.setBold(true);
  StatusBar->setFont(f);
  // A number beyond the bounds is told so, with the bounds in the chart's unit.
  bool number = false;
  const double typed = QLocale::c().toDouble(TrimToPointDecimal(text), &number);
  const QString message =
      number && std::isfinite(typed)
          ? FormatText(Text(_DlgDriftCorrectionOutOfRange), {Settings().GetDeltaDriftString(-kMaxDeltaDriftInDegPerDay),
                                                             Settings().GetDeltaDriftString(kMaxDeltaDriftInDegPerDay)})
          : Text(_DlgDriftGraphic17);
  StatusBar->setText(QLatin1Char(' ') + message);
}

// ---------------------------------------------------------------- commands

void TDialogDriftGraphicFiles::UpdatePopupMenu() {
  const bool any = RowCount() > 0;
  const bool latitude = Settings().mData.mDataType == _dgdDriftVersusLatitute;
  // The separators are actions too and are hidden with the rest. With an empty list only the
  // command for adding files remains; the loops below then narrow the resets down to the columns
  // of the current chart kind.
  for (QAction* a : PopupMenuFileList->actions()) a->setVisible(any);
  CommandAddFiles->setVisible(true);
  for (int column = kDgfMarker; column <= kDgfMaxColour; ++column)
    if (mResetActions[column]) mResetActions[column]->setVisible(any && latitude);
  for (int column = kDgfSingleMarker; column <= kDgfLineWidth; ++column)
    if (mResetActions[column]) mResetActions[column]->setVisible(any && !latitude);
  const TClassDriftGraFilesListElement* e = mModel->Entry(CurrentRow());
  // The same conditions are tested again in ShowFileInfo and SetOptimumDriftCorrectionValue, so
  // change them in both places. Without an entry the info command is disabled.
  DateiInfo1->setEnabled(e && e->mFileType != _ftTaliskorSdf);
  const TPlanet planet = Settings().mData.mPlanet;
  SetOptimumDriftCorrection->setEnabled(planet == _Jupiter || planet == _Saturn);
}

void TDialogDriftGraphicFiles::CommandAddFilesClick() {
  const QString current = mModel->PathOf(CurrentRow());
  TFileDialogRequest request;
  request.mMode = TFileDialogRequest::OpenFiles;
  request.mFileMustExist = true;
  request.mTitle = Text(_DlgDriftGraphic66);
  request.mFilter = Text(_DlgDriftGraphic65);
  // The file dialog starts in the folder of the current file, or in the data folder when the list
  // is empty.
  request.mInitialFolder = current.isEmpty() ? mConfig->GetDataPath() : QFileInfo(current).absolutePath();
  TClassConfig& global = mGlobalConfig;
  request.mShowDialog = [&global](QWidget* parent, TFileDialogRequest& r) {
    TDialogOpenDriftDataFiles dialog(parent, global);
    return RunFileDialogWithPreview(dialog, r);
  };
  if (RunFileDialog(this, request)) {
    // AddFiles sets the focus itself; the line after this block is for a cancelled dialog.
    AddFiles(request.mFiles);
    return;
  }
  DataFilesList->setFocus();
}

// Takes the list by value because it sorts it. Names are compared by the rules of the user's
// language and without regard to case, so new files arrive in a readable order. Files already in
// the list are not looked for, so the same file can be entered twice.
void TDialogDriftGraphicFiles::AddFiles(QStringList fileNames) {
  QCollator collator;
  collator.setCaseSensitivity(Qt::CaseInsensitive);
  std::stable_sort(fileNames.begin(), fileNames.end(),
                   [&collator](const QString& a, const QString& b) { return collator.compare(a, b) < 0; });
  auto& list = Settings().mDataFilesList;
  for (const QString& name : fileNames) {
    auto e = std::make_unique<TClassDriftGraFilesListElement>();
    // Stored relative to the data folder, matching PathOf, which resolves names against it.
    e->mFilePathAndNameRelative_WIDE = RelativePathAgainst(mConfig->GetDataPath(), name);
    e->mFileType = GetFileTypeFromFileName(name);
    // Must be computed before push_back. With 3 files in the list, two new ones get positions 4
    // and 5.
    e->mData.mFilePositionIndex = int32_t(list.size()) + 1;
    e->mData.mUse = true;
    list.push_back(std::move(e));
  }
  // This is where the new entries get their validity and, if recognised, their kind; until then
  // only the type derived from the file name is set.
  Refresh(true);
  DataFilesList->setFocus();
  SetCurrentRow(mModel->rowCount() - 1);
}

void TDialogDriftGraphicFiles::CommandDeleteFileClick() {
  const int row = CurrentRow();
  auto& list = Settings().mDataFilesList;
  if (row < 0 || row >= int(list.size())) return;
  list.erase(list.begin() + row);
  // The erased entry took its position number with it, so the numbering of the remaining files is
  // reset.
  TClassConfigDriftGraphic::ResetDrawingIndex(list);
  Refresh(true);
  // The row above becomes current: deleting row 3 leads to row 2, and deleting row 0 stays at row
  // 0.
  SetCurrentRow(row >= 1 ? row - 1 : 0);
}

void TDialogDriftGraphicFiles::CommandDeleteAllFilesClick() {
  // "No" is the preset answer, and anything other than a clear yes leaves the list as it is.
  if (AskYesNo(mConfig.get(), windowTitle(), Text(_DlgDriftGraphic68), tkbNo) != mrYes) return;
  Settings().mDataFilesList.clear();
  Refresh(true);
}

void TDialogDriftGraphicFiles::ToggleUse(int row) {
  TClassDriftGraFilesListElement* e = mModel->Entry(row);
  if (!e) return;
  // An invalid file can be switched as well; only a row without an entry is ignored.
  e->mData.mUse = !e->mData.mUse;
  Refresh(false);
}

void TDialogDriftGraphicFiles::AllFilesOnOff() {
  auto& list = Settings().mDataFilesList;
  // A mixed list is first switched on completely: with 3 of 5 files on, the first call turns on
  // all 5 and the next one turns them all off.
  const bool allOn = std::all_of(list.begin(), list.end(), [](const auto& e) { return e->mData.mUse; });
  for (auto& e : list) e->mData.mUse = !allOn;
  Refresh(false);
}

void TDialogDriftGraphicFiles::ResetFileNameOrder() {
  auto& list = Settings().mDataFilesList;
  // Sorts the rows only. An entry takes its position number along, so the drawing order stays
  // until ResetDrawingOrder is called.
  std::stable_sort(list.begin(), list.end(),
                   [](const auto& a, const auto& b) { return CompareDriftGraFilesByName(*a, *b) < 0; });
  Refresh(true);
}

void TDialogDriftGraphicFiles::ResetDrawingOrder() {
  TClassConfigDriftGraphic::ResetDrawingIndex(Settings().mDataFilesList);
  Refresh(true);
}

void TDialogDriftGraphicFiles::SetOptimumDriftCorrectionValue() {
  const TPlanet planet = Settings().mData.mPlanet;
  TClassDriftGraFilesListElement* e = mModel->Entry(CurrentRow());
  if (!e || (planet != _Jupiter && planet != _Saturn)) return;
  const QString name = mModel->PathOf(CurrentRow());
  // The override cursor is a stack, so the matching restore must be reached. Do not add a return
  // between the two calls.
  QApplication::setOverrideCursor(Qt::WaitCursor);
  // The file type decides which class reads the file and works out the correction. If the file
  // turns out not to be valid, the old correction stays.
  if (e->mFileType == _ftTaliskorSdf) {
    TClassSingleDriftFile file(planet, name, true, false);
    if (file.IsValid()) e->mData.mDeltaDriftInDegPerDay = file.GetOptimumDeltaDriftInDegPerDay();
  } else if (e->mFileType == _ftTaliskorDaf) {
    TClassDriftAveragesFile file(planet, name, true, false);
    if (file.IsValid()) e->mData.mDeltaDriftInDegPerDay = file.GetOptimumDeltaDriftInDegPerDay();
  } else {
    TClassOriginalDriftDataFile file(planet, name, true, false);
    if (file.IsValid()) e->mData.mDeltaDriftInDegPerDay = file.GetOptimumDeltaDriftInDegPerDay();
  }
  QApplication::restoreOverrideCursor();
  Refresh(false);
}

void TDialogDriftGraphicFiles::OpenFile(int row) {
  const TClassDriftGraFilesListElement* e = mModel->Entry(row);
  if (!e) return;
  const QString name = mModel->PathOf(row);
  QWidget* window = nullptr;
  if (e->mFileType == _ftTaliskorSdf) {
    TClassSingleDriftFile file(TPlanet(Body()), name, true, false);
    if (!file.IsValid()) {
      ShowErrorBox(mConfig.get(), windowTitle(), Text(_DlgViewMeasurements26) + name);
      return;
    }
    // Closed before the window is created, which is given the same file name.
    file.CloseSingleDriftFile();
    window = CreateDriftChartFileWindow(mGlobalConfig, name, true, this);
  } else {
    // A file of another body names that body.
    const TPlanet body = TPlanet(Body());
    TClassOriginalDriftDataFile probe(body, name, true, false);
    const TPlanet other = probe.GetFilePlanet();
    // A file that does not exist is kept out of this message, as its body could not have been read
    // from it. An invalid file that names no other body still goes on to the window.
    if (QFileInfo::exists(name) && !probe.IsValid() && IsRealPlanet(other) && mConfig->IsOtherPlanet(other)) {
      ShowErrorBox(mConfig.get(), windowTitle(),
                   Text(_DlgSelection05) + name + FormatText(Text(_DlgSelection06a), {mConfig->PlanetName(other)}));
      return;
    }
    window = CreateDriftChartFileWindow(mGlobalConfig, name, false, this);
  }
  if (!window) return;
  // A list window over the modal dialog: it takes the input until closed.
  window->setWindowFlag(Qt::Window);
  // This dialog is modal itself, so a plain window would not receive any input. Modality and
  // window flag have to be set before show() to take effect.
  window->setWindowModality(Qt::ApplicationModal);
  // The window deletes itself on closing, so no pointer to it may be kept.
  window->setAttribute(Qt::WA_DeleteOnClose);
  window->show();
}

void TDialogDriftGraphicFiles::ShowFileInfo(int row) {
  const TClassDriftGraFilesListElement* e = mModel->Entry(row);
  if (!e || e->mFileType == _ftTaliskorSdf) return;
  const QString name = mModel->PathOf(row);
  QString protocol, text;
  // Averages files have their own protocol class; the other types use the extraction protocol.
  // When no valid protocol belongs to the file, nothing opens.
  if (e->mFileType == _ftTaliskorDaf) {
    TClassDriftExtractionAveragesLogReference log(TPlanet(Body()), name);
    if (!log.isLogFileValid()) return;
    protocol = log.getLogFileName();
    text = log.readLogFile();
  } else {
    TClassDriftExtractionLogReference log(TPlanet(Body()), name);
    if (!log.isLogFileValid()) return;
    protocol = log.getLogFileName();
    text = log.readLogFile();
  }
  // The unique_ptr removes the view when exec() returns; with only the Qt parent it would stay in
  // memory until the dialog goes.
  std::unique_ptr<TDialogTextView> view(TDialogTextView::CreateWithText(
      this, QFileInfo(protocol).fileName(), text, mConfig.get(), true, true, true, QString(), true));
  view->exec();
}

void TDialogDriftGraphicFiles::SetCellValue(int row, int column, int value) {
  TClassDriftGraFilesListElement* e = mModel->Entry(row);
  if (!e || !mModel->IsEditable(row, column)) return;
  TDriftGraFileData& d = e->mData;
  const int n = IsBoolColumn(column) ? 2 : KindCount(column, e->mDataType);
  // Callers may pass a value outside the list and rely on this. For a min/max marker with its 8
  // kinds, 8 becomes 7 and -1 becomes 0, so stepping stops at either end.
  value = std::clamp(value, 0, n - 1);
  if (IsBoolColumn(column))
    BoolField(d, column) = value != 0;
  else if (column == kDgfMarker && e->mDataType == _feMinMaxDrift)
    d.mMarkerTypeMinMax = TDriftGraphicMarkerTypeMinMax(value);
  else if (column == kDgfMarker)
    d.mMarkerTypeGlobalDrift = TDriftGraphicMarkerTypeGlobalDrift(value);
  else if (column == kDgfSingleMarker)
    d.mMarkerTypeSingleValues = TDriftGraphicMarkerTypeSingleValues(value);
  else if (column == kDgfLineStyle)
    d.mSingleValuesPolygonStyle = value;
  else
    return;
  Refresh(false);
}

void TDialogDriftGraphicFiles::StepCell(int row, int column, int delta) {
  TClassDriftGraFilesListElement* e = mModel->Entry(row);
  if (!e || !mModel->IsEditable(row, column)) return;
  TDriftGraFileData& d = e->mData;
  const int value = mModel->data(mModel->index(row, column), TDriftGraphicFilesModel::kValueRole).toInt();
  if (IsBoolColumn(column)) {
    if (column == kDgfErrorBars || column == kDgfPolyline) SetCellValue(row, column, value ? 0 : 1);
    return;
  }
  if (column == kDgfMarker || column == kDgfSingleMarker || column == kDgfLineStyle) {
    SetCellValue(row, column, value + delta);  // kept within the list
    return;
  }
  // Positions, sizes and the line width start at 1. Sizes and the line width are capped at
  // kMaxSize below: 20 plus one step stays 20, and 1 minus one step stays 1. The position goes to
  // SetDrawingIndex, since moving one file concerns the list and not just this entry.
  const int v = std::max(1, value + delta);
  switch (column) {
    case kDgfPosition: TClassConfigDriftGraphic::SetDrawingIndex(Settings().mDataFilesList, row, v); break;
    case kDgfMarkerSize:
      (e->mDataType == _feMinMaxDrift ? d.mMarkerSizeMinMax : d.mMarkerSizeGlobalDrift) = std::min(v, kMaxSize);
      break;
    case kDgfSingleSize: d.mMarkerSizeSingleValues = std::min(v, kMaxSize); break;
    case kDgfLineWidth: d.mSingleValuesPolygonWidth = std::min(v, kMaxSize); break;
    default: return;
  }
  Refresh(false);
}

// The text is read in the chart's settings and stored in degrees per day. On a text they refuse,
// nothing changes and false is returned; on success the status line goes back to the file's path,
// which also clears an error shown there.
bool TDialogDriftGraphicFiles::SetDriftCorrection(int row, const QString& text) {
  TClassDriftGraFilesListElement* e = mModel->Entry(row);
  double value = 0;
  if (!e || !Settings().GetDeltaDriftInDegPerDayFromString(text, value)) return false;
  e->mData.mDeltaDriftInDegPerDay = value;
  Refresh(false);
  ShowFileInStatusBar();
  return true;
}

void TDialogDriftGraphicFiles::SetColour(int row, int column, TColor colour) {
  TClassDriftGraFilesListElement* e = mModel->Entry(row);
  if (!e || !e->mData.mUse) return;
  TDriftGraFileData& d = e->mData;
  // In a min/max file this column means the colour of the bar between the two markers. Columns
  // that hold no colour are ignored.
  if (column == kDgfMarkerColour)
    (e->mDataType == _feMinMaxDrift ? d.mMarkerColorMinMaxBar : d.mMarkerColorGlobalDrift) = colour;
  else if (column == kDgfMinColour)
    d.mMarkerColorMin = colour;
  else if (column == kDgfMaxColour)
    d.mMarkerColorMax = colour;
  Refresh(false);
}

void TDialogDriftGraphicFiles::PickCellColour(int row, int column) {
  TClassDriftGraFilesListElement* e = mModel->Entry(row);
  if (!e || !e->mData.mUse || !IsColourColumn(column)) return;
  // The chooser opens with the colour the cell has now, and a cancelled choice leaves the entry
  // untouched.
  TColor colour = TColor(mModel->data(mModel->index(row, column), TDriftGraphicFilesModel::kValueRole).toLongLong());
  if (ChooseColour(this, colour, mConfig->mCustomColors)) SetColour(row, column, colour);
}

void TDialogDriftGraphicFiles::HeaderCommand(int column) {
  auto& list = Settings().mDataFilesList;
  switch (column) {
    // These three have commands of their own that refresh the table, so they return here. The
    // other columns set one value in the whole list, including files that are switched off or
    // whose kind does not show the column.
    case kDgfUse: AllFilesOnOff(); return;
    case kDgfName: ResetFileNameOrder(); return;
    case kDgfPosition: ResetDrawingOrder(); return;
    default: break;
  }
  if (list.empty()) return;
  const TDriftGraFileData& first = list.front()->mData;
  // An on/off command gives every file the opposite of the first one's value.
  bool flipped = false;
  if (IsBoolColumn(column)) {
    // The opposite value is fixed before the loop, because the loop changes the first entry too.
    // If the first file has its label on, all files end with it off, whatever they had before. The
    // copy is needed because BoolField takes a non-const reference.
    TDriftGraFileData copy = first;
    flipped = !BoolField(copy, column);
  }
  // On a chart background of 0 the reset marker colour is 0xFFFFFF, otherwise 0, so a marker does
  // not vanish on a background of its own colour.
  const TColor markerColour = Settings().mData.mDriftGraphicBackgroundColor == 0 ? 0xFFFFFF : 0;
  for (auto& e : list) {
    TDriftGraFileData& d = e->mData;
    switch (column) {
      case kDgfMarker:
        // Both marker families are reset whatever the file's kind, so the hidden one is at its
        // default too. The size and colour resets do the same.
        d.mMarkerTypeGlobalDrift = _gdmPoint;
        d.mMarkerTypeMinMax = _mmmPunkteOhneLinie;
        break;
      case kDgfMarkerSize:
        d.mMarkerSizeGlobalDrift = 2;
        d.mMarkerSizeMinMax = 2;
        break;
      case kDgfMarkerColour:
        d.mMarkerColorGlobalDrift = markerColour;
        d.mMarkerColorMinMaxBar = markerColour;
        break;
      case kDgfMinColour: d.mMarkerColorMin = 0x008000; break;
      case kDgfMaxColour: d.mMarkerColorMax = 0x0000FF; break;
      case kDgfSingleMarker: d.mMarkerTypeSingleValues = _svmNoMarker; break;
      case kDgfSingleSize: d.mMarkerSizeSingleValues = 2; break;
      case kDgfLineStyle: d.mSingleValuesPolygonStyle = 0; break;
      case kDgfLineWidth: d.mSingleValuesPolygonWidth = 3; break;
      case kDgfCorrection: d.mDeltaDriftInDegPerDay = 0; break;
      default:
        if (IsBoolColumn(column)) BoolField(d, column) = flipped;
        break;
    }
  }
  Refresh(false);
}

// ---------------------------------------------------------------- keys

bool TDialogDriftGraphicFiles::GridKey(QKeyEvent* key) {
  // Returning true uses the key up; false lets the table handle it. The row may be the placeholder
  // of an empty list, so the commands on a row ask dataRow first, while Insert works there as
  // well.
  const int row = CurrentRow();
  const int column = DataFilesList->currentIndex().column();
  const bool ctrl = key->modifiers() & Qt::ControlModifier;
  const bool dataRow = row >= 0 && row < RowCount();
  switch (key->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
      if (ctrl) {
        ButtonOK->setFocus();
        return true;
      }
      if (dataRow && (column == kDgfUse || column == kDgfName)) OpenFile(row);
      if (dataRow && column == kDgfCorrection) DataFilesList->edit(DataFilesList->currentIndex());
      // Enter is used up even where it does nothing, so it does not travel on to the dialog.
      return true;
    case Qt::Key_Space:
      if (dataRow) ToggleUse(row);
      return true;
    case Qt::Key_Left:
    case Qt::Key_Down:
    case Qt::Key_Up:
    case Qt::Key_Right:
      // Arrow keys without Ctrl move the current cell as usual.
      if (!ctrl) return false;
      if (dataRow) {
        const bool next = key->key() == Qt::Key_Left || key->key() == Qt::Key_Down;
        // The next kind of a list is one further; the next number one lower.
        const bool isKind = column == kDgfMarker || column == kDgfSingleMarker || column == kDgfLineStyle;
        // Ctrl+Down on marker kind 3 gives 4, the next one in the list, whereas on a size of 5 it
        // gives 4; Ctrl+Up on that size gives 6.
        StepCell(row, column, isKind ? (next ? 1 : -1) : (next ? -1 : 1));
      }
      return true;
    case Qt::Key_Insert: CommandAddFilesClick(); return true;
    case Qt::Key_Delete: CommandDeleteFileClick(); return true;
    case Qt::Key_A:
      // A plain "A" leaves the switch, so on a colour cell it opens the colour chooser below like
      // other printable keys.
      if (!ctrl) break;
      AllFilesOnOff();
      return true;
    case Qt::Key_F10: AllFilesOnOff(); return true;
    case Qt::Key_F1:
      if (ctrl)
        ShowFileInfo(row);
      else
        mConfig->CallHelpTopic(QStringLiteral("DriftExtractionDriftChartsFiles"));
      return true;
    default: break;
  }
  // Colour cells have no editor, so typing a character opens the chooser instead. Space does not
  // get this far, as it switches the file on or off above.
  if (dataRow && IsColourColumn(column) && !key->text().isEmpty() && key->text().at(0).isPrint()) {
    PickCellColour(row, column);
    return true;
  }
  return false;
}

bool TDialogDriftGraphicFiles::eventFilter(QObject* watched, QEvent* event) {
  // Keys that an open cell editor does not use are passed up to the table. The focus test keeps
  // them from acting as table commands, for example Delete pressed in the drift correction.
  if (watched == DataFilesList && event->type() == QEvent::KeyPress && QApplication::focusWidget() == DataFilesList) {
    if (GridKey(static_cast<QKeyEvent*>(event))) return true;
  }
  if (watched == DataFilesList && event->type() == QEvent::MouseButtonPress) {
    auto* mouse = static_cast<QMouseEvent*>(event);
    if ((mouse->modifiers() & Qt::ControlModifier) && mouse->button() == Qt::LeftButton) ToggleUse(CurrentRow());
  }
  return QDialog::eventFilter(watched, event);
}

void TDialogDriftGraphicFiles::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Escape) {
    // Esc goes through the Cancel button when the global setting allows it. In either case the key
    // ends here, because QDialog would otherwise close the dialog regardless of the setting.
    if (mGlobalConfig.mGlobalData9.mCloseWindowWithESCKey) ButtonCancel->click();
    return;
  }
  if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) return;  // no default button
  QDialog::keyPressEvent(event);
}
