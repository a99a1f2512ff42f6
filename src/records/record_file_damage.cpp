/*
 * Reads through a record file once and notes which records were refused and which had clamped
 * texts, next to the file's count check. CheckRecordFile gathers these findings, and
 * RecordFileDamageMessage turns them into lines of text with RecordNumberList.
 * InputFileDamageMessage stands apart and needs only the file and a number of undated records.
 */
#include "records/record_file_damage.h"

#include "base/text_format.h"

#include <QDir>

bool TRecordFileDamage::Any() const {
  return mCountCheck.mResult != TRecordCountCheck::kAgrees || mCountCheck.mExtraBytes != 0 || !mRefused.empty() ||
         !mClampedTexts.empty();
}

TRecordFileDamage CheckRecordFile(TClassObjectFileAbstract& file) {
  TRecordFileDamage damage;
  // Taken first, so that even a file that is invalid or will not open returns its count check.
  damage.mCountCheck = file.GetCountCheck();
  if (!file.IsValid() || !file.OpenObjectFileForRead()) return damage;
  using TNext = TClassObjectFileAbstract::TNextRecord;
  if (file.SeekObjectFile(0)) {
    TNext next = TNext::kRecord;
    for (int32_t number = 1; number <= file.GetLength(); ++number) {
      const auto record = file.ReadNextRecord(next);
      // The end is tested before the missing record, since otherwise a file cut short would have
      // its absent records listed as refused.
      if (next == TNext::kEnd) break;
      if (!record)
        damage.mRefused.push_back(number);
      else if (record->HadClampedText())
        damage.mClampedTexts.push_back(number);
    }
  }
  file.CloseObjectFile();
  return damage;
}

// With limit 20 and 23 numbers, 20 are written out and the closing text gets 3; with exactly 20
// numbers there is no closing text and text is not called.
QString RecordNumberList(const std::vector<int32_t>& numbers, const std::function<QString(TStringID)>& text,
                         size_t limit) {
  QStringList shown;
  for (size_t i = 0; i < numbers.size() && i < limit; ++i) shown << QString::number(numbers[i]);
  QString list = shown.join(QStringLiteral(", "));
  if (numbers.size() > limit)
    list += FormatText(text(_RecordFileMoreRecords), {QString::number(qulonglong(numbers.size() - limit))});
  return list;
}

QString RecordFileDamageMessage(const TClassObjectFileAbstract& file, const TRecordFileDamage& damage,
                                const std::function<QString(TStringID)>& text) {
  QStringList lines;
  const QString counts = file.GetCountCheckMessage(text);
  if (!counts.isEmpty()) lines << counts;
  const QString name = QDir::toNativeSeparators(file.GetFileName());
  if (!damage.mRefused.empty())
    lines << FormatText(text(_RecordFileRefusedRecords), {name, RecordNumberList(damage.mRefused, text)});
  if (!damage.mClampedTexts.empty())
    lines << FormatText(text(_RecordFileClampedTexts), {name, RecordNumberList(damage.mClampedTexts, text)});
  return lines.join(QLatin1Char('\n'));
}

QString InputFileDamageMessage(const TClassObjectFileAbstract& file, int undatedRecords,
                               const std::function<QString(TStringID)>& text) {
  QStringList lines;
  const QString counts = file.GetCountCheckMessage(text);
  if (!counts.isEmpty()) lines << counts;
  if (undatedRecords > 0)
    lines << FormatText(text(_RecordFileUndatedRecords),
                        {QDir::toNativeSeparators(file.GetFileName()), QString::number(undatedRecords)});
  return lines.join(QLatin1Char('\n'));
}
