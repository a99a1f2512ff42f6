#pragma once
// The text logs that travel with selection and positional-average files: the
// report of the run that made the file. A current file (".wse", ".pav") keeps
// it beside itself under its own extension (".wsd", ".wad") in UTF-8; an old
// DOS file (".sel"/".sse", ".mit"/".smi") keeps it as "COMMENTS/<name>.doc" in
// the OEM code page. The reference derives the name, reads, deletes, moves the
// log when the data file gets a new name and copies another file's log.

#include <QString>
#include <QStringList>

#include "base/planet.h"
#include "records/file_type.h"

class TRecordFileLogReference {
 public:
  // The kinds a log belongs to: one current type with its log extension and
  // two old DOS types.
  struct TKinds {
    TTaliskorFileType mCurrent;
    const char* mCurrentLogExt;
    TTaliskorFileType mOld1;
    TTaliskorFileType mOld2;
  };

  TRecordFileLogReference(const TKinds& kinds, TPlanet planet, const QString& parentFileName);

  QString getLogFileName() const { return mValid ? mLogFileName : QString(); }
  bool isLogFileValid() const;
  // The whole log, lines joined by "\n"; empty when there is none.
  QString readLogFile() const;
  bool deleteLogFile();
  // Moves an existing log beside the new data file name. On a failed move the
  // reference keeps the old names, so the caller can undo its own rename.
  bool renameLogFileTo(const QString& newParentFileName);
  // Saves the text of another log (of the same kind) as this one's; false
  // when that text is empty or cannot be saved.
  bool writeLogFileFrom(const TRecordFileLogReference& other);
  // Saves a report (its folder made when missing) through a temporary file.
  bool SaveLines(const QStringList& lines) const;

  TPlanet mPlanet;
  QString mParentFileName;
  QString mLogFileName;
  bool mValid = false;
  bool mDOSText = false;

 private:
  // The log name of a data file name, and whether it is DOS text; empty for
  // a name of another kind.
  QString LogNameFor(const QString& parentFileName, bool& dosText) const;

  TKinds mKinds;
};

// The log of a selection run (".wsd", or "COMMENTS/<name>.doc").
class TClassSelectionLogReference : public TRecordFileLogReference {
 public:
  static const TKinds kKinds;
  TClassSelectionLogReference(TPlanet planet, const QString& selectionFileName)
      : TRecordFileLogReference(kKinds, planet, selectionFileName) {}
};

// The log of a positional-averaging run (".wad", or "COMMENTS/<name>.doc").
class TClassPositionalAveragesLogReference : public TRecordFileLogReference {
 public:
  static const TKinds kKinds;
  TClassPositionalAveragesLogReference(TPlanet planet, const QString& averagesFileName)
      : TRecordFileLogReference(kKinds, planet, averagesFileName) {}
};
