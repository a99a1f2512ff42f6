#pragma once
// The part of a de-rotated video frame that the pixel pass may change, held
// in two copies: one for the video's frame, one for the stack's.

#include "imaging/image_matrix48.h"

#include <algorithm>
#include <cstdint>
#include <vector>

// The rectangle of a frame that the pixel pass may change, in two copies:
// the frame for the video and the frame for the stack. Outside it both are
// the frame itself, so two copies of this part (the disc's square, or the
// whole frame when moons move) stand for two whole-frame copies, and the
// frame takes each in turn: far less memory traffic per frame.
struct TPassSquare {
  int32_t x0 = 0, y0 = 0, width = 0, height = 0;
  std::vector<TRGBTriple48> video, stack;

  // Both copies from the frame's cells x0..x1, y0..y1 (none when empty).
  void Take(const TImageMatrix48& frame, int32_t left, int32_t top, int32_t right, int32_t bottom) {
    x0 = left, y0 = top;
    width = std::max(0, right - left + 1), height = std::max(0, bottom - top + 1);
    if (width == 0 || height == 0) width = height = 0;
    video.resize(size_t(width) * size_t(height));
    stack.resize(video.size());
    for (int32_t y = 0; y < height; ++y) {
      const TRGBTriple48* row = &frame.Cell(x0, y0 + y);
      std::copy(row, row + width, &video[size_t(y) * size_t(width)]);
    }
    stack = video;
  }
  TRGBTriple48& Video(int32_t x, int32_t y) { return video[size_t(y - y0) * size_t(width) + size_t(x - x0)]; }
  TRGBTriple48& Stack(int32_t x, int32_t y) { return stack[size_t(y - y0) * size_t(width) + size_t(x - x0)]; }
  void PutVideo(TImageMatrix48& frame) const { Put(video, frame); }
  void PutStack(TImageMatrix48& frame) const { Put(stack, frame); }

 private:
  void Put(const std::vector<TRGBTriple48>& from, TImageMatrix48& frame) const {
    for (int32_t y = 0; y < height; ++y) {
      const TRGBTriple48* row = &from[size_t(y) * size_t(width)];
      std::copy(row, row + width, &frame.Cell(x0, y0 + y));
    }
  }
};
