#include "admin/ui/macro_editor.h"

#include "astro/ephemeris_parameter.h"
#include "base/menu_images.h"
#include "base/paths.h"
#include "base/system_helpers.h"
#include "base/text_format.h"
#include "base/ui/file_dialog.h"
#include "base/ui/key_preview.h"
#include "base/ui/mask_edit.h"
#include "base/ui/message_box.h"
#include "settings/config.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFontMetrics>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace {

// Column 0 shows the active mark of the row's entry, centred.
class TActiveMarkDelegate : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;
  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    painter->fillRect(option.rect, index.data(Qt::BackgroundRole).value<QBrush>());
    const QVariant mark = index.data(Qt::CheckStateRole);
    if (!mark.isValid()) return;
    const QStyle* style = option.widget ? option.widget->style() : QApplication::style();
    QStyleOptionButton box;
    const int w = style->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, option.widget);
    const int h = style->pixelMetric(QStyle::PM_IndicatorHeight, nullptr, option.widget);
    box.rect = QRect(option.rect.center().x() - w / 2, option.rect.center().y() - h / 2, w, h);
    box.state = QStyle::State_Enabled | (mark.toInt() == Qt::Checked ? QStyle::State_On : QStyle::State_Off);
    style->drawPrimitive(QStyle::PE_IndicatorCheckBox, &box, painter, option.widget);
  }
};

// A number typed with the locale's or a point as decimal separator.
bool ReadNumber(const QLineEdit* edit, double& value) {
  bool ok = false;
  const double v = TrimToPointDecimal(edit->text()).toDouble(&ok);
  if (ok && std::isfinite(v)) value = v;
  return ok && std::isfinite(v);
}

QLabel* AddRow(QGridLayout* grid, int row, QWidget* owner, QLabel*& label, QLineEdit*& edit) {
  label = new QLabel(owner);
  edit = new QLineEdit(owner);
  auto* unit = new QLabel(owner);
  label->setBuddy(edit);
  grid->addWidget(label, row, 0);
  grid->addWidget(edit, row, 1);
  grid->addWidget(unit, row, 2);
  return unit;
}

}  // namespace

// ---------------------------------------------------------------- creation

TDialogEditMacroNew::TDialogEditMacroNew(QWidget* parent, TClassConfig& config, const QString& macroFileName)
    : QDialog(parent), mConfig(config), mBody(config.mGlobalData.mApplicationPlanet), mMacroFileName(macroFileName) {
  mConfigMacroExecution = std::make_unique<TClassConfigMacroExecution>(mBody);
  if (!mConfigMacroExecution->LoadData(macroFileName)) {
    mLoadFailed = true;
    ShowErrorBox(&mConfig, mConfig.GetIDString(_ExecuteMacro01),
                 FormatText(mConfig.GetIDString(_DlgConverting_15), {macroFileName}));
  }
  BuildControls();
  Connect();
  setWindowIcon(PlanetIcon(mBody));
  SetDialogTexts();
  mDlgInitialisierung = false;
  mCheckOvervrite->setChecked(mConfigMacroExecution->mData.mOverwriteExistingFiles);
  RefreshGrid(true);
  SelectRowQuietly(1);
  UpdateDriftChartControls(mCurrentRow);
}

TDialogEditMacroNew::~TDialogEditMacroNew() = default;

void TDialogEditMacroNew::BuildControls() {
  mLabelListCation = new QLabel(this);
  mListEditBtn = new QPushButton(this);
  mSettingsFilesList = new QTableWidget(this);
  mSettingsFilesList->setColumnCount(2);
  mSettingsFilesList->verticalHeader()->hide();
  mSettingsFilesList->setSelectionMode(QAbstractItemView::NoSelection);
  mSettingsFilesList->setEditTriggers(QAbstractItemView::NoEditTriggers);
  mSettingsFilesList->setItemDelegateForColumn(0, new TActiveMarkDelegate(mSettingsFilesList));
  mSettingsFilesList->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Fixed);
  mSettingsFilesList->horizontalHeader()->setStretchLastSection(true);
  mSettingsFilesList->horizontalHeader()->setHighlightSections(false);
  mSettingsFilesList->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);

  mPopup = new QMenu(this);
  const char* names[] = {"AddSettings", "EditSetting", "DeleteSettings", "DeActivateSettings", nullptr,
                         "SettingTop",  "SettingUp",   "SettingDown",    "SettingBottom",      nullptr,
                         "DeActivateAllSettings", "DeleteAllSettings"};
  for (const char* name : names) {
    if (!name) {
      mPopup->addSeparator();
      continue;
    }
    QAction* a = mPopup->addAction(QString());
    a->setObjectName(QLatin1String(name));
  }

  mGroupOutputFiles = new QGroupBox(this);
  mCheckOvervrite = new QCheckBox(mGroupOutputFiles);
  mCheckShowOutputFile = new QCheckBox(mGroupOutputFiles);
  auto* outputLayout = new QVBoxLayout(mGroupOutputFiles);
  outputLayout->addWidget(mCheckOvervrite);
  outputLayout->addWidget(mCheckShowOutputFile);

  mPanel = BuildDriftChartPanel();
  // The window keeps its shape while the chart options are hidden.
  QSizePolicy keep = mPanel->sizePolicy();
  keep.setRetainSizeWhenHidden(true);
  mPanel->setSizePolicy(keep);
  mStatusBar = new QLabel(this);
  QFont bold = mStatusBar->font();
  bold.setBold(true);
  mStatusBar->setFont(bold);
  mStatusBar->setFrameShape(QFrame::StyledPanel);
  mButtonOK = new QPushButton(this);
  mButtonOK->setDefault(true);
  mButtonCancel = new QPushButton(this);
  mButtonHelp = new QPushButton(this);

  auto* top = new QHBoxLayout();
  top->addWidget(mLabelListCation, 1);
  top->addWidget(mListEditBtn);
  auto* buttons = new QVBoxLayout();
  buttons->addWidget(mGroupOutputFiles);
  buttons->addStretch(1);
  buttons->addWidget(mButtonOK);
  buttons->addWidget(mButtonCancel);
  buttons->addWidget(mButtonHelp);
  // The buttons beside the list, the chart options below both: narrow
  // enough for a small screen at a large scale.
  auto* middle = new QHBoxLayout();
  middle->addWidget(mSettingsFilesList, 1);
  middle->addLayout(buttons);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(top);
  layout->addLayout(middle, 1);
  layout->addWidget(mPanel);
  layout->addWidget(mStatusBar);

  mKeys = new TKeyPreview(this, [this](QWidget* target, QKeyEvent* key) { return HandleKey(target, key); });
}

