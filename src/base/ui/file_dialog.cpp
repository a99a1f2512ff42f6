#include "base/ui/file_dialog.h"

#include "base/dialog_environment.h"
#include "base/system_helpers.h"
#include "base/ui/message_box.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QRegularExpression>

namespace {
TFileDialogHook gHook;
}

QString QtFilterFromFilterText(const QString& filter) {
  const QStringList parts = filter.split(QLatin1Char('|'));
  QStringList out;
  for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
    QString description = parts[i].trimmed();
    // The dialog takes the patterns from the last brackets of the text it
    // shows, separated by blanks: the language files separate them by ";"
    // and may list them in the description as well. The pattern field is
    // the one that counts.
    const QString patterns =
        parts[i + 1].split(QRegularExpression(QStringLiteral("[;\\s]+")), Qt::SkipEmptyParts).join(QLatin1Char(' '));
    const qsizetype open = description.lastIndexOf(QLatin1Char('('));
    if (description.endsWith(QLatin1Char(')')) && open >= 0 && description.indexOf(QLatin1Char('*'), open) > open)
      description = description.left(open).trimmed();
    out << (description.isEmpty() ? QString() : description + QLatin1Char(' ')) + QLatin1Char('(') + patterns +
               QLatin1Char(')');
  }
  if (out.isEmpty() && !filter.trimmed().isEmpty()) out << filter.trimmed();
  return out.join(QStringLiteral(";;"));
}

void SetFileDialogHook(TFileDialogHook hook) { gHook = std::move(hook); }

bool RunFileDialog(QWidget* parent, TFileDialogRequest& request) {
  request.mFiles.clear();
  if (gHook) return gHook(request) && !request.mFiles.isEmpty();
  if (request.mShowDialog) return request.mShowDialog(parent, request) && !request.mFiles.isEmpty();

  QFileDialog dialog(parent, request.mTitle, request.mInitialFolder, QtFilterFromFilterText(request.mFilter));
  dialog.setOption(QFileDialog::DontConfirmOverwrite, true);
  switch (request.mMode) {
    case TFileDialogRequest::OpenFile:
      dialog.setAcceptMode(QFileDialog::AcceptOpen);
      dialog.setFileMode(request.mFileMustExist ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
      break;
    case TFileDialogRequest::OpenFiles:
      dialog.setAcceptMode(QFileDialog::AcceptOpen);
      dialog.setFileMode(request.mFileMustExist ? QFileDialog::ExistingFiles : QFileDialog::AnyFile);
      break;
    case TFileDialogRequest::SaveFile:
      dialog.setAcceptMode(QFileDialog::AcceptSave);
      dialog.setFileMode(QFileDialog::AnyFile);
      break;
    case TFileDialogRequest::SelectFolder:
      dialog.setAcceptMode(QFileDialog::AcceptOpen);
      dialog.setFileMode(QFileDialog::Directory);
      dialog.setOption(QFileDialog::ShowDirsOnly, true);
      break;
  }
  if (!request.mFileName.isEmpty()) dialog.selectFile(request.mFileName);
  if (dialog.exec() != QDialog::Accepted) return false;
  for (const QString& f : dialog.selectedFiles()) {
    if (request.mPathMustExist && !QFileInfo(QFileInfo(f).absolutePath()).isDir()) continue;
    request.mFiles << QFileInfo(f).absoluteFilePath();
  }
  return !request.mFiles.isEmpty();
}

bool ChooseNameToWrite(QWidget* parent, TFileDialogRequest& request, const TDialogEnvironment* environment,
                       bool skipOverwriteQuestion, const std::function<QString(const QString&)>& normalise,
                       QString& chosen) {
  while (true) {
    request.mFiles.clear();
    if (!RunFileDialog(parent, request) || request.mFiles.isEmpty()) return false;
    chosen = normalise ? normalise(request.mFiles.first()) : request.mFiles.first();
    if (skipOverwriteQuestion || !QFileInfo::exists(chosen)) return true;
    const QString text = environment ? OverwriteQuestion(environment, chosen) : chosen;
    if (AskYesNo(environment, QString(), text, tkbYes) != mrNo) return true;
    request.mFileName = chosen;
  }
}
