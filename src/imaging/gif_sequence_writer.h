#pragma once
// An animated GIF written frame by frame as the frames come: each frame is
// reduced to its own palette and goes to a temporary file at once, so memory
// does not grow with the number of frames; Finish puts the file in place.
// The animation loops for ever. With a transparent background, pure black
// (0, 0, 0) keeps an exact palette entry of its own and is the frame's
// transparent colour.

#include <QImage>
#include <QString>

#include <cstdint>
#include <memory>

class QSaveFile;

class TGIFSequenceWriter {
 public:
  // The longest delay a frame can carry: 65535 hundredths of a second.
  static constexpr int64_t kMaxDelayMs = 655350;

  TGIFSequenceWriter();
  ~TGIFSequenceWriter();  // an unfinished file is dropped
  TGIFSequenceWriter(const TGIFSequenceWriter&) = delete;
  TGIFSequenceWriter& operator=(const TGIFSequenceWriter&) = delete;

  // Starts a file of this size; false when the size is empty or the
  // temporary file cannot be made.
  bool Open(const QString& fileName, int width, int height, bool blackTransparent);
  // Appends one frame shown for delayMs (rounded to hundredths of a second);
  // false for a frame of another size, a delay beyond kMaxDelayMs or a write
  // failure.
  bool AddFrame(const QImage& bitmap, int64_t delayMs);
  // Ends the file and replaces fileName with it; false without any frame or
  // when the file cannot be put in place (the target then unchanged).
  bool Finish();
  // Drops the unfinished file; the target stays as it was.
  void Discard();
  int64_t FrameCount() const { return mFrames; }

 private:
  std::unique_ptr<QSaveFile> mFile;
  int mWidth = 0, mHeight = 0;
  bool mTransparent = false;
  int64_t mFrames = 0;
};

// The LZW data of one GIF image (code size 8) as it follows the minimum code
// size byte: length-prefixed sub-blocks ending with a zero block.
QByteArray EncodeGIFImageData(const uint8_t* indices, size_t count);
