/*
 * Asks the user for a record file through a file dialog that previews the file under the cursor as
 * text. The chooser for listed records fills a request from the path of the listed file and the
 * configured body, installs a hook that swaps in the preview dialog, and runs it. That dialog owns
 * a generator, which hands the preview reader a set of formatting callbacks built from the
 * configuration. The configuration is held by reference along this whole path, so it must outlive
 * the request, the dialog and the context.
 */
#include "views/ui/record_open_dialogs.h"

#include "settings/config.h"
#include "base/paths.h"
#include "base/ui/file_dialog.h"

#include <QFileInfo>

// The callbacks capture config by reference and read it when they are called, while the body is
// copied now. A context kept across a change of the configured body would therefore mix the old
// body with new texts.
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

// The context is built anew for each file, so the preview follows the body configured at that
// moment. The text is replaced even when the result is false, with whatever lines the reader left
// in memo.
bool TClassRecordFilePreviewGenerator::FillPreviewText(const QString& fileName, QString& text) {
  QStringList memo;
  const bool ok = FillRecordFilePreview(mKind, fileName, RecordPreviewContext(mConfig), memo);
  text = memo.join(QLatin1Char('\n'));
  // Entries of memo may carry line ends of their own; turning each pair into one newline leaves a
  // single kind of line break in the text.
  text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  return ok;
}

bool TClassRecordFilePreviewGenerator::DrawPreviewBitmap(const QString& /*fileName*/, QImage& /*bitmap*/) {
  return false;
}

TDialogOpenRecordFile::TDialogOpenRecordFile(QWidget* owner, const TClassConfig& config, TRecordPreviewKind kind,
                                             const QString& preselectedFileName)
    : TOpenDialogWithPreview(
          owner, std::make_unique<TClassRecordFilePreviewGenerator>(kind, config), preselectedFileName, false,
          kind == TRecordPreviewKind::kSelections || kind == TRecordPreviewKind::kPositionalAverages) {}

void UseRecordFilePreview(TFileDialogRequest& request, const TClassConfig& config, TRecordPreviewKind kind) {
  // The hook runs later, after this function has returned. That is why kind is captured by value,
  // and why the request is taken from the parameter r and not from the outer reference.
  request.mShowDialog = [&config, kind](QWidget* parent, TFileDialogRequest& r) {
    TDialogOpenRecordFile dialog(parent, config, kind, r.mFileName);
    return RunFileDialogWithPreview(dialog, r);
  };
}

TStringID RecordFileFilter(TRecordPreviewKind kind, int body) {
  const auto pick = [body](TStringID jupiter, TStringID saturn, TStringID other) {
    return body == _Jupiter ? jupiter : body == _Saturn ? saturn : other;
  };
  // Kind chooses the family of filters, body the member: measurements of Saturn give
  // _DlgSaveObjectPosition19Saturn, and a body other than Jupiter and Saturn gets the default.
  // Positional averages leave the switch for the last return, so a value is returned on every
  // path.
  switch (kind) {
    case TRecordPreviewKind::kMeasurements:
      return pick(_DlgSaveObjectPosition19Jupiter, _DlgSaveObjectPosition19Saturn, _DlgSaveObjectPosition19Default);
    case TRecordPreviewKind::kCentralMeridianTimings:
      return pick(_DlgSaveObjectPosition33Jupiter, _DlgSaveObjectPosition33Saturn, _DlgSaveObjectPosition33Default);
    case TRecordPreviewKind::kSelections:
      return pick(_DlgOpenSaveSelFile_FilerJupiter, _DlgOpenSaveSelFile_FilerSaturn, _DlgOpenSaveSelFile_FilerDefault);
    case TRecordPreviewKind::kPositionalAverages: break;
  }
  return pick(_DlgOpenSavePavFile_FilerJupiter, _DlgOpenSavePavFile_FilerSaturn, _DlgOpenSavePavFile_FilerDefault);
}

QString ChooseFileForListedRecords(QWidget* owner, const TClassConfig& config, TRecordPreviewKind kind,
                                   const QString& listedFile, bool forAttach) {
  const QFileInfo listed(RelativeToAbsolutePath(listedFile));
  TFileDialogRequest r;
  r.mMode = forAttach ? TFileDialogRequest::OpenFile : TFileDialogRequest::SaveFile;
  r.mTitle = config.GetIDString(forAttach ? _DlgAttach_Caption : _DlgSaveAs_Caption);
  r.mFilter = config.GetIDString(RecordFileFilter(kind, config.mGlobalData.mApplicationPlanet));
  r.mInitialFolder = listed.absolutePath();
  // The suffix is what follows the last dot, without the dot: "a.b.cmt" gives "cmt". A listed file
  // without a suffix gives an empty string, and the chosen name is then returned as the dialog
  // delivered it.
  r.mDefaultExtension = listed.suffix();
  r.mFileMustExist = forAttach;
  UseRecordFilePreview(r, config, kind);
  if (!RunFileDialog(owner, r) || r.mFiles.isEmpty()) return {};
  QString name = r.mFiles.first();
  if (!r.mDefaultExtension.isEmpty()) AddDefaultFileExt(r.mDefaultExtension, name);
  return name;
}