QWidget* TDialogEditMacroNew::BuildDriftChartPanel() {
  auto* panel = new QWidget(this);
  auto* panelLayout = new QGridLayout(panel);
  panelLayout->setContentsMargins(0, 0, 0, 0);

  mGroupDate = new QGroupBox(panel);
  auto* date = new QGridLayout(mGroupDate);
  mCheckSpecialJD = new QCheckBox(mGroupDate);
  date->addWidget(mCheckSpecialJD, 0, 0, 1, 3);
  mLabelFromDate = new QLabel(mGroupDate);
  mMaskEditDateFrom = new QLineEdit(mGroupDate);
  mLabelToDate = new QLabel(mGroupDate);
  mMaskEditDateTo = new QLineEdit(mGroupDate);
  mLabelDateMeas = new QLabel(mGroupDate);
  mLabelFromDate->setBuddy(mMaskEditDateFrom);
  mLabelToDate->setBuddy(mMaskEditDateTo);
  date->addWidget(mLabelFromDate, 1, 0);
  date->addWidget(mMaskEditDateFrom, 1, 1);
  date->addWidget(mLabelToDate, 2, 0);
  date->addWidget(mMaskEditDateTo, 2, 1);
  date->addWidget(mLabelDateMeas, 3, 1);
  date->setRowStretch(4, 1);

  mGroupLat = new QGroupBox(panel);
  auto* lat = new QGridLayout(mGroupLat);
  mCheckSpecialLatitudes = new QCheckBox(mGroupLat);
  lat->addWidget(mCheckSpecialLatitudes, 0, 0, 1, 3);
  mLatUnits[0] = AddRow(lat, 1, mGroupLat, mLabelLatFrom, mEditLatFrom);
  mLatUnits[1] = AddRow(lat, 2, mGroupLat, mLabelLatTo, mEditLatTo);
  mCheckUseLatSteps = new QCheckBox(mGroupLat);
  lat->addWidget(mCheckUseLatSteps, 3, 0, 1, 3);
  mLatUnits[2] = AddRow(lat, 4, mGroupLat, mLabelLatInterval, mEditLatInterval);
  mLatUnits[3] = AddRow(lat, 5, mGroupLat, mLabelLatStep, mEditLatStep);

  mGroupDrift = new QGroupBox(panel);
  auto* drift = new QGridLayout(mGroupDrift);
  mCheckUseDriftInterval = new QCheckBox(mGroupDrift);
  drift->addWidget(mCheckUseDriftInterval, 0, 0, 1, 3);
  mDriftUnits[0] = AddRow(drift, 1, mGroupDrift, mLabelFromDrift, mEditFromDrift);
  mDriftUnits[1] = AddRow(drift, 2, mGroupDrift, mLabelToDrift, mEditToDrift);
  mDriftUnits[2] = AddRow(drift, 3, mGroupDrift, mLabelStepDrift, mEditStepDrift);
  mCheckCenterDriftCharts = new QCheckBox(mGroupDrift);
  drift->addWidget(mCheckCenterDriftCharts, 4, 0, 1, 3);
  drift->setRowStretch(5, 1);

  mGroupOutputFileNames = new QGroupBox(panel);
  auto* names = new QVBoxLayout(mGroupOutputFileNames);
  mLabelOutputFileNames = new QLabel(mGroupOutputFileNames);
  mListOutputFileNames = new QComboBox(mGroupOutputFileNames);
  mLabelOutputFileNames->setBuddy(mListOutputFileNames);
  names->addWidget(mLabelOutputFileNames);
  names->addWidget(mListOutputFileNames);
  names->addStretch(1);

  panelLayout->addWidget(mGroupDate, 0, 0);
  panelLayout->addWidget(mGroupLat, 0, 1, 2, 1);
  panelLayout->addWidget(mGroupDrift, 0, 2, 2, 1);
  panelLayout->addWidget(mGroupOutputFileNames, 1, 0);
  return panel;
}

