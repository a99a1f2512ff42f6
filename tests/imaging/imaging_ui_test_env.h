#pragma once
// Shared set-up of the window tests of the imaging folder: the shipped
// English texts, and message boxes answered and recorded instead of shown.

#include "settings/config.h"
#include "base/language.h"
#include "imaging/ui/imaging_ui_services.h"
#include "platform/format_settings.h"
#include "platform/process_info.h"
#include "test_util.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QStringList>
#include <QString>
#include <QThread>
#include <QVector>

#include <functional>
#include <memory>

namespace testutil {

struct RecordedMessage {
  imaging_ui::TMessageKind kind;
  QString caption;
  QString text;
};

class ImagingUiEnvironment {
 public:
  ImagingUiEnvironment() {
    const QString root = QDir::cleanPath(TestDataDir() + QStringLiteral("../..")) + QLatin1Char('/');
    platform::OverrideProgramFolder(root + QStringLiteral("resources"));
    // Dates and times as the tests spell them, decimals with a point.
    platform::SetDateSeparator(u'-');
    platform::SetTimeSeparator(u':');
    platform::SetDecimalSeparator(u'.');
    mLanguage = std::make_unique<TClassLanguage>();
    SetLanguageObject(mLanguage.get());
    const TClassConfig& config = imaging_ui::Config();
    mSavedGlobalData = config.mGlobalData;
    mSavedGlobalData3 = config.mGlobalData3;
    mSavedGlobalData9 = config.mGlobalData9;
    mSavedScale = config.mGuiScaleFactor;
    imaging_ui::SetMessageBoxHook([this](imaging_ui::TMessageKind kind, const QString& caption, const QString& text) {
      mMessages.push_back({kind, caption, text});
      const bool question = kind == imaging_ui::TMessageKind::YesNo || kind == imaging_ui::TMessageKind::YesNoCancel;
      return question ? mAnswer : imaging_ui::kResultOk;
    });
  }
  ~ImagingUiEnvironment() {
    imaging_ui::SetMessageBoxHook({});
    TClassConfig& config = imaging_ui::Config();
    config.mGlobalData = mSavedGlobalData;
    config.mGlobalData3 = mSavedGlobalData3;
    config.mGlobalData9 = mSavedGlobalData9;
    config.mGuiScaleFactor = mSavedScale;
    SetLanguageObject(nullptr);
    platform::SetDateSeparator(QChar());
    platform::SetTimeSeparator(QChar());
    platform::SetDecimalSeparator(QChar());
    platform::OverrideProgramFolder(QString());
  }
  ImagingUiEnvironment(const ImagingUiEnvironment&) = delete;
  ImagingUiEnvironment& operator=(const ImagingUiEnvironment&) = delete;

  // The answer to the next questions: imaging_ui::kResultYes or kResultNo.
  void answer(int result) { mAnswer = result; }
  const QVector<RecordedMessage>& messages() const { return mMessages; }
  void clearMessages() { mMessages.clear(); }

 private:
  std::unique_ptr<TClassLanguage> mLanguage;
  TConfigGlobalData mSavedGlobalData;
  TConfigGlobalData3 mSavedGlobalData3;
  TConfigGlobalData9 mSavedGlobalData9;
  double mSavedScale = 1.0;
  QVector<RecordedMessage> mMessages;
  int mAnswer = imaging_ui::kResultNo;
};

// A program folder of its own with the English texts, made the program folder
// and run portable while the object lives, so a main window keeps its
// configuration there.
class PortableProgramFolder {
 public:
  PortableProgramFolder() {
    QFile english(TestDataDir() + QStringLiteral("../../resources/_lang/Taliskor_English.xml"));
    if (english.open(QIODevice::ReadOnly)) {
      mFolder.write(QStringLiteral("_lang/Taliskor_English.xml"), english.readAll());
    }
    platform::OverrideProgramFolder(mFolder.path());
    platform::SetCommandLine(QStringList{QStringLiteral("taliskor"), QStringLiteral("/portable")});
  }
  ~PortableProgramFolder() {
    platform::SetCommandLine(QStringList{QStringLiteral("taliskor")});
    platform::OverrideProgramFolder(QString());
  }
  PortableProgramFolder(const PortableProgramFolder&) = delete;
  PortableProgramFolder& operator=(const PortableProgramFolder&) = delete;

 private:
  TempFolder mFolder;
};

}  // namespace testutil
