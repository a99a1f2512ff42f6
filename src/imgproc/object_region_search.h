#pragma once
// The search for features without a predicted place in the map images of the
// analysis state: projections along the southern edge of the north
// equatorial belt, and every region of the labelled map near the disc centre
// tried as a spot, an oval and a bar with the object-class models.

#include <cstdint>

class BilddatenT;
class ObjektModellT;
class TDialogEnvironment;
class TWriteOutBase;

// False when a map image is missing or a filter run fails (reported; the
// features found before stay). dw: the disc radius searched, degrees.
bool SucheObjekteImRegionenbild(BilddatenT& Bilddaten, const ObjektModellT& Objektmodell, double dw,
                                TWriteOutBase* output, const TDialogEnvironment* config);
