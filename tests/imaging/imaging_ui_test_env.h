#pragma once
// Shared set-up of the window tests of the imaging folder: the shipped
// English texts, and message boxes answered and recorded instead of shown.

#include "app/config.h"
#include "app/language.h"
#include "imaging/ui/imaging_ui_services.h"
#include "platform/process_info.h"
#include "test_util.h"

#include <QDir>
#include <QString>
#include <QVector>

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

}  // namespace testutil
