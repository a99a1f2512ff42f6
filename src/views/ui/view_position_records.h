#pragma once
// What the list windows of selection files and positional-average files
// share: opening the file, the columns and rows of the kind, the caption,
// the date of the marked record in the date field, deleting only where the
// window may write, printing through the installed printed lists, and
// attaching or saving the selected records to another file of the kind.

#include "lists/ui/dialog_view_abstract.h"
#include "views/position_list_rows.h"

#include <functional>
#include <memory>

enum class TRecordChooserKind;
struct TRecordTextContext;

class TDialogViewPositionRecords : public TDialogViewAbstract {
  Q_OBJECT

 public:
  ~TDialogViewPositionRecords() override;

  bool IsModal() const { return mModal; }

 protected:
  // modal: the opener shows the window modally (no commands that open
  // further child windows).
  TDialogViewPositionRecords(TClassConfig& globalConfig, TPositionListKind kind, bool modal,
                             TClassObjectPositionModification* modData, TRecordOrientationOffsets* ofsData,
                             TRecordChartShift* graData, QWidget* parent);
  // Opens the kind's file object once to learn what the window may do, then
  // lays the window out and marks gotoIndex (-1 or outside the file: none).
  void OpenFile(std::unique_ptr<TClassObjectFileAbstract> file, bool readOnly, int32_t gotoIndex);

  void SetListColumns() override;
  void FillList() override;
  void UpdateRecordPointer() override;
  void ContextHelpCall() override;
  QString GetSortingCaption() const override;
  bool DeleteRecords(const TClassSelectionList& ranges) override;
  bool Offers(TListCommand command) const override;
  void RunKindCommand(TListCommand command) override;
  // Caption text, then the body and the file name.
  void SetCaption(TStringID title);

  // A file object of the kind on another file of the current body.
  virtual std::unique_ptr<TClassObjectFileAbstract> NewFileOfKind(const QString& fileName, bool create) const = 0;

  TClassConfig& GlobalConfig() const { return mGlobalConfigRef; }
  TClassObjectFileAbstract& File() const { return *mFile; }
  // The record the list marks, read from the file; none when there is none.
  std::unique_ptr<TClassObjectPositionAbstract> ReadMarkedRecord() const;

  TPositionListKind mKind;
  bool mModal;
  int mPosdatFileType = 0;

 private:
  void Print(bool selectionOnly);
  void AttachSelectionSet();
  void SaveSelectionSetAs();
  // The record-file dialog of this kind, in this file's folder; empty when cancelled.
  QString ChooseFile(bool forAttach);

  TClassConfig& mGlobalConfigRef;
  std::unique_ptr<TClassObjectFileAbstract> mFile;
  std::unique_ptr<TRecordTextContext> mText;
};

// Makes a list window of the kind known to the file choosers and the
// file-opening messages: probe creates the kind's file object; open makes the
// window, with the body's listing modification when the opener asks for it.
using TPositionListProbe = std::function<std::unique_ptr<TClassObjectFileAbstract>(
    TPlanet planet, const QString& fileName, bool readOnly, bool create)>;
using TPositionListOpen = std::function<QWidget*(TClassConfig& config, const QString& fileName, bool readOnly,
                                                 int recordIndex, TClassObjectPositionModification* modData)>;
void RegisterPositionListWindow(TRecordChooserKind kind, TPositionListProbe probe, TPositionListOpen open);
// The same for a window class TWindow(config, fileName, readOnly, index, modData) on files of class TFile.
template <class TFile, class TWindow>
void RegisterPositionListWindowOf(TRecordChooserKind kind) {
  RegisterPositionListWindow(
      kind,
      [](TPlanet planet, const QString& fileName, bool readOnly, bool create) {
        return std::make_unique<TFile>(planet, fileName, readOnly, create, false);
      },
      [](TClassConfig& config, const QString& fileName, bool readOnly, int index,
         TClassObjectPositionModification* mod) { return new TWindow(config, fileName, readOnly, index, mod); });
}