void TDialogEditMacroNew::Connect() {
  connect(mListEditBtn, &QPushButton::clicked, this, [this] {
    PreparePopup();
    mPopup->exec(mListEditBtn->mapToGlobal(QPoint(0, mListEditBtn->height())));
  });
  connect(mPopup, &QMenu::aboutToShow, this, [this] { PreparePopup(); });
  const std::pair<const char*, void (TDialogEditMacroNew::*)()> actions[] = {
      {"AddSettings", &TDialogEditMacroNew::AddSettingsClick},
      {"EditSetting", &TDialogEditMacroNew::EditSettingClick},
      {"DeleteSettings", &TDialogEditMacroNew::DeleteSettingsClick},
      {"DeActivateSettings", &TDialogEditMacroNew::DeActivateSettingsClick},
      {"SettingTop", &TDialogEditMacroNew::SettingTopClick},
      {"SettingUp", &TDialogEditMacroNew::SettingUpClick},
      {"SettingDown", &TDialogEditMacroNew::SettingDownClick},
      {"SettingBottom", &TDialogEditMacroNew::SettingBottomClick},
      {"DeActivateAllSettings", &TDialogEditMacroNew::DeActivateAllSettingsClick},
      {"DeleteAllSettings", &TDialogEditMacroNew::DeleteAllSettingsClick},
  };
  for (const auto& [name, handler] : actions) {
    connect(MenuAction(name), &QAction::triggered, this, [this, handler = handler] { (this->*handler)(); });
  }
  connect(mSettingsFilesList, &QTableWidget::currentCellChanged, this,
          [this](int row, int, int, int) { CurrentCellChanged(row); });
  connect(mSettingsFilesList, &QTableWidget::cellDoubleClicked, this, [this](int tableRow, int column) {
    if (!SelectRow(tableRow + 1)) return;
    if (column == 0) {
      DeActivateSettingsClick();
    } else {
      EditSettingClick();
    }
  });
  connect(mSettingsFilesList->horizontalHeader(), &QHeaderView::sectionDoubleClicked, this, [this](int section) {
    if (section == 0) DeActivateAllSettingsClick();
  });
  // The three range switches rebuild the naming list, which depends on them.
  for (QCheckBox* box : {mCheckSpecialJD, mCheckSpecialLatitudes, mCheckUseDriftInterval}) {
    connect(box, &QCheckBox::clicked, this, [this] { OptionBoxClicked(true); });
  }
  for (QCheckBox* box : {mCheckUseLatSteps, mCheckCenterDriftCharts}) {
    connect(box, &QCheckBox::clicked, this, [this] { OptionBoxClicked(false); });
  }
  for (QLineEdit* edit : {mMaskEditDateFrom, mMaskEditDateTo, mEditLatFrom, mEditLatTo, mEditLatInterval,
                          mEditLatStep, mEditFromDrift, mEditToDrift, mEditStepDrift}) {
    connect(edit, &QLineEdit::textChanged, this, [this] {
      if (!mDlgInitialisierung) CheckDriftChartOptions();
    });
  }
  connect(mListOutputFileNames, &QComboBox::currentIndexChanged, this, [this] {
    if (!mDlgInitialisierung) StoreEntry(mCurrentRow);
  });
  connect(mButtonOK, &QPushButton::clicked, this, [this] { ButtonOKClick(); });
  connect(mButtonCancel, &QPushButton::clicked, this, [this] { ButtonCancelClick(); });
  connect(mButtonHelp, &QPushButton::clicked, this, [this] { ButtonHelpClick(); });
}

QAction* TDialogEditMacroNew::MenuAction(const char* name) const {
  return mPopup->findChild<QAction*>(QLatin1String(name));
}

