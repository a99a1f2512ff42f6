// Selection files: turning measurement and timing records into selection
// records, the image references of records taken from measurements (copied
// along with records and repaired), and the selection log that moves and is
// copied with the file.

#include <QFileInfo>
#include <algorithm>
#include <cmath>

#include "astro/disc_coordinates.h"
#include "astro/planet_constants.h"
#include "base/paths.h"
#include "records/measurement_files.h"
#include "records/reference_repair.h"

namespace {

// Blanks and control characters off both ends, as codes are kept in records.
QString TrimCode(const QString& text) {
  // For text of blanks only, first runs past the end and last stays one below it, so the cut has
  // length 0; an empty text ends the same way.
  int first = 0, last = int(text.size()) - 1;
  while (first <= last && text[first].unicode() <= 0x20) ++first;
  while (last >= first && text[last].unicode() <= 0x20) --last;
  return text.mid(first, last - first + 1);
}

// to = TrimCode(from) as Windows-1252 bytes. Plain ASCII is trimmed in place;
// other bytes take the trip through Unicode, which may change them.
template <int N, int M>
void SetTrimmedCode(TShortString<N>& to, const TShortString<M>& from) {
  // A stored length beyond the capacity is cut to M, which keeps the reads below within the array.
  const int length = from.mLength > M ? M : from.mLength;
  int first = 0, last = length - 1;
  // One byte from 0x80 up, wherever it stands, sends the whole code down the Unicode route, so the
  // two ways are never mixed within a code.
  for (int i = 0; i < length; ++i)
    if (uchar(from.mChars[size_t(i)]) >= 0x80) {
      to.SetText(TrimCode(from.Text()));
      return;
    }
  while (first <= last && uchar(from.mChars[size_t(first)]) <= 0x20) ++first;
  while (last >= first && uchar(from.mChars[size_t(last)]) <= 0x20) --last;
  const int n = std::min(last - first + 1, N);
  // Clearing comes first so that no bytes of a longer earlier code remain behind the new one. It
  // also means that to and from must be different objects.
  to.mChars.fill(0);
  std::copy_n(from.mChars.begin() + first, n, to.mChars.begin());
  to.mLength = uint8_t(n);
}

// to.SetBytes(from.Bytes()) without the trip through the heap: selections
// copy these codes for every record.
template <int N, int M>
void CopyCode(TShortString<N>& to, const TShortString<M>& from) {
  const int n = std::min(from.mLength > M ? M : int(from.mLength), N);
  to.mChars.fill(0);
  std::copy_n(from.mChars.begin(), n, to.mChars.begin());
  to.mLength = uint8_t(n);
}

// The fields a selection record takes alike from both kinds of source; the
// tail is returned for the caller to add its source to and set once.
template <class Source>
TSelectionTail FillCommonSelection(TClassObjectPositionSelection& sel, const Source& src, const QString& observerCode,
                                   TSelectionRecord kind) {
  // Sets the fields of mData in sel directly, but collects the rest in a separate tail: the caller
  // has to fill mSource and hand the tail over with SetSelection, or its values never reach the
  // record.
  sel.mData.mJulianDate = src.mData.mJulianDate;
  sel.mData.mRecordType = _SelectionRecord;
  for (int system = 1; system <= 3; ++system)
    sel.SetLongitudeInSystem(system, src.GetLongitudeInSystem(system, true), true);
  sel.mData.mErrLong = src.mData.mErrLong;
  sel.mData.mSystem = src.mData.mSystem;
  sel.mData.mPhase = src.mData.mPhase;
  CopyCode(sel.mData.mObjectId_ANSI, src.mData.mObjectId_ANSI);
  // Of the codes copied here only the channel is trimmed; the others keep their blanks.
  SetTrimmedCode(sel.mData.mChannel_ANSI, src.mData.mChannel_ANSI);
  CopyCode(sel.mData.mObjectDscr_ANSI, src.mData.mObjectDscr_ANSI);
  TSelectionTail tail;  // every field is set here or by the caller
  CopyCode(tail.mObjectCode, src.mData.mObjectCode);
  CopyCode(tail.mRegionCode, src.mData.mRegionCode);
  tail.mObserverCode_WIDE.SetText(observerCode);  // keeps at most 16 characters
  tail.mSelectionRecordType = kind;
  return tail;
}

// The name of a stored path without folder and extension.
QString BareName(const QString& storedPath) { return QFileInfo(FromStoredPath(storedPath)).completeBaseName(); }

// The observer code of a selection holds at most 16 characters, so the file name is cut to the
// same length before comparing. LongObserverName01.mea matches the code longobservername.
bool ObserverMatchesMeasurementFile(const TClassObjectPositionSelection& record,
                                    const TClassConfigImageMeasurement& settings) {
  const QString code = record.Selection().mObserverCode_WIDE.Text();
  return code.compare(BareName(settings.mMeaFileNameRelative_WIDE).left(16), Qt::CaseInsensitive) == 0;
}

// Records that are no selections, or selections not taken from a measurement, give 0, the ID that
// stands for no reference.
uint32_t SelectionImageRefID(const TClassObjectPositionAbstract& r) {
  const auto* s = dynamic_cast<const TClassObjectPositionSelection*>(&r);
  return s && s->IsFromMeasurement() ? s->MeasurementSource().mImageRefID : 0u;
}

// The source is fetched as a whole, changed and put back, so its latitude, note and measurer code
// stay as they were.
void SetSelectionImageRefID(TClassObjectPositionSelection& record, uint32_t id) {
  TSelectionMeasurementSource source = record.MeasurementSource();
  source.mImageRefID = id;
  record.SetMeasurementSource(source);
}

}  // namespace

