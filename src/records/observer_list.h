#pragma once
// The observer lists of the old header-less measurement and timing files
// ("LIST_MES.BEO", "LIST_SME.BEO", "LIST_ZMP.BEO", "LIST_SZM.BEO"): one
// 161-byte entry per data file, keyed by its observer code, holding what a
// current file keeps in its header (name, address, record count, date range).

#include "records/record_file.h"

#include <QByteArray>

#include <vector>

constexpr int kObserverListEntrySize = 161;
constexpr int kObserverCodeChars = 8;
constexpr int kObserverTextChars = 30;
constexpr int kOldVonBisChars = 23;
inline const QString kNoOldVonBis = QStringLiteral("##.##.#### - ##.##.####");

// One entry as stored; texts are OEM (CP850) bytes.
struct TObserverListEntry {
  TShortString<kObserverCodeChars> mCode;
  TShortString<kObserverTextChars> mName;
  TShortString<kObserverTextChars> mAddress1;
  TShortString<kObserverTextChars> mAddress2;
  TShortString<kObserverTextChars> mAddress3;
  int32_t mNumberOfRecords = 0;
  TShortString<kOldVonBisChars> mVonBis;
};

template <class IO, class E>
constexpr void ObserverListEntryFields(IO& io, E& e) {
  io.Field(e.mCode), io.Field(e.mName), io.Field(e.mAddress1), io.Field(e.mAddress2), io.Field(e.mAddress3);
  io.Field(e.mNumberOfRecords), io.Field(e.mVonBis);
}
inline constexpr auto kObserverListEntryList = [](auto& io, auto& e) { ObserverListEntryFields(io, e); };
static_assert(PackedRecordSize<TObserverListEntry>(kObserverListEntryList) == kObserverListEntrySize);

QByteArray EncodeObserverListEntry(const TObserverListEntry& entry);
TObserverListEntry DecodeObserverListEntry(const char* bytes);  // 161 bytes

// Codes compare with a to z capitalised, on their first 8 characters (an
// entry holds no more, so a longer file name still finds its entry).
bool ObserverCodesMatch(const QByteArray& storedCode, const QByteArray& observerCode);

class TClassObjectFileWithOldObserverListFunctions : public TClassObjectFileAbstract {
 public:
  void GetSplitedAddressStrings(QString& line1, QString& line2, QString& line3) const override;
  QString GetOldVonBisString(double minJD, double maxJD) const override;
  bool GetOldVonBisJD(const QString& vbStr, double& jdMin, double& jdMax) const override;
  bool ReadOldObserverListEntry(const QString& observerCode, const QString& listName) override;
  bool WriteOldObserverListEntry(const QString& observerCode, const QString& listName) override;
  bool RenameOldObserverListEntry(const QString& oldCode, const QString& newCode, const QString& listName) override;
  bool SortOldObserverList(const QString& observerListName) override;

  // Why the last read of a list entry failed: the list exists but could not
  // be read (then nothing is written back over it).
  bool ObserverListUnreadable() const { return mObserverListUnreadable; }

 protected:
  using TClassObjectFileAbstract::TClassObjectFileAbstract;

 private:
  TObserverListEntry EntryFromHeader(const QByteArray& code) const;
  // Updates the entry of findCode in place or appends one with newCode.
  bool StoreEntry(const QByteArray& findCode, const QByteArray& newCode, const QString& listName, bool alwaysSort);

  bool mObserverListUnreadable = false;
};
