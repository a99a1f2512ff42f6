#pragma once
// Per-body settings of everything that shows or prints record lists: the
// position modification of shown positions, the list-print settings, the
// printed columns of the six record and drift kinds, and the last used files.

#include "base/serializeable.h"
#include "records/position_modification.h"
#include "records/visibility_columns.h"

enum TPagePrinting : uint8_t { _AllPages = 0, _EvenPages, _OddPages };

struct TListPrintData {
  int32_t mLPSVersion = 0;
  int32_t mNoOfCopies = 1;
  bool mPortrait = true;
  int32_t mFontSize = 10;
  int32_t mPosTopMM = 0;
  int32_t mPosBottomMM = 0;
  int32_t mPosLeftMM = 0;
  int32_t mPosRightMM = 0;
  bool mWithPageNumbers = true;
  bool mDoublePage = false;
  bool mPrintAll = true;
  int32_t mPrintPagesFrom = -1;
  int32_t mPrintPagesTo = -1;
  TPagePrinting mPrintPagesType = _AllPages;
};

class TClassConfigListPrinting : public TClassSerializeableAbstract {
 public:
  static constexpr int32_t kVersion = 0;

  TClassConfigListPrinting();

  void ResetData() override;
  bool ReadData(TBinaryReader& file) override;
  bool WriteData(TBinaryWriter& file) const override;
  bool IsVersionValid(int32_t version) const override { return version == kVersion; }
  bool CopyData(const TClassConfigListPrinting& fromConfig);

  TListPrintData mData;
  QString mPrinterName_WIDE;
  QString mFontName_WIDE;
};

struct TListingData {
  int32_t mLISVersion = 7;
  TPlanet mPlanet = _Unknown;
};

class TClassConfigListing : public TClassSerializeableAbstract {
 public:
  // Version 7 adds the four further flags of the positional-average columns
  // at the end; blocks of versions 3 to 6 are still read.
  static constexpr int32_t kVersion = 7;

  explicit TClassConfigListing(TPlanet forPlanet);

  void ResetData() override;
  bool ReadData(TBinaryReader& file) override;
  bool WriteData(TBinaryWriter& file) const override;
  bool IsVersionValid(int32_t version) const override { return version >= 3; }
  bool RepairReferences(const QString& fileName, bool loadFile, bool& breakProcess) override;

  TPlanet GetPlanet() const { return mPlanetPrivate; }
  // Of the modification only system, reference longitude, drift and date are copied.
  bool CopyData(const TClassConfigListing& fromConfig);
  // Takes over, field by field, what mine changed against atOpen (both of
  // this body): a window that copied the settings when it opened gives back
  // only its own changes, so two windows closing one after the other keep
  // both. Copied as CopyData copies; false, taking nothing, for another body.
  bool TakeChangesFrom(const TClassConfigListing& atOpen, const TClassConfigListing& mine);

  TListingData mData;
  TClassObjectPositionModification mModData;
  TClassConfigListPrinting mListPrintData;
  TClassVisibilityCentralMeridianTimingColumns mPrintCentralMeridianTimingColumns;
  TClassVisibilityMeasurementsColumns mPrintMeasurementsColumns;
  TClassVisibilitySelectionsColumns mPrintSelectionsColumns;
  TClassVisibilityPositionalAveragesColumns mPrintPositionalAveragesColumns;
  TClassVisibilityDriftDataColumns mPrintDriftDataColumns;
  TClassVisibilitySingleDriftsColumns mPrintSingleDriftsColumns;
  QString mMeasurementsFileNameRelativ_WIDE;
  QString mCentralMeridianTimingsFileNameRelativ_WIDE;
  QString mSelectionsFileNameRelativ_WIDE;
  QString mMeansFileNameRelativ_WIDE;
  QString mErrorFileNameRelativ_WIDE;
  QString mDriftDataFileNameRelativ_WIDE;
  QString mDriftAveragesFileNameRelativ_WIDE;
  QString mSingleDriftsFileNameRelativ_WIDE;

 private:
  TPlanet mPlanetPrivate;
};
