#pragma once
// The limb of a planet's disc found where it is, whatever the law by which
// the disc darkens towards it. The steepest fall of a blurred limb lies where
// the limb is only when the disc ends in a step; a disc that darkens to the
// limb (Lambert's or Minnaert's law with k near 1) falls steepest inside it,
// by an amount that grows with the blur and the darkening. Here profiles
// across the limb are matched with the profile the disc's geometry and
// lighting give under Minnaert's law or Lommel-Seeliger's with a
// square-root limb darkening, blurred: the law, its parameter and the blur are
// chosen once for the picture (those that match the profiles best), then
// each profile (on a large disc, the mean of a few neighbouring ones) gives
// the limb's offset, and the centre and the equatorial radius follow from all
// offsets. A blur wider than 4 pixels is read at a coarser scale on a disc
// large enough for it. The direction and the flattening of the outline are
// kept; the turn the offsets ask for is reported, for the caller to weigh
// against the direction it has.

#include "imaging/image_t.h"
#include "imaging/region_types.h"
#include "numerics/ellipse.h"

// What the match found, for a look at a run.
struct LimbLawReport {
  bool seeliger = false;  // Lommel-Seeliger's law with square-root darkening, else Minnaert's
  double k = 0;           // Minnaert's k, or the strength of the darkening
  double sigma = 0;       // blur, pixels
  int profiles = 0;       // profiles that gave the last step
  // The profiles matched best at the widest blur the match tries (4 pixels,
  // or 5 % of the polar radius on a larger disc), or at a blur wider than
  // that: they are wider than any law and blur explain, and the limb found is
  // not to be trusted.
  bool widestBlur = false;
  // Above a sky cut to black, where the blur is not read at a coarser scale:
  // the profiles matched best at the widest blur tried, the rounds left the
  // outline swinging, or the match failed (the outline handed in lies on the
  // cut, inside the limb), or more than a tenth of the profiles matched on
  // the outline found place their limb at the end of their reach, or the
  // sky the residual chose and the one on which the offsets agree put the
  // limb more than 2 pixels apart, or the limb read again from the outline
  // found moved inwards came to another radius or to none, or the limb's own
  // profiles read a blur much wider than the one chosen or a sharpening
  // mask where none was chosen, on a disc too small to read it (polar
  // radius under 120 px) or where the match under it is refused. The limb
  // beyond the cut is not read; also set when the match returns false.
  bool cutUnread = false;
  // The match failed with the profiles in the picture: too few of them
  // matched, their offsets disagreed, or the limb lay further than they
  // reach. The outline handed in is then no limb the law can place.
  bool unmatched = false;
  // The turn of the outline about its centre (radians, as mPhiRad) that the
  // limb asks for, and its standard error; the direction is kept, and the
  // error is negative where the limb did not give a turn (a limb that shows
  // less than half of the outline's flattening gives none).
  double turn = 0;
  double turnSigma = -1;
};

// Moves the centre of e and sets its equatorial radius (the polar radius
// that times the axis ratio q) so that its limb lies on the disc's limb in
// the channel of the picture. e is in picture coordinates with pixel centres
// at whole numbers; L is the Sun's direction in the disc frame
// (SunDirectionVector). False, e unchanged, when too few profiles lie in the
// picture and on the lit limb, when the matches disagree, or when the limb
// would move further than the profiles reach (report->cutUnread tells
// whether the sky was found cut to black by then, report->unmatched that
// the profiles lay in the picture).
bool FitLimbToLaw(const ImageT& image, ChannelT channel, const double L[3], double q, EllipseT& e,
                  LimbLawReport* report = nullptr);
