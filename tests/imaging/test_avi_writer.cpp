/*
 * Drives TAVICreator from settings to finished file and checks the result in two ways: byte by
 * byte, and by reading the video back. ParseChunks turns a written file into a tree of chunks,
 * Find picks nodes from it, and the small integer readers compare header fields at fixed offsets.
 * The round-trip tests then hand the same file to libavformat and to TAVIReaderDS and compare
 * pixels with the frames that went in. A writer needs its size, frame rate and name before
 * CreateAVIFile, takes frames after that, and puts the file in place under its name only at
 * CloseAVIFile. The tests work in a temporary folder of their own, apart from one path that cannot
 * be created.
 */
#include <gtest/gtest.h>

#include "imaging/avi_reader.h"
#include "imaging/avi_writer.h"
#include "imaging/image_matrix24.h"
#include "imaging/image_matrix48.h"
#include "test_util.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QtEndian>

#include <cmath>
#include <random>
#include <string>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/pixdesc.h>
}

namespace {

// ------------------------------------------------------------ a small RIFF reader for the checks

struct Chunk {
  std::string id;        // "RIFF", "LIST", "avih", ...
  std::string listType;  // of RIFF and LIST chunks
  // Counts from the start of the file, not of the parent. The data therefore begins at pos + 8,
  // and the children of a list at pos + 12.
  int64_t pos = 0;       // of the chunk header
  uint32_t size = 0;     // of the data
  std::vector<Chunk> children;
};

// Walks the chunks between two absolute positions and calls itself for the contents of RIFF and
// LIST. Damage is reported as a test failure, not by the return value, so the caller still gets
// the chunks read up to that point.
std::vector<Chunk> ParseChunks(const QByteArray& b, int64_t from, int64_t to) {
  std::vector<Chunk> out;
  int64_t p = from;
  while (p + 8 <= to) {
    Chunk c;
    c.pos = p;
    c.id = std::string(b.constData() + p, 4);
    c.size = qFromLittleEndian<uint32_t>(b.constData() + p + 4);
    // Checked before the recursion, so that a wrong size cannot lead the walk outside the parent.
    // After the break p still stands on the bad chunk, and the check after the loop fails as well.
    if (p + 8 + int64_t(c.size) > to) {
      ADD_FAILURE() << "chunk " << c.id << " at " << p << " runs past its parent";
      break;
    }
    if (c.id == "RIFF" || c.id == "LIST") {
      c.listType = std::string(b.constData() + p + 8, 4);
      // The four bytes of the list type count as part of the size. The children thus start 12
      // bytes after the chunk start but end at 8 + size.
      c.children = ParseChunks(b, p + 12, p + 8 + c.size);
    }
    out.push_back(c);
    // Chunks start at even distances: an odd size is followed by one pad byte that the size does
    // not include. A chunk of 5 data bytes takes 8 + 5 + 1 = 14 bytes.
    p += 8 + c.size + (c.size & 1);
  }
  // Catches what the loop condition lets through: a tail too short for a chunk header leaves p
  // before the end, and a missing pad byte after an odd last chunk puts it one past the end.
  EXPECT_EQ(p, to) << "chunks do not fill their parent";
  return out;
}

// Looks only at the given level, not at grandchildren, and returns the first match or null. The
// pointer leads into the caller's vector, so the parsed tree must outlive it.
const Chunk* Find(const std::vector<Chunk>& chunks, const std::string& id, const std::string& type = "") {
  for (const Chunk& c : chunks) {
    if (c.id == id && (type.empty() || c.listType == type)) return &c;
  }
  return nullptr;
}

// These readers take absolute file positions. Callers add 8 to a chunk's pos to get past its
// header, then the offset of the field.
uint32_t U32(const QByteArray& b, int64_t pos) { return qFromLittleEndian<uint32_t>(b.constData() + pos); }
int32_t I32(const QByteArray& b, int64_t pos) { return qFromLittleEndian<int32_t>(b.constData() + pos); }
uint16_t U16(const QByteArray& b, int64_t pos) { return qFromLittleEndian<uint16_t>(b.constData() + pos); }
int16_t I16(const QByteArray& b, int64_t pos) { return qFromLittleEndian<int16_t>(b.constData() + pos); }
uint64_t U64(const QByteArray& b, int64_t pos) { return qFromLittleEndian<uint64_t>(b.constData() + pos); }
uint8_t U8(const QByteArray& b, int64_t pos) { return static_cast<uint8_t>(b.at(qsizetype(pos))); }
std::string CC(const QByteArray& b, int64_t pos) { return std::string(b.constData() + pos, 4); }

// Takes red, green, blue in the usual order and swaps them, because the triple stores blue first.
TRGBTriple48 Cell(int r, int g, int b) { return TRGBTriple48{uint16_t(b), uint16_t(g), uint16_t(r), 0xFFFF}; }

// ------------------------------------------------------------ settings

TEST(AviWriteSettings, SizeRestrictionAndStateRules) {
  TAVICreator w(false);
  EXPECT_EQ(w.GetState(), csStopped);
  EXPECT_EQ(w.GetResRestriction(), rrAny);
  w.SetResRestriction(rr8x8);
  // Sizes are rounded down to a multiple of the restriction: 101 becomes 12 * 8 = 96. In the same
  // way a height of 3 under the 4x4 rule ends up as 0.
  w.SetWidth(101);
  EXPECT_EQ(w.GetWidth(), 96);
  w.SetResRestriction(rr4x4);
  w.SetHeight(3);
  EXPECT_EQ(w.GetHeight(), 0);

  TAVICreator a(false);
  a.SetWidth(101);
  a.SetHeight(75);
  // Setting the restriction last must round the size already stored: 101 x 75 becomes 100 x 74.
  a.SetResRestriction(rr2x2);
  EXPECT_EQ(a.GetWidth(), 100);
  EXPECT_EQ(a.GetHeight(), 74);
  // Zero and negative sizes are ignored, so the earlier values stay.
  for (int v : {0, -5}) {
    a.SetWidth(v);
    a.SetHeight(v);
  }
  EXPECT_EQ(a.GetWidth(), 100);
  EXPECT_EQ(a.GetHeight(), 74);

  // While writing, size, rate and name stay; the restriction still re-rounds
  // the stored size.
  testutil::TempFolder tmp;
  a.SetFPS(10);
  a.SetFilename(tmp.file(QStringLiteral("a.avi")));
  TAVICompressOptions options;
  ASSERT_TRUE(a.CreateAVIFile(options, false));
  // 50 already satisfies the 2x2 rule, so if the width stays at 100, it is the writing state that
  // refused it and not the rounding.
  a.SetWidth(50);
  a.SetFPS(3);
  a.SetFilename(tmp.file(QStringLiteral("b.avi")));
  EXPECT_EQ(a.GetWidth(), 100);
  EXPECT_EQ(a.GetFPS(), 10);
  EXPECT_EQ(a.GetFilename(), tmp.file(QStringLiteral("a.avi")));
  a.SetResRestriction(rr8x8);
  EXPECT_EQ(a.GetWidth(), 96);
  a.CloseAVIFile(true);
  EXPECT_EQ(a.GetState(), csStopped);
}

// The header holds the rate as a whole number over a scale of 1000, rounded with ties to even:
// 0.0015 gives 1.5 and so 2, 0.0025 gives 2.5 and also 2. A rate that rounds to 0, such as 0.0005,
// cannot be stored. Neither can 5e6, because 5e9 exceeds 32 bits.
TEST(AviWriteSettings, FrameRateMustFitTheHeader) {
  testutil::TempFolder tmp;
  const struct {
    double fps;
    bool ok;
    uint32_t rate;
  } cases[] = {{25.0, true, 25000}, {29.97, true, 29970},     {0.0015, true, 2},
               {0.0025, true, 2},   {0.0005, false, 0},       {0.0, false, 0},
               {-1.0, false, 0},    {std::nan(""), false, 0}, {5e6, false, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.fps);
    TAVICreator w(false);
    w.SetWidth(4);
    w.SetHeight(2);
    w.SetFPS(c.fps);
    w.SetFilename(tmp.file(QStringLiteral("rate.avi")));
    TAVICompressOptions options;
    ASSERT_EQ(w.CreateAVIFile(options, false), c.ok);
    // The record says "uncompressed" either way.
    EXPECT_EQ(options.fccHandler, qFromLittleEndian<uint32_t>("DIB "));
    EXPECT_EQ(options.dwFlags, kAVICompressValid);
    if (!c.ok) {
      // A refused file leaves the writer stopped: frames fail cleanly.
      EXPECT_EQ(w.GetState(), csStopped);
      EXPECT_FALSE(w.AddAVIFrame(TImageMatrix48(4, 2, TRGBTriple48{}).GetBitmap()));
      // A refused case has no file of its own to parse, and the cases share one file name.
      continue;
    }
    // No frame was added. Even an empty video must come out as a complete file with valid headers.
    w.CloseAVIFile(false);
    const QByteArray file = tmp.read(QStringLiteral("rate.avi"));
    const auto riff = ParseChunks(file, 0, file.size());
    const Chunk* strl = Find(Find(riff[0].children, "LIST", "hdrl")->children, "LIST", "strl");
    const Chunk* strh = Find(strl->children, "strh");
    EXPECT_EQ(U32(file, strh->pos + 8 + 20), 1000u);  // scale
    EXPECT_EQ(U32(file, strh->pos + 8 + 24), c.rate);
  }
}

TEST(AviWriteSettings, FailedCreateLeavesTheWriterClosed) {
  TAVICreator w(true);
  w.SetWidth(8);
  w.SetHeight(8);
  w.SetFPS(25);
  // The folder does not exist, so the settings are all valid and only opening the file can fail.
  w.SetFilename(QStringLiteral("/nonexistent-folder/x/y.avi"));
  TAVICompressOptions options;
  EXPECT_FALSE(w.CreateAVIFile(options, true));
  EXPECT_EQ(w.GetState(), csStopped);
  const TImageMatrix48 frame(8, 8, TRGBTriple48{});
  EXPECT_FALSE(w.AddAVIFrame(&frame));
  // Closing after a failed create must be harmless, since callers may close without looking at the
  // state.
  w.CloseAVIFile(false);
  EXPECT_EQ(w.GetState(), csStopped);

  // No size: nothing to write.
  testutil::TempFolder tmp;
  TAVICreator empty(false);
  empty.SetFPS(25);
  empty.SetFilename(tmp.file(QStringLiteral("e.avi")));
  // Width and height were never set. The refusal must come before the file is made, hence the
  // check that nothing exists under the name.
  EXPECT_FALSE(empty.CreateAVIFile(options, false));
  EXPECT_FALSE(QFileInfo::exists(tmp.file(QStringLiteral("e.avi"))));
}

// ------------------------------------------------------------ byte layout

TEST(AviWriteLayout, ColourFileHeadersFramesAndIndex) {
  testutil::TempFolder tmp;
  const QString name = tmp.file(QStringLiteral("colour.avi"));
  TAVICreator w(false);
  w.SetWidth(3);
  w.SetHeight(2);
  w.SetFPS(29.97);
  w.SetFilename(name);
  TAVICompressOptions options;
  ASSERT_TRUE(w.CreateAVIFile(options, false));
  EXPECT_EQ(w.GetBitmapSize(), 24u);  // rows of 9 bytes padded to 12
  TImageMatrix48 m(3, 2, TRGBTriple48{});
  // Pixel i lies at column i % 3, row i / 3. Within each pixel the three high bytes differ, so a
  // swapped channel shows up: pixel (2, 1) has red 0x66, green 0x25 and blue 0x35.
  for (int i = 0; i < 6; ++i) m.SetPoint(i % 3, i / 3, Cell(0x1100 * (i + 1), 0x2000 + i * 0x100, 0x3000 + i * 0x100));
  ASSERT_TRUE(w.AddAVIFrame(&m));
  // One pixel narrower: refused, the file goes on.
  EXPECT_FALSE(w.AddAVIFrame(TImageMatrix48(2, 2, TRGBTriple48{}).GetBitmap()));
  EXPECT_EQ(w.GetFrameIndex(), 1);
  // The same picture as the first frame, this time as a bitmap. The comparison of the two stored
  // frames further down relies on that.
  ASSERT_TRUE(w.AddAVIFrame(m.GetBitmap()));
  EXPECT_FALSE(QFileInfo::exists(name));  // not before it is complete
  w.CloseAVIFile(false);

  const QByteArray b = tmp.read(QStringLiteral("colour.avi"));
  const auto top = ParseChunks(b, 0, b.size());
  // A file below the size limit consists of a single RIFF chunk, whose size leaves out its own 8
  // header bytes.
  ASSERT_EQ(top.size(), 1u);
  const Chunk& riff = top[0];
  EXPECT_EQ(riff.listType, "AVI ");
  EXPECT_EQ(riff.size, uint32_t(b.size() - 8));
  const Chunk* hdrl = Find(riff.children, "LIST", "hdrl");
  ASSERT_TRUE(hdrl);
  const Chunk* avih = Find(hdrl->children, "avih");
  ASSERT_TRUE(avih);
  ASSERT_EQ(avih->size, 56u);
  const int64_t a = avih->pos + 8;
  // 1000000 / 29.97 = 33366.7, rounded to the nearest whole number.
  EXPECT_EQ(U32(b, a), 33367u);             // microseconds per frame
  // Masked, because this test makes no demand on the other flag bits.
  EXPECT_EQ(U32(b, a + 12) & 0x10, 0x10u);  // has an index
  EXPECT_EQ(U32(b, a + 16), 2u);            // frames
  EXPECT_EQ(U32(b, a + 24), 1u);            // streams
  EXPECT_EQ(U32(b, a + 28), 24u);           // suggested buffer
  EXPECT_EQ(U32(b, a + 32), 3u);
  EXPECT_EQ(U32(b, a + 36), 2u);

  const Chunk* strl = Find(hdrl->children, "LIST", "strl");
  ASSERT_TRUE(strl);
  const Chunk* strh = Find(strl->children, "strh");
  ASSERT_TRUE(strh);
  ASSERT_EQ(strh->size, 56u);
  const int64_t s = strh->pos + 8;
  EXPECT_EQ(CC(b, s), "vids");
  EXPECT_EQ(U32(b, s + 4), 0u);   // handler
  EXPECT_EQ(U32(b, s + 8), 0u);   // flags
  EXPECT_EQ(U32(b, s + 12), 0u);  // priority, language
  EXPECT_EQ(U32(b, s + 16), 0u);  // initial frames
  EXPECT_EQ(U32(b, s + 20), 1000u);
  EXPECT_EQ(U32(b, s + 24), 29970u);
  EXPECT_EQ(U32(b, s + 28), 0u);   // start
  // The refused narrow frame must not be counted, neither here nor in the main header.
  EXPECT_EQ(U32(b, s + 32), 2u);   // length
  EXPECT_EQ(U32(b, s + 36), 24u);  // suggested buffer
  EXPECT_EQ(U32(b, s + 40), 0u);   // quality
  EXPECT_EQ(U32(b, s + 44), 0u);   // sample size
  // The last 8 of the 56 bytes are a rectangle of four 16-bit values: left, top, right, bottom.
  // Right and bottom equal the width and height.
  EXPECT_EQ(I16(b, s + 48), 0);
  EXPECT_EQ(I16(b, s + 50), 0);
  EXPECT_EQ(I16(b, s + 52), 3);
  EXPECT_EQ(I16(b, s + 54), 2);

  const Chunk* strf = Find(strl->children, "strf");
  ASSERT_TRUE(strf);
  // 40 bytes are the bare bitmap header; 24-bit colour has no colour table behind it.
  ASSERT_EQ(strf->size, 40u);
  const int64_t f = strf->pos + 8;
  EXPECT_EQ(U32(b, f), 40u);
  EXPECT_EQ(I32(b, f + 4), 3);
  EXPECT_EQ(I32(b, f + 8), 2);  // bottom-up
  EXPECT_EQ(U16(b, f + 12), 1);
  EXPECT_EQ(U16(b, f + 14), 24);
  EXPECT_EQ(U32(b, f + 16), 0u);  // BI_RGB
  EXPECT_EQ(U32(b, f + 20), 24u);
  EXPECT_EQ(U32(b, f + 32), 0u);  // colours used
  EXPECT_EQ(U32(b, f + 36), 0u);
  // While the file fits one RIFF chunk it is plain AVI: no OpenDML index.
  EXPECT_FALSE(Find(strl->children, "indx"));
  EXPECT_FALSE(Find(hdrl->children, "LIST", "odml"));

  const Chunk* movi = Find(riff.children, "LIST", "movi");
  ASSERT_TRUE(movi);
  ASSERT_EQ(movi->children.size(), 2u);
  for (const Chunk& c : movi->children) {
    EXPECT_EQ(c.id, "00db");
    EXPECT_EQ(c.size, 24u);
  }
  // Bottom row first, bytes blue, green, red, each row padded to 12 bytes.
  const QByteArray frame = b.mid(movi->children[0].pos + 8, 24);
  for (int y = 0; y < 2; ++y) {
    // Picture row 1 is stored at byte 0 and row 0 at byte 12. Pixel (2, 1) therefore sits at 0 + 3
    // * 2 = 6 and reads 0x35, 0x25, 0x66. Of each 16-bit channel only the high byte is kept.
    const int row = (1 - y) * 12;
    for (int x = 0; x < 3; ++x) {
      const TRGBTriple48 c = m.GetPoint(x, y);
      EXPECT_EQ(uint8_t(frame[row + 3 * x]), c.rgbtBlue >> 8);
      EXPECT_EQ(uint8_t(frame[row + 3 * x + 1]), c.rgbtGreen >> 8);
      EXPECT_EQ(uint8_t(frame[row + 3 * x + 2]), c.rgbtRed >> 8);
    }
    EXPECT_EQ(frame.mid(row + 9, 3), QByteArray(3, '\0'));
  }
  EXPECT_EQ(b.mid(movi->children[1].pos + 8, 24), frame);

  const Chunk* idx1 = Find(riff.children, "idx1");
  ASSERT_TRUE(idx1);
  ASSERT_EQ(idx1->size, 32u);
  for (int k = 0; k < 2; ++k) {
    // An entry has 16 bytes: id, flags, offset, size. The first frame chunk follows right after
    // the four letters of the list type, so its offset is 4; the second is at 4 + 8 + 24 = 36.
    const int64_t e = idx1->pos + 8 + 16 * k;
    EXPECT_EQ(CC(b, e), "00db");
    EXPECT_EQ(U32(b, e + 4), 0x10u);  // key frame
    // Relative to the "movi" list type.
    EXPECT_EQ(int64_t(U32(b, e + 8)), movi->children[size_t(k)].pos - (movi->pos + 8));
    EXPECT_EQ(U32(b, e + 12), 24u);
  }
}

TEST(AviWriteLayout, GreyFileHasAGreyColourTable) {
  testutil::TempFolder tmp;
  TAVICreator w(true);
  w.SetWidth(5);
  w.SetHeight(2);
  w.SetFPS(25);
  w.SetFilename(tmp.file(QStringLiteral("grey.avi")));
  TAVICompressOptions options;
  ASSERT_TRUE(w.CreateAVIFile(options, false));
  EXPECT_EQ(w.GetBitmapSize(), 16u);  // rows of 5 bytes padded to 8
  TImageMatrix48 m(5, 2, TRGBTriple48{});
  for (int x = 0; x < 5; ++x) {
    // Full red and some blue must not leak into the grey value, and the low byte 0x7F must be cut
    // off, not rounded up. The row thus gives 10 to 14, or 0a to 0e in the hex text below.
    m.SetPoint(x, 0, Cell(0xFF00, (10 + x) * 256 + 0x7F, 0x0100));
    m.SetPoint(x, 1, Cell(0, (200 + x) * 256, 0));
  }
  ASSERT_TRUE(w.AddAVIFrame(&m));
  TImageMatrix24 m24(5, 2);
  // Green 77 is 4d in hex. At x = 1 in the bottom row it becomes the second byte of the frame;
  // blue and red again leave no trace.
  m24.SetPoint(1, 1, TRGBTriple{1, 77, 3});
  ASSERT_TRUE(w.AddAVIFrame(&m24));
  w.CloseAVIFile(false);

  const QByteArray b = tmp.read(QStringLiteral("grey.avi"));
  const auto top = ParseChunks(b, 0, b.size());
  const Chunk* strl = Find(Find(top[0].children, "LIST", "hdrl")->children, "LIST", "strl");
  const Chunk* strf = Find(strl->children, "strf");
  // The 40 header bytes plus 256 colour entries of 4 bytes each.
  ASSERT_EQ(strf->size, 1064u);
  const int64_t f = strf->pos + 8;
  EXPECT_EQ(U16(b, f + 14), 8);
  EXPECT_EQ(U32(b, f + 20), 16u);
  EXPECT_EQ(U32(b, f + 32), 256u);
  EXPECT_EQ(U32(b, f + 36), 256u);
  for (int k = 0; k < 256; ++k) {
    // Entry k has blue, green and red all equal to k and a zero fourth byte, so that an 8-bit
    // pixel value is its own grey level.
    ASSERT_EQ(U32(b, f + 40 + 4 * k), uint32_t(k) * 0x010101u) << k;
  }
  const Chunk* movi = Find(top[0].children, "LIST", "movi");
  ASSERT_EQ(movi->children.size(), 2u);
  // Grey is the green channel's high byte; the bottom row comes first.
  EXPECT_EQ(b.mid(movi->children[0].pos + 8, 16).toHex(), QByteArray("c8c9cacbcc0000000a0b0c0d0e000000"));
  EXPECT_EQ(b.mid(movi->children[1].pos + 8, 16).toHex(), QByteArray("004d000000000000"
                                                                     "0000000000000000"));
}

// ------------------------------------------------------------ reading back

// What a libavformat probe (as ffprobe does it) says of the file.
struct Probe {
  bool ok = false;
  std::string codec;
  std::string pixFmt;
  int width = 0, height = 0;
  int64_t frames = 0;
  AVRational rate{0, 1};
};

// A second opinion from a reader that shares no code with the writer. ok stays false when the file
// cannot be opened, when its streams cannot be analysed or when it does not hold exactly one
// stream.
Probe ProbeFile(const QString& name) {
  Probe p;
  AVFormatContext* fmt = nullptr;
  if (avformat_open_input(&fmt, QFile::encodeName(name).constData(), nullptr, nullptr) < 0) return p;
  if (avformat_find_stream_info(fmt, nullptr) >= 0 && fmt->nb_streams == 1) {
    const AVStream* st = fmt->streams[0];
    p.ok = st->codecpar->codec_type == AVMEDIA_TYPE_VIDEO;
    p.codec = avcodec_get_name(st->codecpar->codec_id);
    const char* pf = av_get_pix_fmt_name(static_cast<AVPixelFormat>(st->codecpar->format));
    // The name is null for an unknown pixel format, and a std::string must not be assigned from
    // null.
    p.pixFmt = pf ? pf : "";
    p.width = st->codecpar->width;
    p.height = st->codecpar->height;
    p.frames = st->nb_frames;
    p.rate = st->avg_frame_rate;
  }
  // Reached after every successful open, also when the stream analysis failed, so the context is
  // released on both paths.
  avformat_close_input(&fmt);
  return p;
}

std::vector<std::unique_ptr<TImageMatrix48>> RandomFrames(int n, int w, int h, uint32_t seed) {
  std::mt19937 rng(seed);
  std::uniform_int_distribution<int> d(0, 255);
  std::vector<std::unique_ptr<TImageMatrix48>> frames;
  for (int i = 0; i < n; ++i) {
    auto m = std::make_unique<TImageMatrix48>(w, h, TRGBTriple48{});
    for (int y = 0; y < h; ++y) {
      // The channel values are multiples of 256, so their low bytes are zero. Storing 8 bits per
      // channel then loses nothing, and the round trips can ask for exact equality.
      for (int x = 0; x < w; ++x) m->SetPoint(x, y, Cell(d(rng) * 256, d(rng) * 256, d(rng) * 256));
    }
    frames.push_back(std::move(m));
  }
  return frames;
}

TEST(AviWriteRoundTrip, WrittenFramesReadBackIdentically) {
  struct Case {
    bool mono;
    int w, h;
    double fps;
    const char* pixFmt;
    AVRational rate;
  };
  // A width of 13 needs padding in both forms: 39 bytes become 40 in colour, and 13 become 16 in
  // grey. The rows of 64 colour pixels take 192 bytes and need none.
  const Case cases[] = {{false, 13, 7, 25.0, "bgr24", {25, 1}},
                        {true, 13, 7, 29.97, "pal8", {2997, 100}},
                        {false, 64, 48, 0.5, "bgr24", {1, 2}}};
  testutil::TempFolder tmp;
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << (c.mono ? "grey " : "colour ") << c.w << "x" << c.h);
    const QString name = tmp.file(QStringLiteral("round.avi"));
    const auto frames = RandomFrames(6, c.w, c.h, 11);
    TAVICreator w(c.mono);
    w.SetWidth(c.w);
    w.SetHeight(c.h);
    w.SetFPS(c.fps);
    w.SetFilename(name);
    TAVICompressOptions options;
    ASSERT_TRUE(w.CreateAVIFile(options, false));
    for (size_t i = 0; i < frames.size(); ++i) {
      // The three frame forms in turn.
      if (i % 3 == 0) {
        ASSERT_TRUE(w.AddAVIFrame(frames[i].get()));
      } else if (i % 3 == 1) {
        ASSERT_TRUE(w.AddAVIFrame(frames[i]->GetBitmap()));
      } else {
        const TImageMatrix24 m24(frames[i]->GetBitmap());
        ASSERT_TRUE(w.AddAVIFrame(&m24));
      }
    }
    w.CloseAVIFile(false);

