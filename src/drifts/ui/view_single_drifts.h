#pragma once
// The list window of a single-drift file (".sdf"): a kind of the record list
// frame with 21 columns in short, normal and long format, the drifts in the
// body's drift unit, deletion, sorting by up to three keys, copying the
// selected records to the drift clipboard, attaching them to another file or
// saving them as a new one, printing and export. Adding, inserting and
// editing records go through the single-drift editor, which the program
// connects with SetSingleDriftEditorLink; without it those commands stay off.

#include "drifts/single_drift_list.h"
#include "lists/ui/dialog_view_abstract.h"

#include <functional>
#include <memory>

class QAction;
class TClassClipboard;

enum class TSingleDriftEditMode { kAdd, kInsert, kEdit };

// What the list hands to the single-drift editor; the editor writes the file
// itself and the list follows it through its watcher.
struct TSingleDriftEditRequest {
  QWidget* owner = nullptr;
  TClassConfig* globalConfig = nullptr;
  QString fileName;
  TSingleDriftEditMode mode = TSingleDriftEditMode::kAdd;
  int insertBefore = -1;          // kInsert
  TClassSelectionList selection;  // kEdit
  // kAdd, kInsert: the values a new record starts with; the editor leaves the
  // last entered ones in it, so the next record of a series starts from them.
  TClassClipboardDriftData* templateRecord = nullptr;
};
// Shows the editor modally; true when it closed with OK.
using TSingleDriftEditorLink = std::function<bool(const TSingleDriftEditRequest& request)>;
void SetSingleDriftEditorLink(TSingleDriftEditorLink link);

class TDialogViewSingleDrifts : public TDialogViewAbstract {
  Q_OBJECT

 public:
  // readOnly: the file is only read; else it is opened for writing where it
  // can be. gotoIndex: the record marked at opening (-1 or beyond: none
  // besides the first).
  TDialogViewSingleDrifts(TClassConfig& globalConfig, const QString& fileName, bool readOnly, int32_t gotoIndex,
                          QWidget* parent = nullptr);
  ~TDialogViewSingleDrifts() override;

  TClassSingleDriftFile& File() const { return *mFile; }
  QAction* CopyToClipboardAction() const { return mCopyToClipboard; }
  bool IsCommandEnabled(TListCommand command) const override;
  // Copies exactly the selected records to the program's drift clipboard.
  void CopySelectionToClipboard();
  // Attach and save-as with the target file chooseTarget names (empty:
  // cancelled); the commands of the menu ask the single-drift file dialogs.
  void AttachSelection(const std::function<QString()>& chooseTarget);
  void SaveSelectionAs(const std::function<QString()>& chooseTarget);
  // The drift clipboard copies go to (the program's unless set).
  void SetClipboard(TClassClipboard* clipboard) { mClipboard = clipboard; }

 protected:
  void SetListColumns() override;
  void FillList() override;
  void PaintControls() override;
  QString ColumnHeader(int slot, const TListHeaderState& state) const override;
  bool Offers(TListCommand command) const override;
  void RunKindCommand(TListCommand command) override;
  bool ConfirmSort() override { return true; }
  bool SortRecordsChronologically() override;
  QString GetSortingCaption() const override;
  void MouseDoubleClickCall() override;
  void ContextHelpCall() override;

 private:
  void Edit(TSingleDriftEditMode mode);
  void TellLeftOut(const TSingleDriftTransfer& transfer) const;
  QString ChooseTarget(bool forAttach);
  void UpdateMenuItems();

  std::unique_ptr<TClassSingleDriftFile> mFile;
  std::unique_ptr<TSingleDriftRecordSource> mSource;
  std::unique_ptr<TClassClipboardDriftData> mObjectPositionToEdit;
  TClassClipboard* mClipboard = nullptr;
  QAction* mCopyToClipboard = nullptr;
};

// Makes the single-drift list known to the file choosers and the file-opening
// messages (with the single-drift file dialog's preview).
void RegisterSingleDriftListWindow();
