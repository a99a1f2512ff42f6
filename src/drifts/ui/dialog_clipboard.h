#pragma once
// The drift clipboard window: the current body's drifts on the program's drift
// clipboard, on a working copy. In edit mode (the main menu) the user deletes
// drifts, copies lines as text, saves them to or loads them from a file, and
// OK hands the copy to the clipboard. In pick mode (other tools, through
// PickDriftFromClipboard in drifts/ui/drift_pick.h) the user chooses one
// drift, which the window hands back; the clipboard stays as it was.

#include <QDialog>

#include <memory>
#include <vector>

#include "base/ui/file_dialog.h"
#include "drifts/clipboard_lines.h"

class QListWidget;
class QPushButton;
class QTabWidget;
class TClassConfig;

class TDialogClipboard : public QDialog {
  Q_OBJECT

 public:
  // The caller shows the window modally: 1 (OK) after OK or a chosen drift,
  // 2 (Cancel) otherwise.
  TDialogClipboard(QWidget* owner, TClassConfig& globalConfig, TClassClipboard& globalClipboard, TClbViewType viewType,
                   bool inEditModus, bool withApplyWithTimeLimits);
  ~TDialogClipboard() override;

  // Pick mode: the chosen drift (null when none was chosen), and whether it
  // was chosen with its time limits.
  const TClassClipboardDriftData* DriftDataForApply() const { return mDriftDataForApply.get(); }
  bool TakeWithTimeLimits() const { return mTakeWithTimeLimits; }
  // The working copy.
  const TClassClipboard& WorkingCopy() const { return *mClipboard; }

  void ButtonCloseClick();
  void ButtonCancelClick();
  void ButtonHelpClick();
  void ButtonDeleteDriftClick();
  void ListDriftValuesClick();
  void ButtonApplyClick() { ApplySelectedDrift(true); }
  void ButtonApplyWithoutTimeLimitsClick() { ApplySelectedDrift(false); }
  void ButtonCopyTextClick() { CopySelectedLinesAsText(); }
  void SaveSettingsClick();
  void LoadSettingsClick();

  QListWidget* ListDriftValues() const { return mListDriftValues; }
  QPushButton* ButtonClose() const { return mButtonClose; }
  QPushButton* ButtonCancel() const { return mButtonCancel; }
  QPushButton* ButtonDeleteDrift() const { return mButtonDeleteDrift; }
  QPushButton* ButtonCopyText() const { return mButtonCopyText; }
  QPushButton* ButtonApply() const { return mButtonApply; }
  QPushButton* ButtonApplyWithoutTimeLimits() const { return mButtonApplyWithoutTimeLimits; }
  QPushButton* SaveSettings() const { return mSaveSettingsButton; }
  QPushButton* LoadSettings() const { return mLoadSettingsButton; }

 public slots:
  void reject() override;

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void BuildControls();
  void Connect();
  void SetTexts();
  void SetFonts();
  void FillList();
  void ApplySelectedDrift(bool withTimeLimits);
  void CopySelectedLinesAsText();
  // Keys of the window, also when the list has the focus; true when used.
  bool HandleKey(const QKeyEvent& event);
  std::vector<int> SelectedLines() const;
  QString LastClipboardFile() const;
  // The file dialog of the window's files, with its preview, at the last file.
  TFileDialogRequest FileRequest(TFileDialogRequest::TMode mode, TStringID title) const;
  void KeepLastClipboardFile(const QString& fileName);

  TClassConfig& mConfig;
  TClassClipboard& mGlobalClipboard;
  std::unique_ptr<TClassClipboard> mClipboard;
  bool mSaveSettings = false;
  TClbViewType mViewType;
  bool mInEditModus;
  bool mWithApplyWithTimeLimits;
  double mDpiScale = 1.0;
  std::unique_ptr<TClassClipboardDriftData> mDriftDataForApply;
  bool mTakeWithTimeLimits = false;

  QTabWidget* mPageControl1 = nullptr;
  QWidget* mTabDriftData = nullptr;
  QListWidget* mListDriftValues = nullptr;
  QPushButton* mButtonDeleteDrift = nullptr;
  QPushButton* mButtonCopyText = nullptr;
  QPushButton* mButtonApply = nullptr;
  QPushButton* mButtonApplyWithoutTimeLimits = nullptr;
  QPushButton* mSaveSettingsButton = nullptr;
  QPushButton* mLoadSettingsButton = nullptr;
  QPushButton* mButtonClose = nullptr;
  QPushButton* mButtonCancel = nullptr;
  QPushButton* mButtonHelp = nullptr;
};
