/*
 * Keeps a list of named geographic sites and stores it in a binary file. The list writes a head
 * with the count and then lets each place write itself; reading mirrors this and fills a
 * temporary, which CopyData takes over only when everything was accepted. A global list owns a
 * TGlobalListFile, started in the constructor and finished by SaveGlobalFile or else by the
 * destructor, while a private list has none.
 */
#include "settings/observing_places.h"

#include "base/paths.h"
#include "base/aligned_fields.h"

#include <QStringList>

TClassObservingPlaces* GlobalObservingPlaces = nullptr;

namespace {
// A place's block after mark and version, in the head's record.
template <class IO, class D>
void PlaceFields(IO& io, D& d) {
  // Reading and writing share this template, so both use the same order, longitude first. Changing
  // it changes the file format. Mark, version and the two doubles make 8 + 4 + 8 + 8 = 28 bytes,
  // which is kHeadSize.
  io.Field(d.mGeoLongitudeDeg), io.Field(d.mGeoLatitudeDeg);
}
}  // namespace

// ---------------------------------------------------------------- one place

TClassObservingPlacesData::TClassObservingPlacesData(double longitudeDeg, double latitudeDeg, const QString& name) {
  ResetData();
  mData.mGeoLongitudeDeg = longitudeDeg;
  mData.mGeoLatitudeDeg = latitudeDeg;
  mObservingPlace_WIDE = name;
}

void TClassObservingPlacesData::ResetData() {
  mData = TObservingPlacesData();
  mObservingPlace_WIDE.clear();
}

void TClassObservingPlacesData::CopyData(const TClassObservingPlacesData& from) {
  mData = from.mData;
  mObservingPlace_WIDE = from.mObservingPlace_WIDE;
}

// Reads into a temporary, so a failure leaves this place unchanged.
bool TClassObservingPlacesData::ReadData(TBinaryReader& file) {
  TClassObservingPlacesData tmp;
  file.BeginRecord();
  if (!ReadHead(file, kMark, kMarkCapacity, tmp.mData.mVersion)) return false;
  TAlignedFieldReader in(file);
  PlaceFields(in, tmp.mData);
  // PlaceFields returns nothing, so a coordinate that could not be read shows only here, in the
  // state of the reader.
  if (!file.EndRecord() || !file.Ok()) return false;
  if (!LoadWideString(file, tmp.mObservingPlace_WIDE)) return false;
  CopyData(tmp);
  return true;
}

// The name follows after the record is closed, just as ReadData expects it.
bool TClassObservingPlacesData::WriteData(TBinaryWriter& file) const {
  file.BeginRecord();
  WriteHead(file, kMark, kMarkCapacity, mData.mVersion);
  TAlignedFieldWriter out(file);
  PlaceFields(out, mData);
  file.EndRecord();
  return SaveWideString(file, mObservingPlace_WIDE);
}

// ---------------------------------------------------------------- the list

TClassObservingPlaces::TClassObservingPlaces(bool isGlobal, const QString& folder) : mGlobal(isGlobal) {
  // Start below works on this object, so the list has to be emptied first.
  ResetData();
  if (!mGlobal) return;
  mFile = std::make_unique<TGlobalListFile>(folder, GetObservingPlacesFileName(), GetObservingPlacesBackupName());
  mFile->Start(*this);
}

// Finishes the file unless SaveGlobalFile already did, while the places still exist. The global
// pointer is cleared only if it refers to this list, so temporaries do not disturb it.
TClassObservingPlaces::~TClassObservingPlaces() {
  if (mFile && !mFile->Finished()) mFile->Finish(*this);
  if (GlobalObservingPlaces == this) GlobalObservingPlaces = nullptr;
}

QString TClassObservingPlaces::GetObservingPlacesFileName() { return kProductName + QStringLiteral(".OBS"); }
QString TClassObservingPlaces::GetObservingPlacesBackupName() { return kProductName + QStringLiteral("_OBS.BAK"); }

bool TClassObservingPlaces::SaveGlobalFile() { return mFile && mFile->Finish(*this); }

void TClassObservingPlaces::ResetData() {
  mData = TObservingPlacesListData();
  mObservingPlacesList.DeleteListAndData();
}

// The role of the list (mGlobal and mFile) is not copied, only its contents.
bool TClassObservingPlaces::CopyData(const TClassObservingPlaces* other) {
  if (other == nullptr) return false;
  // Without this return, copying onto itself would delete the places before they are read.
  if (other == this) return true;
  mData = other->mData;
  mObservingPlacesList.DeleteListAndData();
  for (int i = 0; i < other->Count(); ++i) {
    const TClassObservingPlacesData* from = other->Place(i);
    if (!from) continue;
    auto copy = std::make_unique<TClassObservingPlacesData>();
    copy->CopyData(*from);
    mObservingPlacesList.Add(std::move(copy));
  }
  // Null entries of the source are skipped, so its count may be too high for the copy.
  mData.mObservingPlacesListCount = Count();
  return true;
}

// The temporary is private and therefore opens no file of its own. Until CopyData at the end, the
// present places stay untouched.
bool TClassObservingPlaces::ReadData(TBinaryReader& file) {
  TClassObservingPlaces tmp(false);
  file.BeginRecord();
  if (!ReadHead(file, kMark, kMarkCapacity, tmp.mData.mOBSVersion) ||
      !file.ReadField(tmp.mData.mObservingPlacesListCount) || !file.EndRecord())
    return false;
  if (!ReadListEntries<TClassObservingPlacesData>(file, tmp.mData.mObservingPlacesListCount,
                                                  TClassObservingPlacesData::kMinimumSize, tmp.mObservingPlacesList))
    return false;
  return CopyData(&tmp);
}

// Writes the actual number of places, not the stored count, and stops with false at the first
// place that fails.
bool TClassObservingPlaces::WriteData(TBinaryWriter& file) const {
  file.BeginRecord();
  WriteHead(file, kMark, kMarkCapacity, mData.mOBSVersion);
  file.WriteField(int32_t(Count()));
  file.EndRecord();
  for (int i = 0; i < Count(); ++i) {
    if (!Place(i)->WriteData(file)) return false;
  }
  return true;
}

// Positions in the result match the indexes of Place and StorePlace.
QStringList TClassObservingPlaces::Names() const {
  QStringList names;
  for (int i = 0; i < Count(); ++i) names << Place(i)->mObservingPlace_WIDE;
  return names;
}

// An existing place is overwritten completely, name included. If Place gives null for the index, a
// new place is appended and the stored count follows.
void TClassObservingPlaces::StorePlace(int index, double longitudeDeg, double latitudeDeg, const QString& name) {
  if (TClassObservingPlacesData* place = Place(index)) {
    place->mData.mGeoLongitudeDeg = longitudeDeg;
    place->mData.mGeoLatitudeDeg = latitudeDeg;
    place->mObservingPlace_WIDE = name;
    return;
  }
  mObservingPlacesList.Add(std::make_unique<TClassObservingPlacesData>(longitudeDeg, latitudeDeg, name));
  mData.mObservingPlacesListCount = Count();
}
