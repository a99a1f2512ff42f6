// File dialogs of single-drift and drift clipboard files.

#include "drifts/ui/drift_file_dialogs.h"

#include <QFileInfo>

#include "base/ui/file_dialog.h"
#include "drifts/drift_file_preview.h"

namespace {

// Lines are joined with a line feed between them and none at the end, so an empty list gives an
// empty text.
QString Joined(const QStringList& lines) { return lines.join(QLatin1Char('\n')); }

}  // namespace

// The answer is false for every name, which goes with OpenLogFileOf doing nothing. The generator
// for both kinds of file inherits the two methods unchanged.
bool TClassSingleDriftFilePreviewGenerator::IsLogFileValid(const QString& /*fileName*/) { return false; }

void TClassSingleDriftFilePreviewGenerator::OpenLogFileOf(const QString& /*fileName*/) {}

// The preview lines come from FillSingleDriftFilePreview, worked out with mConfig, and are handed
// back as one text. The return value is that function's own verdict.
bool TClassSingleDriftFilePreviewGenerator::FillPreviewText(const QString& fileName, QString& text) {
  QStringList lines;
  const bool ok = FillSingleDriftFilePreview(fileName, mConfig, lines);
  // The text is set on failure too, so whatever lines were filled by then still reach the caller
  // along with false.
  text = Joined(lines);
  return ok;
}

// There is no picture for these files: false is returned and the bitmap is left untouched.
bool TClassSingleDriftFilePreviewGenerator::DrawPreviewBitmap(const QString& /*fileName*/, QImage& /*bitmap*/) {
  return false;
}

// Only the source of the lines differs from the base class.
bool TClassSingleDriftAndDriftDataFilePreviewGenerator::FillPreviewText(const QString& fileName, QString& text) {
  QStringList lines;
  const bool ok = FillSingleDriftAndClipboardFilePreview(fileName, mConfig, lines);
  text = Joined(lines);
  return ok;
}

// The dialog's base takes over the generator, which keeps a reference to config, so config must
// outlive the dialog.
TDialogOpenSingleDriftFile::TDialogOpenSingleDriftFile(QWidget* owner, const TClassConfig& config,
                                                       const QString& preselectedFileName)
    : TOpenDialogWithPreview(owner, std::make_unique<TClassSingleDriftFilePreviewGenerator>(config),
                             preselectedFileName, false, true) {}

TDialogSaveSingleDriftFile::TDialogSaveSingleDriftFile(QWidget* owner, const TClassConfig& config,
                                                       const QString& preselectedFileName)
    : TSaveDialogWithPreview(owner, std::make_unique<TClassSingleDriftFilePreviewGenerator>(config),
                             preselectedFileName, false, true) {}

TDialogOpenSingleDriftAndDriftDataFile::TDialogOpenSingleDriftAndDriftDataFile(QWidget* owner,
                                                                               const TClassConfig& config,
                                                                               const QString& preselectedFileName)
    : TOpenDialogWithPreview(owner, std::make_unique<TClassSingleDriftAndDriftDataFilePreviewGenerator>(config),
                             preselectedFileName, false, true) {}

TDialogSaveSingleDriftAndDriftDataFile::TDialogSaveSingleDriftAndDriftDataFile(QWidget* owner,
                                                                               const TClassConfig& config,
                                                                               const QString& preselectedFileName)
    : TSaveDialogWithPreview(owner, std::make_unique<TClassSingleDriftAndDriftDataFilePreviewGenerator>(config),
                             preselectedFileName, false, true) {}

namespace {

// The request shown through the save dialog SaveDialog or the open dialog OpenDialog.
template <class OpenDialog, class SaveDialog>
void UsePreviewDialogs(TFileDialogRequest& request, const TClassConfig& config) {
  // The configuration is captured by reference and must still exist when the request is run. The
  // request itself comes in as r and is not captured.
  request.mShowDialog = [&config](QWidget* parent, TFileDialogRequest& r) {
    // SaveFile alone leads to the save dialog; every other mode gets the open dialog.
    if (r.mMode == TFileDialogRequest::SaveFile) {
      SaveDialog dialog(parent, config, r.mFileName);
      return RunFileDialogWithPreview(dialog, r);
    }
    OpenDialog dialog(parent, config, r.mFileName);
    return RunFileDialogWithPreview(dialog, r);
  };
}

}  // namespace

// Nothing is shown yet: this only stores the function that later builds the dialog.
void UseSingleDriftFilePreview(TFileDialogRequest& request, const TClassConfig& config) {
  UsePreviewDialogs<TDialogOpenSingleDriftFile, TDialogSaveSingleDriftFile>(request, config);
}

void UseSingleDriftAndDriftDataFilePreview(TFileDialogRequest& request, const TClassConfig& config) {
  UsePreviewDialogs<TDialogOpenSingleDriftAndDriftDataFile, TDialogSaveSingleDriftAndDriftDataFile>(request, config);
}
