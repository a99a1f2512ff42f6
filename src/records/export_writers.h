#pragma once
// The export writers: records laid out as printable UTF-8 text, fixed-column
// text, CSV or a dBASE III table from column definitions and ready-made column
// texts. A writer knows nothing of records; the caller creates one per export
// and drives it: file name, open, header, records, end, close.

#include "base/planet.h"
#include "base/progress.h"
#include "base/string_id.h"
#include "records/object_position.h"

#include <QByteArray>
#include <QHash>
#include <QSaveFile>
#include <QString>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

// One column as a dBASE III field descriptor, byte for byte as the table holds it.
struct TDbfExportColumnDescriptionRecord {
  std::array<char, 11> mName{};  // OEM code page, zero-filled; 11 characters leave no zero
  char mTyp = 'C';               // 'C' text, 'N' number
  std::array<char, 4> mDummy1{};
  uint8_t mVKStellen = 0;  // field length in characters
  uint8_t mNKStellen = 0;  // decimals of an 'N' field
  std::array<char, 14> mDummy2{};
};

inline constexpr auto kDbfColumnFields = [](auto& io, auto& d) {
  io.Field(d.mName), io.Field(d.mTyp), io.Field(d.mDummy1), io.Field(d.mVKStellen), io.Field(d.mNKStellen);
  io.Field(d.mDummy2);
};
constexpr size_t kDbfColumnDescriptorSize = 32;
static_assert(PackedRecordSize<TDbfExportColumnDescriptionRecord>(kDbfColumnFields) == kDbfColumnDescriptorSize);

struct TExportColumnDescriptionRecord {
  TDbfExportColumnDescriptionRecord mDbfHeader;
  QString mNameForPrinting;  // long title of the printable text

  // The short name (converted to the OEM code page and cut to 11 bytes), type,
  // length, decimals and long title; everything else zero.
  static TExportColumnDescriptionRecord Make(const QString& shortName, char type, int width, int decimals,
                                             const QString& nameForPrinting);
  // The short name as text (up to its first zero byte, from the OEM code page).
  QString ShortName() const;
  int Width() const { return mDbfHeader.mVKStellen; }
  bool IsText() const { return mDbfHeader.mTyp == 'C'; }
};
using TExportColumnList = std::vector<TExportColumnDescriptionRecord>;
using TExportRecordTexts = std::vector<TRecordStringItem>;

enum class TOverwriteAnswer { Yes, YesToAll, No, Cancel };

// dBASE names keep eight characters of the source name, so two sources can
// give one table name. One registry per export run hands each source its own
// name: the first keeps the plain name, later ones get "~N" at its end.
class TExportNameRegistry {
 public:
  QString Claim(const QString& sourceFileName, const QString& exportFileName);

 private:
  QHash<QString, QString> mBySource;  // source -> export name
  QHash<QString, QString> mByName;    // export name (upper case) -> source
};

// What the writers need of the program: texts, clock, user's answers.
struct TExportContext {
  QString programName = QStringLiteral("Taliskor");
  QString programVersion;
  QString planetName;  // the current body's name
  TPlanet currentPlanet = _Jupiter;
  bool driftPerMonth = false;  // the current body's drift unit
  bool skipOverwriteQuestions = false;
  std::function<QString(TStringID id)> text;
  std::function<QString(double jd)> dateTimeText;               // date, two blanks, hours and minutes
  std::function<QString(double jd)> fullDateAndDecimalDayText;  // for the modification line
  std::function<double()> nowLocalJD;                           // the local clock; JDNowLocal when empty
  // The overwrite question (the whole text); without it every answer is Yes.
  std::function<TOverwriteAnswer(const QString& question)> askOverwrite;
  TExportNameRegistry* dbfNames = nullptr;  // shared by the exports of one run
};

// The column separator of every CSV file the program writes: ";" where the
// decimal separator is ",", else ",", so that it never equals the decimal separator.
QChar CsvSeparator();

// One export in one format.
class TExportWriter {
 public:
  explicit TExportWriter(const TExportContext& context) : mContext(context) {}
  virtual ~TExportWriter() = default;
  TExportWriter(const TExportWriter&) = delete;
  TExportWriter& operator=(const TExportWriter&) = delete;

