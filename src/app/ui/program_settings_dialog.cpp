/*
 * Runs the dialog for the program-wide settings on a working copy of the global configuration. The
 * constructor fills the copy and builds the controls, mostly without texts; ApplyScalingAndTexts
 * then sets sizes, fonts and texts, and UpdateDialog carries values between controls and copy in
 * the direction its argument gives. Resetting, loading and choosing a font change the copy and run
 * both again, while saving collects the controls first. OkClick alone writes the copy back. The
 * maker's addresses lie outside the copy, and OkClick stores them separately.
 */
#include "app/ui/program_settings_dialog.h"

#include "admin/ui/dialog_repair_data_directory.h"
#include "settings/config.h"
#include "app/maker_addresses.h"
#include "base/menu_images.h"
#include "base/paths.h"
#include "base/system_helpers.h"
#include "base/text_format.h"
#include "base/ui/file_dialog.h"
#include "base/ui/form_helpers.h"
#include "base/ui/message_box.h"
#include "platform/font_substitutes.h"
#include "platform/ui/screen_fit.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QFontDialog>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QStyle>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <cmath>

namespace {

// The order must follow the enum in the class, because the same index picks the text, the check
// box and the stored value. Index 3, for example, is kUseOldVideoForWindows and takes the fourth
// entry, _DlgProgramSettings35.
constexpr TStringID kCheckTexts[TDialogProgrammeinstellungen::kCheckCount] = {
    _DlgProgramSettings36, _DlgProgramSettings38, _DlgProgramSettings42, _DlgProgramSettings35,
    _DlgProgramSettings37, _DlgProgramSettings39, _DlgProgramSettings40, _DlgProgramSettings41,
};

// Returns the address of the stored switch, so one table serves both directions of UpdateDialog.
// The default branch stands for kSkipOverwriteQuestions, so a new switch needs its own case or it
// would share that value.
bool* CheckValue(TClassConfig& c, int index) {
  switch (index) {
    case TDialogProgrammeinstellungen::kStartImageMeasurementEmpty: return &c.mGlobalData2.mStartImageMeasurementEmpty;
    case TDialogProgrammeinstellungen::kDoNotResetLDComp: return &c.mGlobalData8.mImageMeasurementDoNotResetLDComp;
    case TDialogProgrammeinstellungen::kSaveIMSInImageFolder: return &c.mGlobalData11.mSaveIMSInImageFolder;
    case TDialogProgrammeinstellungen::kUseOldVideoForWindows: return &c.mGlobalData3.mUseOldVideoForWindows;
    case TDialogProgrammeinstellungen::kUseSERFileVersion2: return &c.mGlobalData6.mWriteSERFilesVersion2;
    case TDialogProgrammeinstellungen::kCloseWindowWithESCKey: return &c.mGlobalData9.mCloseWindowWithESCKey;
    case TDialogProgrammeinstellungen::kShowAzimuthFromNorth: return &c.mGlobalData10.mShowAzimuthFromNorth;
    default: return &c.mGlobalData.mSkipOverwriteQuestions;
  }
}

// Gives a reference into the configuration, so changes through it take effect there. 0 is the
// dialog font, 1 the list font, and any other value the number font.
TClassTextInfo& FontOf(TClassConfig& c, int which) {
  return which == 0 ? c.mDialogFont : which == 1 ? c.mListFont : c.mNumberFont;
}

// Gives the absolute path of the settings file last remembered for the current body. The result is
// empty without a real planet or a stored name, and the save and load commands then start in the
// data folder.
QString ProposedSettingsFile(const TClassConfig& c) {
  const int planet = c.mGlobalData.mApplicationPlanet;
  if (!IsRealPlanet(planet)) return {};
  const QString stored = c.Data(planet).mSettingsFileNameRelativ_WIDE;
  return stored.trimmed().isEmpty() ? QString() : RelativeToAbsolutePath(stored);
}

}  // namespace

