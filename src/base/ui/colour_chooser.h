#pragma once
// The one colour dialog of the chart, map and caption tools. Qt keeps custom
// colours for the whole process, so each call loads the configuration's list
// first and stores the dialog's list back after OK.

#include "base/color.h"

#include <QPixmap>
#include <QStringList>

#include <functional>
#include <initializer_list>
#include <utility>

class QAbstractButton;
class QWidget;

// Opens the colour dialog on `colour`. customColors holds the configuration's
// lines "ColorA=hhhhhh" ... "ColorP=hhhhhh" (the stored colour value in hex);
// after OK it holds the dialog's sixteen custom colours in that form. True
// (and the colour taken) when the user confirmed.
bool ChooseColour(QWidget* parent, TColor& colour, QStringList& customColors);

// The swatch a colour button or grid cell shows, 35 x 13 at scale 1. Pure
// white is drawn as 0xFEFEFE so it stays visible as a swatch on white.
QPixmap ColourSwatch(TColor colour, double scale);

// Each button shows its colour as its icon, the swatch at scale.
void ShowColourSwatches(std::initializer_list<std::pair<QAbstractButton*, TColor>> buttons, double scale);

// Reading and writing the custom-colour lines (unknown or broken lines are skipped).
void LoadCustomColours(const QStringList& customColors);
QStringList CustomColourLines();

// Tests replace the dialog: given the start colour, return the chosen one or
// false for Cancel. An empty function restores the dialog.
using TColourPicker = std::function<bool(TColor& colour)>;
void SetColourPickerForTests(TColourPicker picker);