void TakeSelectionIntoImageMeasurementSettings(const TClassObjectPositionSelection& record,
                                               TClassConfigImageMeasurement& s) {
  const TSelectionMeasurementSource m = record.MeasurementSource();
  const TPlanet body = record.GetPlanet();
  double lat = m.mLat;
  // The setter below takes planetographic latitudes, so bodies that keep planetocentric ones are
  // converted first. A value beyond 90 is a mark for no latitude and goes on unchanged.
  if (!HasPlanetographicLatitudes(body) && std::fabs(lat) <= 90)
    lat = CentricToGraphicLatitude(lat, PolarRadiusFactor(body));
  s.SetKreuzPositionFromPlanetographicCoordinates(record.GetLongitudeInSystem(1, true), lat);
  s.mAuswerter_WIDE = m.mMeasurerCode_ANSI.Text();
  s.mObjectID_WIDE = record.mData.mObjectId_ANSI.Text();
  s.mColorChannelStr_WIDE = record.mData.mChannel_ANSI.Text();
  s.mObjectDscrStr_WIDE = record.mData.mObjectDscr_ANSI.Text();
  s.mBildInfo_WIDE = m.mNote_WIDE.Text();
  s.mObjectCode_WIDE = record.GetFormatedObjectCode();
  s.mRegionCode_WIDE = record.GetRegionCode();
  s.mData5.mGemessenePositionen_Sichtbar = true;
  s.mData5.mObjektbeschreibungen_Sichtbar = true;
}

TClassObjectFileWSE::TClassObjectFileWSE(TPlanet planet, const QString& fileName, bool readOnly, bool fileToCreate,
                                         bool isTempFile)
    : TObjectFileOfKind(planet, fileName, readOnly, fileToCreate, isTempFile),
      mImageReferences(std::make_unique<TClassImageMeasurementReferences>(planet, fileName)),
      mSelectionLogFile(std::make_unique<TClassSelectionLogReference>(planet, fileName)) {
  InitializeFile();
}

// Closing is done here rather than left to a base destructor: the reference and log objects are
// still alive, and virtual calls still reach this class's overrides.
TClassObjectFileWSE::~TClassObjectFileWSE() { CloseObjectFile(); }

void TClassObjectFileWSE::ResetFileData() {
  TClassObjectFileAbstract::ResetFileData();
  if (mImageReferences) mImageReferences->ResetData();
}

bool TClassObjectFileWSE::RenameExternalReferencesTo(const QString& newFilePath) {
  return mImageReferences->ExchangeFileName(newFilePath);
}

