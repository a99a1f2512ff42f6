#pragma once
// The open and save dialogs of drift-data (".DDF") and drift-average
// (".DAF") files, and the dialog that adds drift files of all three kinds to
// a drift-rate chart: the program's file dialog with a text preview of the
// highlighted file and a button that shows its protocol.

#include "imaging/ui/file_dialogs_with_preview.h"
#include "records/drift_file_body.h"

class TClassConfig;
struct TFileDialogRequest;

// Drift-data files (OriginalDriftData) or drift-average files (DriftAverages).
class TClassDriftDataKindPreviewGenerator : public TClassPreviewFromFilename {
 public:
  TClassDriftDataKindPreviewGenerator(TDriftFileKind kind, TClassConfig& config) : mKind(kind), mConfig(config) {}
  bool IsLogFileValid(const QString& fileName) override;
  void OpenLogFileOf(const QString& fileName) override;
  bool FillPreviewText(const QString& fileName, QString& text) override;
  bool DrawPreviewBitmap(const QString& fileName, QImage& bitmap) override;

 private:
  TDriftFileKind mKind;
  TClassConfig& mConfig;
};

class TClassDriftDataFilePreviewGenerator : public TClassDriftDataKindPreviewGenerator {
 public:
  explicit TClassDriftDataFilePreviewGenerator(TClassConfig& config)
      : TClassDriftDataKindPreviewGenerator(TDriftFileKind::OriginalDriftData, config) {}
};

class TClassDriftAveragesFilePreviewGenerator : public TClassDriftDataKindPreviewGenerator {
 public:
  explicit TClassDriftAveragesFilePreviewGenerator(TClassConfig& config)
      : TClassDriftDataKindPreviewGenerator(TDriftFileKind::DriftAverages, config) {}
};

// The drift-rate chart's: each file by the kind its extension names.
class TClassDriftFilesPreviewGenerator : public TClassPreviewFromFilename {
 public:
  explicit TClassDriftFilesPreviewGenerator(TClassConfig& config) : mConfig(config) {}
  bool IsLogFileValid(const QString& fileName) override;
  void OpenLogFileOf(const QString& fileName) override;
  bool FillPreviewText(const QString& fileName, QString& text) override;
  bool DrawPreviewBitmap(const QString& fileName, QImage& bitmap) override;

 private:
  TClassConfig& mConfig;
};

class TDialogOpenDriftDataFile : public TOpenDialogWithPreview {
  Q_OBJECT
 public:
  TDialogOpenDriftDataFile(QWidget* owner, TClassConfig& config, const QString& preselectedFileName);
};

class TDialogSaveDriftDataFile : public TSaveDialogWithPreview {
  Q_OBJECT
 public:
  TDialogSaveDriftDataFile(QWidget* owner, TClassConfig& config, const QString& preselectedFileName);
};

class TDialogOpenDriftAveragesFile : public TOpenDialogWithPreview {
  Q_OBJECT
 public:
  TDialogOpenDriftAveragesFile(QWidget* owner, TClassConfig& config, const QString& preselectedFileName);
};

class TDialogSaveDriftAveragesFile : public TSaveDialogWithPreview {
  Q_OBJECT
 public:
  TDialogSaveDriftAveragesFile(QWidget* owner, TClassConfig& config, const QString& preselectedFileName);
};

class TDialogOpenDriftDataFiles : public TOpenDialogWithPreview {
  Q_OBJECT
 public:
  TDialogOpenDriftDataFiles(QWidget* owner, TClassConfig& config);
};

// Shows a request for drift-data (OriginalDriftData) or drift-average files
// through the dialogs above: open (one or several files) or save.
void UseDriftDataFilePreview(TFileDialogRequest& request, TClassConfig& config, TDriftFileKind kind);
