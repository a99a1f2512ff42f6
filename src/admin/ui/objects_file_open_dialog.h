#pragma once
// The open dialog in which the user picks one record or drift file to rename:
// measurement, timing, selection and average files of every edition,
// drift-data and drift-average files, with a text preview of the highlighted
// file and a button that shows its log.

#include "imaging/ui/file_dialogs_with_preview.h"

class TClassConfig;

class TClassObjectsFilePreviewGenerator : public TClassPreviewFromFilename {
 public:
  explicit TClassObjectsFilePreviewGenerator(TClassConfig& config) : mConfig(config) {}
  bool IsLogFileValid(const QString& fileName) override;
  void OpenLogFileOf(const QString& fileName) override;
  bool FillPreviewText(const QString& fileName, QString& text) override;
  bool DrawPreviewBitmap(const QString& fileName, QImage& bitmap) override;

  // The log of a selection or average file ("" when it has none).
  QString RecordLogFileName(const QString& fileName) const;

 private:
  TClassConfig& mConfig;
};

class TDialogOpenObjectsAndDriftFiles : public TOpenDialogWithPreview {
  Q_OBJECT

 public:
  TDialogOpenObjectsAndDriftFiles(QWidget* owner, TClassConfig& config, const QString& preselectedFileName);
};