// The order matters: the copy is filled first because the pages already read texts from it, and
// all controls must exist before ApplyScalingAndTexts and UpdateDialog touch them.
TDialogProgrammeinstellungen::TDialogProgrammeinstellungen(QWidget* owner, TClassConfig* globalConfig)
    : QDialog(owner, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMaximizeButtonHint |
                         Qt::WindowCloseButtonHint),
      mGlobalConfig(globalConfig),
      mConfig(std::make_unique<TClassConfig>(false, true)) {
  // Without a global configuration the dialog works on a fresh one, and OkClick then has nothing
  // to copy back to.
  if (mGlobalConfig) mConfig->CopyData(*mGlobalConfig);
  auto* outer = new QHBoxLayout(this);
  BuildPages(outer);
  BuildCommonPage();
  BuildPerformancePage();
  BuildButtonPanel(outer);
  resize(749, 347);
  ApplyScalingAndTexts();
  // Takes the minimum size that ApplyScalingAndTexts has just set from the scale factor, in place
  // of the fixed size above.
  resize(minimumSize());
  SettingsPageControl->setCurrentIndex(0);
  UpdateDialog(true);
}

// The two pages, each in a scroll area.
void TDialogProgrammeinstellungen::BuildPages(QHBoxLayout* outer) {
  SettingsPageControl = new QTabWidget(this);
  outer->addWidget(SettingsPageControl, 1);
  SheetCommon = new QWidget;
  SheetPerformance = new QWidget;
  // The pages scroll when large fonts or a high scale factor make them
  // larger than the screen; the buttons at the right stay in view.
  for (QWidget* sheet : {SheetCommon, SheetPerformance}) {
    auto* page = new QScrollArea;
    page->setWidget(sheet);
    page->setWidgetResizable(true);
    page->setFrameShape(QFrame::NoFrame);
    // The tabs get their titles later by position, so the common page must stay at index 0 and the
    // performance page at 1.
    SettingsPageControl->addTab(page, QString());
  }
}

// Drift format, fonts and the data folder.
void TDialogProgrammeinstellungen::BuildCommonPage() {
  auto* common = new QVBoxLayout(SheetCommon);
  auto* driftBox = new QGroupBox(SheetCommon);
  mDriftFormatBox = driftBox;
  auto* driftColumn = new QVBoxLayout(driftBox);
  mDriftFormatGroup = new QButtonGroup(this);
  for (int i = 0; i < 2; ++i) {
    auto* item = new QRadioButton(driftBox);
    driftColumn->addWidget(item);
    // The button id is the meaning of the choice: 0 is degrees per day, 1 degrees per month.
    // UpdateDialog relies on these ids and ApplyScalingAndTexts labels the buttons by them.
    mDriftFormatGroup->addButton(item, i);
  }
  common->addWidget(driftBox);

  auto* fonts = new QGroupBox(SheetCommon);
  GroupBoxFonts = fonts;
  auto* fontGrid = new QFormLayout(fonts);
  for (int i = 0; i < 3; ++i) {
    mFontButtons[size_t(i)] = new QPushButton(fonts);
    // Without this, Enter would press a focused font button; now it goes to the default button,
    // which is CloseBtn.
    mFontButtons[size_t(i)]->setAutoDefault(false);
    mFontLabels[size_t(i)] = new QLabel(fonts);
    fontGrid->addRow(mFontButtons[size_t(i)], mFontLabels[size_t(i)]);
    connect(mFontButtons[size_t(i)], &QPushButton::clicked, this, [this, i] { ChooseFont(i); });
  }
  common->addWidget(fonts);

  auto* dirs = new QGroupBox(SheetCommon);
  GroupDirectories = dirs;
  auto* dirRow = new QHBoxLayout(dirs);
  mEditDataDirectory = new QLineEdit(dirs);
  // Chosen with "..." only: drawn as a field that takes no typing, and
  // typing into it opens the chooser instead of being lost.
  ShowReadOnly(mEditDataDirectory);
  mEditDataDirectory->installEventFilter(this);
  ButtonSelectDataDirectory = new QPushButton(QStringLiteral("..."), dirs);
  ButtonSelectDataDirectory->setAutoDefault(false);
  ButtonRepairDataDirectory = new QToolButton(dirs);
  ButtonRepairDataDirectory->setIcon(style()->standardIcon(QStyle::SP_BrowserReload));
  connect(ButtonRepairDataDirectory, &QToolButton::clicked, this, [this] {
    TDialogRepairTaliskorDataDirectory dialog(this, *mConfig);
    dialog.exec();
  });
  dirRow->addWidget(mEditDataDirectory, 1);
  dirRow->addWidget(ButtonSelectDataDirectory);
  dirRow->addWidget(ButtonRepairDataDirectory);
  common->addWidget(dirs);
  common->addStretch(1);
  connect(ButtonSelectDataDirectory, &QPushButton::clicked, this,
          &TDialogProgrammeinstellungen::SelectDataDirectoryClick);
}

