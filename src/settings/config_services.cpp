// The configuration's services around the screen and the program's files:
// the GUI scale factor, the character set of fonts for Asian languages, the
// name of the help file, the channel lists and file filters, and the
// program's version texts. Scaling a window and opening help are in
// ui/config_window_services.cpp; measuring fonts on the screen is in
// config_screen.cpp.

#include "settings/config.h"

#include "base/paths.h"
#include "platform/program_version.h"

#include <cmath>

namespace {

// Widths of the sample text at 96 dots per inch: dialog, list and number font.
constexpr int kReferenceWidths[3] = {111, 116, 176};

}  // namespace

TClassConfig::TScreenServices TClassConfig::sScreenServices;

double TClassConfig::GuiScaleFactorOf(double dotsPerInch, const std::array<int, 3>& sampleWidths) {
  double m = 0.0;
  for (size_t i = 0; i < sampleWidths.size(); ++i) {
    const double r = std::nearbyint(dotsPerInch * kReferenceWidths[i] / 96.0);
    if (r > 0 && sampleWidths[i] / r > m) m = sampleWidths[i] / r;
  }
  return m > 0 ? m * dotsPerInch / 96.0 : dotsPerInch / 96.0;
}

void TClassConfig::ComputeGuiScaleFactor() {
  mGuiScaleFactor = 1.0;
  // Font metrics need a GUI application; headless uses (batch mode, tools) keep 1.0.
  if (mComputeGuiScaleFactor && sScreenServices.scaleFactor) mGuiScaleFactor = sScreenServices.scaleFactor(*this);
}

double TClassConfig::GetScaleFactor() const { return mGuiScaleFactor; }

int TClassConfig::GetCanvasFontCharSet() const {
  switch (mGlobalData.mSprache) {
    case _JAPANESE: return 128;      // Shift-JIS
    case _CHINESE_SIMP: return 134;  // GB 2312
    case _CHINESE_TRAD: return 136;  // Big5
    default: return -1;
  }
}

void TClassConfig::SetCanvasFontCharSet(QFont& font) const {
  // Qt fonts are Unicode; what a character set chose is the regional form of
  // the Han characters, so the matching CJK family is preferred after the
  // font's own one.
  QString preferred;
  switch (GetCanvasFontCharSet()) {
    case 128: preferred = QStringLiteral("Noto Sans CJK JP"); break;
    case 134: preferred = QStringLiteral("Noto Sans CJK SC"); break;
    case 136: preferred = QStringLiteral("Noto Sans CJK TC"); break;
    default: return;
  }
  if (sScreenServices.preferFamily) sScreenServices.preferFamily(font, preferred);
}

QString TClassConfig::GetApplicationCHM_File() const {
  static const char* const kLetters[kLanguageCount] = {"_E", "_F", "_D", "_P", "_S", "_J", "_C", "_C"};
  const int language = mGlobalData.mSprache;
  const QString letter = language >= 0 && language < kLanguageCount ? QLatin1String(kLetters[language]) : QString();
  return kHelpFolderName + QLatin1Char('/') + kProductName + letter + QStringLiteral(".CHM");
}

QString TClassConfig::GetChannelListText() {
  return QStringLiteral("colo\ninte\nred\ngree\nblue\n3780\n889\nired\nuv\nphot\ndraw\nmmea\nmest");
}

QString TClassConfig::GetCMTChannelListText() { return QStringLiteral("colo\nred\ngree\nblue"); }

QString TClassConfig::GetImagesFilterListEx() {
  return QStringLiteral(
      "|*.bmp;*.fit;*.fts;*.fits;*.gif;*.jpg;*.jpeg;*.jp2;*.pcx;*.png;*.tif;*.tiff"
      "|BMP  - Windows Bitmaps|*.bmp"
      "|FITS - Flexible Image Transport System|*.fit;*.fts;*.fits"
      "|GIF  - Compuserve GIF|*.gif"
      "|JPEG - Joint Picture Expert Group|*.jpg;*.jpeg"
      "|JP2  - JPEG 2000|*.jp2"
      "|PCX  - Zsoft Paintbrush|*.pcx"
      "|PNG  - Portable Network Graphics|*.png"
      "|TIFF - Tagged Image File Format|*.tif;*.tiff");
}

