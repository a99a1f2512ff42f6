#include "imaging/avi_reader.h"

#include "imaging/image_matrix24.h"
#include "imaging/image_matrix48.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <limits>
#include <mutex>
#include <new>
#include <utility>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/imgutils.h>
#include <libavutil/pixdesc.h>
#include <libswscale/swscale.h>
}

namespace {

// Frames ahead of the last decoded one that are decoded in turn rather than
// reached by a seek, for streams without an index.
constexpr int64_t kMaxForwardWithoutIndex = 64;

void QuietLibraries() {
  static std::once_flag once;
  // Failures are reported by results; the libraries' own messages about
  // damaged input would only clutter the console.
  std::call_once(once, [] { av_log_set_level(AV_LOG_QUIET); });
}

bool ValidRate(AVRational r) { return r.num > 0 && r.den > 0; }

// The bytes of one uncompressed frame without row padding; 0 for coded
// streams, whose frames have no fixed size.
int64_t MinRawFrameBytes(const AVCodecParameters* par, int32_t bitCount) {
  if (par->codec_id != AV_CODEC_ID_RAWVIDEO || bitCount <= 0) return 0;
  return (int64_t(par->width) * bitCount + 7) / 8 * par->height;
}

}  // namespace

bool IsMediaDetectorAvailable() { return true; }

// ---------------------------------------------------------------- decoder

struct TAVIReaderDS::Decoder {
  AVFormatContext* fmt = nullptr;
  AVCodecContext* codec = nullptr;
  SwsContext* sws = nullptr;
  AVPacket* packet = nullptr;
  AVFrame* cur = nullptr;      // last decoded frame at or before the one asked for
  AVFrame* pending = nullptr;  // a decoded frame beyond the one asked for
  int stream = -1;
  AVRational timeBase{1, 1};
  AVRational frameRate{1, 1};
  int64_t startTs = 0;
  int64_t curIndex = -1;
  int64_t pendingIndex = -1;
  bool curValid = false;
  bool pendingValid = false;
  bool demuxEnd = false;
  // A packet failed to decode since cur was decoded: a missing frame index
  // is then a damaged frame, not a dropped one.
  bool errorSinceCur = false;
  // The colour table of palettised frames. The file sends it with its first
  // frame only; frames reached by a seek get it from here.
  std::vector<uint8_t> palette;
  // Nothing read since the file was opened: the demuxer stands at the first
  // frame, with the packets the stream probe looked at still queued.
  bool fresh = true;
  // Uncompressed frames: the fewest bytes a whole frame takes. A shorter
  // packet is a cut frame, which the decoder would fill up with whatever its
  // buffer held before.
  int64_t minPacketBytes = 0;

  ~Decoder() {
    sws_freeContext(sws);
    av_frame_free(&cur);
    av_frame_free(&pending);
    av_packet_free(&packet);
    avcodec_free_context(&codec);
    avformat_close_input(&fmt);
  }

  AVStream* Stream() const { return fmt->streams[stream]; }

  // The frame count the headers claim, unless the file cannot hold that
  // many (every frame takes at least its chunk header, an uncompressed one
  // its pixels too): then the count of the index, within what the file holds.
  // The index alone is no bound: without one in the file it grows as frames
  // are read.
  int64_t FrameCount(int64_t fileSize) const {
    AVStream* st = Stream();
    int64_t frames = 0;
    if (st->nb_frames > 0) {
      frames = st->nb_frames;
    } else if (st->duration != AV_NOPTS_VALUE && st->duration > 0) {
      frames = av_rescale_q_rnd(st->duration, timeBase, av_inv_q(frameRate), AV_ROUND_NEAR_INF);
    } else if (fmt->duration != AV_NOPTS_VALUE && fmt->duration > 0) {
      frames = static_cast<int64_t>(std::nearbyint(double(fmt->duration) / AV_TIME_BASE * av_q2d(frameRate)));
    }
    constexpr int64_t kChunkHeaderBytes = 8;
    const int64_t fileBound = fileSize / (kChunkHeaderBytes + minPacketBytes);
    if (fileSize <= 0 || frames <= fileBound) return frames;
    frames = fileBound;
    const int entries = avformat_index_get_entries_count(st);
    if (entries > 0) {
      const AVIndexEntry* last = avformat_index_get_entry(st, entries - 1);
      const int64_t lastIndex = av_rescale_q_rnd(last->timestamp - startTs, timeBase, av_inv_q(frameRate),
                                                 static_cast<AVRounding>(AV_ROUND_NEAR_INF | AV_ROUND_PASS_MINMAX));
      if (lastIndex >= 0) frames = std::min(frames, lastIndex + 1);
    }
    return frames;
  }

