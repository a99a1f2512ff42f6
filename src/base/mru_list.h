#pragma once
// Recently used files of one body and their folders, most recent first, each
// list kept as comma text of names relative to the body's data folder. The
// menu built from it is in ui/mru_menu.h.

#include "base/serializeable.h"

#include <QStringList>

struct TMRUFileListData {
  int32_t mMRUVersion = 1;
  TPlanet mPlanet = _Unknown;
  int32_t mMaxListEntries = 15;
};

// The comma text of a string list: entries separated by ","; an entry with a
// blank, comma, double quote or control character is quoted, inner quotes
// doubled. Reading also takes blanks outside quotes as separators.
QString StringListToCommaText(const QStringList& list);
QStringList CommaTextToStringList(const QString& text);

class TClassMRUFileList : public TClassSerializeableAbstract {
 public:
  static constexpr int32_t kVersion = 1;

  TClassMRUFileList(TPlanet forPlanet, int32_t maxListEntries);

  // Empties both lists; mark, version, body and capacity stay.
  void ResetData() override;
  bool ReadData(TBinaryReader& file) override;
  bool WriteData(TBinaryWriter& file) const override;
  bool IsVersionValid(int32_t version) const override { return version == kVersion; }

  // False when no list is given; copies the record (capacity included) and the lists.
  bool CopyData(const TClassMRUFileList* other);

  // fileName is absolute; the list keeps it relative to the body's data folder.
  void Add(const QString& fileName);
  void Remove(const QString& fileName);

  // The entries a menu shows: files that exist, then folders, each without
  // repeats and within the capacity. Both lists keep only what is returned.
  struct TMenuEntries {
    QStringList files;  // relative names as stored
    QStringList folders;
  };
  TMenuEntries CollectMenuEntries();

  TMRUFileListData mData;
  QString mMRUFiles;
  QString mMRUFolders;
};
