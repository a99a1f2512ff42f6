// The commands of the measurement list window beyond the frame's: save as
// and attach of the selected records, image measurement and the ephemeris
// window at the marked record, and the correction of the selected records'
// time.
#include "views/ui/view_measurements.h"

#include "settings/config.h"
#include "astro/config_ephem.h"
#include "base/file_watch.h"
#include "base/paths.h"
#include "base/system_helpers.h"
#include "base/text_format.h"
#include "base/ui/file_dialog.h"
#include "base/ui/message_box.h"
#include "imaging/ui/file_dialogs_with_preview.h"
#include "records/config_image_measurement.h"
#include "records/measurement_files.h"
#include "records/record_file_maintenance.h"
#include "records/record_file_save_as.h"
#include "views/measurement_list_tools.h"
#include "views/measurement_store.h"
#include "views/measurement_time_correction.h"
#include "views/ui/dialog_correct_time.h"
#include "views/ui/record_open_dialogs.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QMenu>
#include <QTableView>

namespace {

// The set is a function-local static, built on the first call, so SetTools can run before any
// window exists. All windows of this class share it. Until SetTools fills it, both functions are
// empty and test as false, which keeps their commands disabled.
TMeasurementListTools& Tools() {
  static TMeasurementListTools tools;
  return tools;
}

QString Shown(const QString& fileName) { return QDir::toNativeSeparators(fileName); }

}  // namespace

// Replaces the whole set, so a tool left empty in the argument is removed even if it was installed
// before.
void TDialogViewMeasurements::SetTools(TMeasurementListTools tools) { Tools() = std::move(tools); }

// ---------------------------------------------------------------- menu

void TDialogViewMeasurements::BuildKindMenu() {
  mPopupMenuRecords->addSeparator();
  // The order here is only the menu order. mKindActions is indexed by the enumerator's value, so
  // the enumerators must stay contiguous from 0 and the array's size must grow with them.
  const std::pair<TMeasurementCommand, QKeySequence> items[] = {
      {TMeasurementCommand::kImageMeasurement, QKeySequence(Qt::Key_F4)},
      {TMeasurementCommand::kEphemeris, QKeySequence(Qt::Key_F8)},
      {TMeasurementCommand::kChangeTime, QKeySequence()}};
  for (const auto& [command, key] : items) {
    // The separator is kept in a member so that UpdateKindCommandStates can hide it together with
    // the command below it.
    if (command == TMeasurementCommand::kChangeTime) mSeparator2 = mPopupMenuRecords->addSeparator();
    auto* action = new QAction(this);
    // The change of time has an empty key and so gets no shortcut. With Qt::WidgetShortcut a key
    // works only while a widget holding the action has the focus, so the action is also added to
    // the list itself; the menu alone would not make F4 and F8 work there.
    if (!key.isEmpty()) {
      action->setShortcut(key);
      action->setShortcutContext(Qt::WidgetShortcut);
      AbstractList()->addAction(action);
    }
    // The copy c is needed because a structured binding cannot be captured by its own name before
    // C++20, and because the loop variable is gone when the action fires.
    connect(action, &QAction::triggered, this, [this, c = command] { RunMeasurementCommand(c); });
    mPopupMenuRecords->addAction(action);
    mKindActions[size_t(command)] = action;
  }
  // The image-reference test reads the file's references: only when the menu opens.
  connect(mPopupMenuRecords, &QMenu::aboutToShow, this, [this] {
    // The order matters: this call enables image measurement by the cheap rules alone, and the
    // next statement narrows that by the reference test. Swapped, the narrower result would be
    // overwritten.
    UpdateKindCommandStates();
    MeasurementAction(TMeasurementCommand::kImageMeasurement)
        ->setEnabled(IsMeasurementCommandEnabled(TMeasurementCommand::kImageMeasurement));
  });
}

bool TDialogViewMeasurements::HasMeasurementCommand(TMeasurementCommand command) const {
  switch (command) {
    case TMeasurementCommand::kImageMeasurement: return !isModal();
    case TMeasurementCommand::kEphemeris: return true;
    case TMeasurementCommand::kChangeTime: return IsWritable();
  }
  return false;
}

