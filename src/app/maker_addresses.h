#pragma once
// The maker's addresses the program may use: the update server, the web page
// and the mail address shown in the main menu. None is built in: all are
// empty until the user enters them, and an empty address means the program
// neither makes the request nor shows the menu item.
//
// Kept in a small file of its own beside the global configuration, because
// the configuration's layout has no place for them.

#include "base/serializeable.h"

inline const QString kMakerAddressesFileName = QStringLiteral("Taliskor_Addresses.INI");

class TClassConfigMakerAddresses : public TClassSerializeableAbstract {
 public:
  static constexpr int32_t kVersion = 1;

  TClassConfigMakerAddresses();

  void ResetData() override;
  bool ReadData(TBinaryReader& file) override;
  bool WriteData(TBinaryWriter& file) const override;
  bool IsVersionValid(int32_t version) const override { return version >= 1; }
  bool CopyData(const TClassConfigMakerAddresses& fromObject);

  // The file in the default data folder.
  static QString DefaultFileName();

  QString mUpdateServer_WIDE;  // "https://host[/base]"
  QString mMakerWebPage_WIDE;  // an http(s) address
  QString mMakerMail_WIDE;     // a mail address
};

// The program's one instance, loaded from DefaultFileName() on first use
// (defaults when the file is missing or unreadable).
TClassConfigMakerAddresses& MakerAddresses();
