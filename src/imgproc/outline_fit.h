#pragma once
// The automatic fit of a planet's outline frame in a photograph or drawing:
// threshold, largest elliptic bright region, ellipse through its contour; for
// Jupiter then shading correction, edge skeleton, the belt direction from a
// line and a belt-edge Hough transform, the phase, aspect and flattening
// corrections and the refinement against the limb brightness.

#include "base/planet.h"

class BilddatenT;
class ModelldatenT;
class KantenModellT;
class OptimierungsModellT;
class TWriteOutBase;
class TDialogEnvironment;

// Number of progress messages the fit sends for a body: 6, or for Jupiter 18,
// one more for a photograph and one more again for a photograph fitted in full.
int OutlineFitProgressSteps(TPlanet Planet, bool Zeichnung, bool Grobverfahren);

// Fits Bilddaten.Umrandung (which must be empty) in pixels of Bilddaten.Bild.
// Grobverfahren leaves out the rotation refinement, the aspect and flattening
// corrections and the final optimisation. Progress, errors (captioned with the
// core's error title) and the stop request go through output; on a stop the
// result is false without a message. On false Umrandung may hold a partial
// result. With Debug each step's image (the binary picture, the filtered and
// edge images, the Hough accumulators, the outline on the picture) goes to the
// registered image viewer, one window per view. A picture whose data fill
// only the lower part of the 16-bit range (10-, 12- and 14-bit cameras) is
// stretched in Bilddaten.Bild by a power of two first; the thresholds and
// background levels left in Bilddaten are those of the stretched picture.
bool FitOutlineFrame(BilddatenT& Bilddaten, const ModelldatenT& Modelldaten, const KantenModellT& KantenModell,
                     const OptimierungsModellT& OptimierungsModell, bool Grobverfahren, bool Debug,
                     TWriteOutBase* output, const TDialogEnvironment* config, TPlanet Planet);
