#include "damage_offsets.h"

#include <QtGlobal>

#include <algorithm>

namespace testutil {
namespace {

// How densely a block is sampled.
struct TSample {
  qsizetype edge;    // every offset this near the start and the end
  qsizetype before;  // the last field of the record before a mark
  qsizetype after;   // length byte, mark, version and body byte
  qsizetype stride;  // a prime: meets every alignment
};
constexpr TSample kSample{256, 4, 16, 61};
// Large blocks in the sanitizer build: each record boundary itself, sparser in between.
constexpr TSample kSanitizerSample{64, 1, 4, 251};
// Blocks up to this size are tried at every offset in the sanitizer build;
// every prefix of the whole configuration would take hours there.
constexpr qsizetype kExhaustiveLimit = 16 * 1024;

bool SanitizerBuild() {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
  return true;
#else
  return false;
#endif
}

// A record mark is a short string: a length byte of 3 to 15, then that many
// printable characters, the first and the last one '*'. The marks of tagged
// strings ("*WS*", "*NS*") are field marks, not record marks.
bool IsRecordMarkAt(const QByteArray& b, qsizetype at) {
  const qsizetype length = static_cast<unsigned char>(b[at]);
  if (length < 3 || length > 15 || at + length >= b.size()) return false;
  if (b[at + 1] != '*' || b[at + length] != '*') return false;
  for (qsizetype k = at + 1; k <= at + length; ++k) {
    if (b[k] < 0x20 || b[k] > 0x7e) return false;
  }
  const QByteArray text = b.mid(at + 1, length);
  return text != "*WS*" && text != "*NS*";
}

std::vector<qsizetype> Offsets(const QByteArray& bytes, bool exhaustive, const TSample& sample) {
  const qsizetype n = bytes.size();
  std::vector<bool> chosen(size_t(n), exhaustive);
  auto take = [&](qsizetype from, qsizetype to) {
    for (qsizetype k = std::max<qsizetype>(from, 0); k < std::min(to, n); ++k) chosen[size_t(k)] = true;
  };
  if (!exhaustive) {
    take(0, sample.edge);
    take(n - sample.edge, n);
    for (qsizetype k = 0; k < n; k += sample.stride) chosen[size_t(k)] = true;
    for (qsizetype k = 0; k < n; ++k) {
      if (IsRecordMarkAt(bytes, k)) take(k - sample.before, k + sample.after);
    }
  }
  std::vector<qsizetype> offsets;
  for (qsizetype k = 0; k < n; ++k) {
    if (chosen[size_t(k)]) offsets.push_back(k);
  }
  return offsets;
}

}  // namespace

bool ExhaustiveDamageOffsets() {
  const QByteArray forced = qgetenv("TALISKOR_EXHAUSTIVE");
  if (forced == "1") return true;
  if (forced == "0") return false;
  return SanitizerBuild();
}

std::vector<qsizetype> DamageOffsets(const QByteArray& bytes) {
  const bool forced = qgetenv("TALISKOR_EXHAUSTIVE") == "1";
  if (!ExhaustiveDamageOffsets()) return Offsets(bytes, false, kSample);
  if (forced || bytes.size() <= kExhaustiveLimit) return Offsets(bytes, true, kSample);
  return Offsets(bytes, false, kSanitizerSample);
}

}  // namespace testutil
