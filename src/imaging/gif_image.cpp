/*
 * Holds a GIF in memory as a list of library bitmaps, each with its delay. Pictures handed in are
 * reduced to a palette before they join the list, while frames read from a file are copied as the
 * library composes them. A picture taken out is converted back to 24 bits, and saving chooses
 * between a plain image and a multi-page file by the number of frames.
 */
#include "imaging/gif_image.h"

#include "imaging/image_io.h"

#include <FreeImage.h>

#include <algorithm>

namespace {

FreeImagePtr Quantize(const QImage& bitmap) {
  FreeImagePtr dib;
  if (!BitmapToFreeBitmap(bitmap, dib) || !dib) return nullptr;
  return FreeImagePtr(FreeImage_ColorQuantize(dib.get(), FIQ_WUQUANT));
}

// Type, count and length are set before the value because the library reads the value by them. The
// bitmap stores its own copy of the tag, so the tag made here is deleted in either case.
void SetLongTag(FIBITMAP* dib, const char* key, uint32_t value) {
  FITAG* tag = FreeImage_CreateTag();
  if (tag == nullptr) return;
  FreeImage_SetTagKey(tag, key);
  FreeImage_SetTagType(tag, FIDT_LONG);
  FreeImage_SetTagCount(tag, 1);
  FreeImage_SetTagLength(tag, 4);
  FreeImage_SetTagValue(tag, &value);
  FreeImage_SetMetadata(FIMD_ANIMATION, dib, key, tag);
  FreeImage_DeleteTag(tag);
}

}  // namespace

bool TGIFImage::Assign(const QImage& bitmap) {
  // The new frame is made first, so a picture that cannot be converted leaves the old frames in
  // place.
  FreeImagePtr frame = Quantize(bitmap);
  if (!frame) return false;
  mFrames.clear();
  mFrames.push_back({std::move(frame), 0});
  return true;
}

bool TGIFImage::AddFrame(const QImage& bitmap, int32_t delayMs) {
  FreeImagePtr frame = Quantize(bitmap);
  if (!frame) return false;
  mFrames.push_back({std::move(frame), delayMs});
  return true;
}

QImage TGIFImage::Frame(int index) const {
  QImage out;
  if (index < 0 || index >= FrameCount()) return out;
  FreeBitmapToBitmap(mFrames[static_cast<size_t>(index)].bitmap.get(), out);
  return out;
}

int32_t TGIFImage::FrameDelay(int index) const {
  return index >= 0 && index < FrameCount() ? mFrames[static_cast<size_t>(index)].delayMs : 0;
}

bool TGIFImage::SaveToFile(const QString& fileName) const {
  EnsureImageLibrary();
  if (mFrames.empty()) return false;
  const QByteArray name = ImageLibraryFileName(fileName);
  if (mFrames.size() == 1) return FreeImage_Save(FIF_GIF, mFrames.front().bitmap.get(), name.constData(), 0) != 0;
  FIMULTIBITMAP* multi = FreeImage_OpenMultiBitmap(FIF_GIF, name.constData(), TRUE, FALSE, TRUE, 0);
  if (multi == nullptr) return false;
  bool first = true;
  for (const TFrame& f : mFrames) {
    FreeImagePtr page(FreeImage_Clone(f.bitmap.get()));
    if (!page) {
      FreeImage_CloseMultiBitmap(multi, 0);
      return false;
    }
    // A negative delay is written as 0, since the tag is unsigned.
    SetLongTag(page.get(), "FrameTime", static_cast<uint32_t>(std::max(0, f.delayMs)));
    if (first) SetLongTag(page.get(), "Loop", 0);  // repeat for ever
    first = false;
    FreeImage_AppendPage(multi, page.get());
  }
  return FreeImage_CloseMultiBitmap(multi, 0) != 0;
}

bool TGIFImage::LoadFromFile(const QString& fileName) {
  EnsureImageLibrary();
  mFrames.clear();
  const QByteArray name = ImageLibraryFileName(fileName);
  if (FreeImage_GetFileType(name.constData(), 0) != FIF_GIF) return false;
  FIMULTIBITMAP* multi = FreeImage_OpenMultiBitmap(FIF_GIF, name.constData(), FALSE, TRUE, TRUE, GIF_PLAYBACK);
  if (multi == nullptr) return false;
  const int pages = FreeImage_GetPageCount(multi);
  bool ok = pages > 0;
  for (int i = 0; i < pages && ok; ++i) {
    FIBITMAP* page = FreeImage_LockPage(multi, i);
    if (page == nullptr) {
      ok = false;
      break;
    }
    TFrame frame;
    // The locked page belongs to the multi-page bitmap and ends with the unlock, so the frame is
    // cloned and the delay tag read before that.
    frame.bitmap.reset(FreeImage_Clone(page));
    FITAG* tag = nullptr;
    if (FreeImage_GetMetadata(FIMD_ANIMATION, page, "FrameTime", &tag) && tag != nullptr &&
        FreeImage_GetTagType(tag) == FIDT_LONG && FreeImage_GetTagCount(tag) >= 1) {
      frame.delayMs = static_cast<int32_t>(*static_cast<const uint32_t*>(FreeImage_GetTagValue(tag)));
    }
    FreeImage_UnlockPage(multi, page, FALSE);
    ok = frame.bitmap != nullptr;
    if (ok) mFrames.push_back(std::move(frame));
  }
  FreeImage_CloseMultiBitmap(multi, 0);
  // One unreadable page drops the whole picture; a half-read list is not kept.
  if (!ok) mFrames.clear();
  return ok;
}