  int64_t TimestampOf(int64_t index) const { return startTs + av_rescale_q(index, av_inv_q(frameRate), timeBase); }

  // The frame index of a decoded frame, or -1 when it carries no time.
  int64_t IndexOf(const AVFrame* f) const {
    int64_t ts = f->best_effort_timestamp;
    if (ts == AV_NOPTS_VALUE) ts = f->pts;
    if (ts == AV_NOPTS_VALUE) ts = f->pkt_dts;
    if (ts == AV_NOPTS_VALUE) return -1;
    return av_rescale_q_rnd(ts - startTs, timeBase, av_inv_q(frameRate),
                            static_cast<AVRounding>(AV_ROUND_NEAR_INF | AV_ROUND_PASS_MINMAX));
  }

  void ResetFrames() {
    curValid = false;
    pendingValid = false;
    curIndex = -1;
    pendingIndex = -1;
    errorSinceCur = false;
  }

  bool Seek(int64_t index) {
    fresh = false;
    ResetFrames();
    demuxEnd = false;
    int ret = av_seek_frame(fmt, stream, TimestampOf(index), AVSEEK_FLAG_BACKWARD);
    if (ret < 0) ret = av_seek_frame(fmt, stream, startTs, AVSEEK_FLAG_BACKWARD | AVSEEK_FLAG_ANY);
    avcodec_flush_buffers(codec);
    return ret >= 0;
  }

  // The next decoded frame into out; false at the end of the stream or on a
  // decoder failure.
  bool DecodeNext(AVFrame* out) {
    for (;;) {
      int ret = avcodec_receive_frame(codec, out);
      if (ret == 0) return true;
      if (ret != AVERROR(EAGAIN)) {
        if (ret != AVERROR_EOF) errorSinceCur = true;
        return false;
      }
      if (demuxEnd) return false;
      ret = av_read_frame(fmt, packet);
      if (ret < 0) {
        demuxEnd = true;
        avcodec_send_packet(codec, nullptr);  // drain the frames still held
        continue;
      }
      // An empty chunk is a dropped frame; sent to the decoder it would mean
      // the end of the stream.
      if (packet->stream_index != stream || packet->size <= 0) {
        av_packet_unref(packet);
        continue;
      }
      if ((packet->flags & AV_PKT_FLAG_CORRUPT) || packet->size < minPacketBytes) {
        av_packet_unref(packet);
        errorSinceCur = true;  // this frame is missing for good
        continue;
      }
      KeepPalette();
      ret = avcodec_send_packet(codec, packet);
      av_packet_unref(packet);
      if (ret < 0 && ret != AVERROR(EAGAIN)) errorSinceCur = true;
    }
  }

  void KeepPalette() {
    size_t size = 0;
    const uint8_t* pal = av_packet_get_side_data(packet, AV_PKT_DATA_PALETTE, &size);
    if (pal != nullptr && size >= AVPALETTE_SIZE) {
      palette.assign(pal, pal + AVPALETTE_SIZE);
    } else if (!palette.empty()) {
      uint8_t* p = av_packet_new_side_data(packet, AV_PKT_DATA_PALETTE, AVPALETTE_SIZE);
      if (p != nullptr) std::memcpy(p, palette.data(), AVPALETTE_SIZE);
    }
  }

  // Whether decoding on from cur reaches index sooner than a seek.
  bool DecodeForward(int64_t index) const {
    if (!curValid || curIndex >= index) return false;
    if (pendingValid && pendingIndex <= index) return true;
    if (index - curIndex <= 1) return true;
    AVStream* st = Stream();
    const int e = av_index_search_timestamp(st, TimestampOf(index), AVSEEK_FLAG_BACKWARD);
    if (e < 0) return index - curIndex <= kMaxForwardWithoutIndex;
    const AVIndexEntry* entry = avformat_index_get_entry(st, e);
    // No key frame after cur: a seek would go back even further.
    return entry != nullptr && entry->timestamp <= TimestampOf(curIndex);
  }

