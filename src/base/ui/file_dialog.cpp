/*
 * Runs the file and folder choosers from a request that the caller fills in and that comes back
 * with the picked paths. RunFileDialog picks a start folder, lets ShowFileDialog get the answer,
 * then notes the folders of the result for later requests. The answer comes from the hook if one
 * is set, else from the request's own dialog, else from a QFileDialog. ChooseNameToWrite repeats
 * this path until a name is free, accepted for overwriting or the user cancels.
 */
#include "base/ui/file_dialog.h"

#include "base/dialog_environment.h"
#include "base/paths.h"
#include "base/recent_folders.h"
#include "base/system_helpers.h"
#include "base/ui/message_box.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QRegularExpression>

namespace {
// Shared by all requests of the process, so a hook stays in force until it is replaced or set to
// nullptr.
TFileDialogHook gHook;
}

// "Images (*.png;*.jpg)|*.png;*.jpg" becomes "Images (*.png *.jpg)". Fields are read in pairs, so
// a last field without a partner is dropped.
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
    // Closing brackets are cut only if a "*" stands inside them: "Logs (old)|*.log" keeps its
    // words and gives "Logs (old) (*.log)".
    const qsizetype open = description.lastIndexOf(QLatin1Char('('));
    if (description.endsWith(QLatin1Char(')')) && open >= 0 && description.indexOf(QLatin1Char('*'), open) > open)
      description = description.left(open).trimmed();
    out << (description.isEmpty() ? QString() : description + QLatin1Char(' ')) + QLatin1Char('(') + patterns +
               QLatin1Char(')');
  }
  // A text without any "|" yields no pair and is passed on as it stands.
  if (out.isEmpty() && !filter.trimmed().isEmpty()) out << filter.trimmed();
  return out.join(QStringLiteral(";;"));
}

void SetFileDialogHook(TFileDialogHook hook) { gHook = std::move(hook); }

namespace {
// The kind of file a request is for: its default extension, else the one
// pattern "*.ext" of its first filter entry; empty when neither tells.
QString RequestedExtension(const TFileDialogRequest& request) {
  if (!request.mDefaultExtension.trimmed().isEmpty()) return request.mDefaultExtension.trimmed();
  const QStringList parts = request.mFilter.split(QLatin1Char('|'));
  if (parts.size() < 2) return QString();
  const QString patterns = parts[1].trimmed();
  if (!patterns.startsWith(QStringLiteral("*."))) return QString();
  const QString extension = patterns.mid(2);
  // Only a single plain pattern names a kind: "*.txt" gives "txt", while "*.txt;*.csv" leaves
  // "txt;*.csv" and "*.*" leaves "*", which both count as no answer.
  for (const QChar c : {QLatin1Char('*'), QLatin1Char('?'), QLatin1Char(';'), QLatin1Char(' ')})
    if (extension.contains(c)) return QString();
  return extension;
}

// Compares cleaned paths as text, so a trailing slash makes no difference. Without a provider
// there are no data paths to ask for, and no folder counts as one.
bool IsADataFolder(const QString& folder) {
  if (!HasDataPathProvider()) return false;
  const QString clean = QDir::cleanPath(folder);
  for (int body = -1; body < 10; ++body)
    if (QDir::cleanPath(GetPlanetDataPath(body)) == clean) return true;
  return false;
}

// A chooser with no file name and no folder of its own (none, or only the
// data folder) opens where the last file of its kind was written or chosen.
void StartInRecentFolder(TFileDialogRequest& request) {
  if (request.mMode == TFileDialogRequest::SelectFolder || !request.mFileName.trimmed().isEmpty()) return;
  if (!request.mInitialFolder.trimmed().isEmpty() && !IsADataFolder(request.mInitialFolder)) return;
  const QString recent = RecentFolderForExtension(RequestedExtension(request));
  // The remembered folder may have been removed since; the request then keeps the folder it came
  // with.
  if (!recent.isEmpty() && QFileInfo(recent).isDir()) request.mInitialFolder = recent;
}

// The files' folders are noted one by one, but the extension remembers just the folder of the
// first file.
void NoteChosenFolders(const TFileDialogRequest& request) {
  for (const QString& f : request.mFiles) NoteFileFolder(f);
  if (!request.mFiles.isEmpty())
    NoteFolderForExtension(RequestedExtension(request), QFileInfo(request.mFiles.first()).absolutePath());
}

bool ShowFileDialog(QWidget* parent, TFileDialogRequest& request);
}  // namespace

bool RunFileDialog(QWidget* parent, TFileDialogRequest& request) {
  request.mFiles.clear();
  StartInRecentFolder(request);
  const bool chosen = ShowFileDialog(parent, request);
  // Picked folders are not noted: absolutePath() of a folder without a trailing slash is its
  // parent, which is not what the user chose.
  if (chosen && request.mMode != TFileDialogRequest::SelectFolder) NoteChosenFolders(request);
  return chosen;
}

namespace {
bool ShowFileDialog(QWidget* parent, TFileDialogRequest& request) {
  // A yes without any file counts as a cancel, here and for the caller's own dialog, so success
  // means mFiles has an entry.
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
    // Names in a folder that does not exist are left out; if none remains, the caller gets the
    // same false as for a cancel.
    if (request.mPathMustExist && !QFileInfo(QFileInfo(f).absolutePath()).isDir()) continue;
    request.mFiles << QFileInfo(f).absoluteFilePath();
  }
  return !request.mFiles.isEmpty();
}
}  // namespace

bool ChooseNameToWrite(QWidget* parent, TFileDialogRequest& request, const TDialogEnvironment* environment,
                       bool skipOverwriteQuestion, const std::function<QString(const QString&)>& normalise,
                       QString& chosen) {
  while (true) {
    request.mFiles.clear();
    if (!RunFileDialog(parent, request) || request.mFiles.isEmpty()) return false;
    // The existence test must see the normalised name: if "data" is picked and becomes "data.txt",
    // it is "data.txt" that would be overwritten. After a No followed by a cancel, chosen still
    // holds the refused name, so use it only when the result is true.
    chosen = normalise ? normalise(request.mFiles.first()) : request.mFiles.first();
    if (skipOverwriteQuestion || !QFileInfo::exists(chosen)) return true;
    const QString text = environment ? OverwriteQuestion(environment, chosen) : chosen;
    if (AskYesNo(environment, QString(), text, tkbYes) != mrNo) return true;
    // The refused name is proposed again for editing. Being set, it also keeps StartInRecentFolder
    // from changing the folder on the next round.
    request.mFileName = chosen;
  }
}
