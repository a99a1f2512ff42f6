#pragma once
// The bytes of an old DOS parameter record or list entry, built field by
// field at their offsets as the DOS program wrote them.

#include <QByteArray>
#include <QtEndian>

#include <cstdint>

class OldParameters {
 public:
  explicit OldParameters(int length) : mBytes(length, '\0') {}
  void Str(int at, const QByteArray& text) {
    mBytes[at] = char(text.size());
    for (int i = 0; i < text.size(); ++i) mBytes[at + 1 + i] = text[i];
  }
  void Byte(int at, uint8_t v) { mBytes[at] = char(v); }
  void Single(int at, float v) { qToLittleEndian(v, mBytes.data() + at); }
  void Double(int at, double v) { qToLittleEndian(v, mBytes.data() + at); }
  void Raw(int at, const char* hex) {
    const QByteArray b = QByteArray::fromHex(QByteArray(hex).replace(' ', ""));
    for (int i = 0; i < b.size(); ++i) mBytes[at + i] = b[i];
  }
  QByteArray mBytes;
};