  // The decoded frame of index, or none.
  const AVFrame* Frame(int64_t index) {
    if (curValid && curIndex == index) return cur;
    const bool fromStart = fresh && index == 0;
    fresh = false;
    if (!fromStart && !DecodeForward(index) && !Seek(index)) return nullptr;
    for (;;) {
      if (pendingValid) {
        if (pendingIndex <= index) {
          std::swap(cur, pending);
          curIndex = pendingIndex;
          curValid = true;
          pendingValid = false;
          errorSinceCur = false;
          if (curIndex == index) return cur;
          continue;
        }
        // A gap in the frame times: a frame the recorder dropped repeats the
        // one before it. A damaged frame is no such gap.
        if (curValid && curIndex < index && !errorSinceCur) return cur;
        return nullptr;
      }
      if (!DecodeNext(pending)) return nullptr;
      if ((pending->flags & AV_FRAME_FLAG_CORRUPT) || pending->decode_error_flags != 0) {
        errorSinceCur = true;  // damaged: as if it had not come
        av_frame_unref(pending);
        continue;
      }
      int64_t i = IndexOf(pending);
      if (i < 0) {
        if (!curValid) return nullptr;  // no time and nothing to count from
        i = curIndex + 1;
      }
      pendingIndex = i;
      pendingValid = true;
    }
  }
};

// ---------------------------------------------------------------- TAVIReaderDS

TAVIReaderDS::TAVIReaderDS() = default;

TAVIReaderDS::~TAVIReaderDS() = default;

bool TAVIReaderDS::Open(const QString& fileName) {
  Close();
  mOk = false;
  mDecoder.reset();
  mBuffer.clear();
  QuietLibraries();
  try {
    auto d = std::make_unique<Decoder>();
    AVDictionary* options = nullptr;
    // Only local files, also for names a file itself refers to.
    av_dict_set(&options, "protocol_whitelist", "file", 0);
    const QByteArray url = "file:" + QFile::encodeName(fileName);
    const int ret = avformat_open_input(&d->fmt, url.constData(), nullptr, &options);
    av_dict_free(&options);
    if (ret < 0) return false;
    if (avformat_find_stream_info(d->fmt, nullptr) < 0) return false;
    for (unsigned i = 0; i < d->fmt->nb_streams; ++i) {
      const AVStream* st = d->fmt->streams[i];
      if (st->codecpar->codec_type == AVMEDIA_TYPE_VIDEO && !(st->disposition & AV_DISPOSITION_ATTACHED_PIC)) {
        d->stream = int(i);
        break;
      }
    }
    if (d->stream < 0) return false;
    AVStream* st = d->Stream();
    const AVCodecParameters* par = st->codecpar;
    if (par->width <= 0 || par->height <= 0) return false;
    // One frame of 24-bit rows must stay addressable with 32-bit sizes.
    if (int64_t(par->width) * par->height * 3 > std::numeric_limits<int32_t>::max()) return false;
    const AVCodec* codec = avcodec_find_decoder(par->codec_id);
    if (codec == nullptr) return false;
    d->codec = avcodec_alloc_context3(codec);
    if (d->codec == nullptr || avcodec_parameters_to_context(d->codec, par) < 0) return false;
    // One thread: frames come one at a time by index, and a decoder thread
    // pool costs more to start and stop with every file than it saves.
    d->codec->thread_count = 1;
    if (avcodec_open2(d->codec, codec, nullptr) < 0) return false;
    d->packet = av_packet_alloc();
    d->cur = av_frame_alloc();
    d->pending = av_frame_alloc();
    if (d->packet == nullptr || d->cur == nullptr || d->pending == nullptr) return false;

    d->timeBase = ValidRate(st->time_base) ? st->time_base : AVRational{1, 1000000};
    d->frameRate = ValidRate(st->avg_frame_rate) ? st->avg_frame_rate
                   : ValidRate(st->r_frame_rate) ? st->r_frame_rate
                                                 : AVRational{1, 1};
    d->startTs = st->start_time != AV_NOPTS_VALUE ? st->start_time : 0;

    mWidth = par->width;
    mHeight = par->height;
    mBitCount = par->bits_per_coded_sample;
    if (mBitCount <= 0) {
      const AVPixFmtDescriptor* desc = av_pix_fmt_desc_get(static_cast<AVPixelFormat>(par->format));
      mBitCount = desc != nullptr ? av_get_bits_per_pixel(desc) : 0;
    }
    mMonochrome = mBitCount == 8;
    mFramesPerSecond = av_q2d(d->frameRate);
    d->minPacketBytes = MinRawFrameBytes(par, mBitCount);
    mNumberOfFrames = static_cast<int32_t>(
        std::clamp<int64_t>(d->FrameCount(QFileInfo(fileName).size()), 0, std::numeric_limits<int32_t>::max()));
    mStartFrame = 0;
    // The frame buffer is made with the first frame that decodes, so a
    // damaged header alone allocates nothing large.
    mBufferSize = mWidth * mHeight * 3;
    mBuffer.clear();
    mDecoder = std::move(d);
    mOk = true;
    // Decoding the first frame now takes in what the file sends only once
    // (the colour table of palettised frames) before any seek can skip it.
    mDecoder->Frame(0);
    return true;
  } catch (const std::bad_alloc&) {
    mDecoder.reset();
    mBuffer.clear();
    mOk = false;
    return false;
  }
}