// Performance switches and the maker's addresses.
void TDialogProgrammeinstellungen::BuildPerformancePage() {
  auto* performance = new QVBoxLayout(SheetPerformance);
  // Every switch gets a check box, even one that is hidden below. The loops over kCheckCount then
  // never meet a null pointer, and a hidden switch carries its stored value through unchanged.
  for (int i = 0; i < kCheckCount; ++i) {
    mChecks[size_t(i)] = new QCheckBox(SheetPerformance);
    performance->addWidget(mChecks[size_t(i)]);
  }
#ifndef Q_OS_WIN
  // There is no Video for Windows here: the switch cannot apply.
  mChecks[kUseOldVideoForWindows]->hide();
#endif
  // The maker's addresses: empty unless the user enters them.
  auto* addresses = new QGroupBox(mConfig->GetIDString(_DlgProgramSettings_Internet), SheetPerformance);
  GroupAddresses = addresses;
  auto* addressForm = new QFormLayout(addresses);
  mEditUpdateServer = new QLineEdit(addresses);
  // A placeholder is only drawn in the empty field and is not part of its text, so an untouched
  // field is still stored as empty.
  mEditUpdateServer->setPlaceholderText(QStringLiteral("https://"));
  mEditWebPage = new QLineEdit(addresses);
  mEditWebPage->setPlaceholderText(QStringLiteral("https://"));
  mEditMail = new QLineEdit(addresses);
  addressForm->addRow(mConfig->GetIDString(_DlgProgramSettings_UpdateServer), mEditUpdateServer);
  addressForm->addRow(mConfig->GetIDString(_DlgProgramSettings_HomePage), mEditWebPage);
  addressForm->addRow(mConfig->GetIDString(_DlgProgramSettings_MailAddress), mEditMail);
  performance->addWidget(addresses);
  performance->addStretch(1);
}

// The buttons at the right of the pages.
void TDialogProgrammeinstellungen::BuildButtonPanel(QHBoxLayout* outer) {
  auto* panel = new QVBoxLayout;
  outer->addLayout(panel);
  ResetSettings = new QPushButton(this);
  SaveSettings = new QPushButton(this);
  LoadSettings = new QPushButton(this);
  CloseBtn = new QPushButton(this);
  CancelBtn = new QPushButton(this);
  HelpBtn = new QPushButton(this);
  for (QPushButton* b : {ResetSettings, SaveSettings, LoadSettings, CloseBtn, CancelBtn, HelpBtn}) {
    b->setAutoDefault(false);
    panel->addWidget(b);
    // The stretch after LoadSettings keeps the three settings commands at the top and pushes the
    // closing and help buttons to the bottom.
    if (b == LoadSettings) panel->addStretch(1);
  }
  CloseBtn->setDefault(true);
  connect(ResetSettings, &QPushButton::clicked, this, &TDialogProgrammeinstellungen::ResetSettingsClick);
  connect(SaveSettings, &QPushButton::clicked, this, &TDialogProgrammeinstellungen::SaveSettingsClick);
  connect(LoadSettings, &QPushButton::clicked, this, &TDialogProgrammeinstellungen::LoadSettingsClick);
  connect(CloseBtn, &QPushButton::clicked, this, &TDialogProgrammeinstellungen::OkClick);
  // The result tells the ways out apart: 1 for OK, 2 for Cancel, and QDialog's own 0 when the
  // window is closed by its title bar.
  connect(CancelBtn, &QPushButton::clicked, this, [this] { done(2); });
  connect(HelpBtn, &QPushButton::clicked, this,
          [this] { mConfig->CallHelpTopic(QStringLiteral("TaliskorProgramSettings")); });
}

TDialogProgrammeinstellungen::~TDialogProgrammeinstellungen() = default;

