#pragma once
// The arithmetic of the outline-frame commands: turning the frame so that
// its equator lies horizontal or so that the image counts as equatorially
// oriented, turning it along an equatorial vector, turning the image under
// the frame, and moving a vector onto the frame centre. Angles in radians
// unless the name says degrees.

class TClassConfigImageJustifyData;

// The frame rotation that puts the frame's equator horizontal on screen,
// from the image rotation phi and the frame rotation psi; in 0..2 pi.
double FrameHorizontalRotation(double phi, double psi, bool mirrored);
// The frame rotation of an equatorially oriented image: the axis's position
// angle, keeping the frame's north-up or north-down sense; in 0..2 pi.
double FrameEquatorialRotation(double psi, double poswDeg);
// The image rotation that turns the frame's equator horizontal, for the
// image orientation o (0..3, 1 and 3 mirrored).
double ImageRotationForHorizontalFrame(int orientation, double frameRotation);
// The frame rotation along the vector (x1, y1) -> (x2, y2) in image pixels.
double FrameRotationPerVector(double x1, double y1, double x2, double y2, double poswDeg, bool mirrored);
// A vector made on an image of another size keeps its direction and length
// but starts at the frame centre (cx, cy).
void MoveVectorOntoCentre(TClassConfigImageJustifyData& vector, double cx, double cy);
