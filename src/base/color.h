#pragma once
// Colours as the settings files store them: a 32-bit value with red, green and
// blue in the three low bytes, from the lowest up (0 = black).

#include <QColor>

#include <cstdint>

using TColor = int32_t;

inline QColor ColorToQColor(TColor c) {
  const uint32_t u = uint32_t(c);
  return QColor(int(u & 0xFF), int((u >> 8) & 0xFF), int((u >> 16) & 0xFF));
}

inline TColor QColorToColor(const QColor& c) {
  return TColor(uint32_t(c.red()) | (uint32_t(c.green()) << 8) | (uint32_t(c.blue()) << 16));
}

constexpr TColor RGBColor(int r, int g, int b) {
  return TColor(uint32_t(r & 0xFF) | (uint32_t(g & 0xFF) << 8) | (uint32_t(b & 0xFF) << 16));
}
