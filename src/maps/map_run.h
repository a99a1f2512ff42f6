#pragma once
// The working state of one map run, shared by the engine's passes and its
// page drawing. Internal to the map engine.

#include "imaging/image_stack.h"
#include "imaging/image_t.h"
#include "maps/map_engine.h"
#include "maps/map_pixel_mapping.h"
#include "viewer/map_projections.h"

#include <QImage>

#include <memory>
#include <vector>

class TClassConfigMapComputation;

struct TClassMapComputation::TRun {
  int planet = 0;
  TClassConfigMapComputation* settings = nullptr;
  TMapPageGeometry geometry;
  double k = 1;  // polar over equatorial radius
  double referenceJD = 0;
  TMapParameters params;  // of the map area
  std::unique_ptr<TMapPixelGrid> grid;
  std::unique_ptr<TImageStack> stack;
  std::unique_ptr<ImageT> stacked;  // the weighted mean, page size
  QImage page;                      // 24-bit, page size
  QImage mask;                      // 24-bit, page size: black where image data lies
  // The loaded, corrected image of each entry (index as in the entry list).
  std::vector<std::unique_ptr<ImageT>> images;
};
