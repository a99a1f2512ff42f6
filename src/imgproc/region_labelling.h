#pragma once
// Division of a region of interest into connected regions of similar colour:
// a region image whose pixels hold their region's number (boundary pixels
// flagged), and one RegionenT per region with its size, extents, centroid,
// mean colour, contrast to its neighbours and its traced contour.

#include "imaging/image_t.h"
#include "imaging/region_types.h"

#include <memory>

class TDialogEnvironment;
class TWriteOutBase;

// s1 opens a new region for a pixel farther than it from its neighbours'
// means, s2 merges neighbouring regions closer than it; both 0 or below label
// non-black against black. Criterion: the rank value or one channel. With
// diagonal, diagonal neighbours join too. Errors go to output (when given)
// with texts from config. None for a missing source, a RoI outside the image,
// more than 16001 regions or missing memory.
std::unique_ptr<ImageT> CreateRegionImage(const ImageT* Quelle, const RoIT& RoI, ChannelT Kriterium, float s1, float s2,
                                          bool diagonal, WichtungsT Wichtung, TWriteOutBase* output,
                                          const TDialogEnvironment* config);
