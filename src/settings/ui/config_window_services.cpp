// The configuration's services that act on windows: scaling a window for the
// user's fonts and screen, and opening the help at a topic.

#include "settings/config.h"

#include "base/paths.h"
#include "base/text_format.h"
#include "base/ui/form_helpers.h"
#include "base/ui/message_box.h"
#include "settings/help_pages.h"
#include "settings/ui/help_window.h"

#include <QWidget>

void TClassConfig::ScaleDialog(QWidget* form) const { ScaleForm(form, mGuiScaleFactor); }

namespace {

// Both public help calls end here. A page that is not found leads to a message and nothing is
// opened; a page that is found is shown, with a note where it is not quite what was asked for.
void OpenHelp(const TClassConfig& config, const QString& topic) {
  const THelpPage page =
      FindHelpPage(GetProgramPath(), config.GetApplicationCHM_File(), config.mGlobalData.mSprache, topic);
  if (page.file.isEmpty()) {
    ShowInformationBox(&config, QString(),
                       FormatText(config.GetIDString(_ConfigNoHelpInstalled), {GetProgramPath() + kHelpFolderName}));
    return;
  }
  // Stays empty when neither case applies, and ShowHelpPage then opens the page file itself, not a
  // copy with a note.
  QString note;
  if (page.note == THelpPage::TNote::kInEnglish)
    note = config.GetIDString(_HelpPageInEnglish);
  else if (page.note == THelpPage::TNote::kTopicMissing)
    note = FormatText(config.GetIDString(_HelpTopicMissing), {topic});
  ShowHelpPage(&config, page.file, note);
}

}  // namespace

void TClassConfig::CallHelpTopic(const QString& helpTopic_CHM) const { OpenHelp(*this, helpTopic_CHM); }

// Names no topic; FindHelpPage settles which page that means.
void TClassConfig::CallHelpIndex() const { OpenHelp(*this, QString()); }
