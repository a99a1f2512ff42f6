#pragma once
// The open and save dialogs of single-drift and drift clipboard files: the
// program's file dialog with a text preview of the highlighted file.

#include "imaging/ui/file_dialogs_with_preview.h"

class TClassConfig;
struct TFileDialogRequest;

// The number of drifts of a single-drift file of the current body.
class TClassSingleDriftFilePreviewGenerator : public TClassPreviewFromFilename {
 public:
  explicit TClassSingleDriftFilePreviewGenerator(const TClassConfig& config) : mConfig(config) {}
  bool IsLogFileValid(const QString& fileName) override;
  void OpenLogFileOf(const QString& fileName) override;
  bool FillPreviewText(const QString& fileName, QString& text) override;
  bool DrawPreviewBitmap(const QString& fileName, QImage& bitmap) override;

 protected:
  const TClassConfig& mConfig;
};

// As above, and the current body's drifts of a drift clipboard file.
class TClassSingleDriftAndDriftDataFilePreviewGenerator : public TClassSingleDriftFilePreviewGenerator {
 public:
  using TClassSingleDriftFilePreviewGenerator::TClassSingleDriftFilePreviewGenerator;
  bool FillPreviewText(const QString& fileName, QString& text) override;
};

class TDialogOpenSingleDriftFile : public TOpenDialogWithPreview {
  Q_OBJECT

 public:
  TDialogOpenSingleDriftFile(QWidget* owner, const TClassConfig& config, const QString& preselectedFileName);
};

class TDialogSaveSingleDriftFile : public TSaveDialogWithPreview {
  Q_OBJECT

 public:
  TDialogSaveSingleDriftFile(QWidget* owner, const TClassConfig& config, const QString& preselectedFileName);
};

class TDialogOpenSingleDriftAndDriftDataFile : public TOpenDialogWithPreview {
  Q_OBJECT

 public:
  TDialogOpenSingleDriftAndDriftDataFile(QWidget* owner, const TClassConfig& config,
                                         const QString& preselectedFileName);
};

class TDialogSaveSingleDriftAndDriftDataFile : public TSaveDialogWithPreview {
  Q_OBJECT

 public:
  TDialogSaveSingleDriftAndDriftDataFile(QWidget* owner, const TClassConfig& config,
                                         const QString& preselectedFileName);
};

// Shows request (open or save) through the single-drift file dialogs.
void UseSingleDriftFilePreview(TFileDialogRequest& request, const TClassConfig& config);
// Shows request (open or save) through the dialogs of both kinds.
void UseSingleDriftAndDriftDataFilePreview(TFileDialogRequest& request, const TClassConfig& config);
