/*
 * Edits the auxiliary lines of a drift chart in a grid, one row per line, each line being of
 * longitude or latitude kind. The window works on its own copy of the configuration; the
 * destructor copies the chart settings back only if mSaveSettings is set. Commands from keys,
 * mouse, menu and cell editors change the line data first and then redraw from it through FillRow
 * or FillGrid, so the list holds the values and the grid only shows them. Typed text passes
 * through TakeCellText, which checks it and can also store it. Drifts are stored in degrees per
 * day and converted only for display and typing. With no lines the grid keeps one blank row, so a
 * row number must be checked against LineCount before Line is called.
 */
#include "charts/ui/dialog_graphic_help_lines.h"

#include "astro/ephemeris_parameter.h"
#include "base/ui/colour_chooser.h"
#include "base/ui/form_helpers.h"
#include "base/ui/grid_fitting.h"
#include "base/ui/message_box.h"
#include "charts/graphic_tools.h"
#include "charts/ui/chart_grid_delegates.h"
#include "drifts/ui/drift_pick.h"
#include "numerics/angles.h"
#include "records/drift_clipboard.h"
#include "selection/selection_inputs.h"
#include "settings/config.h"
#include "settings/config_graphic.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QResizeEvent>
#include <QSpacerItem>
#include <QTableWidget>
#include <vector>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// These two Julian dates are the widest time range a line gets: a drift pasted without its time
// limits and a reset of the two limit columns both use them.
constexpr double kFirstJD = 2299238.5;
constexpr double kLastJD = 2488069.5;
// Shares of a nominal grid width of 820 pixels times the GUI scale. At scale 1 the drift column
// with share 0.1 starts from 82 pixels.
constexpr double kColumnShare[TDialogGraphicHelpLines::kColumns] = {0.0337, 0.08,  0.08, 0.07,  0.073, 0.1,
                                                                    0.063,  0.073, 0.1,  0.116, 0.106, 0.106};
// Indexed by body number, as is kNativeGraphic. Test IsRealPlanet before indexing either table,
// and give both an entry when a body is added. The value is the highest system number a line of
// that body may have, counted from 1.
constexpr int kSystemsPerBody[] = {1, 1, 2, 1, 1, 3, 3, 1, 1, 1};
constexpr bool kNativeGraphic[] = {false, false, false, false, false, true, true, true, true, false};

// Draws the line at half height with 2 pixels free at each end, on the given background, so the
// sample looks as the line will in the chart. The width is fixed at 1, whatever the line's own
// width.
QPixmap LineSample(int style, TColor colour, QSize size, TColor background) {
  QPixmap pixmap(size);
  pixmap.fill(ColorToQColor(background));
  QPainter p(&pixmap);
  TClassGraphicTools::DrawLineAt(p, 2, size.height() / 2, size.width() - 2, size.height() / 2, style, colour, 1);
  return pixmap;
}

}  // namespace

// Overwrites only the parts the drift has valid data for; the line's kind and its use flag stay as
// they are. A part that is not valid leaves its old numbers standing.
void PasteDriftIntoHelpLine(const TClassClipboardDriftData& drift, TClassGraHelpLinesListElement& line, int systems,
                            bool withTimeLimits) {
  TGraHelpLineData& d = line.mData;
  QString object, region;
  double jd0L = 0.0, jdMin = 0.0, jdMax = 0.0, l0 = 0.0, driftL = 0.0;
  // The line keeps its own system if the body has it; otherwise the drift's system is taken. With
  // systems = 3, a line on system 2 asks for system 2, while a line holding 5 falls back to the
  // drift's.
  int system = d.mSystem >= 1 && d.mSystem <= systems ? d.mSystem : drift.getSystem();
  const bool hasLong =
      drift.isLongDriftValid() && drift.getLongDrift(object, region, jd0L, jdMin, jdMax, l0, driftL, system);
  if (hasLong) {
    d.mSystem = system;
    d.mL0 = l0;
    d.mDriftL_DegPerDay = driftL;
    d.mJD0 = jd0L;
    // Without time limits the line is opened to the full range, so limits left from earlier data
    // can't cut off the pasted drift.
    d.mJDmin = withTimeLimits ? jdMin : kFirstJD;
    d.mJDmax = withTimeLimits ? jdMax : kLastJD;
    line.mData2.mLongDriftDataValid = true;
  }
  double jd0B = 0.0, b0 = 0.0, driftB = 0.0;
  // This block must follow the longitude block. A line has one reference date and one pair of
  // limits, so when both parts are valid the latitude values written here replace those set above.
  if (drift.isLatDriftValid() && drift.getLatDrift(object, region, jd0B, jdMin, jdMax, b0, driftB)) {
    d.mB0 = b0;
    d.mDriftB_DegPerDay = driftB;
    d.mJD0 = jd0B;
    d.mJDmin = withTimeLimits ? jdMin : kFirstJD;
    d.mJDmax = withTimeLimits ? jdMax : kLastJD;
    line.mData2.mLatDriftDataValid = true;
    // One reference date serves both parts: L0 moves along its drift to it.
    if (hasLong) d.mL0 = Mod360(l0 + driftL * (jd0B - jd0L));
  }
}

// The order matters: the controls must exist before SetTexts fills them, and mDlgInitialisierung
// must be cleared before FillGrid, which returns at once while it is set. The first cell is
// selected last, when its row is there.
TDialogGraphicHelpLines::TDialogGraphicHelpLines(QWidget* parent, TClassConfig& config,
                                                 TClassClipboard* globalClipboard)
    : QDialog(parent),
      mParentConfig(config),
      mGlobalClipboard(globalClipboard),
      mConfig(std::make_unique<TClassConfig>(false, true)) {
  setObjectName(QStringLiteral("DialogGraphicHelpLines"));
  mConfig->CopyData(mParentConfig);
  // Both delete commands ask their question through this member, so replacing it answers them
  // without a message box.
  mAskYesNo = [this](const QString& text) { return AskYesNo(mConfig.get(), windowTitle(), text, tkbNo) == mrYes; };
  BuildControls();
  SetTexts();
  mDlgInitialisierung = false;
  FillGrid();
  if (LineCount() > 0) DataFilesList->setCurrentCell(0, 1);
}

