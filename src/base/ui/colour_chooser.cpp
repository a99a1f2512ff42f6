/*
 * Runs the colour dialog and draws colour swatches for buttons. Custom colours travel from the
 * configuration's lines into Qt's process-wide list before the dialog opens, and back into lines
 * after OK. A picker set for tests is asked first and bypasses both dialog and custom colours.
 */
#include "base/ui/colour_chooser.h"

#include <QAbstractButton>
#include <QColorDialog>
#include <QIcon>
#include <QPainter>

namespace {

TColourPicker& TestPicker() {
  static TColourPicker picker;
  return picker;
}

constexpr int kCustomCount = 16;

}  // namespace

void LoadCustomColours(const QStringList& customColors) {
  for (const QString& line : customColors) {
    const QString text = line.trimmed();
    // "ColorA=hhhhhh": the letter names the slot, the value is the stored colour.
    if (text.size() < 8 || !text.startsWith(QLatin1String("Color"), Qt::CaseInsensitive) || text[6] != '=') continue;
    const int slot = text[5].toUpper().unicode() - 'A';
    // Slots run from A (0) to P (15); a "Q" gives 16 and is skipped.
    if (slot < 0 || slot >= kCustomCount) continue;
    bool ok = false;
    const uint value = text.mid(7).toUInt(&ok, 16);
    if (!ok || value > 0xFFFFFFu) continue;
    QColorDialog::setCustomColor(slot, ColorToQColor(TColor(value)));
  }
}

QStringList CustomColourLines() {
  QStringList lines;
  for (int i = 0; i < kCustomCount; ++i) {
    const TColor value = QColorToColor(QColorDialog::customColor(i));
    // Padding to six digits keeps the form fixed: 0xFF is written as "0000FF".
    const QString hex = QString::number(uint(value), 16).toUpper().rightJustified(6, QLatin1Char('0'));
    lines << QStringLiteral("Color%1=%2").arg(QChar('A' + i), hex);
  }
  return lines;
}

bool ChooseColour(QWidget* parent, TColor& colour, QStringList& customColors) {
  if (TestPicker()) return TestPicker()(colour);
  LoadCustomColours(customColors);
  QColorDialog dialog(ColorToQColor(colour), parent);
  // Cancel returns before colour or customColors is written.
  if (dialog.exec() != QDialog::Accepted) return false;
  colour = QColorToColor(dialog.selectedColor());
  customColors = CustomColourLines();
  return true;
}

QPixmap ColourSwatch(TColor colour, double scale) {
  const double s = scale > 0 ? scale : 1.0;
  // Scale 1.5 gives 53 x 20. A side never falls below 1, since an empty pixmap could not be
  // painted on.
  QPixmap swatch(qMax(1, qRound(35 * s)), qMax(1, qRound(13 * s)));
  // The mask leaves the top byte out of the test for white.
  const TColor shown = (uint32_t(colour) & 0xFFFFFFu) == 0xFFFFFFu ? TColor(0xFEFEFE) : colour;
  swatch.fill(ColorToQColor(shown));
  QPainter painter(&swatch);
  painter.setPen(Qt::black);
  // A one-pixel outline extends one pixel beyond the given size, hence the minus 1.
  painter.drawRect(0, 0, swatch.width() - 1, swatch.height() - 1);
  return swatch;
}

void ShowColourSwatches(std::initializer_list<std::pair<QAbstractButton*, TColor>> buttons, double scale) {
  for (const auto& [button, colour] : buttons) {
    const QPixmap swatch = ColourSwatch(colour, scale);
    button->setIcon(QIcon(swatch));
    button->setIconSize(swatch.size());
  }
}

void SetColourPickerForTests(TColourPicker picker) { TestPicker() = std::move(picker); }
