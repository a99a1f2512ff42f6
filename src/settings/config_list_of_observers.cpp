/*
 * Keeps the sort orders and folders for one body and moves them to and from the binary
 * configuration. The body is fixed at construction, and both ReadData and CopyData refuse data of
 * another one. ReadData fills a temporary object and hands it to CopyData, so this object changes
 * only once everything has been read.
 */
#include "settings/config_list_of_observers.h"

TClassConfigListOfObservers::TClassConfigListOfObservers(TPlanet planet) : mPlanetPrivate(planet) { ResetData(); }

void TClassConfigListOfObservers::ResetData() {
  mData = TConfigListOfObserversData();
  // The fresh record holds _Unknown, so the body has to be put back.
  mData.mPlanet = mPlanetPrivate;
  mDirectoryToBeAnalysedCMTRelativ_WIDE.clear();
  mDirectoryToBeAnalysedMEARelativ_WIDE.clear();
}

bool TClassConfigListOfObservers::CopyData(const TClassConfigListOfObservers& fromConfig) {
  if (fromConfig.GetPlanet() != mPlanetPrivate) return false;
  mData = fromConfig.mData;
  mDirectoryToBeAnalysedCMTRelativ_WIDE = fromConfig.mDirectoryToBeAnalysedCMTRelativ_WIDE;
  mDirectoryToBeAnalysedMEARelativ_WIDE = fromConfig.mDirectoryToBeAnalysedMEARelativ_WIDE;
  return true;
}

bool TClassConfigListOfObservers::ReadData(TBinaryReader& file) {
  TClassConfigListOfObservers tmp(mPlanetPrivate);
  TConfigListOfObserversData& d = tmp.mData;
  file.BeginRecord();
  // Both sort orders are read against _MeasurerName, the last enumerator; an option appended to
  // the enum needs this bound moved.
  if (!ReadHead(file, kMark, kMarkCapacity, d.mLOOVersion) || !file.ReadPlanet(d.mPlanet, false) ||
      !file.ReadEnum(d.mSoringOptionCMT, _MeasurerName) || !file.ReadEnum(d.mSoringOptionMEA, _MeasurerName) ||
      !file.EndRecord())
    return false;
  if (d.mPlanet != mPlanetPrivate) return false;
  if (!LoadWideString(file, tmp.mDirectoryToBeAnalysedCMTRelativ_WIDE) ||
      !LoadWideString(file, tmp.mDirectoryToBeAnalysedMEARelativ_WIDE))
    return false;
  return CopyData(tmp);
}

bool TClassConfigListOfObservers::WriteData(TBinaryWriter& file) const {
  file.BeginRecord();
  WriteHead(file, kMark, kMarkCapacity, mData.mLOOVersion);
  file.WriteEnum(mData.mPlanet);
  file.WriteEnum(mData.mSoringOptionCMT);
  file.WriteEnum(mData.mSoringOptionMEA);
  file.EndRecord();
  SaveWideString(file, mDirectoryToBeAnalysedCMTRelativ_WIDE);
  SaveWideString(file, mDirectoryToBeAnalysedMEARelativ_WIDE);
  return true;
}