TDialogGraphicHelpLines::~TDialogGraphicHelpLines() {
  // Handing back happens here and not at the OK click, so the parent's chart settings stay
  // unchanged as long as the window exists. Only the graphic settings of the current body are
  // copied.
  if (mSaveSettings) mParentConfig.Data(Body()).mGraphicConfig->CopyData(Settings());
}

int TDialogGraphicHelpLines::Body() const { return mConfig->mGlobalData.mApplicationPlanet; }
// Tells whether drifts are shown and typed per month. The body is tested first because the drift
// unit is read from that body's own data.
bool TDialogGraphicHelpLines::PerMonth() const {
  return IsRealPlanet(Body()) && mConfig->Data(Body()).mDriftUnit == _DegreePerMonth;
}
TClassConfigGraphic& TDialogGraphicHelpLines::Settings() { return *mConfig->Data(Body()).mGraphicConfig; }
int TDialogGraphicHelpLines::LineCount() const {
  return int(mConfig->Data(Body()).mGraphicConfig->mHelpLinesList.size());
}
TClassGraHelpLinesListElement& TDialogGraphicHelpLines::Line(int row) {
  return *Settings().mHelpLinesList[size_t(row)];
}
QString TDialogGraphicHelpLines::Text(TStringID id) const { return mConfig->GetIDString(id); }
// Trimmed because ShowWarning puts a blank before its text.
QString TDialogGraphicHelpLines::StatusText() const { return StatusBar->text().trimmed(); }

// Gives an empty string for a cell without an item. The colour and style columns also give an
// empty string, since they show an icon and no text.
QString TDialogGraphicHelpLines::CellText(int row, int column) const {
  const QTableWidgetItem* item = DataFilesList->item(row, column);
  return item ? item->text() : QString();
}

// ---------------------------------------------------------------- building

void TDialogGraphicHelpLines::BuildControls() {
  auto* top = new QVBoxLayout(this);
  auto* head = new QHBoxLayout();
  LabelListHelpLines = new QLabel(this);
  ListEditBtn = new QPushButton(this);
  head->addWidget(LabelListHelpLines, 1);
  head->addWidget(ListEditBtn);
  top->addLayout(head);
  DataFilesList = new QTableWidget(0, kColumns, this);
  DataFilesList->setSelectionMode(QAbstractItemView::SingleSelection);
  // Typing on a number or date cell starts its editor with what is typed.
  DataFilesList->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                                 QAbstractItemView::AnyKeyPressed);
  DataFilesList->verticalHeader()->hide();
  DataFilesList->setContextMenuPolicy(Qt::CustomContextMenu);
  // Two filters are needed: keys and focus changes are handled on the table itself, mouse presses
  // on its viewport.
  DataFilesList->installEventFilter(this);
  DataFilesList->viewport()->installEventFilter(this);
  top->addWidget(DataFilesList, 1);
  // Takes what is left below the grid when it is cut to whole rows.
  mBelowGrid = new QSpacerItem(0, 0, QSizePolicy::Minimum, QSizePolicy::Expanding);
  top->addItem(mBelowGrid);
  BuildCellEditors();
  auto* buttons = new QHBoxLayout();
  buttons->addStretch();
  ButtonOK = new QPushButton(this);
  ButtonCancel = new QPushButton(this);
  ContextHelp = new QPushButton(this);
  for (QPushButton* b : {ButtonOK, ButtonCancel, ContextHelp}) buttons->addWidget(b);
  top->addLayout(buttons);
  StatusBar = new QLabel(this);
  StatusBar->setFrameShape(QFrame::StyledPanel);
  top->addWidget(StatusBar);

  // The order of these actions is fixed by two other places: SetTexts assigns its titles by
  // position, leaving out separators, and the popup code below addresses entries by index,
  // counting separators. Insert an entry here and both must be adapted.
  PopupMenuHelpLinesList = new QMenu(this);
  const auto add = [this](auto handler) { return PopupMenuHelpLinesList->addAction(QString(), this, handler); };
  add([this] { AddLine(false); });
  add([this] { AddLine(true); });
  add([this] { DeleteLine(DataFilesList->currentRow()); });
  add([this] { ToggleUse(DataFilesList->currentRow()); });
  PopupMenuHelpLinesList->addSeparator();
  add([this] { DeleteAllLines(); });
  add([this] { AllLinesOnOff(); });
  PopupMenuHelpLinesList->addSeparator();
  add([this] { CopyDrift(DataFilesList->currentRow()); });
  add([this] { PasteDrift(DataFilesList->currentRow()); });
  add([this] { ResetLine(DataFilesList->currentRow()); });
  PopupMenuHelpLinesList->addSeparator();
  // Columns 1 to 11 each get a reset entry. Column is captured by value, as the loop variable is
  // gone when the action fires.
  for (int column = 1; column < kColumns; ++column) add([this, column] { ResetColumn(column); });

  // mSaveSettings is passed along here because the destructor decides by it whether the edited
  // copy is handed back.
  ConnectOkCancel(this, ButtonOK, ButtonCancel, mSaveSettings);
  connect(ContextHelp, &QPushButton::clicked, this,
          [this] { mConfig->CallHelpTopic(QStringLiteral("DriftChartsAuxiliaryLines")); });
  const auto popup = [this](QPoint at) {
    const bool lines = LineCount() > 0;
    const int row = DataFilesList->currentRow();
    const QList<QAction*> actions = PopupMenuHelpLinesList->actions();
    // Entries 0 and 1 add a line and stay enabled on an empty list; the others need at least one
    // line.
    for (int i = 2; i < actions.size(); ++i) actions[i]->setEnabled(lines);
    // Pasting is offered only if the clipboard holds a drift of the current line's own kind for
    // this body. A longitude line stays without it when there are only latitude drifts.
    bool paste = false;
    if (lines && row >= 0 && row < LineCount() && mGlobalClipboard) {
      const TPlanet body = TPlanet(Body());
      paste = Line(row).mData.mType == _Longitude ? mGlobalClipboard->GetNumberOfValidLongDriftEntries(body) > 0
                                                  : mGlobalClipboard->GetNumberOfValidLatDriftEntries(body) > 0;
    }
    // Index 9 is the paste action: two add entries, delete, toggle, separator, delete all, all on
    // or off, separator, copy, paste. This must come after the loop above, which enables it along
    // with the rest.
    actions[9]->setEnabled(paste);
    PopupMenuHelpLinesList->popup(at);
  };
  connect(ListEditBtn, &QPushButton::clicked, this,
          [this, popup] { popup(ListEditBtn->mapToGlobal(QPoint(0, ListEditBtn->height()))); });
  connect(DataFilesList, &QWidget::customContextMenuRequested, this,
          [this, popup](QPoint at) { popup(DataFilesList->viewport()->mapToGlobal(at)); });
  connect(DataFilesList, &QTableWidget::cellDoubleClicked, this, [this](int row, int column) {
    if (row < 0 || row >= LineCount()) return;
    if (column == 0) ToggleUse(row);
    // The colour can be chosen only for a line in use, matching the check in SetLineColour.
    if (column == 1 && Line(row).mData.mUse) {
      TColor colour = Line(row).mData.mLineColor;
      if (ChooseColour(this, colour, mConfig->mCustomColors)) {
        // The custom colours go to the parent as soon as a colour is accepted, so they are kept
        // even if the window is cancelled later.
        mParentConfig.mCustomColors = mConfig->mCustomColors;
        SetLineColour(row, colour);
      }
    }
  });
  connect(DataFilesList->horizontalHeader(), &QHeaderView::sectionDoubleClicked, this, [this](int column) {
    if (column == 0)
      AllLinesOnOff();
    else
      ResetColumn(column);
  });
  // Moving to another cell drops the warning about the previous one and moves the in-place editor
  // along.
  connect(DataFilesList, &QTableWidget::currentCellChanged, this,
          [this](int, int, int previousRow, int previousColumn) {
            ClearWarning();
            UpdateCellEditor(previousRow, previousColumn);
          });
}