bool TDialogViewMeasurements::KindCommandAllowed(TMeasurementCommand command) const {
  // The empty selection is ruled out here, before its smallest and largest index are compared
  // below.
  if (!HasMeasurementCommand(command) || RecordCount() < 1 || Selection().IsEmpty()) return false;
  // Equal bounds mean exactly one record: a selection from 4 to 4 is single, one holding 4 and 7
  // is not. The first two commands need a single record, while the change of time works on the
  // whole selection.
  const bool single = Selection().MinIndex() == Selection().MaxIndex();
  switch (command) {
    case TMeasurementCommand::kImageMeasurement: return single && bool(Tools().openImageMeasurement);
    case TMeasurementCommand::kEphemeris: return single && bool(Tools().openEphemeris);
    case TMeasurementCommand::kChangeTime: return true;
  }
  return false;
}

void TDialogViewMeasurements::UpdateKindCommandStates() {
  for (size_t i = 0; i < mKindActions.size(); ++i) {
    // Entries are null until BuildKindMenu has filled them, so an earlier call does nothing.
    if (!mKindActions[i]) continue;
    mKindActions[i]->setVisible(HasMeasurementCommand(TMeasurementCommand(i)));
    mKindActions[i]->setEnabled(KindCommandAllowed(TMeasurementCommand(i)));
  }
  // This is the same condition under which HasMeasurementCommand grants the change of time; if one
  // changes, the other must follow, or a separator is left with nothing below it.
  if (mSeparator2) mSeparator2->setVisible(IsWritable());
}

bool TDialogViewMeasurements::IsMeasurementCommandEnabled(TMeasurementCommand command) const {
  // The short circuit keeps the file closed unless the cheap rules pass and the command is image
  // measurement.
  return KindCommandAllowed(command) &&
         (command != TMeasurementCommand::kImageMeasurement || HasMarkedRecordImageReference());
}

void TDialogViewMeasurements::RunMeasurementCommand(TMeasurementCommand command) {
  // A shortcut arrives without the menu having opened, so its action may be enabled although the
  // record has no image reference. The full rule is therefore tested again here.
  if (!IsMeasurementCommandEnabled(command)) return;
  switch (command) {
    case TMeasurementCommand::kImageMeasurement: OpenImageMeasurementOfMarkedRecord(); break;
    case TMeasurementCommand::kEphemeris: ShowEphemerisOfMarkedRecord(); break;
    case TMeasurementCommand::kChangeTime: ChangeTimeOfSelectedRecords(); break;
  }
}

// ---------------------------------------------------------------- the marked record

std::unique_ptr<TClassObjectPositionMeasurement> TDialogViewMeasurements::ReadMarkedRecord() const {
  // Null stands for no mark, a mark past the end, or a file that could not be opened; callers must
  // test for it. The file stays open only for this one read.
  if (MarkedIndex() < 0 || MarkedIndex() >= RecordCount() || !mFile->OpenObjectFileForRead()) return nullptr;
  auto record = ReadRecordAs<TClassObjectPositionMeasurement>(*mFile, MarkedIndex());
  mFile->CloseObjectFile();
  return record;
}

bool TDialogViewMeasurements::MarkedRecordReference(const TClassObjectPositionMeasurement& record,
                                                    TClassConfigImageMeasurement& s) const {
  TClassImageMeasurementReferences* references = mFile->GetImageReferences();
  // The tests run from left to right, so the lookup sees only a valid ID. On false, callers must
  // not use s as the record's settings.
  return references && record.IsImageRefIDValid() && references->GetReferenceInfo(record.mData.mImageRefID, s);
}

bool TDialogViewMeasurements::HasMarkedRecordImageReference() const {
  const auto record = ReadMarkedRecord();
  // Only the result of the lookup counts here; the settings it fills in are dropped.
  TClassConfigImageMeasurement s(mFile->GetPlanet());
  return record && MarkedRecordReference(*record, s);
}

// ---------------------------------------------------------------- ephemeris and image measurement

