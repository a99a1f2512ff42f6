#pragma once
// Steps shared by the repairs of image references in measurement and
// selection files: the protocol line of a record, and finding a file that a
// reference names again in the data folder.

#include <QStringList>
#include <functional>

#include "base/string_id.h"
#include "records/measurement_files.h"

// An empty line, then the record number (index + 1) with the text of what.
void AddProtocolLine(QStringList& protocol, const TRecordTextContext& config, int index, TStringID what);

// Finds a file named by a reference again (one hit taken, several put to the
// user through the file re-allocation question); a file missing everywhere gives the protocol
// lines missing and missingPath and marks the record erroneous. False when
// the run must stop.
bool CheckReferencedFile(QString& reference, const QString& referenceFile, TRecordRepair& state, bool& breakProcess,
                         QStringList& protocol, const TRecordTextContext& config, int index, TStringID missing,
                         TStringID missingPath);

// Copies the reference entries of the selected records of an open-able
// source file into another file's references. idOf gives a record's ID
// (false: a record that is not of the kind, or none); ID 0 has nothing to
// copy; adjust may change the settings before they are stored. The count of
// entries that could not be copied, or -1 when the source did not open; the
// numbers (from 1) of their records in the source go to lostRecords.
int CopyReferencesOfSelectedRecords(TClassObjectFileAbstract& source, TClassImageMeasurementReferences& from,
                                    TClassImageMeasurementReferences& to, const TClassSelectionList& selectedRecords,
                                    const std::function<bool(const TClassObjectPositionAbstract*, uint32_t&)>& idOf,
                                    const std::function<void(TClassConfigImageMeasurement&)>& adjust,
                                    std::vector<int32_t>& lostRecords);

// What differs between the kinds in the record loop of a repair: the
// record's reference ID (0: not looked at) and how its reference is found
// (false: the record has no settings to check).
struct TReferenceRepairSteps {
  std::function<uint32_t(const TClassObjectPositionAbstract& record)> idOf;
  std::function<bool(int index, TClassObjectPositionAbstract& record, TClassConfigImageMeasurement& settings,
                     TRecordRepair& state)>
      find;
};
struct TReferenceRepairCounters {
  int& valid;
  int& repaired;
  int& erroneous;
};

// The repair loop over every record of a writable file: finds each
// reference, checks the image and measurement files it names, stores changed
// settings and records, counts, and stops on breakProcess (setting abortAll).
bool RepairImageReferencesOfRecords(TClassObjectFileAbstract& file, TClassImageMeasurementReferences& references,
                                    const TReferenceRepairSteps& steps, QStringList& protocol,
                                    const TRecordTextContext& config, TReferenceRepairCounters counters,
                                    bool& breakProcess, bool& abortAll);