    const Probe p = ProbeFile(name);
    ASSERT_TRUE(p.ok);
    EXPECT_EQ(p.codec, "rawvideo");
    EXPECT_EQ(p.pixFmt, c.pixFmt);
    EXPECT_EQ(p.width, c.w);
    EXPECT_EQ(p.height, c.h);
    EXPECT_EQ(p.frames, 6);
    // Compares the fractions by value, so 29970/1000 and 2997/100 count as equal.
    EXPECT_EQ(av_cmp_q(p.rate, c.rate), 0);

    TAVIReaderDS reader;
    ASSERT_TRUE(reader.Open(name));
    EXPECT_EQ(reader.GetNumberOfFrames(), 6);
    EXPECT_NEAR(reader.GetFrameRateInFramesPerSecond(), c.fps, 1e-9);
    int32_t rw = 0, rh = 0;
    // Starts as the opposite of the expected value, so the check below passes only if the reader
    // has really set it.
    bool mono = !c.mono;
    ASSERT_TRUE(reader.GetFrameInfo(rw, rh, mono));
    EXPECT_EQ(mono, c.mono);
    // Each of the six frames once, but out of order, so the reader has to jump forwards and
    // backwards.
    for (int i : {3, 0, 5, 1, 4, 2}) {
      std::unique_ptr<TImageMatrix48> back;
      ASSERT_TRUE(reader.GetFrame(i, back));
      for (int y = 0; y < c.h; ++y) {
        for (int x = 0; x < c.w; ++x) {
          TRGBTriple48 want = frames[size_t(i)]->GetPoint(x, y);
          // A grey file keeps nothing but green, which comes back in all three channels.
          if (c.mono) want.rgbtRed = want.rgbtBlue = want.rgbtGreen;
          ASSERT_EQ(back->GetPoint(x, y), want) << "frame " << i << " at " << x << "," << y;
        }
      }
    }
  }
}

