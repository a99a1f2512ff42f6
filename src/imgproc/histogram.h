#pragma once
// The 256-level grey histogram of one channel over a region of an image,
// plain or smoothed with a Gaussian kernel, with its peak and used range.

#include "imaging/image_t.h"
#include "imaging/region_types.h"

#include <QImage>
#include <QString>
#include <array>

class HistogrammT {
 public:
  std::array<double, 256> H{};
  double Hmax = -1;
  int32_t HmaxIndex = -1;
  int32_t IndexMin = 0;
  int32_t IndexMax = 255;

  // H[i] for 0 <= i <= 255, else 0.
  double GetHistogrammValue(int32_t i) const { return i >= 0 && i <= 255 ? H[static_cast<size_t>(i)] : 0.0; }
  // Plain histogram of the channel's levels (value >> 8). The RoI is read
  // 1-based: columns xmin-1..xmax-1, rows ymin-1..ymax-1; positions outside the
  // image count as level 0. Nothing changes for a missing source.
  void BerechneHistogramm(const ImageT* Quelle, const RoIT& RoI, ChannelT Channel);
  // The plain histogram smoothed with half-width Weite (1..254); nothing
  // changes for a missing source or another width.
  void BerechneGeglaettetesHistogramm(const ImageT* Quelle, const RoIT& RoI, int32_t Weite, ChannelT Channel);
  // The same two from counts already made by CountLevels, for a caller that
  // reads one region's levels several ways without passing over it again.
  void SetzeHistogramm(const std::array<int64_t, 256>& counts);
  void SetzeGeglaettetesHistogramm(const std::array<int64_t, 256>& counts, int32_t Weite);

  // The histogram as a 256 x 256 picture for a look at a threshold: white,
  // per level a red bar from the bottom whose height is the level's share of
  // the peak times 256 pixels (none before any computation), and a green
  // line over the whole height at level sw.
  QImage Bitmap(int32_t sw) const;
  // Shows Bitmap(sw) in the image viewer with the caption Ausschrift.
  void Draw(int32_t sw, const QString& Ausschrift) const;

 private:
  void FindPeak();
  void FindRange();
  void Smooth(int32_t Weite);
};

// Counts of the 256 levels of a channel over a 0-based RoI clipped to the
// image; positions of the RoI outside the image are added to level 0.
void CountLevels(const ImageT& image, const RoIT& roi, ChannelT channel, std::array<int64_t, 256>& counts);
