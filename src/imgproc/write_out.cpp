/*
 * Gives a computation somewhere to send its steps, errors and stop question: a base that ignores
 * them all, or a sink that passes them to a shared TProgress and an optional error handler.
 * InitProgressBar belongs before the first WriteString, because it resets the position while each
 * WriteString makes one step. The two functions at the end look up message texts and report them
 * through either kind of sink.
 */
#include "imgproc/write_out.h"

#include "base/dialog_environment.h"
#include "base/language.h"

#include <QDebug>

void TWriteOutBase::WriteString(const QString&) {}
void TWriteOutBase::WriteError(const QString&, const QString&) {}
bool TWriteOutBase::BreakSignal() { return false; }
void TWriteOutBase::InitProgressBar(int) {}
void TWriteOutBase::HideProgressBar() {}

TWriteOutProgress::TWriteOutProgress(TProgress& progress, TErrorHandler onError)
    : mProgress(progress), mOnError(std::move(onError)) {}

void TWriteOutProgress::WriteString(const QString& text) {
  {
    // The lock covers only the copy of the text, so a thread in LastMessage never waits for Step.
    std::lock_guard<std::mutex> lock(mTextMutex);
    mLastMessage = text;
  }
  mProgress.Step();
}

void TWriteOutProgress::WriteError(const QString& Caption, const QString& ErrorMsg) {
  if (mOnError) {
    mOnError(Caption, ErrorMsg);
  } else {
    qWarning().noquote() << Caption << ":" << ErrorMsg;
  }
}

bool TWriteOutProgress::BreakSignal() { return mProgress.Stopped(); }

void TWriteOutProgress::InitProgressBar(int maxSteps) {
  mProgress.SetMaximum(maxSteps);
  mProgress.SetPosition(0);
}

void TWriteOutProgress::HideProgressBar() {
  mProgress.SetPosition(0);
  mProgress.SetMaximum(0);
}

QString TWriteOutProgress::LastMessage() const {
  std::lock_guard<std::mutex> lock(mTextMutex);
  return mLastMessage;
}

QString OrbelText(const TDialogEnvironment* config, TStringID id) {
  if (config == nullptr) config = TDialogEnvironment::Global();
  if (config != nullptr) return config->DialogText(id);
  TClassLanguage* language = GetLanguageObject();
  return language != nullptr ? language->GetIDString(id, _ENGLISH) : QStringLiteral("?");
}

void WriteOrbelError(TWriteOutBase* output, const TDialogEnvironment* config, TStringID message) {
  // Without a sink no text is looked up at all.
  if (output == nullptr) return;
  output->WriteError(OrbelText(config, _OrbelError), OrbelText(config, message));
}
