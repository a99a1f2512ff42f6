#pragma once
// The save question of the drift windows: the save dialog starts at the
// proposed file (in the data folder without one), and the picked name gets
// "." + the request's default extension when it has none.

#include "base/paths.h"
#include "base/ui/file_dialog.h"

#include <QFileInfo>

inline bool ChooseNameToWriteFrom(QWidget* parent, TFileDialogRequest& request, const TDialogEnvironment* environment,
                                  const QString& dataPath, bool skipOverwriteQuestion, const QString& proposal,
                                  QString& chosen) {
  request.mMode = TFileDialogRequest::SaveFile;
  request.mInitialFolder = proposal.isEmpty() ? dataPath : QFileInfo(proposal).absolutePath();
  request.mFileName = proposal.isEmpty() ? QString() : QFileInfo(proposal).fileName();
  const QString extension = request.mDefaultExtension;
  return ChooseNameToWrite(
      parent, request, environment, skipOverwriteQuestion,
      [&extension](const QString& picked) {
        QString name = picked;
        AddDefaultFileExt(extension, name);
        return name;
      },
      chosen);
}
