// The program-wide observing places and image stamps of the main window.

#include "app/ui/main_window.h"

#include "base/paths.h"
#include "base/text_format.h"
#include "base/ui/message_box.h"
#include "settings/config.h"
#include "settings/image_stamps.h"
#include "settings/observing_places.h"

#include <QDir>

namespace {

// Creates the program-wide observing places and image stamps at start and saves them at the end,
// telling the user whenever a list file could not be used or written. Opening publishes each list
// through a global pointer, while the window keeps the ownership. The load result stored in the
// list's file object drives both ends: it selects the warning or error shown at start, and it
// silences the save report for a file that was refused. The configuration must exist before either
// step, because the message texts come from it.
void ReportStart(const TClassConfig* config, const TGlobalListFile* file) {
  if (!file) return;
  const QString name = QDir::toNativeSeparators(file->FullName());
  if (file->LoadResult() == TListFileLoad::SetAside) {
    ShowWarningBox(config, kProductName,
                   FormatText(config->GetIDString(_ListFileDamagedMovedAside),
                              {name, QDir::toNativeSeparators(file->SetAsideName())}));
  } else if (file->LoadResult() == TListFileLoad::RefusedKept) {
    ShowErrorBox(
        config, kProductName,
        FormatText(config->GetIDString(_ListFileNotLoaded), {name, config->GetIDString(_ListFileReasonWrongContents)}));
  }
}

// The caller has already tried to save and passes the outcome as saved; a null file is passed over
// silently.
void ReportSave(const TClassConfig* config, const TGlobalListFile* file, bool saved) {
  // A refused file that stayed was reported at start and is never written over.
  if (saved || !file || file->LoadResult() == TListFileLoad::RefusedKept) return;
  ShowErrorBox(config, kProductName,
               FormatText(config->GetIDString(_ListFileNotSaved), {QDir::toNativeSeparators(file->FullName()),
                                                                   config->GetIDString(_ListFileReasonNotWritten)}));
}

}  // namespace

// Both lists are in place and published before the first report, so neither global is still unset
// while a message box is open.
void TDialogHauptfenster::OpenProgramLists() {
  mObservingPlaces = std::make_unique<TClassObservingPlaces>(true);
  GlobalObservingPlaces = mObservingPlaces.get();
  mImageStamps = std::make_unique<TClassImageStamps>(true);
  GlobalImageStamps = mImageStamps.get();
  ReportStart(mConfig.get(), mObservingPlaces->GlobalFile());
  ReportStart(mConfig.get(), mImageStamps->GlobalFile());
}

// Saved while the window can still say that saving failed.
void TDialogHauptfenster::SaveProgramLists() {
  // A list that was never created, or whose file is already finished, is skipped. The save call is
  // an argument of ReportSave, so it has run before the report looks at the result.
  if (mObservingPlaces && !mObservingPlaces->GlobalFile()->Finished())
    ReportSave(mConfig.get(), mObservingPlaces->GlobalFile(), mObservingPlaces->SaveGlobalFile());
  if (mImageStamps && !mImageStamps->GlobalFile()->Finished())
    ReportSave(mConfig.get(), mImageStamps->GlobalFile(), mImageStamps->SaveGlobalFile());
}