QString TClassConfig::GetImagesFilterListExForSaving() {
  return QStringLiteral(
      "|*.bmp;*.fit;*.fts;*.fits;*.gif;*.jpg;*.jpeg;*.jp2;*.pcx;*.png;*.tif;*.tiff"
      "|BMP  - Windows Bitmaps|*.bmp"
      "|FITS - Flexible Image Transport System (48 bit)|*.fit;*.fts;*.fits"
      "|GIF  - Compuserve GIF|*.gif"
      "|JPEG - Joint Picture Expert Group|*.jpg;*.jpeg"
      "|JP2  - JPEG 2000|*.jp2"
      "|PCX  - Zsoft Paintbrush|*.pcx"
      "|PNG  - Portable Network Graphics (48 bit)|*.png"
      "|TIFF - Tagged Image File Format (48 bit)|*.tif;*.tiff");
}

QString TClassConfig::GetImagesFilterList() {
  return QStringLiteral("*.bmp;*.fit;*.fts;*.fits;*.gif;*.jpg;*.jpeg;*.jp2;*.pcx;*.png;*.tif;*.tiff");
}

QString TClassConfig::GetImagesTypeList() {
  return QStringLiteral(
      "BMP  - Windows Bitmaps\n"
      "FITS - Flexible Image Transport System (48 bit)\n"
      "GIF  - Compuserve GIF\n"
      "JPEG - Joint Picture Expert Group\n"
      "PCX  - Zsoft Paintbrush\n"
      "JP2  - JPEG 2000\n"
      "PNG  - Portable Network Graphics (48 bit)\n"
      "TIFF - Tagged Image File Format (48 bit)");
}

QString TClassConfig::GetImagesTypeListWithFITS32bitFloat() {
  return QStringLiteral(
      "BMP  - Windows Bitmaps\n"
      "FITS - Flexible Image Transport System (Float)\n"
      "GIF  - Compuserve GIF\n"
      "JPEG - Joint Picture Expert Group\n"
      "PCX  - Zsoft Paintbrush\n"
      "JP2  - JPEG 2000\n"
      "PNG  - Portable Network Graphics (48 bit)\n"
      "TIFF - Tagged Image File Format (48 bit)");
}

QString TClassConfig::GetImagesTypeListForImageTags() {
  return QStringLiteral(
      "FITS - Flexible Image Transport System (48 bit)\n"
      "PNG  - Portable Network Graphics (48 bit)\n"
      "TIFF - Tagged Image File Format (48 bit)");
}

QString TClassConfig::GetImagesTypeListFor16BitImages() {
  return QStringLiteral(
      "FITS - Flexible Image Transport System (Float)\n"
      "PNG  - Portable Network Graphics (48 bit)\n"
      "TIFF - Tagged Image File Format (48 bit)");
}

QString TClassConfig::GetMoviesFilterListEx() const {
  return GetIDString(_DlgSaveMovie10) + QStringLiteral("|*.ser;*.gif;*.avi|") +
         QStringLiteral("Lumenera SER Video (*.ser)|*.ser|") + QStringLiteral("Compuserve GIF (*.gif)|*.gif|") +
         QStringLiteral("AVI Video (*.avi)|*.avi");
}

QString TClassConfig::GetMoviesFilterList() { return QStringLiteral("*.ser;*.gif;*.avi"); }

QString TClassConfig::GetApplicationVersionString() { return platform::ProgramVersionText(); }

QString TClassConfig::GetDevYears(int /*planet*/) { return DevYearsText(platform::ProgramBuildYear()); }

QString TClassConfig::DevYearsText(int buildYear) {
  // The first year of development, then the year of the build when it is a later one.
  constexpr int kFirstYear = 2026;
  if (buildYear <= kFirstYear) return QString::number(kFirstYear);
  return QStringLiteral("%1-%2").arg(kFirstYear).arg(buildYear);
}
