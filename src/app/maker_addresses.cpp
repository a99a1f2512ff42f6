/*
 * Keeps three address strings and reads and writes them as a marked, versioned head followed by
 * the strings. MakerAddresses loads the default file on first use and hands out the one shared
 * object from then on.
 */
#include "app/maker_addresses.h"

#include "base/paths.h"

namespace {
constexpr char kMark[] = "**ADR**";
}

TClassConfigMakerAddresses::TClassConfigMakerAddresses() { ResetData(); }

void TClassConfigMakerAddresses::ResetData() {
  mUpdateServer_WIDE.clear();
  mMakerWebPage_WIDE.clear();
  mMakerMail_WIDE.clear();
}

bool TClassConfigMakerAddresses::ReadData(TBinaryReader& file) {
  // Reading goes into a temporary, so a bad head or a string that fails to load leaves this object
  // as it was.
  TClassConfigMakerAddresses tmp;
  int32_t version = 0;
  file.BeginRecord();
  if (!ReadHead(file, kMark, kMarkCapacity, version) || !file.EndRecord()) return false;
  if (!LoadWideString(file, tmp.mUpdateServer_WIDE) || !LoadWideString(file, tmp.mMakerWebPage_WIDE) ||
      !LoadWideString(file, tmp.mMakerMail_WIDE)) {
    return false;
  }
  return CopyData(tmp);
}

// The record encloses only the head, and the strings follow in the order ReadData expects; both
// methods must change together.
bool TClassConfigMakerAddresses::WriteData(TBinaryWriter& file) const {
  file.BeginRecord();
  WriteHead(file, kMark, kMarkCapacity, kVersion);
  file.EndRecord();
  return SaveWideString(file, mUpdateServer_WIDE) && SaveWideString(file, mMakerWebPage_WIDE) &&
         SaveWideString(file, mMakerMail_WIDE);
}

bool TClassConfigMakerAddresses::CopyData(const TClassConfigMakerAddresses& fromObject) {
  mUpdateServer_WIDE = fromObject.mUpdateServer_WIDE;
  mMakerWebPage_WIDE = fromObject.mMakerWebPage_WIDE;
  mMakerMail_WIDE = fromObject.mMakerMail_WIDE;
  return true;
}

QString TClassConfigMakerAddresses::DefaultFileName() { return GetDefaultDataPath() + kMakerAddressesFileName; }

TClassConfigMakerAddresses& MakerAddresses() {
  // The static is initialised once, even with several threads, and the object is never deleted, so
  // it stays usable while other statics are destroyed at exit.
  static TClassConfigMakerAddresses* instance = [] {
    auto* a = new TClassConfigMakerAddresses();
    a->LoadData(TClassConfigMakerAddresses::DefaultFileName());
    return a;
  }();
  return *instance;
}
