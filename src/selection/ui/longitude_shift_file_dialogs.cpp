/*
 * Supplies the file dialogs for longitude-shift data with a text preview and a report viewer. The
 * preview generator reads the file anew for each question, with the application's current body,
 * and keeps nothing between calls.
 */
#include "selection/ui/longitude_shift_file_dialogs.h"

#include "base/ui/text_view.h"
#include "records/longitude_shift_files.h"
#include "selection/ui/tool_window_support.h"
#include "settings/config.h"

void ShowLongitudeShiftReport(const TClassConfig& config, const QString& dataFileName, const QString& title) {
  const TPlanet body = config.mGlobalData.mApplicationPlanet;
  TClassErrorDataFile file(body, dataFileName);
  // A file that does not load ends here without a message.
  if (!file.LoadData(dataFileName)) return;
  TDialogTextView* view = TDialogTextView::CreateWithText(nullptr, title, file.mLogData, TClassConfig::Global(), true,
                                                          !IsOldDosFileKind(dataFileName), true, QString(), true);
  if (!view) return;
  view->exec();
  // The viewer has no parent, so nobody else would delete it. exec() returns only after it is
  // closed, which makes this the right moment.
  delete view;
}

bool TClassErrorDataFilePreviewGenerator::FillPreviewText(const QString& fileName, QString& text) {
  text.clear();
  const TPlanet body = mConfig.mGlobalData.mApplicationPlanet;
  TClassErrorDataFile file(body, fileName);
  if (file.LoadData(fileName)) {
    QStringList lines;
    // One line for each data set. A file that loads but holds no sets gives an empty text and
    // still counts as previewed.
    for (const auto& set : file.mErrorDataSetList) lines << QLatin1Char(' ') + set->mName;
    text = lines.join(QLatin1Char('\n'));
    return true;
  }
  // Loading failed, perhaps because the data belong to another body. If the file names a real one
  // that differs from the current body, its name becomes the preview; otherwise there is none.
  TPlanet other = _Unknown;
  if (file.ReadPlanet(fileName, other) && IsRealPlanet(other) && mConfig.IsOtherPlanet(other)) {
    text = mConfig.GetIDString(_DlgChooseErrorDataSet04) + mConfig.PlanetName(other);
    return true;
  }
  return false;
}

bool TClassErrorDataFilePreviewGenerator::IsLogFileValid(const QString& fileName) {
  TClassErrorDataFile file(mConfig.mGlobalData.mApplicationPlanet, fileName);
  // Loading alone is not enough: without log text there would be no report to show.
  return file.LoadData(fileName) && !file.mLogData.isEmpty();
}

void TClassErrorDataFilePreviewGenerator::OpenLogFileOf(const QString& fileName) {
  ShowLongitudeShiftReport(mConfig, fileName, fileName);
}

TDialogOpenErrorDataFile::TDialogOpenErrorDataFile(QWidget* owner, const TClassConfig& config,
                                                   const QString& preselectedFileName)
    : TOpenDialogWithPreview(owner, std::make_unique<TClassErrorDataFilePreviewGenerator>(config), preselectedFileName,
                             false, true) {}

TDialogSaveErrorDataFile::TDialogSaveErrorDataFile(QWidget* owner, const TClassConfig& config,
                                                   const QString& preselectedFileName)
    : TSaveDialogWithPreview(owner, std::make_unique<TClassErrorDataFilePreviewGenerator>(config), preselectedFileName,
                             false, true) {}