void TDialogEditMacroNew::SetDialogTexts() {
  mConfig.ScaleDialog(this);
  QFont dialogFont = font();
  mConfig.ApplyDialogFont(dialogFont);
  setFont(dialogFont);
  QFont listFont = mSettingsFilesList->font();
  mConfig.ApplyListFont(listFont);
  mSettingsFilesList->setFont(listFont);
  QFont numberFont = mEditLatFrom->font();
  mConfig.mNumberFont.CopyToFont(numberFont);
  for (QWidget* w : std::initializer_list<QWidget*>{mMaskEditDateFrom, mMaskEditDateTo, mEditLatFrom, mEditLatTo,
                                                    mEditLatInterval, mEditLatStep, mEditFromDrift, mEditToDrift,
                                                    mEditStepDrift})
    w->setFont(numberFont);

  // The number edits hold their longest texts: a date, a signed latitude, a drift.
  const QFontMetrics numbers(numberFont);
  const int frame = 2 * style()->pixelMetric(QStyle::PM_DefaultFrameWidth) + numbers.averageCharWidth() * 2;
  for (QLineEdit* edit : {mMaskEditDateFrom, mMaskEditDateTo})
    edit->setMinimumWidth(numbers.horizontalAdvance(QStringLiteral("0000/00/00")) + frame);
  for (QLineEdit* edit : {mEditLatFrom, mEditLatTo, mEditLatInterval, mEditLatStep, mEditFromDrift, mEditToDrift,
                          mEditStepDrift})
    edit->setMinimumWidth(numbers.horizontalAdvance(QStringLiteral("-000.0000")) + frame);

  const double scale = mConfig.GetScaleFactor();
  mSettingsFilesList->verticalHeader()->setDefaultSectionSize(
      std::max(int(std::lround(scale * 18)), mSettingsFilesList->fontMetrics().height() + 4));
  mSettingsFilesList->setColumnWidth(0, int(std::lround(30 * scale)));

  auto text = [this](TStringID id) { return mConfig.GetIDString(id); };
  setWindowTitle(FormatText(text(_DlgEditMacro01), {FileNameWithoutExt(ExtractFileName(mMacroFileName))}));
  mLabelListCation->setText(text(_DlgEditMacro02));
  mListEditBtn->setText(text(_DlgMapComputation49a));
  mButtonCancel->setText(text(_DlgGraphic04));
  mButtonOK->setText(text(_DlgGraphic05));
  mButtonHelp->setText(text(_DlgGraphic06));
  const std::pair<const char*, TStringID> items[] = {
      {"AddSettings", _DlgEditMacro47},           {"EditSetting", _DlgEditMacro48},
      {"DeleteSettings", _DlgSelectionChannels08}, {"DeActivateSettings", _DlgSelectionChannels09},
      {"DeActivateAllSettings", _DlgSelectionChannels10}, {"DeleteAllSettings", _DlgSelectionChannels11},
      {"SettingTop", _DlgEditMacro03},            {"SettingUp", _DlgEditMacro04},
      {"SettingDown", _DlgEditMacro05},           {"SettingBottom", _DlgEditMacro06},
  };
  for (const auto& [name, id] : items) MenuAction(name)->setText(text(id));
  mGroupOutputFiles->setTitle(text(_DlgEditMacro07));
  mGroupOutputFileNames->setTitle(text(_DlgEditMacro08a));
  mLabelOutputFileNames->setText(text(_DlgEditMacro08));
  mCheckOvervrite->setText(text(_DlgEditMacro09));
  mCheckShowOutputFile->setText(text(_DlgEditMacro49));
  mGroupDate->setTitle(text(_DlgEditMacro10));
  mCheckSpecialJD->setText(text(_DlgEditMacro42));
  mLabelFromDate->setText(text(_DlgSelection74));
  mLabelToDate->setText(text(_DlgSelection75));
  mLabelDateMeas->setText(mConfig.GetDateMaskDescr());
  SetEditMask(mMaskEditDateFrom, mConfig.GetDateMask());
  SetEditMask(mMaskEditDateTo, mConfig.GetDateMask());
  mGroupLat->setTitle(text(_DlgEditMacro11));
  mLabelLatFrom->setText(text(_DlgSelection72));
  mLabelLatTo->setText(text(_DlgSelection73));
  mLabelLatInterval->setText(text(_DlgEditMacro12));
  mLabelLatStep->setText(text(_DlgEditMacro13));
  mCheckSpecialLatitudes->setText(text(_DlgEditMacro14));
  mCheckUseLatSteps->setText(text(_DlgEditMacro15));
  for (QLabel* unit : mLatUnits) unit->setText(text(_DlgSelection57));
  mGroupDrift->setTitle(text(_DlgEditMacro16));
  mLabelFromDrift->setText(text(_DlgEditMacro17));
  mLabelToDrift->setText(text(_DlgEditMacro18));
  mLabelStepDrift->setText(text(_DlgEditMacro19));
  mCheckUseDriftInterval->setText(text(_DlgEditMacro20));
  mCheckCenterDriftCharts->setText(text(_DlgEditMacro21));
  for (QLabel* unit : mDriftUnits) unit->setText(text(DriftPerMonth() ? _DlgSelection61 : _DlgSelection60));
  mSettingsFilesList->setHorizontalHeaderLabels({text(_DlgEditMacro22), text(_DlgEditMacro23)});

  // The layout keeps the window as large as its controls need, whatever the
  // fonts; it opens at least at its designed size, with room for the chart options.
  const bool panelHidden = mPanel->isHidden();
  mPanel->setHidden(false);
  resize(size().expandedTo(QSize(int(std::lround(640 * scale)), int(std::lround(480 * scale))))
             .expandedTo(sizeHint()));
  mPanel->setHidden(panelHidden);
}

bool TDialogEditMacroNew::DriftPerMonth() const {
  return IsRealPlanet(mBody) && mConfig.Data(mBody).mDriftUnit == _DegreePerMonth;
}

// ---------------------------------------------------------------- the grid

int TDialogEditMacroNew::RowCount() const { return mSettingsFilesList->rowCount() + 1; }

TClassSettingsFileToExecuteAbstract* TDialogEditMacroNew::EntryOfRow(int row) const {
  const auto& list = mConfigMacroExecution->mMacroList;
  return row >= 1 && row <= int(list.size()) ? list[size_t(row - 1)].get() : nullptr;
}

TClassDriftChartSettingsFileToExecute* TDialogEditMacroNew::DriftChartOfRow(int row) const {
  TClassSettingsFileToExecuteAbstract* entry = EntryOfRow(row);
  return entry && entry->Type() == _MacroDriftChart ? static_cast<TClassDriftChartSettingsFileToExecute*>(entry)
                                                    : nullptr;
}

void TDialogEditMacroNew::RefreshGrid(bool resize) {
  if (mDlgInitialisierung) return;
  const int n = int(mConfigMacroExecution->mMacroList.size());
  if (resize) {
    const bool was = std::exchange(mSwitchingRows, true);
    mSettingsFilesList->clearContents();
    mSettingsFilesList->setRowCount(std::max(n, 1));
    mSwitchingRows = was;
  }
  for (int row = 1; row <= std::max(n, 1); ++row) FillGridRow(row);
  ColourRows();
}

void TDialogEditMacroNew::FillGridRow(int row) {
  for (int column = 0; column < 2; ++column) {
    if (!mSettingsFilesList->item(row - 1, column)) mSettingsFilesList->setItem(row - 1, column, new QTableWidgetItem);
  }
  QTableWidgetItem* mark = mSettingsFilesList->item(row - 1, 0);
  QTableWidgetItem* name = mSettingsFilesList->item(row - 1, 1);
  if (const TClassSettingsFileToExecuteAbstract* entry = EntryOfRow(row)) {
    mark->setData(Qt::CheckStateRole, entry->IsActive() ? Qt::Checked : Qt::Unchecked);
    name->setText(PlanetRelativeToAbsolutePath(entry->mSettigsFileToExecuteRelativ_WIDE, mBody));
  } else {
    mark->setData(Qt::CheckStateRole, QVariant());
    name->setText(QString());
  }
}

