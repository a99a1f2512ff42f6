// File dialogs of drift-data and drift-average files.

#include "drifts/ui/drift_data_file_dialogs.h"

#include <QFileInfo>

#include <memory>

#include "base/ui/file_dialog.h"
#include "base/ui/text_view.h"
#include "drifts/drift_data_file_preview.h"
#include "drifts/ui/drift_file_dialogs.h"
#include "settings/config.h"

namespace {

// The protocol in the text viewer, modal and read-only; nothing when there is none.
void ShowProtocol(TDriftFileKind kind, const QString& fileName, TClassConfig& config) {
  // An empty path is the sign that the file has no protocol, here and in both IsLogFileValid()
  // methods.
  const QString protocol = DriftDataProtocolFile(kind, fileName, config);
  if (protocol.isEmpty()) return;
  // The viewer gets no Qt parent, so the unique_ptr owns it. exec() blocks until the window
  // closes, and only then is it destroyed.
  std::unique_ptr<TDialogTextView> view(TDialogTextView::CreateWithText(
      nullptr, protocol, DriftDataProtocolText(kind, fileName, config), &config, true, true, true, QString(), true));
  view->exec();
}

}  // namespace

bool TClassDriftDataKindPreviewGenerator::IsLogFileValid(const QString& fileName) {
  // Uses the same lookup as ShowProtocol(), so a file reported as valid here is one whose protocol
  // can be opened.
  return !DriftDataProtocolFile(mKind, fileName, mConfig).isEmpty();
}

void TClassDriftDataKindPreviewGenerator::OpenLogFileOf(const QString& fileName) {
  ShowProtocol(mKind, fileName, mConfig);
}

bool TClassDriftDataKindPreviewGenerator::FillPreviewText(const QString& fileName, QString& text) {
  QStringList lines;
  const bool ok = FillDriftDataFilePreview(mKind, fileName, mConfig, lines);
  // The text is set even when the preview fails, so any lines collected by then still reach the
  // caller along with the false result.
  text = lines.join(QLatin1Char('\n'));
  return ok;
}

// These files have a text preview only; the image is left untouched.
bool TClassDriftDataKindPreviewGenerator::DrawPreviewBitmap(const QString&, QImage&) { return false; }

bool TClassDriftFilesPreviewGenerator::IsLogFileValid(const QString& fileName) {
  TDriftFileKind kind;
  // The kind is read only after DriftFileKindOfName() has succeeded. The order of the && matters,
  // because kind starts uninitialised.
  return DriftFileKindOfName(fileName, kind) && !DriftDataProtocolFile(kind, fileName, mConfig).isEmpty();
}

void TClassDriftFilesPreviewGenerator::OpenLogFileOf(const QString& fileName) {
  TDriftFileKind kind;
  // A name that matches no drift kind opens nothing and gives no message.
  if (DriftFileKindOfName(fileName, kind)) ShowProtocol(kind, fileName, mConfig);
}

bool TClassDriftFilesPreviewGenerator::FillPreviewText(const QString& fileName, QString& text) {
  QStringList lines;
  // Unlike the generator above, this one has no fixed kind and passes just the file name on.
  const bool ok = FillDriftFilesPreview(fileName, mConfig, lines);
  text = lines.join(QLatin1Char('\n'));
  return ok;
}

bool TClassDriftFilesPreviewGenerator::DrawPreviewBitmap(const QString&, QImage&) { return false; }

TDialogOpenDriftDataFile::TDialogOpenDriftDataFile(QWidget* owner, TClassConfig& config,
                                                   const QString& preselectedFileName)
    : TOpenDialogWithPreview(owner, std::make_unique<TClassDriftDataFilePreviewGenerator>(config), preselectedFileName,
                             false, true) {}

TDialogSaveDriftDataFile::TDialogSaveDriftDataFile(QWidget* owner, TClassConfig& config,
                                                   const QString& preselectedFileName)
    : TSaveDialogWithPreview(owner, std::make_unique<TClassDriftDataFilePreviewGenerator>(config), preselectedFileName,
                             false, true) {}

TDialogOpenDriftAveragesFile::TDialogOpenDriftAveragesFile(QWidget* owner, TClassConfig& config,
                                                           const QString& preselectedFileName)
    : TOpenDialogWithPreview(owner, std::make_unique<TClassDriftAveragesFilePreviewGenerator>(config),
                             preselectedFileName, false, true) {}

TDialogSaveDriftAveragesFile::TDialogSaveDriftAveragesFile(QWidget* owner, TClassConfig& config,
                                                           const QString& preselectedFileName)
    : TSaveDialogWithPreview(owner, std::make_unique<TClassDriftAveragesFilePreviewGenerator>(config),
                             preselectedFileName, false, true) {}

// Offers files of more than one drift kind in one dialog, so it takes the generator that works the
// kind out from each name. Nothing is preselected.
TDialogOpenDriftDataFiles::TDialogOpenDriftDataFiles(QWidget* owner, TClassConfig& config)
    : TOpenDialogWithPreview(owner, std::make_unique<TClassDriftFilesPreviewGenerator>(config), QString(), false,
                             true) {}

void UseDriftDataFilePreview(TFileDialogRequest& request, TClassConfig& config, TDriftFileKind kind) {
  // The callback keeps a reference to config, which must outlive every use of the request; kind is
  // copied. The mode and file name are read when the dialog is shown, so they may still be set
  // after this call.
  request.mShowDialog = [&config, kind](QWidget* parent, TFileDialogRequest& r) {
    // Any kind other than DriftAverages gets the drift-data dialogs.
    const bool averages = kind == TDriftFileKind::DriftAverages;
    if (r.mMode == TFileDialogRequest::SaveFile) {
      if (averages) {
        // The four dialogs are separate types, so each branch builds its own on the stack and runs
        // it before returning; the dialog is gone once the result is handed back.
        TDialogSaveDriftAveragesFile d(parent, config, r.mFileName);
        return RunFileDialogWithPreview(d, r);
      }
      TDialogSaveDriftDataFile d(parent, config, r.mFileName);
      return RunFileDialogWithPreview(d, r);
    }
    // Reached for every mode except SaveFile, so all of those get an open dialog.
    if (averages) {
      TDialogOpenDriftAveragesFile d(parent, config, r.mFileName);
      return RunFileDialogWithPreview(d, r);
    }
    TDialogOpenDriftDataFile d(parent, config, r.mFileName);
    return RunFileDialogWithPreview(d, r);
  };
}
