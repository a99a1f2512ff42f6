#pragma once
// The channel selector of the image-processing core and the record of one
// region found by its labelling. The image class keeps a table of these
// records and reads their bounding box, centre and value.

#include "imaging/fourier.h"

#include <cstdint>
#include <limits>
#include <memory>

// How the centroid of a region is formed: plain, weighted by brightness, or
// over the brightest pixels only.
enum WichtungsT : uint8_t { _SchwerpunktUngewichtet = 0, _SchwerpunktGewichtet = 1, _SchwerpunktMaximum = 2 };

// The colour channel, or combination of channels, an operation works on.
enum ChannelT : uint8_t {
  _Rank_Value = 0,
  _Best_Channel = 1,
  _Red_Channel = 2,
  _Green_Channel = 3,
  _Blue_Channel = 4,
  _RG_Channels = 5,
  _RB_Channels = 6,
  _GB_Channels = 7,
  _RGB_Channels = 8
};

// One labelled region. The initial values are those the labelling starts
// from; it fills the sums while scanning and turns them into means at the end.
// The region owns its contour point list.
class RegionenT {
 public:
  static constexpr int32_t kFar = std::numeric_limits<int32_t>::max();
  // The extents start from the type's limits, so that a region anywhere in
  // a picture of any size gets its true box.
  int32_t pmin = kFar, pmax = -kFar;                            // least and greatest x + y
  int32_t mmin = kFar, mmax = -kFar;                            // least and greatest x - y
  int32_t xmin = kFar, xmax = -kFar;                            // inclusive bounding box, columns
  int32_t ymin = kFar, ymax = -kFar;                            // inclusive bounding box, rows
  float x0 = 0, y0 = 0;                                         // centre of the bounding box
  float a = 0, b = 0;                                           // semi-axes of the extent ellipse
  float w = 0;                                                  // its orientation, radians
  float xs = 0, ys = 0;                                         // centroid
  float hsp = 0;                                                // weight sum or brightest value
  int32_t nsp = 0;                                              // pixels in the centroid
  float hs = 0;                                                 // region value; present while > 0
  float mr = 0, mg = 0, mb = 0;                                 // mean red, green, blue
  float maxRH = -1;                                             // greatest criterion value
  ChannelT FAChannel = _Rank_Value;                             // channel code at the centroid
  double xk = 0, yk = 0;                                        // filled by the object detection
  int32_t f = 0;                                                // number of pixels
  int32_t nr = 0;                                               // number of boundary pixels
  int32_t u = 0;                                                // number of boundary sides
  int32_t xst = -1, yst = -1;                                   // first boundary pixel in scan order
  int32_t nd = 0, nw = 0;                                       // sides towards darker / brighter
  double skd = 0, skw = 0;                                      // sums of those differences
  std::unique_ptr<FourierT> FD = std::make_unique<FourierT>();  // contour
  int32_t nAU = 0;                                              // number of contour points
  double fAU = 0;                                               // area enclosed by the contour
};
