#pragma once
// The pictures of the main menu and their scaling to the screen's resolution.
// The list is indexed as the menu expects: 1 the tick, 11 + body the body
// pictures (Sun .. Pluto), 21..24 and 43..46 the language badges; the other
// entries are empty (transparent) pictures.

#include <QImage>
#include <QList>

constexpr int kMenuImageTick = 1;
constexpr int kMenuImageFirstPlanet = 11;
constexpr int kMenuImageCount = 47;
// Pictures are drawn at this size for 96 dots per inch.
constexpr int kMenuImageDesignSize = 16;

// Index of the language badge in the menu pictures (TProgrammSprache order).
int MenuImageIndexOfLanguage(int language);

// The unscaled menu pictures.
QList<QImage> CreateMenuImages();

// The picture of a body (0..9) at the given size; a null image for any other number.
QImage PlanetImage(int planet, int size);

// The side of a menu picture for a screen: 16 x dpi / 96 rounded to the
// nearest integer (halves to even), plus 4, at least 19.
int MenuImageSize(double dotsPerInch);

// A new picture of w x h pixels resampled bilinearly from image: target pixel
// (j, i) samples the source at (j * width / w, i * height / h), x wrapping
// round the width and y held inside the picture. A null image gives a null image.
QImage ScaleBitmapBilinear(const QImage& image, int w, int h);

// Every picture of source scaled to size x size, in order, with the colour of
// its bottom-left pixel made transparent.
QList<QImage> ScaleMenuImageList(const QList<QImage>& source, int size);

class QIcon;
// The window icon of a body: the pictures of the Sun to Neptune; none for
// Pluto, which has no icon of its own, nor for body 10 (none chosen).
QIcon PlanetIcon(int planet);