bool TClassObjectFileWSE::RenameLogFileTo(const QString& newFilePath) {
  return mSelectionLogFile->renameLogFileTo(newFilePath);
}

// Copies the selection log only; image references go through AttachSelectedObjectsReferencesFrom.
// A source of another class, or one that is not valid, is refused before the log is touched.
bool TClassObjectFileWSE::WriteReferencInfoFrom(TClassObjectFileAbstract& objectFile) {
  auto* other = dynamic_cast<TClassObjectFileWSE*>(&objectFile);
  if (!other || !other->IsValid()) return false;
  return mSelectionLogFile->writeLogFileFrom(*other->mSelectionLogFile);
}

// Works in a fixed order: the shared fields, then the measurement's own values packed into
// tail.mSource, then SetSelection, which needs the finished tail.
TClassObjectPositionSelection SelectionFromMeasurement(TPlanet planet, const TClassObjectPositionMeasurement& record,
                                                       const QString& observerCode_WIDE) {
  TClassObjectPositionSelection sel(planet, record.GetObservingPlace());
  TSelectionTail tail = FillCommonSelection(sel, record, observerCode_WIDE, _MeasurementRecord);
  TSelectionMeasurementSource source;
  source.mLat = record.mData.mLat;
  source.mErrLat = record.mData.mErrLat;
  SetTrimmedCode(source.mMeasurerCode_ANSI, record.mData.mMeasurerCode_ANSI);
  source.mNote_WIDE = record.mData.mNote_WIDE;
  source.mImageRefID = record.mData.mImageRefID;
  EncodePacked(tail.mSource, source, kSelectionMeasurementSourceList);
  sel.SetSelection(tail);
  return sel;
}

// Takes the same path as SelectionFromMeasurement, but the source holds instrument, enlargement
// and orientation; there is no latitude or image reference to carry over.
TClassObjectPositionSelection SelectionFromTiming(TPlanet planet,
                                                  const TClassObjectPositionCentralMeridianTiming& record,
                                                  const QString& observerCode_WIDE) {
  TClassObjectPositionSelection sel(planet, record.GetObservingPlace());
  TSelectionTail tail = FillCommonSelection(sel, record, observerCode_WIDE, _CentralMeridianTimingRecord);
  TSelectionTimingSource source;
  CopyCode(source.mInstrument, record.mData.mInstrument);
  source.mEnlargement = record.mData.mEnlargement;
  source.mOrientation = record.mData.mOrientation;
  EncodePacked(tail.mSource, source, kSelectionTimingSourceList);
  sel.SetSelection(tail);
  return sel;
}

// The new record gets the planet of this file, which is not compared with that of the measurement,
// so the caller has to pass records of the same body.
bool TClassObjectFileWSE::AppendObjectPositionMEA(const TClassObjectPositionMeasurement& record,
                                                  const QString& observerCode_WIDE) {
  return AppendObject(SelectionFromMeasurement(mPlanet, record, observerCode_WIDE));
}

bool TClassObjectFileWSE::AppendObjectPositionCMT(const TClassObjectPositionCentralMeridianTiming& record,
                                                  const QString& observerCode_WIDE) {
  return AppendObject(SelectionFromTiming(mPlanet, record, observerCode_WIDE));
}

// The settings are copied unchanged: they still name the measurement file
// the record came from, which is what the repair checks them against.
bool TClassObjectFileWSE::AttachSelectedObjectsReferencesFrom(TClassObjectFileAbstract& objectFile,
                                                              const TClassSelectionList& selectedRecords) {
  // Cleared before the checks, so a refused call does not leave the list of an earlier one.
  mLostReferenceRecords.clear();
  auto* source = dynamic_cast<TClassObjectFileWSE*>(&objectFile);
  // Refuses a source that is not a selection file of the required type, belongs to another planet
  // or is this very file.
  if (!source || source->GetFileType() != _ftTaliskorWse || source->GetPlanet() != mPlanet ||
      source->GetFileName() == mFileName)
    return false;
  const int failed = CopyReferencesOfSelectedRecords(
      *source, *source->mImageReferences, *mImageReferences, selectedRecords,
      [](const TClassObjectPositionAbstract* r, uint32_t& id) {
        if (!r) return false;
        id = SelectionImageRefID(*r);
        return true;
      },
      nullptr, mLostReferenceRecords);
  // Success means that not a single entry was lost: a positive count and the -1 for a source that
  // did not open both give false.
  return failed == 0;
}