// Runs again after a reset, a save, a load or a font choice, since these can change the fonts, the
// scale or the file name in the title. It reads the working copy, so new fonts show in this window
// before OK.
void TDialogProgrammeinstellungen::ApplyScalingAndTexts() {
  TClassConfig& c = *mConfig;
  c.ComputeGuiScaleFactor();
  c.ScaleDialog(this);
  const double s = c.GetScaleFactor();
  // Sizes are computed from the unscaled base values each time, so repeated calls do not add up.
  // At a scale of 1.25 the width 765 becomes 956.25, rounded to 956.
  setMinimumSize(int(std::nearbyint(mOldMinWidth * s)), int(std::nearbyint(mOldMinHeight * s)));
  // Minimum and maximum height start from the same 386 and are rounded alike, so these limits let
  // the user change only the width.
  setMaximumHeight(int(std::nearbyint(mOldMaxHeight * s)));
  // Large fonts must not push the window or its buttons off the screen.
  if (isVisible()) platform::FitWindowToScreen(this);

  QFont f = font();
  c.mDialogFont.CopyToFont(f);
  setFont(f);
  // Has to follow setFont, because each label builds its sample font on the font it has at that
  // time.
  ApplyFontsToLabels();
  setWindowIcon(PlanetIcon(c.mGlobalData.mApplicationPlanet));

  const int planet = c.mGlobalData.mApplicationPlanet;
  QString title = kProductName + QLatin1Char(' ') + c.GetIDString(_DlgProgramSettings01) +
                  QStringLiteral(" (%1)").arg(c.PlanetName(planet));
  if (IsRealPlanet(planet) && !c.Data(planet).mSettingsFileNameRelativ_WIDE.trimmed().isEmpty()) {
    // Adds the bare name of the settings file: section keeps what follows the last slash, so
    // "sub/abc" shows as "abc".
    title +=
        QStringLiteral("  [ ") +
        FileNameWithoutExt(FromStoredPath(c.Data(planet).mSettingsFileNameRelativ_WIDE)).section(QLatin1Char('/'), -1) +
        QStringLiteral(" ]");
  }
  setWindowTitle(title);
  ResetSettings->setText(c.GetIDString(_DlgProgramSettings04));
  SaveSettings->setText(c.GetIDString(_DlgProgramSettings03));
  LoadSettings->setText(c.GetIDString(_DlgProgramSettings02));
  CloseBtn->setText(c.GetIDString(_DlgProgramSettings05));
  CancelBtn->setText(c.GetIDString(_DlgProgramSettings06));
  HelpBtn->setText(c.GetIDString(_DlgProgramSettings27));
  SettingsPageControl->setTabText(0, c.GetIDString(_DlgProgramSettings08));
  SettingsPageControl->setTabText(1, c.GetIDString(_DlgProgramSettings34));
  static_cast<QGroupBox*>(mDriftFormatBox)->setTitle(c.GetIDString(_DlgProgramSettings24));
  mDriftFormatGroup->button(0)->setText(c.GetIDString(_DlgProgramSettings25));
  mDriftFormatGroup->button(1)->setText(c.GetIDString(_DlgProgramSettings26));
  static_cast<QGroupBox*>(GroupBoxFonts)->setTitle(c.GetIDString(_DlgProgramSettings28));
  mFontButtons[0]->setText(c.GetIDString(_DlgProgramSettings29));
  mFontButtons[1]->setText(c.GetIDString(_DlgProgramSettings30));
  mFontButtons[2]->setText(c.GetIDString(_DlgProgramSettings31));
  static_cast<QGroupBox*>(GroupDirectories)->setTitle(c.GetIDString(_DlgProgramSettings33));
  ButtonRepairDataDirectory->setToolTip(c.GetIDString(_DlgRepairTaliskorDataDirectory_01));
  for (int i = 0; i < kCheckCount; ++i) mChecks[size_t(i)]->setText(c.GetIDString(kCheckTexts[i]));
}

