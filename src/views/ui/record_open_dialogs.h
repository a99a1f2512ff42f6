#pragma once
// The open dialogs of the four record-file kinds: the file dialog with a
// text preview of the file under the cursor (observer, address or
// description, record count and time span), used wherever the program lets
// the user pick a measurement, central-meridian timing, selection or
// positional-average file.

#include "base/string_id.h"
#include "imaging/ui/file_dialogs_with_preview.h"
#include "views/record_file_preview.h"

class TClassConfig;
struct TFileDialogRequest;

// Makes the preview text of one kind for the configuration's current body.
class TClassRecordFilePreviewGenerator : public TClassPreviewFromFilename {
 public:
  TClassRecordFilePreviewGenerator(TRecordPreviewKind kind, const TClassConfig& config)
      : mKind(kind), mConfig(config) {}
  // The log files of selections and averages belong to the selection and
  // averaging tools; until they provide them there is none to show.
  bool IsLogFileValid(const QString& fileName) override;
  void OpenLogFileOf(const QString& fileName) override;
  bool FillPreviewText(const QString& fileName, QString& text) override;
  bool DrawPreviewBitmap(const QString& fileName, QImage& bitmap) override;

 private:
  TRecordPreviewKind mKind;
  const TClassConfig& mConfig;
};

class TDialogOpenRecordFile : public TOpenDialogWithPreview {
  Q_OBJECT

 public:
  TDialogOpenRecordFile(QWidget* owner, const TClassConfig& config, TRecordPreviewKind kind,
                        const QString& preselectedFileName);
};

// The preview context of the configuration.
TRecordPreviewContext RecordPreviewContext(const TClassConfig& config);

// Shows request through the record-file dialog of kind (with its preview).
void UseRecordFilePreview(TFileDialogRequest& request, const TClassConfig& config, TRecordPreviewKind kind);

// The file filter of kind's files for the body.
TStringID RecordFileFilter(TRecordPreviewKind kind, int body);

// The file a list writes its selection to (save as) or appends it to (attach:
// an existing file), chosen in the record-file dialog of kind that starts in
// the folder of listedFile and adds its extension; empty when cancelled.
QString ChooseFileForListedRecords(QWidget* owner, const TClassConfig& config, TRecordPreviewKind kind,
                                   const QString& listedFile, bool forAttach);