void TDialogEditMacroNew::ColourRows() {
  // Active entries black on cream, inactive grey; the current row stands out.
  const QColor cream(255, 251, 240);
  const QColor maroon(128, 0, 0);
  const QColor inactiveCurrent(220, 220, 220);
  const QPalette p = palette();
  for (int row = 1; row <= mSettingsFilesList->rowCount(); ++row) {
    const TClassSettingsFileToExecuteAbstract* entry = EntryOfRow(row);
    const bool current = row == mCurrentRow;
    QColor back = p.color(QPalette::Button);
    QColor fore = Qt::black;
    if (entry && entry->IsActive()) {
      back = current ? maroon : cream;
      fore = current ? Qt::white : Qt::black;
    } else if (entry) {
      back = current ? inactiveCurrent : p.color(QPalette::Base);
      fore = Qt::gray;
    }
    for (int column = 0; column < 2; ++column) {
      if (QTableWidgetItem* item = mSettingsFilesList->item(row - 1, column)) {
        item->setBackground(back);
        item->setForeground(fore);
      }
    }
  }
}

void TDialogEditMacroNew::SelectRowQuietly(int row) {
  row = std::clamp(row, 1, std::max(1, mSettingsFilesList->rowCount()));
  const bool was = std::exchange(mSwitchingRows, true);
  mSettingsFilesList->setCurrentCell(row - 1, std::max(0, mSettingsFilesList->currentColumn()));
  mSwitchingRows = was;
  mCurrentRow = row;
  ColourRows();
  ShowEntry(row);
  UpdateDriftChartControls(row);
}

bool TDialogEditMacroNew::SelectRow(int row) {
  if (row < 1 || row > mSettingsFilesList->rowCount()) return false;
  if (row != mCurrentRow) mSettingsFilesList->setCurrentCell(row - 1, std::max(0, mSettingsFilesList->currentColumn()));
  return mCurrentRow == row;
}

void TDialogEditMacroNew::CurrentCellChanged(int tableRow) {
  if (mSwitchingRows || mDlgInitialisierung || tableRow < 0) return;
  const int row = tableRow + 1;
  if (row == mCurrentRow) return;
  // The options on screen belong to the row being left.
  StoreEntry(mCurrentRow);
  CheckDriftChartOptions();
  if (!mValid) {
    const bool was = std::exchange(mSwitchingRows, true);
    mSettingsFilesList->setCurrentCell(mCurrentRow - 1, std::max(0, mSettingsFilesList->currentColumn()));
    mSwitchingRows = was;
    return;
  }
  mCurrentRow = row;
  ColourRows();
  ShowEntry(row);
  UpdateDriftChartControls(row);
}

// ---------------------------------------------------------------- the drift-chart options

void TDialogEditMacroNew::ShowEntry(int row) {
  TClassSettingsFileToExecuteAbstract* entry = EntryOfRow(row);
  if (!entry) return;
  const bool was = std::exchange(mDlgInitialisierung, true);
  mCheckShowOutputFile->setChecked(false);
  mCheckShowOutputFile->hide();
  if (TClassDriftChartSettingsFileToExecute* chart = DriftChartOfRow(row)) {
    const TDriftChartSettingsFileToExecuteData& d = chart->mDriftChartSettings;
    mCheckShowOutputFile->show();
    mCheckShowOutputFile->setChecked(chart->mDriftChartSettings2.mShowOutputFile);
    mCheckSpecialJD->setChecked(!d.mUseDefaultJD);
    mCheckSpecialLatitudes->setChecked(!d.mUseDefaultLatiudes);
    mCheckUseLatSteps->setChecked(d.mUseLatitudeSteps);
    mCheckUseDriftInterval->setChecked(!d.mUseDefaultDrift);
    mCheckCenterDriftCharts->setChecked(d.mCenterDriftChart);
    // The chart's own name is offered only while nothing is stepped or overridden.
    mListOutputFileNames->clear();
    mListOutputFileNames->addItem(mConfig.GetIDString(_DlgEditMacro43));
    mListOutputFileNames->addItem(mConfig.GetIDString(_DlgEditMacro44));
    if (d.mUseDefaultJD && d.mUseDefaultLatiudes && d.mUseDefaultDrift)
      mListOutputFileNames->addItem(mConfig.GetIDString(_DlgEditMacro45));
    mListOutputFileNames->setCurrentIndex(d.mNamesType < mListOutputFileNames->count() ? d.mNamesType : 1);
    mMaskEditDateFrom->setText(mConfig.GetDatumStr(d.mJDFrom));
    mMaskEditDateTo->setText(mConfig.GetDatumStr(d.mJDTo));
    mEditLatFrom->setText(FormatLatitude(d.mLatitudeFrom, mBody, false).trimmed());
    mEditLatTo->setText(FormatLatitude(d.mLatitudeTo, mBody, false).trimmed());
    mEditLatInterval->setText(FormatLatitude(d.mLatitudeInterval, mBody, false).trimmed());
    mEditLatStep->setText(FormatLatitude(d.mLatitudeStep, mBody, false).trimmed());
    const bool perMonth = DriftPerMonth();
    auto driftText = [perMonth](double v) { return perMonth ? FormatFixed(v * 30, 0, 3) : FormatFixed(v, 0, 4); };
    mEditFromDrift->setText(driftText(d.mDriftFrom));
    mEditToDrift->setText(driftText(d.mDriftTo));
    mEditStepDrift->setText(driftText(d.mDriftStep));
  }
  mDlgInitialisierung = was;
}

