#pragma once
// The remembered settings of printing one image: printer, copies, orientation,
// position and size on the paper in millimetres, centring and fitting, and the
// info line with its font. Kept once inside the global configuration.

#include "base/serializeable.h"

struct TImagePrintData {
  int32_t mIPSVersion = 0;
  int32_t mNoOfCopies = 1;
  bool mPortrait = true;
  int32_t mFontSize = 10;
  int32_t mPosTopMM = 0;
  int32_t mPosLeftMM = 0;
  bool mCentersHorizontal = false;
  bool mCentersVertical = false;
  int32_t mSizeWidthMM = 1;
  int32_t mSizeHeightMM = 1;
  bool mFitOnSiteHeight = false;
  bool mFitOnSiteWitdh = false;
  bool mPrintImageInfo = false;
};

class TClassConfigImagePrinting : public TClassSerializeableAbstract {
 public:
  static constexpr int32_t kVersion = 0;

  TClassConfigImagePrinting();

  void ResetData() override;
  bool ReadData(TBinaryReader& file) override;
  bool WriteData(TBinaryWriter& file) const override;
  bool IsVersionValid(int32_t version) const override { return version == kVersion; }
  bool CopyData(const TClassConfigImagePrinting& fromConfig);

  TImagePrintData mData;
  QString mPrinterName_WIDE;
  QString mFontName_WIDE;
};
