#pragma once
// Matched-filter kernels of the feature detection (up to 121 x 121 values,
// built from an object model's parameters) and the correlation of an image
// region with them.

#include <cstdint>

enum FKernT : uint8_t { _SPTNF, _OVALF, _RINGF, _PROJF, _BARF, _BARNF };
enum FHelligkeitsT : uint8_t { _Hell, _Dunkel };
enum FArtT : uint8_t { _Teilweise, _Vollstaendig };

// The kernel kind and its parameters; UG is the support factor (kernel extent
// relative to the object), PB the width of the soft edge.
struct FilterparameterT {
  FKernT FilterTyp = _SPTNF;
  double p1 = 0, p2 = 0, p3 = 0, p4 = 0, UG = 0, PB = 0;
};

#include "imaging/image_t.h"
#include "imaging/region_types.h"

#include <QString>

#include <array>
#include <memory>

class TDialogEnvironment;
class TWriteOutBase;

// A matched-filter kernel of at most 121 x 121 values at offsets -60..60.
class FilterT {
 public:
  static constexpr int kHalf = 60;

  // Builds the kernel; Aspekt scales vertical pixel distances. A kernel that
  // would not fit 121 x 121 values is reported through the sink and gives
  // nullptr: the caller skips that object class, the program goes on.
  static std::unique_ptr<FilterT> Create(const FilterparameterT& FilterParam, double Aspekt, TWriteOutBase* output,
                                         const TDialogEnvironment* config);

  // Correlates the RoI of Quelle with the kernel. Channel values are read as
  // 8-bit levels (the high byte); the response, 0..255, is written as level
  // times 255 in all three channels with the deciding channel's code in the
  // weight bits. nullptr for a missing source or when memory runs out.
  std::unique_ptr<ImageT> Bild_Filtern(const ImageT* Quelle, const RoIT& RoI, ChannelT FChannel, FHelligkeitsT Helligk,
                                       FArtT FArt, int32_t sw1, int32_t sw2) const;

  float F(int i, int j) const { return mF[(j + kHalf) * kSize + (i + kHalf)]; }
  const FilterparameterT& Parameter() const { return mParameter; }
  int xmin = 0, xmax = 0, ymin = 0, ymax = 0;  // the part of the kernel in use
  int x_auf = 0, y_auf = 0;                    // where a position's response is written
  float vnf = 4;                               // total weight of the negative part
  bool GleicheVolumen = false;                 // negative weights summed directly, not per quadrant

 private:
  static constexpr int kSize = 2 * kHalf + 1;
  FilterT() = default;
  float& At(int i, int j) { return mF[(j + kHalf) * kSize + (i + kHalf)]; }
  bool BuildElliptic(double Aspekt);
  bool BuildProjection(double Aspekt);
  bool BuildBar(double Aspekt);
  void Normalise();
  int ChannelResponse(const float* values, int channel, FArtT FArt, int32_t sw1) const;

  FilterparameterT mParameter;
  std::array<float, kSize * kSize> mF{};
};

// Sets every RoI pixel whose red value is below the RoI's greatest red value to black.
void KeepBrightestPixels(ImageT& image, const RoIT& RoI);

// Builds the kernel of one object class, filters the image with it and labels
// the response into Regionen (replacing what it held). False when the kernel,
// the response or the labelling could not be made.
bool FilterObjectClass(const ImageT* image, std::unique_ptr<ImageT>& Regionen, ChannelT channel, const RoIT& RoI,
                       const FilterparameterT& FilterParam, double Aspekt, FHelligkeitsT Helligk, FArtT FArt,
                       int32_t sw1, int32_t sw2, WichtungsT Wichtung, const QString& name, TWriteOutBase* output,
                       const TDialogEnvironment* config);
