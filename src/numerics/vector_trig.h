#pragma once
// Cosines and sines of whole arrays of arguments, and the dot products that
// sum them, for the long trigonometric series of the planetary and satellite
// theories. The loops run eight arguments at a time through one branch-free
// kernel that the compiler turns into vector instructions (a second copy for
// processors with AVX2 is chosen at start), instead of one library call per
// term.
//
// Accuracy: within 2 units in the last place of the library's results for
// |x| <= kVectorTrigMaxArgument (absolute error below 2.3e-16 for results
// near 1); larger or non-finite arguments go through the library functions,
// so every finite input is served. Stateless; safe on any thread.

#include <cstdint>

// Arguments up to this size keep the reduction by pi/2 exact in the kernel.
constexpr double kVectorTrigMaxArgument = 1.0e6;

// c[i] = cos(x[i]) for i in 0..n-1. The arrays must not overlap.
void VectorCos(const double* x, double* c, int32_t n);
// s[i] = sin(x[i]), c[i] = cos(x[i]) for i in 0..n-1; no overlap.
void VectorSinCos(const double* x, double* s, double* c, int32_t n);

// The same for the arguments b[i] + c[i] * tau of a series' terms (phase and
// frequency), out[i] = cos(b[i] + c[i] * tau); no output may overlap an input.
void VectorCosLinear(const double* b, const double* c, double tau, double* out, int32_t n);
void VectorSinCosLinear(const double* b, const double* c, double tau, double* s, double* co, int32_t n);

// The largest phase shift VectorCosShifted takes (radians): its series for the
// sine and cosine of the shift are exact to the last bit up to here.
constexpr double kVectorTrigMaxShift = 0.02;

// c[i] = cos(a[i] + frequency[i] * dt) from s0[i] = sin(a[i]) and c0[i] =
// cos(a[i]) by the addition theorem, for |frequency[i] * dt| <=
// kVectorTrigMaxShift (the caller ensures it): a series kept at one instant
// turned to a nearby one.
void VectorCosShifted(const double* s0, const double* c0, const double* frequency, double dt, double* c, int32_t n);

// The sum of a[i] * b[i], in four running sums (i mod 4) added at the end.
double VectorDot(const double* a, const double* b, int32_t n);
