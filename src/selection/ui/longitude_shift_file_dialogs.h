#pragma once
// The open and save dialogs of longitude-shift data files (.wed, the old
// .err): beside the file list the names of the file's data sets (or the body
// it belongs to), and a button that shows the file's report.

#include "imaging/ui/file_dialogs_with_preview.h"

class TClassConfig;

// The report of a longitude-shift data file in a modal text viewer, the
// non-Unicode font for the old DOS kinds; nothing when it does not load.
void ShowLongitudeShiftReport(const TClassConfig& config, const QString& dataFileName, const QString& title);

class TClassErrorDataFilePreviewGenerator : public TClassPreviewFromFilename {
 public:
  explicit TClassErrorDataFilePreviewGenerator(const TClassConfig& config) : mConfig(config) {}
  bool IsLogFileValid(const QString& fileName) override;
  void OpenLogFileOf(const QString& fileName) override;
  bool FillPreviewText(const QString& fileName, QString& text) override;
  bool DrawPreviewBitmap(const QString&, QImage&) override { return false; }

 private:
  const TClassConfig& mConfig;
};

class TDialogOpenErrorDataFile : public TOpenDialogWithPreview {
  Q_OBJECT

 public:
  TDialogOpenErrorDataFile(QWidget* owner, const TClassConfig& config, const QString& preselectedFileName);
};

class TDialogSaveErrorDataFile : public TSaveDialogWithPreview {
  Q_OBJECT

 public:
  TDialogSaveErrorDataFile(QWidget* owner, const TClassConfig& config, const QString& preselectedFileName);
};