// Each label is a sample drawn in the font it names. A stored "Sans" of size 10 reads "Sans, 10
// pt" when that family is in use, whatever its upper and lower case; otherwise a longer text names
// the stored font, its size and the family used instead.
void TDialogProgrammeinstellungen::ApplyFontsToLabels() {
  for (int i = 0; i < 3; ++i) {
    QFont f = mFontLabels[size_t(i)]->font();
    const TClassTextInfo& info = FontOf(*mConfig, i);
    info.CopyToFont(f);
    mFontLabels[size_t(i)]->setFont(f);
    // A name stored by another system is kept; the label says what draws it here.
    const QString inUse = platform::FamilyInUse(f);
    const QString size = QString::number(info.mData.mSize);
    mFontLabels[size_t(i)]->setText(
        inUse.compare(info.mFont_WIDE, Qt::CaseInsensitive) == 0
            ? QStringLiteral("%1, %2 pt").arg(info.mFont_WIDE, size)
            : FormatText(mConfig->GetIDString(_DlgProgramSettingsFontInUse), {info.mFont_WIDE, size, inUse}));
  }
}

// The drift unit belongs to the current body and is skipped when that is no real planet. The
// addresses are only read here: they are not in the working copy, so the direction into it leaves
// them out.
void TDialogProgrammeinstellungen::UpdateDialog(bool configUebernehmen) {
  TClassConfig& c = *mConfig;
  const int planet = c.mGlobalData.mApplicationPlanet;
  TClassConfigMakerAddresses& addresses = MakerAddresses();
  if (configUebernehmen) {
    if (IsRealPlanet(planet))
      mDriftFormatGroup->button(c.Data(planet).mDriftUnit == _DegreePerMonth ? 1 : 0)->setChecked(true);
    mEditDataDirectory->setText(c.GetDataPath());
    for (int i = 0; i < kCheckCount; ++i) mChecks[size_t(i)]->setChecked(*CheckValue(c, i));
    mEditUpdateServer->setText(addresses.mUpdateServer_WIDE);
    mEditWebPage->setText(addresses.mMakerWebPage_WIDE);
    mEditMail->setText(addresses.mMakerMail_WIDE);
  } else {
    // checkedId() is -1 while neither button is chosen; the stored unit then stays as it is.
    if (IsRealPlanet(planet) && mDriftFormatGroup->checkedId() >= 0) {
      c.Data(planet).mDriftUnit = mDriftFormatGroup->checkedId() == 1 ? _DegreePerMonth : _DegreePerDay;
    }
    c.SetDataPath(mEditDataDirectory->text());
    for (int i = 0; i < kCheckCount; ++i) *CheckValue(c, i) = mChecks[size_t(i)]->isChecked();
  }
}

// An empty field passes without a question. If a plain file has the folder's name, isDir() is
// false and the question comes, but mkpath then fails and the error keeps the window open.
bool TDialogProgrammeinstellungen::DataFolderReady() {
  const QString folder = mEditDataDirectory->text().trimmed();
  if (folder.isEmpty() || QFileInfo(folder).isDir()) return true;
  TClassConfig& c = *mConfig;
  if (AskYesNo(&c, QString(), FormatText(c.GetIDString(_DlgProgramSettingsCreateFolder), {folder}), tkbYes) != mrYes) {
    return false;
  }
  // mkpath also creates missing parent folders, so a path several levels deep needs only one
  // question.
  if (QDir().mkpath(folder)) return true;
  ShowErrorBox(&c, kProductName, FormatText(c.GetIDString(_DlgProgramSettingsCreateFolderFailed), {folder}));
  return false;
}

void TDialogProgrammeinstellungen::OkClick() {
  // Record files need their folder: a missing one is created, or the window stays.
  if (!DataFolderReady()) return;
  // Collecting the controls must come before CopyData, or the global configuration would get the
  // values from before the last edits.
  UpdateDialog(false);
  if (mGlobalConfig) mGlobalConfig->CopyData(*mConfig);
  // The addresses are kept in their own file beside the configuration.
  TClassConfigMakerAddresses& addresses = MakerAddresses();
  addresses.mUpdateServer_WIDE = mEditUpdateServer->text().trimmed();
  addresses.mMakerWebPage_WIDE = mEditWebPage->text().trimmed();
  addresses.mMakerMail_WIDE = mEditMail->text().trimmed();
  // A failed save is reported but does not hold the window: the new addresses stay in memory, and
  // the dialog still ends with 1.
  if (!addresses.SaveData(TClassConfigMakerAddresses::DefaultFileName())) {
    ShowErrorBox(
        mGlobalConfig, mConfig->GetIDString(_DlgProgramSettings19),
        FormatText(mConfig->GetIDString(_DlgProgramSettings22), {TClassConfigMakerAddresses::DefaultFileName()}));
  }
  done(1);
}

