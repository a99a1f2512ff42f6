#include "settings/config_screen.h"

#include "settings/config.h"

#include <QFont>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QScreen>

namespace {

// The text whose width in each font is compared with its width in the fonts
// the windows were designed with.
const QString kSampleText = QStringLiteral("Schrittweite in Breite");

double ScreenDotsPerInch() {
  const QScreen* screen = QGuiApplication::primaryScreen();
  return screen ? screen->logicalDotsPerInch() : 96.0;
}

double MeasuredScaleFactor(const TClassConfig& config) {
  // Font metrics need a GUI application.
  if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()) == nullptr) return 1.0;
  std::array<int, 3> widths{};
  const TClassTextInfo* fonts[3] = {&config.mDialogFont, &config.mListFont, &config.mNumberFont};
  for (size_t i = 0; i < 3; ++i) {
    QFont font;
    fonts[i]->CopyToFont(font);
    if (i == 2) {
      font.setFixedPitch(true);
      font.setStyleHint(QFont::Monospace);
    }
    config.SetCanvasFontCharSet(font);
    widths[i] = QFontMetrics(font).horizontalAdvance(kSampleText);
  }
  return TClassConfig::GuiScaleFactorOf(ScreenDotsPerInch(), widths);
}

// The family is tried after the font's own ones.
void PreferFamily(QFont& font, const QString& preferred) {
  QStringList families = font.families();
  if (families.isEmpty()) families.append(font.family());
  families.removeAll(preferred);
  families.append(preferred);
  font.setFamilies(families);
}

void ApplyFont(const TClassTextInfo& description, QFont& font) { description.CopyToFont(font); }

}  // namespace

void InstallConfigScreenServices() {
  TClassConfig::sScreenServices = {&MeasuredScaleFactor, &PreferFamily, &ApplyFont};
}