void TDialogEditMacroNew::StoreEntry(int row) {
  TClassDriftChartSettingsFileToExecute* chart = DriftChartOfRow(row);
  if (!chart) return;
  TDriftChartSettingsFileToExecuteData& d = chart->mDriftChartSettings;
  d.mUseDefaultJD = !mCheckSpecialJD->isChecked();
  d.mUseDefaultLatiudes = !mCheckSpecialLatitudes->isChecked();
  d.mUseLatitudeSteps = mCheckUseLatSteps->isChecked();
  d.mUseDefaultDrift = !mCheckUseDriftInterval->isChecked();
  d.mCenterDriftChart = mCheckCenterDriftCharts->isChecked();
  chart->mDriftChartSettings2.mShowOutputFile = mCheckShowOutputFile->isChecked();
  if (mListOutputFileNames->currentIndex() >= 0) d.mNamesType = uint8_t(mListOutputFileNames->currentIndex());
  double jd = 0;
  if (mConfig.GetJD_FromDatumStr(mMaskEditDateFrom->text(), jd, true, false)) d.mJDFrom = jd;
  if (mConfig.GetJD_FromDatumStr(mMaskEditDateTo->text(), jd, true, false)) d.mJDTo = jd;
  ReadNumber(mEditLatFrom, d.mLatitudeFrom);
  ReadNumber(mEditLatTo, d.mLatitudeTo);
  ReadNumber(mEditLatInterval, d.mLatitudeInterval);
  ReadNumber(mEditLatStep, d.mLatitudeStep);
  // Drifts are kept per day whatever unit they are typed in.
  const double unit = DriftPerMonth() ? 30.0 : 1.0;
  for (auto [edit, field] : {std::pair{mEditFromDrift, &d.mDriftFrom}, std::pair{mEditToDrift, &d.mDriftTo},
                             std::pair{mEditStepDrift, &d.mDriftStep}}) {
    double v = 0;
    if (ReadNumber(edit, v)) *field = v / unit;
  }
}

void TDialogEditMacroNew::OptionBoxClicked(bool rebuildNames) {
  if (mDlgInitialisierung) return;
  UpdateDriftChartControls(mCurrentRow);
  if (!rebuildNames) return;
  StoreEntry(mCurrentRow);
  ShowEntry(mCurrentRow);
  CheckDriftChartOptions();
}

void TDialogEditMacroNew::StoreAndCheck() {
  StoreEntry(mCurrentRow);
  CheckDriftChartOptions();
}

void TDialogEditMacroNew::UpdateDriftChartControls(int row) {
  const TClassSettingsFileToExecuteAbstract* entry = EntryOfRow(row);
  mPanel->setVisible(entry && entry->Type() == _MacroDriftChart);
  const bool a = entry && entry->Type() == _MacroDriftChart && entry->IsActive();
  for (QWidget* w : std::initializer_list<QWidget*>{mCheckSpecialJD, mCheckSpecialLatitudes, mCheckUseDriftInterval,
                                                    mGroupDate, mGroupLat, mGroupDrift, mGroupOutputFileNames,
                                                    mLabelOutputFileNames, mListOutputFileNames})
    w->setEnabled(a);
  const bool dates = a && mCheckSpecialJD->isChecked();
  for (QWidget* w : std::initializer_list<QWidget*>{mMaskEditDateFrom, mMaskEditDateTo, mLabelFromDate, mLabelToDate,
                                                    mLabelDateMeas})
    w->setEnabled(dates);
  const bool lats = a && mCheckSpecialLatitudes->isChecked();
  for (QWidget* w : std::initializer_list<QWidget*>{mEditLatFrom, mEditLatTo, mLabelLatFrom, mLabelLatTo,
                                                    mLatUnits[0], mLatUnits[1]})
    w->setEnabled(lats);
  // Bands switched on stay reachable even without an own range: the run
  // steps them over the chart's range, and a bad step must be mendable.
  mCheckUseLatSteps->setEnabled(a && (lats || mCheckUseLatSteps->isChecked()));
  const bool bands = a && mCheckUseLatSteps->isChecked();
  for (QWidget* w : std::initializer_list<QWidget*>{mEditLatInterval, mEditLatStep, mLabelLatInterval, mLabelLatStep,
                                                    mLatUnits[2], mLatUnits[3]})
    w->setEnabled(bands);
  const bool drifts = a && mCheckUseDriftInterval->isChecked();
  for (QWidget* w : std::initializer_list<QWidget*>{mEditFromDrift, mEditToDrift, mEditStepDrift, mLabelFromDrift,
                                                    mLabelToDrift, mLabelStepDrift, mDriftUnits[0], mDriftUnits[1],
                                                    mDriftUnits[2], mCheckCenterDriftCharts})
    w->setEnabled(drifts);
  CheckDriftChartOptions();
}