// Resets only the data of the current body and the fonts, after a question. It happens in the
// working copy, so Cancel still takes it back.
void TDialogProgrammeinstellungen::ResetSettingsClick() {
  TClassConfig& c = *mConfig;
  const int answer = AskYesNo(
      &c, QString(),
      FormatText(c.GetIDString(_PreferencesResetQuestion), {c.PlanetName(c.mGlobalData.mApplicationPlanet)}), tkbNo);
  if (answer != mrYes) return;
  c.ResetDataOfPlanet(c.mGlobalData.mApplicationPlanet, false);
  c.ResetFonts();
  // Both calls are needed: the first shows the reset fonts and title, the second puts the reset
  // values into the controls.
  ApplyScalingAndTexts();
  UpdateDialog(true);
}

void TDialogProgrammeinstellungen::SaveSettingsClick() {
  // The file is written from the working copy, so the controls must go there first or the latest
  // ticks would be missing. The global configuration is not touched, even if the file dialog is
  // then cancelled.
  UpdateDialog(false);
  TClassConfig& c = *mConfig;
  TFileDialogRequest r;
  r.mMode = TFileDialogRequest::SaveFile;
  r.mFilter = c.GetIDString(_DlgProgramSettings15);
  r.mDefaultExtension = c.GetIDString(_DlgProgramSettings16);
  r.mTitle = c.GetIDString(_DlgProgramSettings21);
  r.mFileName = ProposedSettingsFile(c);
  r.mInitialFolder = r.mFileName.isEmpty() ? c.GetDataPath() : QFileInfo(r.mFileName).absolutePath();
  QString chosen;
  const QString extension = r.mDefaultExtension;
  if (!ChooseNameToWrite(
          this, r, &c, c.mGlobalData.mSkipOverwriteQuestions,
          [&extension](const QString& name) {
            QString withExtension = name;
            AddDefaultFileExt(extension, withExtension);
            return withExtension;
          },
          chosen))
    return;
  if (c.SaveData(chosen)) {
    const int planet = c.mGlobalData.mApplicationPlanet;
    // Remembered only after a successful save, so a failed one does not change the name proposed
    // next time. It is stored as a relative path, which ProposedSettingsFile makes absolute again.
    if (IsRealPlanet(planet)) c.Data(planet).mSettingsFileNameRelativ_WIDE = AbsoluteToRelativePath(chosen);
    ApplyScalingAndTexts();
  } else {
    ShowErrorBox(&c, c.GetIDString(_DlgProgramSettings19), FormatText(c.GetIDString(_DlgProgramSettings22), {chosen}));
  }
}

void TDialogProgrammeinstellungen::LoadSettingsClick() {
  TClassConfig& c = *mConfig;
  TFileDialogRequest r;
  r.mMode = TFileDialogRequest::OpenFile;
  r.mFileMustExist = true;
  r.mFilter = c.GetIDString(_DlgProgramSettings15);
  r.mDefaultExtension = c.GetIDString(_DlgProgramSettings16);
  r.mTitle = c.GetIDString(_DlgProgramSettings17);
  r.mFileName = ProposedSettingsFile(c);
  r.mInitialFolder = r.mFileName.isEmpty() ? c.GetDataPath() : QFileInfo(r.mFileName).absolutePath();
  // Cancelling leaves both the controls and the working copy as they were.
  if (!RunFileDialog(this, r)) return;
  const QString chosen = r.mFiles.first();
  if (c.LoadData(chosen)) {
    // The body is read after LoadData because the loaded settings may have changed it. The chosen
    // name then replaces the one that came with the loaded data.
    const int planet = c.mGlobalData.mApplicationPlanet;
    if (IsRealPlanet(planet)) c.Data(planet).mSettingsFileNameRelativ_WIDE = AbsoluteToRelativePath(chosen);
    ApplyScalingAndTexts();
    UpdateDialog(true);
  } else {
    ShowErrorBox(&c, c.GetIDString(_DlgProgramSettings19), FormatText(c.GetIDString(_DlgProgramSettings18), {chosen}));
  }
}

