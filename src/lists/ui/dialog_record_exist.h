#pragma once
// The record-exists question: before an editor stores a record next to a
// nearly equal one, it shows both as fixed-column lines under their column
// description and asks whether to replace the existing record, add the new
// one anyway, or not save. Reads the two records, writes nothing.

#include "lists/record_exist_line.h"

#include <QDialog>

class QLabel;
class QPushButton;
class TClassConfig;

class TDialogRecordExist : public QDialog {
  Q_OBJECT

 public:
  // Both records stay with the caller.
  TDialogRecordExist(QWidget* owner, const TClassObjectPositionAbstract* objectPosition,
                     const TClassObjectPositionAbstract* newObjectPosition, TTaliskorFileType posdatFileType,
                     const TClassConfig& config);

  TDialogRecordExistResults mResult = drCancel;

  QLabel* RecordLine() const { return mRecordLine; }
  QLabel* RecordLineNew() const { return mRecordLineNew; }
  QLabel* RecordLineDscr() const { return mRecordLineDscr; }
  QPushButton* ButtonReplace() const { return mButtonReplace; }
  QPushButton* ButtonAdd() const { return mButtonAdd; }
  QPushButton* ButtonCancel() const { return mButtonCancel; }

  // The line of a record as the question shows it.
  static QString GetRecordLine(const TClassObjectPositionAbstract* record, TTaliskorFileType fileType,
                               const TClassConfig& config);

 protected:
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void BuildControls();
  void Answer(TDialogRecordExistResults result);

  const TClassConfig& mConfig;
  QLabel* mText1 = nullptr;
  QLabel* mRecordLine = nullptr;
  QLabel* mText3 = nullptr;
  QLabel* mRecordLineNew = nullptr;
  QLabel* mRecordLineDscr = nullptr;
  QLabel* mText2 = nullptr;
  QPushButton* mButtonReplace = nullptr;
  QPushButton* mButtonAdd = nullptr;
  QPushButton* mButtonCancel = nullptr;
};

// Shows the question modally and returns the answer.
TDialogRecordExistResults AskRecordExists(QWidget* owner, const TClassObjectPositionAbstract& existing,
                                          const TClassObjectPositionAbstract& newRecord, TTaliskorFileType fileType,
                                          const TClassConfig& config);
