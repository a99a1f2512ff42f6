#pragma once
// The management dialogs of the program-wide observing places and image
// stamps: the entries in a list where several may be selected and deleted,
// and the whole list saved to or loaded from a file of the user's choice.
// They work on the list they are given, not on a copy.

#include "base/string_id.h"

#include <QDialog>

class QListWidget;
class QPushButton;
class TClassConfig;
class TClassImageStamps;
class TClassObservingPlaces;
class TClassSerializeableAbstract;

class TDialogNamedList : public QDialog {
  Q_OBJECT

 public:
  QListWidget* ListBox() const { return mList; }
  QPushButton* CloseButton() const { return CloseBtn; }
  QPushButton* DeleteButton() const { return DeleteBtn; }
  QPushButton* SaveButton() const { return SaveBtn; }
  QPushButton* LoadButton() const { return LoadBtn; }

  void DeleteBtnClick();
  void SaveBtnClick();
  void LoadBtnClick();
  // Save and load of a named file; a failure is reported with file and reason.
  bool SaveToFile(const QString& fileName);
  bool LoadFromFile(const QString& fileName);

 protected:
  struct TTexts {
    TStringID caption, saveTitle, loadTitle, filter, extension;
  };
  TDialogNamedList(QWidget* owner, const TClassConfig* config, TClassSerializeableAbstract& list, const TTexts& texts);
  // The item texts in list order, and removing one entry.
  virtual QStringList ItemTexts() const = 0;
  virtual void DeleteEntry(int index) = 0;
  // Called by the constructors of the twins once they are complete.
  void FillList();
  void UpdateDeleteButton();
  void keyPressEvent(QKeyEvent* event) override;

  const TClassConfig* mConfig;

 private:
  QString Text(TStringID id) const;
  void BuildControls();

  TClassSerializeableAbstract& mListObject;
  TTexts mTexts;
  double mDpiScale = 1.0;
  QListWidget* mList = nullptr;
  QPushButton *CloseBtn = nullptr, *DeleteBtn = nullptr, *SaveBtn = nullptr, *LoadBtn = nullptr;
};

class TDialogObservationalPlaces : public TDialogNamedList {
  Q_OBJECT

 public:
  TDialogObservationalPlaces(QWidget* owner, const TClassConfig* config, TClassObservingPlaces& observingPlaces);

 protected:
  QStringList ItemTexts() const override;
  void DeleteEntry(int index) override;

 private:
  TClassObservingPlaces& mObservingPlaces;
};

class TDialogImageStamps : public TDialogNamedList {
  Q_OBJECT

 public:
  TDialogImageStamps(QWidget* owner, const TClassConfig* config, TClassImageStamps& imageStamps);

 protected:
  QStringList ItemTexts() const override;
  void DeleteEntry(int index) override;

 private:
  TClassImageStamps& mImageStamps;
};