namespace {

// A key that would change a field's text: a printable character, a deletion, cutting or pasting.
bool IsEditingKey(const QKeyEvent& key) {
  // Pasting and cutting are tested first because they usually come with Ctrl, which the third test
  // rejects. So Ctrl+V counts as editing while Ctrl+C does not and can still copy the path. An
  // arrow key has no text and Enter no printable one, so both pass as well.
  if (key.matches(QKeySequence::Paste) || key.matches(QKeySequence::Cut)) return true;
  if (key.key() == Qt::Key_Backspace || key.key() == Qt::Key_Delete) return true;
  if (key.modifiers() & (Qt::ControlModifier | Qt::MetaModifier)) return false;
  const QString text = key.text();
  return !text.isEmpty() && text.at(0).isPrint();
}

}  // namespace

// Sees the key presses of the data folder field before the field does. Returning true ends the
// event there; keys that do not edit go on to the field as usual.
bool TDialogProgrammeinstellungen::eventFilter(QObject* watched, QEvent* event) {
  if (watched == mEditDataDirectory && event->type() == QEvent::KeyPress &&
      IsEditingKey(*static_cast<QKeyEvent*>(event))) {
    SelectDataDirectoryClick();
    return true;
  }
  return QDialog::eventFilter(watched, event);
}

// Changes only the text of the field. The path reaches the working copy with the next
// UpdateDialog(false), and OkClick checks the folder before that.
void TDialogProgrammeinstellungen::SelectDataDirectoryClick() {
  TClassConfig& c = *mConfig;
  TFileDialogRequest r;
  r.mMode = TFileDialogRequest::SelectFolder;
  r.mTitle = kProductName + QLatin1Char(' ') + c.GetIDStringWithoutUnderline(_DlgProgramSettings33) +
             QStringLiteral(" (%1)").arg(c.PlanetName(c.mGlobalData.mApplicationPlanet));
  r.mInitialFolder = mEditDataDirectory->text().trimmed().isEmpty() ? GetProgramPath() : mEditDataDirectory->text();
  if (!RunFileDialog(this, r)) return;
  QString folder = r.mFiles.first();
  // The separator is added here so that the field holds a complete folder path.
  AddTrailingBackslash(folder);
  mEditDataDirectory->setText(folder);
}

// Edits one of the three fonts directly in the working copy through the reference from FontOf;
// cancelling the font dialog changes nothing.
void TDialogProgrammeinstellungen::ChooseFont(int which) {
  TClassConfig& c = *mConfig;
  TClassTextInfo& info = FontOf(c, which);
  QFont start;
  info.CopyToFont(start);
  QFontDialog::FontDialogOptions options;
  // Numbers need digits of equal width to line up, so only fixed-pitch fonts are offered for them.
  if (which == 2) options |= QFontDialog::MonospacedFonts;
  bool ok = false;
  const QFont chosen = QFontDialog::getFont(&ok, start, this, mFontButtons[size_t(which)]->text(), options);
  if (!ok) return;
  info.CopyFromFont(chosen);
  // Set after CopyFromFont, so that nothing copied from the chosen font can replace the mark.
  if (which == 2) info.mData2.mIsFixed = true;
  ApplyScalingAndTexts();
  UpdateDialog(true);
}

void TDialogProgrammeinstellungen::keyPressEvent(QKeyEvent* event) {
  // The function keys act only without modifiers, so Ctrl+F2, for example, does not save. The
  // keypad flag is let through because it tells only where a key lies.
  if (event->modifiers() == Qt::NoModifier || event->modifiers() == Qt::KeypadModifier) {
    switch (event->key()) {
      case Qt::Key_F1: mConfig->CallHelpTopic(QStringLiteral("TaliskorProgramSettings")); return;
      case Qt::Key_F2: SaveSettingsClick(); return;
      case Qt::Key_F3: LoadSettingsClick(); return;
      case Qt::Key_Escape:
        // The switch as ticked in this window decides.
        if (mChecks[kCloseWindowWithESCKey]->isChecked()) done(2);
        // Ends here even when the switch is off: QDialog would otherwise close the window on
        // Escape by itself.
        return;
      default: break;
    }
  }
  // Catches Escape with a modifier held, which skips the switch above, for the same reason.
  if (event->key() == Qt::Key_Escape) return;
  QDialog::keyPressEvent(event);
}
