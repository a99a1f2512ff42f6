#pragma once
// A GIF picture of one or more frames, read and written as a whole file. A
// 24-bit picture taken in is reduced to a palette of at most 256 colours
// (Wu quantisation, nearest colour, no dithering).

#include "imaging/freeimage_support.h"

#include <QImage>
#include <QString>

#include <cstdint>
#include <vector>

class TGIFImage {
 public:
  TGIFImage() = default;
  TGIFImage(const TGIFImage&) = delete;
  TGIFImage& operator=(const TGIFImage&) = delete;

  // Replaces all frames by this one picture; false for a null picture.
  bool Assign(const QImage& bitmap);
  // Appends a frame shown for delayMs milliseconds.
  bool AddFrame(const QImage& bitmap, int32_t delayMs);
  void Clear() { mFrames.clear(); }

  int FrameCount() const { return static_cast<int>(mFrames.size()); }
  // A frame as a 24-bit bitmap (QImage::Format_BGR888); null outside.
  QImage Frame(int index) const;
  int32_t FrameDelay(int index) const;

  // Writes the file directly (callers go through a temporary name);
  // false without frames or when the library fails.
  bool SaveToFile(const QString& fileName) const;
  // Reads every frame, each composed over the ones before it as a viewer
  // would show it; false when the file is no readable GIF (frames then empty).
  bool LoadFromFile(const QString& fileName);

 private:
  struct TFrame {
    FreeImagePtr bitmap;  // 8 bits per pixel with palette, or 32 bits when read
    int32_t delayMs = 0;
  };
  std::vector<TFrame> mFrames;
};
