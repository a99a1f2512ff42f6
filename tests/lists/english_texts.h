#pragma once
// Loads the English texts shipped in resources/ for the life of the guard, so
// a dialog's captions read as in a user's session and differ from each other.

#include "base/language.h"
#include "platform/process_info.h"
#include "test_util.h"

#include <QDir>

#include <memory>

class TEnglishTexts {
 public:
  TEnglishTexts() {
    platform::OverrideProgramFolder(QDir::cleanPath(testutil::TestDataDir() + QStringLiteral("../../resources")));
    mLanguage = std::make_unique<TClassLanguage>();
    SetLanguageObject(mLanguage.get());
  }
  ~TEnglishTexts() {
    SetLanguageObject(nullptr);
    platform::OverrideProgramFolder(QString());
  }

 private:
  std::unique_ptr<TClassLanguage> mLanguage;
};