TEST(AviWriteRoundTrip, LongVideosContinueInOpenDmlChunks) {
  testutil::TempFolder tmp;
  const QString name = tmp.file(QStringLiteral("long.avi"));
  constexpr int kW = 16, kH = 8, kN = 50;
  const uint32_t limit = 8192;
  const auto frames = RandomFrames(kN, kW, kH, 5);
  TAVICreator w(false);
  // A frame takes 16 * 3 * 8 = 384 bytes, or 392 with its chunk header. Fifty of them make 19600
  // bytes, which needs at least three RIFF chunks under the lowered limit of 8192. Without the
  // lowered limit a video this small would not need to be split.
  w.SetRiffSizeLimit(limit);
  w.SetWidth(kW);
  w.SetHeight(kH);
  w.SetFPS(10);
  w.SetFilename(name);
  TAVICompressOptions options;
  ASSERT_TRUE(w.CreateAVIFile(options, false));
  for (const auto& f : frames) ASSERT_TRUE(w.AddAVIFrame(f.get()));
  EXPECT_TRUE(w.UsesOpenDML());
  w.CloseAVIFile(false);

  const QByteArray b = tmp.read(QStringLiteral("long.avi"));
  const auto top = ParseChunks(b, 0, b.size());
  ASSERT_GE(top.size(), 3u);
  EXPECT_EQ(top[0].listType, "AVI ");
  uint32_t framesSeen = 0;
  std::vector<uint32_t> perRiff;
  for (const Chunk& riff : top) {
    EXPECT_EQ(riff.id, "RIFF");
    // The limit covers the whole chunk, so the 8 header bytes that the size leaves out are added.
    EXPECT_LE(8 + riff.size, limit);
    if (&riff != &top[0]) {
      EXPECT_EQ(riff.listType, "AVIX");
    }
    const Chunk* movi = Find(riff.children, "LIST", "movi");
    ASSERT_TRUE(movi);
    uint32_t n = 0;
    // The list also holds an index chunk, so only the frame chunks are counted.
    for (const Chunk& c : movi->children) n += c.id == "00db";
    perRiff.push_back(n);
    framesSeen += n;
    EXPECT_EQ(movi->children.back().id, "ix00");
  }
  EXPECT_EQ(framesSeen, uint32_t(kN));

  const Chunk* hdrl = Find(top[0].children, "LIST", "hdrl");
  const Chunk* strl = Find(hdrl->children, "LIST", "strl");
  // The main header counts the frames of the first RIFF chunk only, while the stream header and
  // dmlh give the total. Readers that know just plain AVI thus find a consistent first part,
  // together with its idx1.
  EXPECT_EQ(U32(b, Find(hdrl->children, "avih")->pos + 8 + 16), perRiff[0]);
  EXPECT_EQ(U32(b, Find(strl->children, "strh")->pos + 8 + 32), uint32_t(kN));
  const Chunk* odml = Find(hdrl->children, "LIST", "odml");
  ASSERT_TRUE(odml);
  EXPECT_EQ(U32(b, Find(odml->children, "dmlh")->pos + 8), uint32_t(kN));
  EXPECT_TRUE(Find(top[0].children, "idx1"));

  // The super index names each RIFF chunk's standard index, and those point
  // at the frame data.
  const Chunk* indx = Find(strl->children, "indx");
  ASSERT_TRUE(indx);
  const int64_t s = indx->pos + 8;
  // Four 32-bit words per entry, which is the 16-byte step used below: a 64-bit file position, the
  // size of the index chunk and the number of frames it covers.
  EXPECT_EQ(U16(b, s), 4);
  EXPECT_EQ(U8(b, s + 3), 0);  // index of indexes
  ASSERT_EQ(U32(b, s + 4), uint32_t(top.size()));
  EXPECT_EQ(CC(b, s + 8), "00db");
  int frameNo = 0;
  for (uint32_t e = 0; e < top.size(); ++e) {
    const int64_t entry = s + 24 + 16 * e;
    const int64_t ix = int64_t(U64(b, entry));
    EXPECT_EQ(CC(b, ix), "ix00");
    // The size in the super index includes the 8 header bytes; the size field of the ix00 chunk
    // does not.
    EXPECT_EQ(U32(b, entry + 8), U32(b, ix + 4) + 8);
    EXPECT_EQ(U32(b, entry + 12), perRiff[e]);
    EXPECT_EQ(U8(b, ix + 11), 1);  // index of chunks
    const uint32_t n = U32(b, ix + 12);
    ASSERT_EQ(n, perRiff[e]);
    const int64_t base = int64_t(U64(b, ix + 20));
    // frameNo runs on from one RIFF chunk to the next, so the order of the frames is checked over
    // the whole file.
    for (uint32_t k = 0; k < n; ++k, ++frameNo) {
      // Entries of a standard index take 8 bytes, offset and size, and start 32 bytes after the
      // chunk start. The offset is relative to base and points at the pixel data, which is why the
      // chunk id is found 8 bytes earlier.
      const int64_t data = base + U32(b, ix + 32 + 8 * k);
      EXPECT_EQ(CC(b, data - 8), "00db");
      EXPECT_EQ(U32(b, ix + 32 + 8 * k + 4), w.GetBitmapSize());
      // First pixel of the bottom row of frame frameNo.
      EXPECT_EQ(U8(b, data), frames[size_t(frameNo)]->GetPoint(0, kH - 1).rgbtBlue >> 8);
    }
  }

  const Probe p = ProbeFile(name);
  ASSERT_TRUE(p.ok);
  EXPECT_EQ(p.frames, kN);
  TAVIReaderDS reader;
  ASSERT_TRUE(reader.Open(name));
  ASSERT_EQ(reader.GetNumberOfFrames(), kN);
  // The first and last frames, groups of neighbours and long jumps both ways, so that frames are
  // looked up across several RIFF chunks.
  for (int i : {49, 0, 25, 8, 9, 10, 48, 30, 31}) {
    std::unique_ptr<TImageMatrix48> back;
    ASSERT_TRUE(reader.GetFrame(i, back)) << i;
    EXPECT_EQ(back->mMatrix, frames[size_t(i)]->mMatrix) << "frame " << i;
  }
}

