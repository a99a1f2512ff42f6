// The configuration's services that act on windows: scaling a window for the
// user's fonts and screen, and opening the help.

#include "settings/config.h"

#include "base/paths.h"
#include "base/text_format.h"
#include "base/ui/form_helpers.h"
#include "base/ui/message_box.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QUrl>
#include <QWidget>

void TClassConfig::ScaleDialog(QWidget* form) const { ScaleForm(form, mGuiScaleFactor); }

namespace {

void OpenHelp(const TClassConfig& config, const QString& topic) {
  const QString helpFile = GetProgramPath() + config.GetApplicationCHM_File();
  // Help may also lie unpacked beside the file: <name>/html/<topic>.htm.
  if (!topic.isEmpty()) {
    QString folder = helpFile;
    DeleteFileExt(folder);
    const QString page = folder + QStringLiteral("/html/") + topic + QStringLiteral(".htm");
    if (QFileInfo(page).isFile()) {
      QDesktopServices::openUrl(QUrl::fromLocalFile(page));
      return;
    }
  }
  if (QFileInfo(helpFile).isFile()) {
    QDesktopServices::openUrl(QUrl::fromLocalFile(helpFile));
    return;
  }
  ShowInformationBox(&config, QString(), FormatText(config.GetIDString(_ConfigNoHelpInstalled), {helpFile}));
}

}  // namespace

void TClassConfig::CallHelpTopic(const QString& helpTopic_CHM) const { OpenHelp(*this, helpTopic_CHM); }

void TClassConfig::CallHelpIndex() const { OpenHelp(*this, QString()); }