  // The export file for the source file: destDir, a separator, the name.
  virtual QString GetExportFileName(const QString& destDir, const QString& sourceFileName) const = 0;
  // Asks before replacing an existing file (the flags are the caller's, in and
  // out) and creates the file; false when refused or impossible.
  bool OpenExportFile(const QString& fileName, bool& cancel, bool& cancelAll, bool& overwriteAll);
  virtual bool WriteHeader(const TExportColumnList& columns, uint32_t numberOfRecords, const QString& fileName,
                           int32_t recordNumber, double fileTimeJD) = 0;
  virtual bool WriteRecord(const TExportColumnList& columns, const TExportRecordTexts& texts) = 0;
  virtual bool WriteEnd(const TExportColumnList& columns, uint32_t numberOfRecords) = 0;
  // Finishes the file and puts it in place; false when any write failed (the
  // earlier file of that name then stays as it was).
  virtual bool CloseExportFile();
  // Drops the file being written: the earlier file of that name (or none) stays.
  void DiscardExportFile();

 protected:
  // Writes and remembers a failure; true when this write and all before it succeeded.
  bool Put(const QByteArray& bytes);
  bool Failed() const { return mFailed; }
  void SetFailed() { mFailed = true; }
  // Called once the file is open: what every file of the format begins with.
  virtual bool Started() { return true; }
  double NowLocal() const;
  QString Text(TStringID id, const QStringList& values = {}) const;

  const TExportContext mContext;  // a copy: callers may pass a temporary
  std::unique_ptr<QSaveFile> mFile;

 private:
  bool mFailed = false;
};

// The file name part of a full name: after its last "\", "/" or ":".
QString ExportFileNamePart(const QString& fullName);
// The same with every "." made "_".
QString ExportBaseName(const QString& sourceFileName);
// destDir trimmed, a separator when it has none at its end, then the name.
QString JoinExportPath(const QString& destDir, const QString& name);
// A dBASE field name: A-Z, 0-9 and "_", at most 10 characters, unique among used.
QByteArray DbfFieldName(const QString& shortName, std::vector<QByteArray>& used);

class TExportDbfWriter : public TExportWriter {
 public:
  using TExportWriter::TExportWriter;
  QString GetExportFileName(const QString& destDir, const QString& sourceFileName) const override;
  bool WriteHeader(const TExportColumnList& columns, uint32_t numberOfRecords, const QString& fileName,
                   int32_t recordNumber, double fileTimeJD) override;
  bool WriteRecord(const TExportColumnList& columns, const TExportRecordTexts& texts) override;
  bool WriteEnd(const TExportColumnList&, uint32_t) override { return !Failed(); }
  // Writes the end mark and sets the header's count to the records written.
  bool CloseExportFile() override;

 private:
  bool mHeaderWritten = false;
  uint32_t mAnnounced = 0;
  uint32_t mWritten = 0;
};

class TExportFormattedTextWriter : public TExportWriter {
 public:
  using TExportWriter::TExportWriter;
  QString GetExportFileName(const QString& destDir, const QString& sourceFileName) const override;
  bool WriteHeader(const TExportColumnList& columns, uint32_t numberOfRecords, const QString& fileName,
                   int32_t recordNumber, double fileTimeJD) override;
  bool WriteRecord(const TExportColumnList& columns, const TExportRecordTexts& texts) override;
  bool WriteEnd(const TExportColumnList&, uint32_t) override { return !Failed(); }

 private:
  std::vector<int> mTitleLengths;  // of the columns, found once per export
};

class TExportCsvWriter : public TExportWriter {
 public:
  using TExportWriter::TExportWriter;
  QString GetExportFileName(const QString& destDir, const QString& sourceFileName) const override;
  bool WriteHeader(const TExportColumnList& columns, uint32_t numberOfRecords, const QString& fileName,
                   int32_t recordNumber, double fileTimeJD) override;
  bool WriteRecord(const TExportColumnList& columns, const TExportRecordTexts& texts) override;
  bool WriteEnd(const TExportColumnList&, uint32_t) override { return !Failed(); }
};

// The printable text: a header once (rule, title, file line, the family's
// optional extra line, rule, titles, rule), the records, a closing rule.
class TExportPrintableWriter : public TExportWriter {
 public:
  using TExportWriter::TExportWriter;
  QString GetExportFileName(const QString& destDir, const QString& sourceFileName) const override;
  bool WriteHeader(const TExportColumnList& columns, uint32_t numberOfRecords, const QString& fileName,
                   int32_t recordNumber, double fileTimeJD) override;
  bool WriteRecord(const TExportColumnList& columns, const TExportRecordTexts& texts) override;
  bool WriteEnd(const TExportColumnList& columns, uint32_t numberOfRecords) override;