void TDialogEditMacroNew::CheckDriftChartOptions() {
  mMessage.clear();
  const TClassDriftChartSettingsFileToExecute* chart = DriftChartOfRow(mCurrentRow);
  auto fail = [this](TStringID id) {
    if (mMessage.isEmpty()) mMessage = mConfig.GetIDString(id);
  };
  if (chart && chart->IsActive()) {
    if (mCheckSpecialJD->isChecked()) {
      double from = 0;
      double to = 0;
      if (!mConfig.GetJD_FromDatumStr(mMaskEditDateFrom->text(), from, true, false)) fail(_DlgEditMacro29);
      else if (!mConfig.GetJD_FromDatumStr(mMaskEditDateTo->text(), to, true, false)) fail(_DlgEditMacro30);
      else if (from >= to) fail(_DlgEditMacro31);
    }
    if (mMessage.isEmpty() && mCheckSpecialLatitudes->isChecked()) {
      double from = 0;
      double to = 0;
      if (!ReadNumber(mEditLatFrom, from) || from < -90 || from > 90) fail(_DlgEditMacro32);
      else if (!ReadNumber(mEditLatTo, to) || to < -90 || to > 90) fail(_DlgEditMacro33);
      else if (from >= to) fail(_DlgEditMacro34);
    }
    // Bands are checked whenever they are on: a step of 0 would never end a run.
    if (mMessage.isEmpty() && mCheckUseLatSteps->isChecked()) {
      double interval = 0;
      double step = 0;
      if (!ReadNumber(mEditLatInterval, interval) || interval <= 0 || interval > 180) fail(_DlgEditMacro35);
      else if (!ReadNumber(mEditLatStep, step) || step <= 0 || step > 180) fail(_DlgEditMacro36);
    }
    if (mMessage.isEmpty() && mCheckUseDriftInterval->isChecked()) {
      double from = 0;
      double to = 0;
      double step = 0;
      if (!ReadNumber(mEditFromDrift, from)) fail(_DlgEditMacro37);
      else if (!ReadNumber(mEditToDrift, to)) fail(_DlgEditMacro38);
      else if (from >= to) fail(_DlgEditMacro39);
      else if (!ReadNumber(mEditStepDrift, step) || step <= 0) fail(_DlgEditMacro40);
    }
  }
  mValid = mMessage.isEmpty();
  mStatusBar->setText(QLatin1Char(' ') + mMessage);
  mButtonOK->setEnabled(mValid);
}

QString TDialogEditMacroNew::StatusMessage() const { return mMessage; }

// ---------------------------------------------------------------- list operations

void TDialogEditMacroNew::AddSettingsClick() { ChooseSettingsFiles(true); }

void TDialogEditMacroNew::EditSettingClick() { ChooseSettingsFiles(false); }

