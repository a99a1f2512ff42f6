#pragma once
// The offsets at which the file-reading tests cut a written block short or
// overwrite one of its bytes. The sanitizer build tries every offset of
// blocks up to 16 KiB (larger ones: each record boundary and a sparse stride),
// TALISKOR_EXHAUSTIVE=1 every offset of any block. Otherwise a sample that keeps the places where readers
// go wrong: every offset near the start and the end, every offset around each
// record mark (where one record ends and the next begins: its length byte,
// mark, version and body), and every 61st offset in between, which meets
// every alignment. TALISKOR_EXHAUSTIVE=0 forces the sample.

#include <QByteArray>

#include <vector>

namespace testutil {

// True when every offset of a small block is tried.
bool ExhaustiveDamageOffsets();

// Ascending offsets in [0, bytes.size()) to cut at or overwrite.
std::vector<qsizetype> DamageOffsets(const QByteArray& bytes);

}  // namespace testutil
