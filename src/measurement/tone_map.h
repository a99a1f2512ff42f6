#pragma once
// The display tone mapping of the measurement window: a 65536-entry table
// from 16-bit channel values to 8-bit levels (gamma, brightness, contrast),
// applied to a picture row by row in parallel, in colour, one channel or grey.

#include "imaging/pixel_types.h"

#include <QImage>

#include <array>
#include <cstdint>

class ImageT;

using TToneMapTable = std::array<int32_t, 65536>;

// T[0] = 0; for i >= 1 the gamma level f = 65535 (i / 65535)^(1 / gamma),
// truncated, becomes Round(brightness) + 255 + floor(Round(1024 contrast)
// (f - 65535) / 2^18), clamped to 0..255. Contrast thus scales around white.
void BuildToneMapTable(double gamma, double helligkeit, double kontrast, TToneMapTable& table);

// A picture of src's size (Format_RGB32, rows top-down) through the table:
// colour maps each channel, _Rotkanal.._Blaukanal show that channel as grey,
// _Graubild the weighted grey (30 R + 59 G + 11 B) / 100 of the mapped levels.
// A null picture for an empty src.
QImage ToneMapImage(const ImageT& src, const TToneMapTable& table, TBildKanal channel);
// The same into out, whose pixels are reused when it has src's size already;
// out stays as it was when src is empty or no picture can be made.
void ToneMapImageInto(const ImageT& src, const TToneMapTable& table, TBildKanal channel, QImage& out);