void TDialogGraphicHelpLines::SetTexts() {
  mConfig->ScaleDialog(this);
  const double scale = mConfig->GuiScaleFactor();
  QFont dialogFont = font();
  mConfig->mDialogFont.CopyToFont(dialogFont);
  setFont(dialogFont);
  QFont listFont = dialogFont;
  mConfig->mListFont.CopyToFont(listFont);
  DataFilesList->setFont(listFont);
  setWindowTitle(Text(_DlgGraphicHelpLines13));
  LabelListHelpLines->setText(Text(_DlgGraphicHelpLines14));
  ListEditBtn->setText(Text(_DlgMapComputation49a));
  ButtonCancel->setText(Text(_DlgGraphic04));
  ButtonOK->setText(Text(_DlgGraphic05));
  ContextHelp->setText(Text(_DlgGraphic06));
  // Bodies marked in kNativeGraphic get other titles for the two latitude columns and for the menu
  // entry that resets column 7. IsRealPlanet comes first to keep the table index in range.
  const bool graphic = IsRealPlanet(Body()) && kNativeGraphic[Body()];
  const TStringID titles[kColumns] = {_DlgGraphicHelpLines01,
                                      _DlgGraphicHelpLines02,
                                      _DlgGraphicHelpLines03,
                                      _DlgGraphicHelpLines04,
                                      _DlgGraphicHelpLines05,
                                      _DlgGraphicHelpLines06,
                                      _DlgGraphicHelpLines07,
                                      graphic ? _DlgGraphicHelpLines08a : _DlgGraphicHelpLines08,
                                      graphic ? _DlgGraphicHelpLines09a : _DlgGraphicHelpLines09,
                                      _DlgGraphicHelpLines10,
                                      _DlgGraphicHelpLines11,
                                      _DlgGraphicHelpLines12};
  QStringList headers;
  for (TStringID id : titles) headers << Text(id);
  DataFilesList->setHorizontalHeaderLabels(headers);
  for (int c = 0; c < kColumns; ++c) {
    if (QTableWidgetItem* header = DataFilesList->horizontalHeaderItem(c))
      header->setTextAlignment(c == 0 ? Qt::AlignCenter : Qt::AlignLeft | Qt::AlignVCenter);
  }
  ShowHeaderFocus(DataFilesList, DataFilesList->hasFocus());
  const int width = qRound(820 * scale);
  std::vector<int> widths;
  for (int c = 0; c < kColumns; ++c) widths.push_back(qRound(kColumnShare[c] * width));
  SetColumnWidthsShowingTitles(DataFilesList, widths);
  DataFilesList->verticalHeader()->setDefaultSectionSize(qRound(20 * scale));
  // The same 50 by 12 size, scaled, is used for the icons painted in FillRow; change both together
  // or the samples are shown at the wrong size.
  DataFilesList->setIconSize(QSize(qRound(50 * scale), qRound(12 * scale)));
  // One title per menu action in the order BuildControls adds them: nine commands, then the resets
  // of columns 1 to 11. Separators use up no title.
  const TStringID items[] = {_DlgGraphicHelpLines17,  _DlgGraphicHelpLines17a,
                             _DlgGraphicHelpLines18,  _DlgGraphicHelpLines19,
                             _DlgGraphicHelpLines18a, _DlgGraphicHelpLines20,
                             _DlgPlanning22,          _DlgPlanning23,
                             _DlgPrintReset_Button,   _DlgGraphicHelpLines21,
                             _DlgGraphicHelpLines22,  _DlgGraphicHelpLines23,
                             _DlgGraphicHelpLines24,  _DlgGraphicHelpLines25,
                             _DlgGraphicHelpLines31,  graphic ? _DlgGraphicHelpLines26a : _DlgGraphicHelpLines26,
                             _DlgGraphicHelpLines27,  _DlgGraphicHelpLines28,
                             _DlgGraphicHelpLines29,  _DlgGraphicHelpLines30};
  int i = 0;
  for (QAction* a : PopupMenuHelpLinesList->actions()) {
    if (!a->isSeparator() && i < int(std::size(items))) a->setText(Text(items[i++]));
  }
  setMinimumSize(qRound(860 * scale), qRound(360 * scale));
  StatusBar->clear();
}