bool TAVIReaderDS::Close() {
  if (!mOk) return false;
  mDecoder.reset();
  mFramesPerSecond = 1.0;
  mWidth = mHeight = mStartFrame = mNumberOfFrames = mBufferSize = 0;
  mMonochrome = false;
  mBuffer.clear();
  mBuffer.shrink_to_fit();
  mOk = false;
  return true;
}

bool TAVIReaderDS::GetFrameInfo(int32_t& width, int32_t& height, bool& monochrome) const {
  if (!mOk) {
    width = height = 0;
    monochrome = false;
    return false;
  }
  width = mWidth;
  height = mHeight;
  monochrome = mMonochrome;
  return true;
}

bool TAVIReaderDS::FrameRequestValid(int32_t iFrameNumber) const {
  return mOk && mDecoder && iFrameNumber >= mStartFrame && iFrameNumber <= mNumberOfFrames - 1 &&
         mFramesPerSecond > 0.0;
}

bool TAVIReaderDS::DecodeToBuffer(int32_t iFrameNumber) {
  const AVFrame* f = mDecoder->Frame(iFrameNumber);
  if (f == nullptr || f->width <= 0 || f->height <= 0) return false;
  if (mBuffer.size() != size_t(mBufferSize)) mBuffer.assign(size_t(mBufferSize), 0);
  const auto srcFormat = static_cast<AVPixelFormat>(f->format);
  mDecoder->sws = sws_getCachedContext(mDecoder->sws, f->width, f->height, srcFormat, mWidth, mHeight, AV_PIX_FMT_BGR24,
                                       SWS_BICUBIC | SWS_ACCURATE_RND | SWS_FULL_CHR_H_INT, nullptr, nullptr, nullptr);
  if (mDecoder->sws == nullptr) return false;
  const AVPixFmtDescriptor* desc = av_pix_fmt_desc_get(srcFormat);
  if (desc != nullptr && !(desc->flags & AV_PIX_FMT_FLAG_RGB) && !(desc->flags & AV_PIX_FMT_FLAG_PAL) &&
      desc->nb_components >= 3) {
    // YUV input: its own range and matrix (full range for JPEG frames).
    const bool fullRange = f->color_range == AVCOL_RANGE_JPEG || srcFormat == AV_PIX_FMT_YUVJ420P ||
                           srcFormat == AV_PIX_FMT_YUVJ422P || srcFormat == AV_PIX_FMT_YUVJ444P ||
                           srcFormat == AV_PIX_FMT_YUVJ440P || srcFormat == AV_PIX_FMT_YUVJ411P;
    const int space = f->colorspace == AVCOL_SPC_BT709 ? SWS_CS_ITU709 : SWS_CS_DEFAULT;
    sws_setColorspaceDetails(mDecoder->sws, sws_getCoefficients(space), fullRange ? 1 : 0,
                             sws_getCoefficients(SWS_CS_DEFAULT), 1, 0, 1 << 16, 1 << 16);
  }
  uint8_t* dst[4] = {mBuffer.data(), nullptr, nullptr, nullptr};
  const int dstStride[4] = {mWidth * 3, 0, 0, 0};
  const int rows = sws_scale(mDecoder->sws, f->data, f->linesize, 0, f->height, dst, dstStride);
  return rows == mHeight;
}

