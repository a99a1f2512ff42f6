#pragma once
// Writes little-endian values at given offsets of a byte buffer, so tests can
// build records straight from their offset tables.

#include <QByteArray>
#include <QString>
#include <QtEndian>

#include <cstring>

namespace recordbytes {

template <class T>
void Put(QByteArray& b, int offset, T v) {
  const T le = qToLittleEndian(v);
  std::memcpy(b.data() + offset, &le, sizeof(T));
}

// A short string at offset: length byte, then the characters.
inline void PutShort(QByteArray& b, int offset, const QByteArray& text) {
  b[offset] = char(text.size());
  std::memcpy(b.data() + offset + 1, text.constData(), size_t(text.size()));
}

inline void PutWide(QByteArray& b, int offset, const QString& text) {
  for (int i = 0; i < text.size(); ++i) Put<uint16_t>(b, offset + 2 * i, text[i].unicode());
}

template <class T>
T Get(const QByteArray& b, int offset) {
  T v;
  std::memcpy(&v, b.constData() + offset, sizeof(T));
  return qFromLittleEndian(v);
}

}  // namespace recordbytes