// ---------------------------------------------------------------- the grid

void TDialogGraphicHelpLines::FillGrid() {
  // Blocks calls during construction and calls that come back in while cells are being changed
  // below.
  if (mDlgInitialisierung) return;
  const bool before = mDlgInitialisierung;
  mDlgInitialisierung = true;
  // An empty list still gets one row. Its items are enabled but neither selectable nor editable,
  // and they replace what a deleted line left in row 0.
  DataFilesList->setRowCount(std::max(1, LineCount()));
  for (int c = 0; c < kColumns; ++c) {
    auto* empty = new QTableWidgetItem();
    empty->setFlags(Qt::ItemIsEnabled);
    if (LineCount() == 0)
      DataFilesList->setItem(0, c, empty);
    else
      delete empty;
  }
  mDlgInitialisierung = before;
  for (int r = 0; r < LineCount(); ++r) FillRow(r);
}

// Rewrites one row from its line: texts, icons, colours and which cells may be edited. Rows
// outside the list, the blank row among them, are left alone.
void TDialogGraphicHelpLines::FillRow(int row) {
  if (row < 0 || row >= LineCount()) return;
  const TGraHelpLineData& d = Line(row).mData;
  const int body = Body();
  const double scale = mConfig->GuiScaleFactor();
  const bool longitude = d.mType == _Longitude;
  const auto drift = [this](double perDay) {
    // Stored is the drift per day. In monthly units -0.1234 is shown as 30 * -0.1234 = "-3.702";
    // TakeCellText divides by the same 30 on the way back.
    return PerMonth() ? QString::asprintf("%.3f", 30.0 * perDay) : QString::asprintf("%.4f", perDay);
  };
  // One text per column, in column order. The use mark in column 0 is a plain character and no
  // check box, so it changes only through the commands that set mUse.
  const QString cells[kColumns] = {d.mUse ? QStringLiteral("\u2611") : QStringLiteral("\u2610"),
                                   QString::number(d.mLineColor),
                                   QString::number(d.mLineStyle),
                                   QString::number(d.mLineWidth),
                                   FormatLongitude(d.mL0, body, false, true).trimmed(),
                                   drift(d.mDriftL_DegPerDay),
                                   QString::number(d.mSystem),
                                   FormatLatitude(d.mB0, body, false).trimmed(),
                                   drift(d.mDriftB_DegPerDay),
                                   mConfig->GetDatumStr(d.mJD0),
                                   mConfig->GetDatumStr(d.mJDmin),
                                   mConfig->GetDatumStr_24UT(d.mJDmax)};
  const bool before = mDlgInitialisierung;
  mDlgInitialisierung = true;
  for (int c = 0; c < kColumns; ++c) {
    // The cells are changed in place: a new item would take the open editor's cell away under it.
    QTableWidgetItem* item = DataFilesList->item(row, c);
    if (!item) {
      item = new QTableWidgetItem();
      DataFilesList->setItem(row, c, item);
    }
    item->setText(cells[c]);
    Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    // Typed: the drift of the line's own kind and the three dates.
    const bool typed = (longitude && (c == 4 || c == 5)) || (!longitude && (c == 7 || c == 8)) || c >= 9;
    // Only a line in use can be edited, and only in the columns of its own kind: 4 and 5 for
    // longitude, 7 and 8 for latitude. The style, width and system cells are not editable items;
    // they have their own in-place editors.
    if (d.mUse && typed) flags |= Qt::ItemIsEditable;
    item->setFlags(flags);
    item->setForeground(d.mUse ? QColor(Qt::black) : QColor(0x80, 0x80, 0x80));
    item->setBackground(d.mUse ? ColorToQColor(0xF0FBFF) : palette().color(QPalette::Base));
    if (c == 0) item->setTextAlignment(Qt::AlignCenter);
    if (c == 1 || c == 2) {
      // An unused line shows grey instead of its colour; the stored colour is kept and comes back
      // when the line is switched on.
      const TColor colour = d.mUse ? d.mLineColor : 0xC0C0C0;
      const QSize size(qRound(50 * scale), qRound(12 * scale));
      if (c == 1) {
        QPixmap box(size);
        box.fill(ColorToQColor(colour));
        QPainter p(&box);
        p.setPen(d.mUse ? Qt::black : QColor(0xC0, 0xC0, 0xC0));
        p.drawRect(0, 0, size.width() - 1, size.height() - 1);
        item->setIcon(box);
      } else {
        item->setIcon(LineSample(d.mLineStyle, colour, size, Settings().mData.mGraphicBackgroundColor));
      }
      // Takes away the number set above, which would otherwise stand beside the icon.
      item->setText(QString());
    } else {
      item->setIcon(QIcon());
    }
  }
  mDlgInitialisierung = before;
  // The in-place editor depends on whether the line is in use, so it is shown or hidden anew after
  // a change to the current row. -1, -1 means that no cell was left.
  if (row == DataFilesList->currentRow()) UpdateCellEditor(-1, -1);
}