bool TAVIReaderDS::GetFrame(int32_t iFrameNumber, QImage& bitmapRGB24) {
  bitmapRGB24 = QImage();
  if (!FrameRequestValid(iFrameNumber)) return false;
  try {
    if (!DecodeToBuffer(iFrameNumber)) return false;
    QImage bitmap(mWidth, mHeight, QImage::Format_BGR888);
    if (bitmap.isNull()) return false;
    for (int32_t y = 0; y < mHeight; ++y) {
      std::memcpy(bitmap.scanLine(y), mBuffer.data() + size_t(y) * size_t(mWidth) * 3, size_t(mWidth) * 3);
    }
    bitmapRGB24 = std::move(bitmap);
    return true;
  } catch (const std::bad_alloc&) {
    return false;
  }
}

bool TAVIReaderDS::GetFrame(int32_t iFrameNumber, std::unique_ptr<TImageMatrix24>& imageMatrix24) {
  QImage bitmap;
  if (!GetFrame(iFrameNumber, bitmap)) return false;
  try {
    imageMatrix24 = std::make_unique<TImageMatrix24>(bitmap);
    return true;
  } catch (const std::bad_alloc&) {
    return false;
  }
}

bool TAVIReaderDS::GetFrame(int32_t iFrameNumber, std::unique_ptr<TImageMatrix48>& imageMatrix48) {
  imageMatrix48.reset();
  try {
    auto m = std::make_unique<TImageMatrix48>(0, 0, TRGBTriple48{});
    if (!GetFrame(iFrameNumber, *m)) return false;
    imageMatrix48 = std::move(m);
    return true;
  } catch (const std::bad_alloc&) {
    return false;
  }
}

bool TAVIReaderDS::GetFrame(int32_t iFrameNumber, TImageMatrix48& m) {
  if (!FrameRequestValid(iFrameNumber)) return false;
  try {
    if (!DecodeToBuffer(iFrameNumber)) return false;
    if (m.mWidth != mWidth || m.mHeight != mHeight) {
      m.mMatrix.resize(size_t(mWidth) * size_t(mHeight));
      m.mWidth = mWidth;
      m.mHeight = mHeight;
    }
    for (int32_t y = 0; y < mHeight; ++y) {
      const uint8_t* src = mBuffer.data() + size_t(y) * size_t(mWidth) * 3;
      TRGBTriple48* row = &m.Cell(0, y);
      for (int32_t x = 0; x < mWidth; ++x) {
        // One 64-bit word per cell (blue lowest): much faster than four 16-bit stores.
        const uint64_t word = uint64_t(src[3 * x]) << 8 | uint64_t(src[3 * x + 1]) << 24 |
                              uint64_t(src[3 * x + 2]) << 40 | uint64_t(0xFFFF) << 48;
        row[x] = std::bit_cast<TRGBTriple48>(word);
      }
    }
    return true;
  } catch (const std::bad_alloc&) {
    return false;
  }
}

// ---------------------------------------------------------------- TAVIReader

TAVIReader::TAVIReader(bool useVfW) : mUseVfW(useVfW), mAviReaderDS(std::make_unique<TAVIReaderDS>()) {}

TAVIReader::~TAVIReader() = default;

bool GetAVIFrameAsBitmap(const QString& fileName, int32_t index, QImage& bitmap, bool useVfW) {
  TAVIReader reader(useVfW);
  if (!reader.Open(fileName)) return false;
  const bool ok = reader.GetFrame(index, bitmap);
  reader.Close();
  return ok;
}
