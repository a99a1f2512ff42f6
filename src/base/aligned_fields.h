#pragma once
// Field lists of settings blocks, whose fields are aligned within their record
// (BeginRecord, Align, EndRecord of binary_io.h): the same list reads and
// writes the block.

#include "base/binary_io.h"

class TAlignedFieldReader {
 public:
  explicit TAlignedFieldReader(TBinaryReader& file) : mFile(file) {}
  template <class T>
  void Field(T& v) {
    mFile.ReadField(v);  // a failure sticks to the file
  }
  template <class E>
  void Enum(E& v, int highest) {
    mFile.ReadEnum(v, highest);
  }

 protected:
  TBinaryReader& File() const { return mFile; }

 private:
  TBinaryReader& mFile;
};

class TAlignedFieldWriter {
 public:
  explicit TAlignedFieldWriter(TBinaryWriter& file) : mFile(file) {}
  template <class T>
  void Field(const T& v) {
    mFile.WriteField(v);
  }
  template <class E>
  void Enum(const E& v, int) {
    mFile.WriteEnum(v);
  }

 protected:
  TBinaryWriter& File() const { return mFile; }

 private:
  TBinaryWriter& mFile;
};

// One settings record of its own through its field list: begin, the fields,
// end (padding included). Reading fails when anything was missing.
template <class List, class D>
bool ReadAlignedRecord(TBinaryReader& file, List list, D& d) {
  file.BeginRecord();
  TAlignedFieldReader in(file);
  list(in, d);
  return file.EndRecord() && file.Ok();
}

template <class List, class D>
void WriteAlignedRecord(TBinaryWriter& file, List list, const D& d) {
  file.BeginRecord();
  TAlignedFieldWriter out(file);
  list(out, d);
  file.EndRecord();
}
