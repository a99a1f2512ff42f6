/*
 * Resets, loads, saves and copies the settings for printing one image. Loading and saving both run
 * through PrintFields, so the two directions share one field order. The record with mark, version
 * and fields comes first in the file, then the printer name, then the font name.
 */
#include "settings/config_image_printing.h"

#include "base/aligned_fields.h"

namespace {
constexpr char kMark[] = "**IPS**";

// The record after mark and version.
template <class IO, class D>
void PrintFields(IO& io, D& d) {
  // This sequence is the file layout: moving or inserting a field changes how existing blocks are
  // read.
  io.Field(d.mNoOfCopies), io.Field(d.mPortrait), io.Field(d.mFontSize), io.Field(d.mPosTopMM);
  io.Field(d.mPosLeftMM), io.Field(d.mCentersHorizontal), io.Field(d.mCentersVertical), io.Field(d.mSizeWidthMM);
  io.Field(d.mSizeHeightMM), io.Field(d.mFitOnSiteHeight), io.Field(d.mFitOnSiteWitdh), io.Field(d.mPrintImageInfo);
}
}  // namespace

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
  TAlignedFieldReader in(file);
  PrintFields(in, d);
  if (!file.EndRecord()) return false;
  QString printer, font;
  if (!LoadWideString(file, printer) || !LoadWideString(file, font)) return false;
  // Members are assigned only after the record and both strings have been read, so a failed read
  // keeps the previous settings.
  mData = d;
  mPrinterName_WIDE = printer;
  mFontName_WIDE = font;
  return true;
}

bool TClassConfigImagePrinting::WriteData(TBinaryWriter& file) const {
  const TImagePrintData& d = mData;
  file.BeginRecord();
  WriteHead(file, kMark, kMarkCapacity, kVersion);
  TAlignedFieldWriter out(file);
  PrintFields(out, d);
  file.EndRecord();
  return SaveWideString(file, mPrinterName_WIDE) && SaveWideString(file, mFontName_WIDE);
}

bool TClassConfigImagePrinting::CopyData(const TClassConfigImagePrinting& fromConfig) {
  mData = fromConfig.mData;
  mPrinterName_WIDE = fromConfig.mPrinterName_WIDE;
  mFontName_WIDE = fromConfig.mFontName_WIDE;
  return true;
}
