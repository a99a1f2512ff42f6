#pragma once
// The dialog that shows the header of one record file: observer name and
// address of measurement and timing files (editable), the description and
// protocol of selection and average files, the record count, the first and
// last observation and the file name.

#include <QDialog>

#include <functional>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class TClassConfig;
class TClassObjectFileAbstract;

class TDialogFileInfo : public QDialog {
  Q_OBJECT

 public:
  static constexpr int kMaxObserverChars = 30;
  static constexpr int kMaxAddressChars = 94;
  static constexpr int kOldFormatAddressLines = 3;

  // objectsFile may be null (nothing is filled); it stays the caller's.
  TDialogFileInfo(QWidget* parent, TClassConfig& config, TClassObjectFileAbstract* objectsFile, bool readOnly);

  // The protocol file of a selection or average file (empty: none known).
  // The tools that write protocols install it.
  using TProtocolFileName = std::function<QString(const TClassObjectFileAbstract& file)>;
  static void SetProtocolFileNameProvider(TProtocolFileName provider);

  // OK: a changed observer name or address is written into the file header.
  void ButtonCloseClick();
  void ButtonShowProtocollClick();

  QLineEdit* EditObserver() const { return mEditObserver; }
  QPlainTextEdit* EditAddress() const { return mEditAddress; }
  QLabel* LabRecords() const { return mLabRecords; }
  QLabel* LabFromDate() const { return mLabFromDate; }
  QLabel* LabToDate() const { return mLabToDate; }
  QLabel* LabFileName() const { return mLabFileName; }
  QPushButton* ButtonCancel() const { return mButtonCancel; }
  QPushButton* ButtonShowProtocoll() const { return mButtonShowProtocoll; }
  // The full file name the elided label stands for.
  const QString& FileName() const { return mFileName; }

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void BuildControls();
  void Connect();
  void SetTexts(bool readOnly);
  void FillFromFile();
  void ShowFileName();
  void LimitAddress();

  TClassConfig& mConfig;
  TClassObjectFileAbstract* mObjectsFile;
  bool mObserverKind = false;
  bool mThreeLineKind = false;
  QString mFileName;
  QString mProtocolFileName;

  QLabel* mLabObserver = nullptr;
  QLabel* mLabAddress = nullptr;
  QLabel* mLabRecordsDscr = nullptr;
  QLabel* mLabRecords = nullptr;
  QLabel* mLabFromDateDscr = nullptr;
  QLabel* mLabFromDate = nullptr;
  QLabel* mLabToDateDscr = nullptr;
  QLabel* mLabToDate = nullptr;
  QLabel* mLabFileName = nullptr;
  QLineEdit* mEditObserver = nullptr;
  QPlainTextEdit* mEditAddress = nullptr;
  QPushButton* mButtonShowProtocoll = nullptr;
  QPushButton* mButtonClose = nullptr;
  QPushButton* mButtonCancel = nullptr;
  QPushButton* mButtonHelp = nullptr;
};
