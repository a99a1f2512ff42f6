/*
 * Feeds the file dialogs for settings files with their preview: each dialog's constructor makes a
 * generator of its own and hands it to its base class, and the generator turns a file name into
 * preview text and finds the protocol belonging to it. The protocol's name is looked up anew on
 * each call, so nothing is remembered from file to file. The configuration is held by reference
 * and must outlive the dialog.
 */
#include "driftextract/ui/drift_extraction_settings_dialogs.h"

#include <QFileInfo>
#include <memory>

#include "base/text_file_codec.h"
#include "base/ui/text_view.h"
#include "driftextract/drift_extraction_settings_preview.h"
#include "settings/config.h"

bool TClassDriftExtractionSettingsPreviewGenerator::IsLogFileValid(const QString& fileName) {
  return !DriftExtractionSettingsProtocolFile(fileName, mConfig).isEmpty();
}

void TClassDriftExtractionSettingsPreviewGenerator::OpenLogFileOf(const QString& fileName) {
  // An empty name means that there is no protocol; then, as when the text cannot be read, no view
  // opens.
  const QString protocol = DriftExtractionSettingsProtocolFile(fileName, mConfig);
  QString text;
  TTextFileFormat format;
  if (protocol.isEmpty() || !ReadTextFile(protocol, text, format)) return;
  std::unique_ptr<TDialogTextView> view(TDialogTextView::CreateWithText(nullptr, QFileInfo(protocol).fileName(), text,
                                                                        &mConfig, true, true, true, QString(), true));
  view->exec();
}

bool TClassDriftExtractionSettingsPreviewGenerator::FillPreviewText(const QString& fileName, QString& text) {
  QStringList lines;
  // The lines are joined even when the result is false, so the text shows whatever was filled in.
  const bool ok = FillDriftExtractionSettingsPreview(fileName, mConfig, lines);
  text = lines.join(QLatin1Char('\n'));
  return ok;
}

bool TClassDriftExtractionSettingsPreviewGenerator::DrawPreviewBitmap(const QString&, QImage&) { return false; }

TDialogOpenDriftExtractionSettings::TDialogOpenDriftExtractionSettings(QWidget* owner, TClassConfig& config,
                                                                       const QString& preselectedFileName)
    : TOpenDialogWithPreview(owner, std::make_unique<TClassDriftExtractionSettingsPreviewGenerator>(config),
                             preselectedFileName, false, true) {}

TDialogSaveDriftExtractionSettings::TDialogSaveDriftExtractionSettings(QWidget* owner, TClassConfig& config,
                                                                       const QString& preselectedFileName)
    : TSaveDialogWithPreview(owner, std::make_unique<TClassDriftExtractionSettingsPreviewGenerator>(config),
                             preselectedFileName, false, true) {}