void TDialogGraphicHelpLines::ShowWarning(TStringID id) {
  QFont f = StatusBar->font();
  f.setBold(true);
  StatusBar->setFont(f);
  StatusBar->setText(QLatin1Char(' ') + Text(id));
}

void TDialogGraphicHelpLines::ClearWarning() {
  QFont f = StatusBar->font();
  f.setBold(false);
  StatusBar->setFont(f);
  StatusBar->clear();
}

// ---------------------------------------------------------------- editing

void TDialogGraphicHelpLines::AddLine(bool latitude) {
  auto line = std::make_unique<TClassGraHelpLinesListElement>(latitude ? _Latitude : _Longitude);
  line->mData.mUse = true;
  (latitude ? line->mData2.mLatDriftDataValid : line->mData2.mLongDriftDataValid) = true;
  Settings().mHelpLinesList.push_back(std::move(line));
  // The stored count has to follow the list at each add and delete.
  Settings().mData.mNumberOfHelpLines = LineCount();
  FillGrid();
  // Must come after FillGrid, since the new row doesn't exist before it.
  DataFilesList->setCurrentCell(LineCount() - 1, 1);
}

void TDialogGraphicHelpLines::DeleteLine(int row) {
  // The row is checked before the question is asked, so without a line to delete no message
  // appears.
  if (row < 0 || row >= LineCount() || !mAskYesNo(Text(_DlgGraphicHelpLines16))) return;
  Settings().mHelpLinesList.erase(Settings().mHelpLinesList.begin() + row);
  Settings().mData.mNumberOfHelpLines = LineCount();
  // The lines below have moved up by one, so the whole grid is rewritten and not just one row.
  FillGrid();
}

void TDialogGraphicHelpLines::DeleteAllLines() {
  if (LineCount() == 0 || !mAskYesNo(Text(_DlgGraphicHelpLines16a))) return;
  Settings().mHelpLinesList.clear();
  Settings().mData.mNumberOfHelpLines = 0;
  FillGrid();
}

void TDialogGraphicHelpLines::ToggleUse(int row) {
  if (row < 0 || row >= LineCount()) return;
  Line(row).mData.mUse = !Line(row).mData.mUse;
  FillRow(row);
}

// Switches all lines off only if each is on; otherwise it switches all on. With on, off, on the
// first call gives three lines on and the next one three off.
void TDialogGraphicHelpLines::AllLinesOnOff() {
  bool all = true;
  for (int r = 0; r < LineCount(); ++r) all = all && Line(r).mData.mUse;
  for (int r = 0; r < LineCount(); ++r) Line(r).mData.mUse = !all;
  FillGrid();
}

void TDialogGraphicHelpLines::UseRange(int from, int to) {
  if (LineCount() == 0 || from < 0) return;
  // The ends may come in either order: from 4 to 2 switches rows 2, 3 and 4 on and the others off.
  // A negative start, when there is no current row, changes nothing.
  for (int r = 0; r < LineCount(); ++r) Line(r).mData.mUse = r >= std::min(from, to) && r <= std::max(from, to);
  FillGrid();
}

// Used by Ctrl + arrow and by the step buttons of the cell editor. The result is held within the
// cell's range, so a step beyond the end leaves the value as it is: style 0 stepped up stays 0.
// Lines not in use don't change.
void TDialogGraphicHelpLines::StepCell(int row, int column, int delta) {
  if (row < 0 || row >= LineCount() || !Line(row).mData.mUse) return;
  TGraHelpLineData& d = Line(row).mData;
  if (column == 2) {
    // Down gives the next style, up the previous one.
    d.mLineStyle = std::clamp(d.mLineStyle - delta, 0, 4);
  } else if (column == 3) {
    d.mLineWidth = std::clamp(d.mLineWidth + delta, 1, 10);
  } else if (column == 3 || column == 6) {
    int& value = column == 3 ? d.mLineWidth : d.mSystem;
    value = std::clamp(value + delta, 1, SpinMaximum(column));
  } else {
    return;
  }
  FillRow(row);
}

// Highest value for the width and system cells; the lowest is 1 for both. A body that is not a
// real planet has one system, which also keeps the table index in range.
int TDialogGraphicHelpLines::SpinMaximum(int column) const {
  if (column == 3) return 10;
  return IsRealPlanet(Body()) ? kSystemsPerBody[Body()] : 1;
}

// Unlike StepCell, this refuses a value out of range and doesn't move it to the nearest limit.
// TypeSpinDigit relies on false to notice that a number has become too large.
bool TDialogGraphicHelpLines::TypeSpinValue(int row, int column, int value) {
  if (row < 0 || row >= LineCount() || !Line(row).mData.mUse || (column != 3 && column != 6)) return false;
  if (value < 1 || value > SpinMaximum(column)) return false;
  (column == 3 ? Line(row).mData.mLineWidth : Line(row).mData.mSystem) = value;
  FillRow(row);
  return true;
}

// Checks and stores in one go. False means that nothing was stored and that a warning is shown if
// the text itself was refused.
bool TDialogGraphicHelpLines::SetCellText(int row, int column, const QString& text) {
  return TakeCellText(row, column, text, true);
}

