#pragma once
// The choice of one data set of a longitude-shift data file by its name,
// with a button that shows the file's report first.

#include <QDialog>
#include <QString>

class QComboBox;
class QPushButton;
class QToolButton;
class TClassConfig;
class TClassErrorDataFile;

class TDialogSelectErrorDataSet : public QDialog {
  Q_OBJECT

 public:
  TDialogSelectErrorDataSet(QWidget* owner, const TClassConfig& config, const TClassErrorDataFile& file);

  // The chosen set's name after OK; empty before.
  const QString& ErrorDataSetName() const { return mErrorDataSetName; }
  void accept() override;

  QComboBox* mComboBoxSelectErrordataSet = nullptr;
  QToolButton* mShowLogFile = nullptr;
  QPushButton* mButtonOK = nullptr;

 protected:
  void keyPressEvent(QKeyEvent* event) override;

 private:
  const TClassConfig& mConfig;
  const TClassErrorDataFile& mWedFile;
  QString mErrorDataSetName;
};
