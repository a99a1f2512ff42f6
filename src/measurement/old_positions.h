#pragma once
// Stored positions shown over the measurement picture: the time window of
// the track bar (one minute at its left end, then growing exponentially to
// about a month), the label that names it, which stored positions the
// overlay shows, and where the description box of the one under the mouse
// goes.

#include <QPoint>
#include <QRect>
#include <QString>

#include <functional>
#include <vector>

inline constexpr int kTimeBarMinimum = 0;
inline constexpr int kTimeBarMaximum = 100;

// Half width of the time window in minutes for a track-bar position:
// 1 at the minimum, else 2 * exp(10 * (p - min) / (max - min)).
double GetTimeWindowFromTrackBar(int position, int minimum = kTimeBarMinimum, int maximum = kTimeBarMaximum);
// The nearest track-bar position of a time window, within min..max.
int GetTrackBarPositionFromTimeWindow(double minutes, int minimum = kTimeBarMinimum, int maximum = kTimeBarMaximum);
// "Time window: ± 31 days": text(id) gives the language's texts.
QString GetTimeWindowText(double minutes, const std::function<QString(int id)>& text);

// A stored position of time jd is shown over an image of time imageJD when
// it lies within the time window (both edges included; a window below one
// minute counts as one) and, with noFuture, is not later than the image.
bool StoredPositionShown(double jd, double imageJD, double minutes, bool noFuture);

// The description box of a stored position: a box above the mouse point at
// with one text row per line. widestLine and textHeight are the font's
// measures of the widest line and of one row.
struct TDescriptionBox {
  QRect mBox;                    // the rounded rectangle; its bottom edge (exclusive) half a row above the mouse
  std::vector<QPoint> mBottoms;  // left end of each row's bottom edge, top row first
};
TDescriptionBox DescriptionBoxLayout(QPoint at, int widestLine, int textHeight, int lines);
