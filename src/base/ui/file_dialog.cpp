#include "base/ui/file_dialog.h"

#include <QFileDialog>
#include <QFileInfo>

namespace {
TFileDialogHook gHook;
}

QString QtFilterFromFilterText(const QString& filter) {
  const QStringList parts = filter.split(QLatin1Char('|'));
  QStringList out;
  for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
    const QString description = parts[i].trimmed();
    QString patterns = parts[i + 1].trimmed();
    patterns.replace(QLatin1Char(';'), QLatin1Char(' '));
    out << (description.contains(QLatin1Char('(')) ? description : description + QStringLiteral(" (") + patterns +
                                                                         QLatin1Char(')'));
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
