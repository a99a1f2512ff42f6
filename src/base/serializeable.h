#pragma once
// Base of every settings and data-file class: one life cycle (defaults, read
// and write through an open file, load and save a whole file, read only the
// body number, check a version, repair file references) and the two encodings
// of variable-length text, the tagged wide and narrow strings.
//
// A settings record begins with its head: the mark as a short string (capacity
// 7, or 11 for the few records with a 12-byte mark field), a 32-bit version,
// and for per-body settings the body number in one byte right behind it.
//
// How a subclass is written:
// - its constructor stores its construction arguments and calls ResetData()
//   (the base constructor cannot reach the subclass's ResetData);
// - ReadData reads into a temporary object built with the same arguments and
//   copies it over only when everything was read and accepted, so a failed
//   read leaves the object as it was; what an older version lacks keeps the
//   temporary object's default;
// - WriteData writes the current version; ReadHead/WriteHead handle the head.

#include "base/binary_io.h"
#include "base/planet.h"

#include <QString>

#include <cstdint>

class TClassSerializeableAbstract {
 public:
  TClassSerializeableAbstract() = default;
  virtual ~TClassSerializeableAbstract() = default;

  virtual void ResetData() = 0;
  // Reads this class's records at the reader's position; true only when all
  // were read and accepted. Leaves the object unchanged on failure.
  virtual bool ReadData(TBinaryReader& file) = 0;
  // Appends the current layout; true when every part was written.
  virtual bool WriteData(TBinaryWriter& file) const = 0;
  // Reads the whole file and calls ReadData; false when it cannot be read.
  virtual bool LoadData(const QString& fileName);
  // Writes through a temporary file renamed over fileName: a failure leaves
  // the previous file as it was.
  virtual bool SaveData(const QString& fileName) const;
  // The body a file belongs to, without loading it: planet is first set to
  // _Unknown; true when a body was determined. The base knows no body.
  virtual bool ReadPlanet(const QString& fileName, TPlanet& planet) const;
  virtual bool IsVersionValid(int32_t version) const = 0;
  // For classes that store file or folder names; the base has none.
  virtual bool RepairReferences(const QString& fileName, bool loadFile, bool& breakProcess);

  // Like SaveData, but an existing file first becomes backupName (replacing
  // an older backup); nothing is moved when writing fails.
  bool SaveDataWithBackup(const QString& fileName, const QString& backupName) const;

  // Tagged strings. A failed load leaves the target unchanged; a stored count
  // of 0 gives an empty text.
  static bool LoadWideString(TBinaryReader& file, QString& wString);
  static bool SaveWideString(TBinaryWriter& file, const QString& wString);
  // The narrow text is cut to 255 characters and then to capacity (<= 255).
  static bool LoadAnsiString(TBinaryReader& file, QString& nString, int capacity = 255);
  // Writes at most 255 characters (Windows-1252).
  static bool SaveAnsiString(TBinaryWriter& file, const QString& nString);

 protected:
  TClassSerializeableAbstract(const TClassSerializeableAbstract&) = default;
  TClassSerializeableAbstract& operator=(const TClassSerializeableAbstract&) = default;

  // Reads mark and version inside the current record (the caller has called
  // BeginRecord). Accepts the mark only when its length byte and characters
  // equal mark, and the version only when IsVersionValid accepts it.
  bool ReadHead(TBinaryReader& file, const char* mark, int markCapacity, int32_t& version) const;
  static void WriteHead(TBinaryWriter& file, const char* mark, int markCapacity, int32_t version);
  // ReadPlanet for files that begin with the head: the body byte right behind
  // the version, 0..9 (or 10 when allowNone). With minSize the file must hold
  // at least that many bytes (the class's whole head record).
  bool ReadPlanetFromHead(const QString& fileName, const char* mark, int markCapacity, TPlanet& planet,
                          bool allowNone = false, qsizetype minSize = 0) const;
};

// Mark capacities: the usual 7-character mark field, and the 12-byte one.
constexpr int kMarkCapacity = 7;
constexpr int kWideMarkCapacity = 11;
