#include "views/ui/record_open_dialogs.h"

#include "app/config.h"
#include "base/ui/file_dialog.h"

#include <QFileInfo>

TRecordPreviewContext RecordPreviewContext(const TClassConfig& config) {
  TRecordPreviewContext c;
  c.mBody = TPlanet(config.mGlobalData.mApplicationPlanet);
  c.mText.dateText = [&config](double jd) { return config.GetDatumStr(jd); };
  c.mText.utText = [&config](double jd) { return config.GetUTStr(jd); };
  c.mText.text = [&config](TStringID id) { return config.GetIDString(id); };
  c.mPlanetName = [&config](int body) { return config.PlanetName(body); };
  return c;
}

bool TClassRecordFilePreviewGenerator::IsLogFileValid(const QString& /*fileName*/) { return false; }

void TClassRecordFilePreviewGenerator::OpenLogFileOf(const QString& /*fileName*/) {}

bool TClassRecordFilePreviewGenerator::FillPreviewText(const QString& fileName, QString& text) {
  QStringList memo;
  const bool ok = FillRecordFilePreview(mKind, fileName, RecordPreviewContext(mConfig), memo);
  text = memo.join(QLatin1Char('\n'));
  text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  return ok;
}

bool TClassRecordFilePreviewGenerator::DrawPreviewBitmap(const QString& /*fileName*/, QImage& /*bitmap*/) {
  return false;
}

TDialogOpenRecordFile::TDialogOpenRecordFile(QWidget* owner, const TClassConfig& config, TRecordPreviewKind kind,
                                             const QString& preselectedFileName)
    : TOpenDialogWithPreview(owner, std::make_unique<TClassRecordFilePreviewGenerator>(kind, config),
                             preselectedFileName, false,
                             kind == TRecordPreviewKind::kSelections ||
                                 kind == TRecordPreviewKind::kPositionalAverages) {}

void UseRecordFilePreview(TFileDialogRequest& request, const TClassConfig& config, TRecordPreviewKind kind) {
  request.mShowDialog = [&config, kind](QWidget* parent, TFileDialogRequest& r) {
    TDialogOpenRecordFile dialog(parent, config, kind, r.mFileName);
    dialog.SetTitle(r.mTitle);
    dialog.SetFilter(r.mFilter);
    dialog.SetDefaultExt(r.mDefaultExtension);
    dialog.SetInitialDir(r.mInitialFolder);
    dialog.SetFileName(r.mFileName);
    dialog.setOption(QFileDialog::DontConfirmOverwrite, true);
    const bool several = r.mMode == TFileDialogRequest::OpenFiles;
    if (r.mMode == TFileDialogRequest::SaveFile) dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(several && r.mFileMustExist ? QFileDialog::ExistingFiles
                       : r.mFileMustExist          ? QFileDialog::ExistingFile
                                                   : QFileDialog::AnyFile);
    if (!dialog.Execute()) return false;
    for (const QString& f : dialog.selectedFiles()) {
      if (r.mPathMustExist && !QFileInfo(QFileInfo(f).absolutePath()).isDir()) continue;
      r.mFiles << QFileInfo(f).absoluteFilePath();
    }
    return !r.mFiles.isEmpty();
  };
}
