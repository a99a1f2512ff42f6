#pragma once
// The image loader's services for the headless map code: no question is
// asked and no box shown; what the loader would show goes to a list of notes
// when one is given.

#include "imaging/image_io.h"
#include "settings/config.h"

#include <QStringList>

class TQuietImageServices : public TImageFileServices {
 public:
  TQuietImageServices(const TClassConfig& config, QStringList* notes) : mConfig(config), mNotes(notes) {}
  QString GetIDString(TStringID id) const override { return mConfig.GetIDString(id); }
  QString GetDataPath() const override { return mConfig.GetDataPath(); }
  void ShowErrorBox(const QString& text) const override { Note(text); }
  void ShowWarningBox(const QString& text) const override { Note(text); }
  int AskYesNo(const QString&) const override { return kModalNo; }
  int AskYesNoCancel(const QString&) const override { return kModalCancel; }
  bool ChoosePictureFile(const QString&, QString&) const override { return false; }

 private:
  void Note(const QString& text) const {
    if (mNotes != nullptr) mNotes->append(text);
  }
  const TClassConfig& mConfig;
  QStringList* mNotes;
};