// A reference is in order when its time lies within 3 s of the record's and
// its measurement file is the file the record's observer code names.
bool TClassObjectFileWSE::FindSelectionReference(int index, TClassObjectPositionSelection& record,
                                                 TClassConfigImageMeasurement& settings, TRecordRepair& state,
                                                 QStringList& protocol, const TRecordTextContext& config) {
  const bool found = mImageReferences->GetReferenceInfo(SelectionImageRefID(record), settings);
  // The test on found comes first, so settings are not judged when the lookup failed.
  const bool timeOk = found && std::fabs(settings.mData.mJD - record.GetJulianDate()) < kReferenceTimeTolerance;
  const bool nameOk = found && ObserverMatchesMeasurementFile(record, settings);
  if (timeOk && nameOk) return true;
  TImageReferenceList candidates;
  mImageReferences->GetReferenceInfo(record, QString(), candidates);
  // Only a lone candidate is taken. It replaces both the ID in the record and the settings, hence
  // both change flags; none or several leave the record's ID as it is and mark the record
  // erroneous.
  if (candidates.size() == 1) {
    SetSelectionImageRefID(record, candidates[0]->mData.mImageRefID);
    settings.CopyData(*candidates[0]->mData.mImageMeasurement, false);
    state.recordChanged = state.referenceChanged = state.repaired = true;
    return true;
  }
  AddProtocolLine(protocol, config, index, candidates.empty() ? _DlgRepair_35 : _DlgRepair_34);
  state.erroneous = true;
  // With several candidates the old reference, if there was one, stays in settings and the repair
  // loop can still check the files it names. The detail lines below are for the case without
  // candidates.
  if (!candidates.empty()) return found;
  // A missing formatter gives an empty text, so the protocol lines can be written without date or
  // time formatting.
  auto date = [&](double jd) {
    return (config.dateText ? config.dateText(jd) : QString()) + QLatin1Char(' ') +
           (config.utText ? config.utText(jd) : QString());
  };
  const QString ownName = QFileInfo(mFileName).fileName();
  // Time and name are reported separately: a reference wrong in both gets two lines.
  if (found && !timeOk)
    protocol << QStringLiteral("Record date = %1 / old reference date = %2")
                    .arg(date(record.GetJulianDate()), date(settings.mData.mJD));
  if (found && !nameOk)
    protocol << QStringLiteral("File name = \"%1\" / old reference file name = \"%2\"")
                    .arg(ownName, QFileInfo(FromStoredPath(settings.mMeaFileNameRelative_WIDE)).fileName());
  if (!found)
    protocol << QStringLiteral("For record date = %1 / file name = \"%2\"").arg(date(record.GetJulianDate()), ownName);
  return found;
}

bool TClassObjectFileWSE::RepairReferencesAndSave(QStringList& protocol, const TRecordTextContext& config,
                                                  int& numberOfValidReferences, int& numberOfRepairedRecordsReferences,
                                                  int& numberOfErroneousReferences, bool& breakProcess,
                                                  bool& abortAll) {
  TReferenceRepairSteps steps;
  steps.idOf = SelectionImageRefID;
  // The lambda refers to protocol and config of the caller, which outlive it, as steps ends with
  // this call. The static cast relies on this file holding selection records only.
  steps.find = [&](int index, TClassObjectPositionAbstract& r, TClassConfigImageMeasurement& settings,
                   TRecordRepair& state) {
    return FindSelectionReference(index, static_cast<TClassObjectPositionSelection&>(r), settings, state, protocol,
                                  config);
  };
  // The counters are passed as references to the caller's own variables, so the loop counts
  // straight into them.
  return RepairImageReferencesOfRecords(
      *this, *mImageReferences, steps, protocol, config,
      {numberOfValidReferences, numberOfRepairedRecordsReferences, numberOfErroneousReferences}, breakProcess,
      abortAll);
}