void TDialogViewMeasurements::ShowEphemerisOfMarkedRecord() {
  const auto record = ReadMarkedRecord();
  const TPlanet body = mFile->GetPlanet();
  // The body is checked before it is used to pick an entry of the global configuration.
  if (!record || !Tools().openEphemeris || !IsRealPlanet(body)) return;
  TClassConfigImageMeasurement s(body);
  const bool hasReference = MarkedRecordReference(*record, s);
  // Without a reference, null is passed instead of the unfilled s. The target is the body's entry
  // in the shared configuration, not a copy, because openEphemeris takes its date and site from
  // there; this must therefore happen before the window opens.
  TakeRecordIntoEphemerisSettings(*record, hasReference ? &s : nullptr, mGlobal.Data(body).mEphemConfig->mData);
  Tools().openEphemeris(this, mGlobal, body, record->GetObservingPlace(), isModal());
}

bool TDialogViewMeasurements::LocateMissingImage(const TClassObjectPositionMeasurement& record,
                                                 TClassConfigImageMeasurement& s) {
  const QString image = RelativeToAbsolutePath(s.mImageFileNameRelative_WIDE);
  // True means that the measurement goes on, with or without an image; only false ends the
  // command.
  if (QFileInfo::exists(image)) return true;
  const int answer =
      AskYesNo(&Config(), QString(), FormatText(Config().GetIDString(_ClassConfigStr06), {Shown(image)}), tkbNo);
  // The answer has three outcomes: No goes on without the image, Yes leads to the file dialog, and
  // anything else, such as closing the box, ends the command.
  if (answer == mrNo) return true;
  if (answer != mrYes) return false;
  TFileDialogRequest r;
  r.mFilter = Config().GetIDString(_DlgMeasurementOpenPictureDialogFilter) + TClassConfig::GetImagesFilterListEx();
  r.mInitialFolder = QFileInfo(image).absolutePath();
  r.mFileMustExist = true;
  // Replaces the plain file dialog by the one with a picture preview. The chosen name is handed
  // back through request.mFiles, and false reports a cancelled dialog.
  r.mShowDialog = [this](QWidget* parent, TFileDialogRequest& request) {
    TOpenPictureDialogEx dialog(parent);
    dialog.SetFilter(request.mFilter);
    dialog.SetInitialDir(request.mInitialFolder);
    dialog.SetFileName(TClassConfig::GetImagesFilterList());
    if (!dialog.Execute()) return false;
    request.mFiles << dialog.FileName();
    return true;
  };
  // Only a chosen picture is stored, and only by a window that may write the
  // file's references; otherwise the measurement opens without the image.
  if (!RunFileDialog(this, r) || r.mFiles.isEmpty()) return true;
  // Stored relative again, the form that the start of this method turns into an absolute path. In
  // a read-only window the new path lives only in s, so the question returns the next time.
  s.mImageFileNameRelative_WIDE = AbsoluteToRelativePath(r.mFiles.first());
  if (IsWritable() && mFile->GetImageReferences())
    mFile->GetImageReferences()->SetReferenceInfo(record.mData.mImageRefID, s);
  return true;
}

bool TDialogViewMeasurements::OpenImageMeasurementOfMarkedRecord() {
  // Tested again because this method is public and can be called without passing through
  // RunMeasurementCommand.
  if (isModal() || !Tools().openImageMeasurement) return false;
  const auto record = ReadMarkedRecord();
  const TPlanet body = mFile->GetPlanet();
  if (!record || !IsRealPlanet(body)) return false;
  TClassConfigImageMeasurement s(body);
  // The reference fills s first and the record is applied to it afterwards; in the other order the
  // lookup could overwrite what came from the record.
  if (!MarkedRecordReference(*record, s)) return false;
  TakeRecordIntoImageMeasurementSettings(*record, s);
  if (!LocateMissingImage(*record, s)) return false;
  s.mMeaFileNameRelative_WIDE = AbsoluteToRelativePath(mFile->GetFileName());
  // The window takes its settings from here, not from a settings file.
  mGlobal.Data(body).mImageMeasurementConfig->CopyData(s, false);
  mGlobal.Data(body).mImageMeasurementSettingsFileNameRelativ_WIDE.clear();
  return Tools().openImageMeasurement(this, mGlobal);
}

