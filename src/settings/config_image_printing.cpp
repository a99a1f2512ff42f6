#include "settings/config_image_printing.h"

namespace {
constexpr char kMark[] = "**IPS**";
}

TClassConfigImagePrinting::TClassConfigImagePrinting() { ResetData(); }

void TClassConfigImagePrinting::ResetData() {
  mData = TImagePrintData{};
  mPrinterName_WIDE.clear();
  mFontName_WIDE = QStringLiteral("Courier New");
}

bool TClassConfigImagePrinting::ReadData(TBinaryReader& file) {
  TImagePrintData d;
  file.BeginRecord();
  if (!ReadHead(file, kMark, kMarkCapacity, d.mIPSVersion)) return false;
  if (!file.ReadField(d.mNoOfCopies) || !file.ReadField(d.mPortrait) || !file.ReadField(d.mFontSize) ||
      !file.ReadField(d.mPosTopMM) || !file.ReadField(d.mPosLeftMM) || !file.ReadField(d.mCentersHorizontal) ||
      !file.ReadField(d.mCentersVertical) || !file.ReadField(d.mSizeWidthMM) || !file.ReadField(d.mSizeHeightMM) ||
      !file.ReadField(d.mFitOnSiteHeight) || !file.ReadField(d.mFitOnSiteWitdh) ||
      !file.ReadField(d.mPrintImageInfo) || !file.EndRecord())
    return false;
  QString printer, font;
  if (!LoadWideString(file, printer) || !LoadWideString(file, font)) return false;
  mData = d;
  mPrinterName_WIDE = printer;
  mFontName_WIDE = font;
  return true;
}

bool TClassConfigImagePrinting::WriteData(TBinaryWriter& file) const {
  const TImagePrintData& d = mData;
  file.BeginRecord();
  WriteHead(file, kMark, kMarkCapacity, kVersion);
  file.WriteField(d.mNoOfCopies);
  file.WriteField(d.mPortrait);
  file.WriteField(d.mFontSize);
  file.WriteField(d.mPosTopMM);
  file.WriteField(d.mPosLeftMM);
  file.WriteField(d.mCentersHorizontal);
  file.WriteField(d.mCentersVertical);
  file.WriteField(d.mSizeWidthMM);
  file.WriteField(d.mSizeHeightMM);
  file.WriteField(d.mFitOnSiteHeight);
  file.WriteField(d.mFitOnSiteWitdh);
  file.WriteField(d.mPrintImageInfo);
  file.EndRecord();
  return SaveWideString(file, mPrinterName_WIDE) && SaveWideString(file, mFontName_WIDE);
}

bool TClassConfigImagePrinting::CopyData(const TClassConfigImagePrinting& fromConfig) {
  mData = fromConfig.mData;
  mPrinterName_WIDE = fromConfig.mPrinterName_WIDE;
  mFontName_WIDE = fromConfig.mFontName_WIDE;
  return true;
}