// Checks a typed text for one column and shows a warning if it is wrong. With store false, as used
// while typing, neither the line nor the cell is touched, so the open editor isn't disturbed; the
// status bar still follows each change.
bool TDialogGraphicHelpLines::TakeCellText(int row, int column, const QString& text, bool store) {
  if (row < 0 || row >= LineCount()) return false;
  TGraHelpLineData& d = Line(row).mData;
  double v = 0.0, jd = 0.0;
  const bool perMonth = PerMonth();
  // Reads the text into v and tests it with both limits included. It gives the warning itself, so
  // the callers only have to return.
  const auto number = [&](double low, double high, TStringID warning) {
    if (ParseTypedNumber(text, v) && v >= low && v <= high) return true;
    ShowWarning(warning);
    return false;
  };
  switch (column) {
    case 4:
      if (!number(0.0, 360.0, _DlgGraphicHelpLines32)) return false;
      if (store) d.mL0 = v;
      break;
    case 5:
      // The limits are the same in both units: 150 degrees per day times 30 is 4500 per month.
      if (!(perMonth ? number(-4500.0, 4500.0, _DlgGraphicHelpLines35) : number(-150.0, 150.0, _DlgGraphicHelpLines34)))
        return false;
      // Converted before storing: 45 typed per month becomes 1.5 per day.
      if (store) d.mDriftL_DegPerDay = perMonth ? v / 30.0 : v;
      break;
    case 7:
      if (!number(-90.0, 90.0, _DlgGraphicHelpLines33)) return false;
      if (store) d.mB0 = v;
      break;
    case 8:
      // As for longitude with smaller limits: 15 per day is 450 per month.
      if (!(perMonth ? number(-450.0, 450.0, _DlgGraphicHelpLines37) : number(-15.0, 15.0, _DlgGraphicHelpLines36)))
        return false;
      if (store) d.mDriftB_DegPerDay = perMonth ? v / 30.0 : v;
      break;
    case 9:
      if (!mConfig->GetJD_12UT_FromDatumStr(text.trimmed(), jd)) {
        ShowWarning(_DlgPlanning26);
        return false;
      }
      if (store) d.mJD0 = jd;
      break;
    case 10:
      if (!mConfig->GetJD_FromDatumStr(text.trimmed(), jd, true, false)) {
        ShowWarning(_DlgEditMacro29);
        return false;
      }
      if (store) d.mJDmin = jd;
      break;
    case 11:
      // The end date is read with the 24UT function because FillRow shows it with the matching
      // 24UT one; the two must stay a pair.
      if (!mConfig->GetJD_24UT_FromDatumStr(text.trimmed(), jd)) {
        ShowWarning(_DlgEditMacro30);
        return false;
      }
      if (store) d.mJDmax = jd;
      break;
    default: return false;
  }
  // A text that passes removes the warning left by an earlier state of the same entry.
  ClearWarning();
  if (store) FillRow(row);
  return true;
}

void TDialogGraphicHelpLines::SetLineColour(int row, TColor colour) {
  if (row < 0 || row >= LineCount() || !Line(row).mData.mUse) return;
  Line(row).mData.mLineColor = colour;
  FillRow(row);
}

// Sets one column back to its default in each line, whatever its kind and whether or not it is in
// use. Column 0 has no default here and changes nothing.
void TDialogGraphicHelpLines::ResetColumn(int column) {
  for (int r = 0; r < LineCount(); ++r) {
    TGraHelpLineData& d = Line(r).mData;
    switch (column) {
      case 1: d.mLineColor = 0xC0C0C0; break;
      case 2: d.mLineStyle = 0; break;
      case 3: d.mLineWidth = 1; break;
      case 4: d.mL0 = 0.0; break;
      case 5: d.mDriftL_DegPerDay = 0.0; break;
      case 6: d.mSystem = 1; break;
      case 7: d.mB0 = 0.0; break;
      case 8: d.mDriftB_DegPerDay = 0.0; break;
      case 9: d.mJD0 = 2451545.0; break;
      case 10: d.mJDmin = kFirstJD; break;
      case 11: d.mJDmax = kLastJD; break;
      default: break;
    }
  }
  FillGrid();
}

// Puts the line on the global clipboard as a drift; which parts it gets depends on the line's
// valid flags.
void TDialogGraphicHelpLines::CopyDrift(int row) {
  if (row < 0 || row >= LineCount() || !mGlobalClipboard) return;
  const TClassGraHelpLinesListElement& line = Line(row);
  const TGraHelpLineData& d = line.mData;
  TClassClipboardDriftData drift{TPlanet(Body())};
  // A help line belongs to no object or region, so underscores stand in for both names.
  const QString object = QStringLiteral("_________"), region = QStringLiteral("__");
  // With both parts valid, longitude and latitude go out with the same reference date and limits,
  // as the line has only one set. PasteDriftIntoHelpLine then finds equal dates and leaves L0
  // unshifted.
  if (line.mData2.mLongDriftDataValid && line.mData2.mLatDriftDataValid)
    drift.setDrift(object, region, d.mJD0, d.mJDmin, d.mJDmax, d.mL0, d.mDriftL_DegPerDay, d.mSystem, true, d.mJD0,
                   d.mJDmin, d.mJDmax, d.mB0, d.mDriftB_DegPerDay, 0.0, 0.0, 0.0, 0.0, QString(), 0, 0);
  else if (line.mData2.mLongDriftDataValid)
    drift.setLongDrift(object, region, d.mJD0, d.mJDmin, d.mJDmax, d.mL0, d.mDriftL_DegPerDay, d.mSystem, 0.0, 0.0,
                       QString(), 0);
  else if (line.mData2.mLatDriftDataValid)
    drift.setLatDrift(object, region, d.mJD0, d.mJDmin, d.mJDmax, d.mB0, d.mDriftB_DegPerDay, 0.0, 0.0, QString(), 0);
  mGlobalClipboard->AddDrift(drift);
}