TEST(AviWriteRoundTrip, DeletedFileLeavesAnOlderFileAlone) {
  testutil::TempFolder tmp;
  const QString name = tmp.file(QStringLiteral("old.avi"));
  ASSERT_TRUE(tmp.write(QStringLiteral("old.avi"), "older video"));
  TAVICreator w(false);
  w.SetWidth(4);
  w.SetHeight(4);
  w.SetFPS(25);
  w.SetFilename(name);
  TAVICompressOptions options;
  ASSERT_TRUE(w.CreateAVIFile(options, false));
  const TImageMatrix48 m(4, 4, TRGBTriple48{});
  ASSERT_TRUE(w.AddAVIFrame(&m));
  // With true the new video is thrown away. The older file must survive unchanged, which holds
  // only if the writer has not touched it while writing.
  w.CloseAVIFile(true);
  EXPECT_EQ(tmp.read(QStringLiteral("old.avi")), QByteArray("older video"));
  // Hidden files are counted too, so a leftover working file would be noticed.
  EXPECT_EQ(QDir(tmp.path()).entryList(QDir::Files | QDir::Hidden).size(), 1);

  // Without an older file nothing is left; closing a stopped writer does nothing.
  TAVICreator n(false);
  n.SetWidth(4);
  n.SetHeight(4);
  n.SetFPS(25);
  n.SetFilename(tmp.file(QStringLiteral("new.avi")));
  ASSERT_TRUE(n.CreateAVIFile(options, false));
  ASSERT_TRUE(n.AddAVIFrame(&m));
  n.CloseAVIFile(true);
  // The false argument asks to keep the file. On a writer that is already stopped it must not
  // bring back the discarded video.
  n.CloseAVIFile(false);
  EXPECT_FALSE(QFileInfo::exists(tmp.file(QStringLiteral("new.avi"))));

  // The same object writes another file afterwards.
  ASSERT_TRUE(n.CreateAVIFile(options, false));
  // Size, rate and name were not set again: they survive a close.
  ASSERT_TRUE(n.AddAVIFrame(&m));
  n.CloseAVIFile(false);
  EXPECT_TRUE(QFileInfo::exists(tmp.file(QStringLiteral("new.avi"))));
}

}  // namespace