 protected:
  bool Started() override;  // the byte-order mark
  // The kind of the exported file named in the title line.
  virtual QString KindText(const QString& sourceFileName) const = 0;
  // A line between the file line and the rule; none by default.
  virtual std::optional<QString> ExtraHeaderLine() const { return std::nullopt; }

 private:
  bool PutLine(const QString& line);
};

// --- The object-position family (measurement, timing, selection, average files) ---
class TClassObjectPositionModification;
using TClassExportFileAbstract = TExportWriter;
using TClassExportFile_dBaseIII = TExportDbfWriter;
using TClassExportFile_FormatedText = TExportFormattedTextWriter;
using TClassExportFile_CommaSeparatedText = TExportCsvWriter;

class TClassExportFile_PrintableText : public TExportPrintableWriter {
 public:
  // The modification data, offsets and chart shifts only shape the
  // modification line; each may be absent.
  TClassExportFile_PrintableText(const TExportContext& context, TObjectDataType objectType,
                                 const TClassObjectPositionModification* modData,
                                 const TRecordOrientationOffsets* ofsData, const TRecordChartShift* graData)
      : TExportPrintableWriter(context),
        mObjectType(objectType),
        mModData(modData),
        mOfsData(ofsData),
        mGraData(graData) {}
  QString GetModificationsDescription() const;

 protected:
  QString KindText(const QString& sourceFileName) const override;
  std::optional<QString> ExtraHeaderLine() const override;

 private:
  TObjectDataType mObjectType;
  const TClassObjectPositionModification* mModData;
  const TRecordOrientationOffsets* mOfsData;
  const TRecordChartShift* mGraData;
};

std::unique_ptr<TExportWriter> NewObjectPositionExportWriter(TExportType type, const TExportContext& context,
                                                             TObjectDataType objectType,
                                                             const TClassObjectPositionModification* modData,
                                                             const TRecordOrientationOffsets* ofsData,
                                                             const TRecordChartShift* graData);

// --- Single drifts and drift data: no modification line ---
using TClassExportSingleDriftFile_dBaseIII = TExportDbfWriter;
using TClassExportSingleDriftFile_FormatedText = TExportFormattedTextWriter;
using TClassExportSingleDriftFile_CommaSeparatedText = TExportCsvWriter;
using TClassExportDriftDataFile_dBaseIII = TExportDbfWriter;
using TClassExportDriftDataFile_FormatedText = TExportFormattedTextWriter;
using TClassExportDriftDataFile_CommaSeparatedText = TExportCsvWriter;

class TClassExportSingleDriftFile_PrintableText : public TExportPrintableWriter {
 public:
  using TExportPrintableWriter::TExportPrintableWriter;

 protected:
  QString KindText(const QString& sourceFileName) const override;
};

class TClassExportDriftDataFile_PrintableText : public TExportPrintableWriter {
 public:
  using TExportPrintableWriter::TExportPrintableWriter;

 protected:
  QString KindText(const QString& sourceFileName) const override;
};

std::unique_ptr<TExportWriter> NewSingleDriftExportWriter(TExportType type, const TExportContext& context);
std::unique_ptr<TExportWriter> NewDriftDataExportWriter(TExportType type, const TExportContext& context);

// Drives one export through a writer: open, header, the texts of each record
// from rowTexts(i) for i in 0..numberOfRecords-1 (an empty optional stops the
// export), end, close. False when anything failed or was refused; cancel and
// overwriteAll are the run's flags (a No or Cancel to the overwrite question
// sets cancel). With a progress object its position follows the rows, and a
// stop request ends the export like a cancel: the rows written so far stay,
// unless whenStopped says to drop the file.
enum class TStoppedExport { kKeepRows, kDiscard };
struct TExportSource {
  QString fileName;         // the source file's full name
  int32_t recordCount = 0;  // records in the source file
  double fileTimeJD = 0;
};
bool RunExport(TExportWriter& writer, const QString& exportFileName, const TExportColumnList& columns,
               uint32_t numberOfRecords, const TExportSource& source,
               const std::function<std::optional<TExportRecordTexts>(uint32_t index)>& rowTexts, bool& cancel,
               bool& overwriteAll, TProgress* progress = nullptr,
               TStoppedExport whenStopped = TStoppedExport::kKeepRows);