void TDialogGraphicHelpLines::PasteDrift(int row) {
  if (row < 0 || row >= LineCount()) return;
  TClassGraHelpLinesListElement& line = Line(row);
  // The choice is limited to the line's own kind. If no drift comes back, the line stays as it
  // was.
  TDriftPick pick =
      PickDriftFromClipboard(this, {line.mData.mType == _Longitude ? _OnlyLongitudes : _OnlyLatitudes, true});
  if (!pick.drift) return;
  PasteDriftIntoHelpLine(*pick.drift, line, IsRealPlanet(Body()) ? kSystemsPerBody[Body()] : 1,
                         pick.takeWithTimeLimits);
  FillGrid();
}

void TDialogGraphicHelpLines::ResetLine(int row) {
  if (row < 0 || row >= LineCount()) return;
  Line(row).ResetData();
  FillGrid();
}

// ---------------------------------------------------------------- keys and mouse

bool TDialogGraphicHelpLines::TypeSpinDigit(int row, int column, QChar digit) {
  // Digits typed one after the other on one cell make one number, as long as
  // it stays within the cell's range (1 then 0 is a width of 10); a digit
  // that would leave the range starts a new number.
  if (row != mTypedRow || column != mTypedColumn) mTypedDigits.clear();
  // Remembering the cell lets the next digit be appended only if it lands on the same one.
  mTypedRow = row;
  mTypedColumn = column;
  const QString longer = mTypedDigits + digit;
  // On a width cell 1 and then 0 gives 10. A further 5 would make 105, which is refused, so 5
  // alone becomes the width. On a system cell with maximum 3, typing 2 and then 3 ends at 3.
  if (TypeSpinValue(row, column, longer.toInt())) {
    mTypedDigits = longer;
    return true;
  }
  // If the single digit is refused too, such as 0, the cell keeps its value and the next digit
  // starts afresh.
  mTypedDigits = TypeSpinValue(row, column, QString(digit).toInt()) ? QString(digit) : QString();
  return !mTypedDigits.isEmpty();
}

// Handles a key pressed on the grid. True means the key is used up; false lets the table treat it
// as usual, for example a plain arrow that moves the current cell.
bool TDialogGraphicHelpLines::GridKey(QKeyEvent* key) {
  // Only Shift, Ctrl and Alt count. The keypad flag is masked out, so digits and Enter from the
  // keypad work like those of the main keys.
  const auto mods = key->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
  const bool none = mods == Qt::NoModifier, ctrl = mods == Qt::ControlModifier;
  const int row = DataFilesList->currentRow(), column = DataFilesList->currentColumn();
  const bool spinDigit =
      (column == 3 || column == 6) && none && key->text().size() == 1 && key->text().front().isDigit();
  // A key that is not a digit for a width or system cell ends the number being typed.
  if (!spinDigit) mTypedDigits.clear();
  switch (key->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
      if (ctrl) {
        ButtonOK->setFocus();
        return true;
      }
      if (none && row >= 0 && row < LineCount() && DataFilesList->item(row, column) &&
          (DataFilesList->item(row, column)->flags() & Qt::ItemIsEditable))
        DataFilesList->editItem(DataFilesList->item(row, column));
      // Plain Enter is used up even on a cell that can't be edited.
      return none;
    case Qt::Key_Space:
      if (!none) return false;
      ToggleUse(row);
      return true;
    case Qt::Key_Insert:
    case Qt::Key_Delete:
      if (!none || row < 0 || row >= LineCount()) return false;
      // Insert and Delete switch the line on and off and move one row down, so holding the key
      // runs through the list. Delete removes no line here.
      Line(row).mData.mUse = key->key() == Qt::Key_Insert;
      FillRow(row);
      if (row + 1 < LineCount()) DataFilesList->setCurrentCell(row + 1, column);
      return true;
    case Qt::Key_A:
      if (!ctrl) return false;
      AllLinesOnOff();
      return true;
    case Qt::Key_F10: AllLinesOnOff(); return true;
    case Qt::Key_F1: mConfig->CallHelpTopic(QStringLiteral("DriftChartsAuxiliaryLines")); return true;
    case Qt::Key_Up:
    case Qt::Key_Right:
    case Qt::Key_Down:
    case Qt::Key_Left:
      // Without Ctrl the arrows stay with the table for moving around.
      if (!ctrl) return false;
      StepCell(row, column, key->key() == Qt::Key_Up || key->key() == Qt::Key_Right ? 1 : -1);
      return true;
    default:
      // Typing on the colour cell goes the same way as a double click there, which opens the
      // colour choice for a line in use.
      if (column == 1 && row >= 0 && !key->text().isEmpty()) {
        emit DataFilesList->cellDoubleClicked(row, column);
        return true;
      }
      // Digits on the width or system cell give the new value (one out of range is ignored).
      if (spinDigit) {
        TypeSpinDigit(row, column, key->text().front());
        return true;
      }
      return false;
  }
}

bool TDialogGraphicHelpLines::eventFilter(QObject* watched, QEvent* event) {
  // Only the look of the header follows the focus; the event itself goes on to the normal
  // handling.
  if (watched == DataFilesList && (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut))
    ShowHeaderFocus(DataFilesList, event->type() == QEvent::FocusIn);
  // Keys that come up from an open text editor are kept away from GridKey, or Enter would be taken
  // as a grid command.
  if (watched == DataFilesList && event->type() == QEvent::KeyPress && !KeyFromTextEditor() &&
      GridKey(static_cast<QKeyEvent*>(event)))
    return true;
  if (watched == DataFilesList->viewport() && event->type() == QEvent::MouseButtonPress) {
    auto* mouse = static_cast<QMouseEvent*>(event);
    // Mouse positions from the viewport are what rowAt expects. Below the last row it gives -1,
    // and the press is left to the table.
    const int row = DataFilesList->rowAt(int(mouse->position().y()));
    const auto mods = mouse->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier);
    if (mouse->button() == Qt::LeftButton && row >= 0 && row < LineCount()) {
      if (mods == Qt::ShiftModifier) {
        // The press is used up, so the current row doesn't move and a second Shift-click extends
        // from the same start.
        UseRange(DataFilesList->currentRow(), row);
        return true;
      }
      if (mods == Qt::ControlModifier) {
        ToggleUse(row);
        return true;
      }
    }
  }
  return QDialog::eventFilter(watched, event);
}