void TDialogEditMacroNew::ChooseSettingsFiles(bool add) {
  const int startRow = mCurrentRow;
  StoreEntry(startRow);
  TClassSettingsFileToExecuteAbstract* current = EntryOfRow(startRow);
  if (!current) add = true;  // Edit without an entry adds
  TFileDialogRequest request;
  request.mMode = add ? TFileDialogRequest::OpenFiles : TFileDialogRequest::OpenFile;
  request.mFileMustExist = true;
  request.mFilter = mConfig.GetIDString(mBody == _Jupiter  ? _DlgEditMacro26
                                        : mBody == _Saturn ? _DlgEditMacro27
                                                           : _DlgEditMacro28);
  request.mTitle = mConfig.GetIDString(_DlgEditMacro46);
  request.mInitialFolder = mConfig.GetDataPath(mBody);
  if (current && !current->mSettigsFileToExecuteRelativ_WIDE.trimmed().isEmpty()) {
    const QString absolute = PlanetRelativeToAbsolutePath(current->mSettigsFileToExecuteRelativ_WIDE, mBody);
    request.mInitialFolder = ExtractFilePath(absolute);
    if (!add) request.mFileName = absolute;
  }
  if (RunFileDialog(this, request)) {
    QStringList names = request.mFiles;
    std::sort(names.begin(), names.end(),
              [](const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
    auto& list = mConfigMacroExecution->mMacroList;
    size_t insertAt = size_t(startRow);
    for (const QString& name : names) {
      if (!add) {
        current->mSettigsFileToExecuteRelativ_WIDE = AbsoluteToPlanetRelativePath(name, mBody);
        break;
      }
      auto entry = CreateMacroEntry(MacroEntryTypeOfFile(name), mBody);
      if (!entry) {
        ShowErrorBox(&mConfig, mConfig.GetIDString(_DlgProgramSettings19),
                     FormatText(mConfig.GetIDString(_DlgProgramSettings18), {name}));
        continue;
      }
      entry->mSettigsFileToExecuteRelativ_WIDE = AbsoluteToPlanetRelativePath(name, mBody);
      // Behind the current entry, in the order chosen.
      list.insert(list.begin() + std::ptrdiff_t(std::min(insertAt, list.size())), std::move(entry));
      ++insertAt;
    }
    mConfigMacroExecution->mData.mNumberOfEntries = int32_t(list.size());
    RefreshGrid(true);
  }
  SelectRowQuietly(startRow);
}

void TDialogEditMacroNew::DeleteSettingsClick() {
  if (!EntryOfRow(mCurrentRow)) return;
  if (AskYesNo(&mConfig, QString(), mConfig.GetIDString(_DlgEditMacro24), tkbNo) != mrYes) return;
  const int row = mCurrentRow;
  auto& list = mConfigMacroExecution->mMacroList;
  list.erase(list.begin() + (row - 1));
  mConfigMacroExecution->mData.mNumberOfEntries = int32_t(list.size());
  RefreshGrid(true);
  SelectRowQuietly(std::min(row, std::max(1, int(list.size()))));
}

void TDialogEditMacroNew::DeleteAllSettingsClick() {
  if (mConfigMacroExecution->mMacroList.empty()) return;
  if (AskYesNo(&mConfig, QString(), mConfig.GetIDString(_DlgEditMacro25), tkbNo) != mrYes) return;
  mConfigMacroExecution->mMacroList.clear();
  mConfigMacroExecution->mData.mNumberOfEntries = 0;
  RefreshGrid(true);
  SelectRowQuietly(1);
}

void TDialogEditMacroNew::DeActivateSettingsClick() {
  TClassSettingsFileToExecuteAbstract* entry = EntryOfRow(mCurrentRow);
  if (!entry) return;
  StoreEntry(mCurrentRow);
  entry->SetActive(!entry->IsActive());
  FillGridRow(mCurrentRow);
  ColourRows();
  UpdateDriftChartControls(mCurrentRow);
}

bool TDialogEditMacroNew::AreAllEntriesActive() const {
  const auto& list = mConfigMacroExecution->mMacroList;
  return std::all_of(list.begin(), list.end(), [](const auto& e) { return e->IsActive(); });
}

void TDialogEditMacroNew::SetAllEntriesActive(bool active) {
  for (const auto& e : mConfigMacroExecution->mMacroList) e->SetActive(active);
}

void TDialogEditMacroNew::DeActivateAllSettingsClick() {
  StoreEntry(mCurrentRow);
  SetAllEntriesActive(!AreAllEntriesActive());
  RefreshGrid(false);
  UpdateDriftChartControls(mCurrentRow);
}

void TDialogEditMacroNew::MoveCurrentEntry(int toIndex) {
  // The options on screen go into their entry before it moves.
  StoreEntry(mCurrentRow);
  auto& list = mConfigMacroExecution->mMacroList;
  const int from = mCurrentRow - 1;
  auto entry = std::move(list[size_t(from)]);
  list.erase(list.begin() + from);
  list.insert(list.begin() + toIndex, std::move(entry));
  RefreshGrid(false);
  SelectRowQuietly(toIndex + 1);
}

void TDialogEditMacroNew::SettingUpClick() {
  if (mCurrentRow >= 2 && EntryOfRow(mCurrentRow)) MoveCurrentEntry(mCurrentRow - 2);
}

void TDialogEditMacroNew::SettingDownClick() {
  if (EntryOfRow(mCurrentRow + 1)) MoveCurrentEntry(mCurrentRow);
}

void TDialogEditMacroNew::SettingTopClick() {
  if (mCurrentRow >= 2 && EntryOfRow(mCurrentRow)) MoveCurrentEntry(0);
}

void TDialogEditMacroNew::SettingBottomClick() {
  const int n = int(mConfigMacroExecution->mMacroList.size());
  if (EntryOfRow(mCurrentRow) && mCurrentRow < n) MoveCurrentEntry(n - 1);
}

void TDialogEditMacroNew::PreparePopup() {
  const int n = int(mConfigMacroExecution->mMacroList.size());
  const bool any = n > 0;
  MenuAction("AddSettings")->setEnabled(true);
  for (const char* name : {"EditSetting", "DeleteSettings", "DeActivateSettings", "DeActivateAllSettings",
                           "DeleteAllSettings"})
    MenuAction(name)->setEnabled(any);
  MenuAction("SettingTop")->setEnabled(any && mCurrentRow > 1);
  MenuAction("SettingUp")->setEnabled(any && mCurrentRow > 1);
  MenuAction("SettingDown")->setEnabled(mCurrentRow < n);
  MenuAction("SettingBottom")->setEnabled(mCurrentRow < n);
}

// ---------------------------------------------------------------- keys and buttons

bool TDialogEditMacroNew::HandleKey(QWidget* target, QKeyEvent* key) {
  const Qt::KeyboardModifiers mods = key->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
  if (key->key() == Qt::Key_Escape) {
    // Escape closes only where the configuration says so.
    if (mConfig.EscapeClosesWindows()) ButtonCancelClick();
    return true;
  }
  if (key->key() == Qt::Key_F1 && mods == Qt::NoModifier) {
    ButtonHelpClick();
    return true;
  }
  const bool inGrid = target == mSettingsFilesList || mSettingsFilesList->isAncestorOf(target);
  if (!inGrid) return false;
  if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) && mods == Qt::NoModifier) {
    EditSettingClick();
    return true;
  }
  if (key->key() == Qt::Key_Space && mods == Qt::NoModifier) {
    DeActivateSettingsClick();
    return true;
  }
  if ((key->key() == Qt::Key_A && mods == Qt::ControlModifier) || (key->key() == Qt::Key_F10 && mods == Qt::NoModifier)) {
    DeActivateAllSettingsClick();
    return true;
  }
  return false;
}

void TDialogEditMacroNew::ButtonOKClick() {
  StoreAndCheck();
  if (!mValid) return;
  // A file that did not load as a macro is replaced only when the user says so.
  if (mLoadFailed && QFileInfo::exists(mMacroFileName) &&
      AskYesNo(&mConfig, QString(),
               mConfig.GetIDString(_DlgMapComputation05) + DoubleAmpersands(mMacroFileName) +
                   mConfig.GetIDString(_DlgMapComputation10a),
               tkbNo) != mrYes)
    return;
  mConfigMacroExecution->mData.mOverwriteExistingFiles = mCheckOvervrite->isChecked();
  if (!mConfigMacroExecution->SaveData(mMacroFileName)) {
    ShowErrorBox(&mConfig, mConfig.GetIDString(_ExecuteMacro01),
                 FormatText(mConfig.GetIDString(_DlgProgramSettings22), {mMacroFileName}));
    return;
  }
  mSaveSettings = true;
  accept();
}

void TDialogEditMacroNew::ButtonCancelClick() {
  mSaveSettings = false;
  reject();
}

void TDialogEditMacroNew::ButtonHelpClick() { mConfig.CallHelpTopic(QStringLiteral("TaliskorMacroExecution")); }