// ---------------------------------------------------------------- change of time

bool TDialogViewMeasurements::AskNewObservingTime(double oldJD, double& newJD) {
  // Taken once before the loop, so that every attempt is checked against the same records.
  const TClassSelectionList selected = Selection().ToSelectionList();
  // The loop repeats only after a time that is too far from some selected record, and the dialog
  // then starts from oldJD again, not from the rejected time. A cancelled dialog, or No to the
  // final question, returns false; newJD may have been changed by then.
  for (;;) {
    TDialogCorrectTime dialog(this, Config(), oldJD);
    if (dialog.exec() != QDialog::Accepted || !dialog.mValid) return false;
    newJD = dialog.mNewObservingTime;
    // A negative result means that no selected record lies beyond the allowed shift.
    if (FindRecordBeyondTimeShift(*mFile, selected, newJD) < 0) {
      const QString question = FormatText(Config().GetIDString(_DlgChangeTimeMea03),
                                          {Config().GetDatumStr(newJD), Config().GetUTStr(newJD)});
      return AskYesNo(&Config(), QString(), question, tkbNo) == mrYes;
    }
    ShowErrorBox(&Config(), QString(),
                 FormatFindingValue(Config().GetIDString(_DlgChangeTimeMea02), kMaxTimeShiftDays));
  }
}

void TDialogViewMeasurements::ChangeTimeOfSelectedRecords() {
  const auto marked = ReadMarkedRecord();
  double newJD = 0;
  if (marked && IsWritable() && AskNewObservingTime(marked->GetJulianDate(), newJD)) {
    // The watch is suspended so that the window's own writing is not taken for a change from
    // outside. Every path out of the correction has to reach Resume. FileWatch() may be null,
    // hence both tests.
    if (FileWatch()) FileWatch()->Suspend();
    const TTimeCorrectionResult result = CorrectMeasurementTimes(*mFile, Selection().ToSelectionList(), newJD);
    if (FileWatch()) FileWatch()->Resume();
    RefreshList();
    if (result.mKind == TTimeCorrectionResult::kNotMovable) {
      QStringList numbers;
      // Indexes count from 0 but the user sees numbers from 1: indexes 0 and 4 are reported as "1,
      // 5".
      for (int index : result.mNotMovable) numbers << QString::number(index + 1);
      ShowErrorBox(&Config(), QString(),
                   FormatText(Config().GetIDString(_DlgChangeTimeMeaNotMovable), {numbers.join(QStringLiteral(", "))}));
    } else if (result.mKind != TTimeCorrectionResult::kChanged) {
      // Every other result except kChanged is reported as a failure on the file, with its name set
      // between the two halves of the message.
      ShowErrorBox(&Config(), QString(),
                   Config().GetIDString(_DlgMeasurement09) + Shown(mFile->GetFileName()) +
                       Config().GetIDString(_DlgMeasurement10));
    }
  }
  // Done after a cancelled dialog too: the shortcuts work only while the list has the focus.
  AbstractList()->setFocus();
}

// ---------------------------------------------------------------- save as and attach

QString TDialogViewMeasurements::ChooseTargetFile(bool forAttach) {
  return ChooseFileForListedRecords(this, Config(), TRecordPreviewKind::kMeasurements, mFile->GetFileName(), forAttach);
}

void TDialogViewMeasurements::SaveSelectionAs() {
  SaveSelectionToChosenFile([this] { return ChooseTargetFile(false); });
}

void TDialogViewMeasurements::AttachSelection() {
  // Attaching needs a second callback, which makes the file object for the chosen name with this
  // list's own body; saving above passes only the chooser.
  AttachSelectionToChosenFile([this] { return ChooseTargetFile(true); },
                              [this](const QString& name) {
                                return std::make_unique<TClassObjectFileMEA>(mFile->GetPlanet(), name, false, false,
                                                                             false);
                              });
}