// A key a cell's text editor did not take comes up to the grid: Enter then
// belongs to the editor's commit, not to the grid.
bool TDialogGraphicHelpLines::KeyFromTextEditor() const {
  const QWidget* focus = QApplication::focusWidget();
  return qobject_cast<const QLineEdit*>(focus) && DataFilesList->isAncestorOf(focus);
}

// Keeps the base dialog from acting on Escape and Enter by itself. Escape goes through the Cancel
// button, and only if the setting allows it; Enter does nothing here, so finishing a cell can't
// close the window.
void TDialogGraphicHelpLines::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Escape) {
    if (mParentConfig.mGlobalData9.mCloseWindowWithESCKey) ButtonCancel->click();
    return;
  }
  if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) return;
  QDialog::keyPressEvent(event);
}

// ---------------------------------------------------------------- in-place editors

void TDialogGraphicHelpLines::BuildCellEditors() {
  const double scale = mConfig->GuiScaleFactor();
  mStyleEditor = new TGridChoiceDelegate(this);
  mStyleEditor->mItems = [] { return QStringList{"0", "1", "2", "3", "4"}; };
  // Samples in the line's colour on the chart's background.
  mStyleEditor->mIcon = [this, scale](const QModelIndex& cell, int style) {
    // The grid has a row 0 even without lines, so the row is tested before Line is called.
    const TColor colour = cell.row() < LineCount() ? Line(cell.row()).mData.mLineColor : 0;
    return QIcon(LineSample(style, colour, QSize(qRound(50 * scale), qRound(16 * scale)),
                            Settings().mData.mGraphicBackgroundColor));
  };
  mStyleEditor->mIconSize = QSize(qRound(50 * scale), qRound(16 * scale));
  mStyleEditor->mVisibleItems = 5;
  mStyleEditor->mValue = [this](const QModelIndex& cell) {
    return cell.row() < LineCount() ? Line(cell.row()).mData.mLineStyle : 0;
  };
  mStyleEditor->mCommit = [this](const QModelIndex& cell, int style) {
    if (cell.row() >= LineCount()) return;
    // Limited to the five styles offered in mItems, 0 to 4, the same range as in StepCell.
    Line(cell.row()).mData.mLineStyle = std::clamp(style, 0, 4);
    FillRow(cell.row());
  };
  DataFilesList->setItemDelegateForColumn(2, mStyleEditor);

  mSpinEditor = new TGridStepDelegate(this);
  // The step editor goes through StepCell, so it has the same limits as the Ctrl + arrow keys.
  mSpinEditor->mStep = [this](const QModelIndex& cell, int delta) { StepCell(cell.row(), cell.column(), delta); };
  DataFilesList->setItemDelegateForColumn(3, mSpinEditor);
  DataFilesList->setItemDelegateForColumn(6, mSpinEditor);

  // Dates are typed into the configured date mask.
  mDateEditor = new TGridMaskedTextDelegate(this);
  // Asked for through a function, so the mask comes from the configuration when the delegate calls
  // it.
  mDateEditor->mMask = [this] { return mConfig->GetDateMask(); };
  for (int column = 9; column <= 11; ++column) DataFilesList->setItemDelegateForColumn(column, mDateEditor);
  // Every change of a typed value or date is checked at once; the status bar says what is wrong.
  const auto warn = [this](const QModelIndex& cell, const QString& text) {
    TakeCellText(cell.row(), cell.column(), text, false);
  };
  const auto take = [this](const QModelIndex& cell, const QString& text) {
    // The result is passed back to the delegate: false says that the text was refused and nothing
    // was stored.
    return SetCellText(cell.row(), cell.column(), text);
  };
  mDateEditor->mOnTextChanged = warn;
  mDateEditor->mTake = take;
  // The number columns share the checks of the date columns but set no input mask.
  mNumberEditor = new TGridMaskedTextDelegate(this);
  mNumberEditor->mOnTextChanged = warn;
  mNumberEditor->mTake = take;
  for (int column : {4, 5, 7, 8}) DataFilesList->setItemDelegateForColumn(column, mNumberEditor);
}

// Shows the in-place editor for the style, width and system cells of a line in use. The number and
// date cells open theirs only when editing is started. A previous row or column of -1 gives an
// invalid index, meaning there is no earlier cell.
void TDialogGraphicHelpLines::UpdateCellEditor(int previousRow, int previousColumn) {
  const int row = DataFilesList->currentRow(), column = DataFilesList->currentColumn();
  QAbstractItemModel* model = DataFilesList->model();
  const QModelIndex previous =
      previousRow >= 0 && previousColumn >= 0 ? model->index(previousRow, previousColumn) : QModelIndex();
  const QModelIndex current = row >= 0 && column >= 0 ? model->index(row, column) : QModelIndex();
  const bool wanted =
      current.isValid() && row < LineCount() && Line(row).mData.mUse && (column == 2 || column == 3 || column == 6);
  ShowCellEditor(DataFilesList, previous, current, wanted);
}

void TDialogGraphicHelpLines::resizeEvent(QResizeEvent* event) {
  // The base class comes first, then the grid is cut to whole rows and the spacer below takes the
  // rest.
  QDialog::resizeEvent(event);
  FitGridToWholeRows(DataFilesList, mBelowGrid);
}
