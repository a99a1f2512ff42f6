/*
 * Holds the settings for de-rotating one video of one body, stores them in a versioned binary
 * record, exports them as XML and derives the output's time, name, folder and video type. Stored
 * paths are made absolute for the body when they are used. The output name is built in steps:
 * GetOutputJD gives the mid-time, GetOutputImageFileName makes a base name of it, and
 * GetOutputStackedImageFileName adds OutputFolder and the extension. An unusable time range comes
 * out as an empty name.
 */
#include "settings/config_derotation_of_video_streams.h"

#include "base/repair_references.h"

#include "base/paths.h"
#include "base/safe_file.h"
#include "base/system_helpers.h"
#include "base/aligned_fields.h"

#include <QFileInfo>
#include <QXmlStreamWriter>

namespace {
// Reserved bytes at the end of the head record. ReadData skips them and WriteData fills them with
// zeros, so the record keeps its length.
constexpr int kDummyBytes = 9;

// The head record after mark, version and body, up to its reserved bytes.
template <class IO, class D>
void HeadFields(IO& io, D& d) {
  // All versions share this layout: the bytes for the PSF radius and the reference system are read
  // from old files too, and ReadData replaces them afterwards where they had no meaning yet.
  io.Field(d.mSourceVideoFromJD), io.Field(d.mSourceVideoToJD), io.Enum(d.mDeRotationOutputType, _drNone);
  io.Field(d.mCorrectionForAltazimuthMount), io.Field(d.mAcurateSingleFrameCalibration);
  io.Field(d.mCorrectMoonsAndShadows), io.Field(d.mDoNotCorrectPlanetaryRotation);
  io.Field(d.mSaveVideoWithBayerMosaic), io.Field(d.mPixelRadiusPSF), io.Field(d.mReferenceSystem);
}
}  // namespace

TClassConfigDeRotationOfVideoStreams::TClassConfigDeRotationOfVideoStreams(TPlanet forPlanet)
    : mPlanetPrivate(forPlanet) {
  ResetData();
}

void TClassConfigDeRotationOfVideoStreams::ResetData() {
  mData = TDeRotationOfVideoStreamsSettings();
  mData.mPlanet = mPlanetPrivate;
  mData.mReferenceSystem = uint8_t(DefaultReferenceSystem());
  mData2 = TDeRotationOfVideoStreamsSettings2();
  mData3 = TDeRotationOfVideoStreamsSettings3();
  for (QString* s : {&mSourceVideoFileNameRelativ_WIDE, &mSourceImageMesurementSettigsFileNameRelativ_WIDE,
                     &mDarkFrameFileNameRelativ_WIDE, &mFlatFrameFileNameRelativ_WIDE, &mOffsFrameFileNameRelativ_WIDE,
                     &mDestinationDirRelativ_WIDE, &mImageFileName_WIDE, &mObserver_WIDE})
    s->clear();
  // Not cleared like the other texts. Files before version 4 carry no image info, so settings read
  // from them keep this text, which then becomes part of the output name.
  mImageInfo_WIDE = QStringLiteral("DeRot");
}

bool TClassConfigDeRotationOfVideoStreams::CopyData(const TClassConfigDeRotationOfVideoStreams& fromConfig) {
  if (fromConfig.GetPlanet() != mPlanetPrivate) return false;
  mData = fromConfig.mData;
  mData2 = fromConfig.mData2;
  mData3 = fromConfig.mData3;
  mSourceVideoFileNameRelativ_WIDE = fromConfig.mSourceVideoFileNameRelativ_WIDE;
  mSourceImageMesurementSettigsFileNameRelativ_WIDE = fromConfig.mSourceImageMesurementSettigsFileNameRelativ_WIDE;
  mDarkFrameFileNameRelativ_WIDE = fromConfig.mDarkFrameFileNameRelativ_WIDE;
  mFlatFrameFileNameRelativ_WIDE = fromConfig.mFlatFrameFileNameRelativ_WIDE;
  mOffsFrameFileNameRelativ_WIDE = fromConfig.mOffsFrameFileNameRelativ_WIDE;
  mDestinationDirRelativ_WIDE = fromConfig.mDestinationDirRelativ_WIDE;
  mImageFileName_WIDE = fromConfig.mImageFileName_WIDE;
  mObserver_WIDE = fromConfig.mObserver_WIDE;
  mImageInfo_WIDE = fromConfig.mImageInfo_WIDE;
  return true;
}

bool TClassConfigDeRotationOfVideoStreams::ReadData(TBinaryReader& file) {
  // Failed reads and a wrong body end with tmp being discarded, so this object changes only in the
  // final CopyData.
  TClassConfigDeRotationOfVideoStreams tmp(mPlanetPrivate);
  TDeRotationOfVideoStreamsSettings& d = tmp.mData;
  file.BeginRecord();
  if (!ReadHead(file, kMark, kMarkCapacity, d.mDRSVersion) || !file.ReadPlanet(d.mPlanet, false)) return false;
  TAlignedFieldReader in(file);
  HeadFields(in, d);
  file.Skip(kDummyBytes);
  if (!file.EndRecord() || d.mPlanet != mPlanetPrivate) return false;

  const int32_t version = d.mDRSVersion;
  // The chains stop at the first failed read, and each later block runs only while ok holds.
  // Versions 5 and 6 have no block here because they gave meaning to existing head bytes and added
  // no data.
  bool ok = LoadWideString(file, tmp.mSourceVideoFileNameRelativ_WIDE) &&
            LoadWideString(file, tmp.mSourceImageMesurementSettigsFileNameRelativ_WIDE);
  if (ok && version >= 2)
    ok = LoadWideString(file, tmp.mDarkFrameFileNameRelativ_WIDE) &&
         LoadWideString(file, tmp.mFlatFrameFileNameRelativ_WIDE);
  if (ok && version >= 3) ok = LoadWideString(file, tmp.mOffsFrameFileNameRelativ_WIDE);
  if (ok && version >= 4)
    ok = file.ReadEnum(tmp.mData2.mImageFileType, _itFITS) &&
         file.ReadEnum(tmp.mData2.mOutputNamingConvention, _ncPVOL) &&
         LoadWideString(file, tmp.mDestinationDirRelativ_WIDE) && LoadWideString(file, tmp.mImageFileName_WIDE) &&
         LoadWideString(file, tmp.mObserver_WIDE) && LoadWideString(file, tmp.mImageInfo_WIDE);
  if (ok && version >= 7) ok = file.Read(tmp.mData3.mDeRotatePlanetaryRings);
  if (!ok) return false;

  // The two bytes became meaningful only with versions 5 and 6.
  if (version < 5) d.mPixelRadiusPSF = 10;
  // A version 5 file keeps its stored radius but gets the default reference system; a version 4
  // file gets both defaults.
  if (version < 6) d.mReferenceSystem = uint8_t(DefaultReferenceSystem());
  d.mDRSVersion = kVersion;
  return CopyData(tmp);
}

bool TClassConfigDeRotationOfVideoStreams::WriteData(TBinaryWriter& file) const {
  const TDeRotationOfVideoStreamsSettings& d = mData;
  file.BeginRecord();
  // All fields up to the ring flag are written whatever the version says, so mDRSVersion has to be
  // 7 or higher at this point; ReadData leaves it at kVersion.
  WriteHead(file, kMark, kMarkCapacity, d.mDRSVersion);
  file.WriteEnum(d.mPlanet);
  TAlignedFieldWriter out(file);
  HeadFields(out, d);
  file.WriteZeros(kDummyBytes);
  file.EndRecord();

  SaveWideString(file, mSourceVideoFileNameRelativ_WIDE);
  SaveWideString(file, mSourceImageMesurementSettigsFileNameRelativ_WIDE);
  SaveWideString(file, mDarkFrameFileNameRelativ_WIDE);
  SaveWideString(file, mFlatFrameFileNameRelativ_WIDE);
  SaveWideString(file, mOffsFrameFileNameRelativ_WIDE);
  file.WriteEnum(mData2.mImageFileType);
  file.WriteEnum(mData2.mOutputNamingConvention);
  SaveWideString(file, mDestinationDirRelativ_WIDE);
  SaveWideString(file, mImageFileName_WIDE);
  SaveWideString(file, mObserver_WIDE);
  SaveWideString(file, mImageInfo_WIDE);
  file.Write(mData3.mDeRotatePlanetaryRings);
  return true;
}

bool TClassConfigDeRotationOfVideoStreams::ReadPlanet(const QString& fileName, TPlanet& planet) const {
  planet = _Unknown;
  if (QFileInfo(fileName).size() < kHeadSize) return false;
  return ReadPlanetFromHead(fileName, kMark, kMarkCapacity, planet);
}

QString TClassConfigDeRotationOfVideoStreams::getFullImageFileName() const {
  return FullResultFileName(mDestinationDirRelativ_WIDE, mImageFileName_WIDE, mPlanetPrivate);
}

TVideoType TClassConfigDeRotationOfVideoStreams::GetInputVideoType() const {
  const QString name = PlanetRelativeToAbsolutePath(mSourceVideoFileNameRelativ_WIDE, mPlanetPrivate);
  const QString ext = QFileInfo(name).suffix().toUpper();
  if (ext == QLatin1String("AVI")) return _vtAVI;
  if (ext == QLatin1String("SER")) return _vtSER;
  return _vtNone;
}

bool TClassConfigDeRotationOfVideoStreams::isUncompressedFileSizeGreaterThan2GB(int64_t width, int64_t height,
                                                                                int64_t numberOfFrames,
                                                                                bool monochrome) {
  // One byte per pixel, three for colour, in 64-bit arithmetic so that the product can pass the
  // limit without wrapping. A 640 x 480 colour frame takes 921600 bytes: 2330 frames give
  // 2147328000 and stay below, 2331 give 2148249600 and exceed it.
  int64_t size = width * height * numberOfFrames;
  if (!monochrome) size *= 3;
  // The threshold lies 10000 bytes below 2^31; a size equal to it still gives false.
  return size > int64_t(2147473648);
}

bool TClassConfigDeRotationOfVideoStreams::GetOutputJD(double& jdRef) const {
  const double from = mData.mSourceVideoFromJD;
  const double to = mData.mSourceVideoToJD;
  if (to <= 0 || from <= 0 || from > to) return false;
  // The midpoint of the range: 2460000.25 and 2460000.75 give 2460000.5. Equal ends are accepted
  // and give that same time. jdRef isn't touched when the range is refused.
  jdRef = from + (to - from) / 2.0;
  return true;
}

QString TClassConfigDeRotationOfVideoStreams::GetOutputImageFileName() const {
  double jd = 0;
  if (!GetOutputJD(jd)) return QString();
  const QString stamp = DateTimeFileName(jd, _ncTaliskor);
  QString observer = FileNameSafeText(mObserver_WIDE);
  // The hyphen separates the parts in the Taliskor form, so hyphens inside the texts become
  // underscores. With stamp S, observer A-B and info DeRot the result is S-A_B-DeRot; the PVOL
  // form puts info first and gives S_DeRot_A_B behind the body letter.
  observer.replace(QLatin1Char('-'), QLatin1Char('_'));
  QString info = FileNameSafeText(mImageInfo_WIDE);
  info.replace(QLatin1Char('-'), QLatin1Char('_'));
  QString name;
  switch (mData2.mOutputNamingConvention) {
    case _ncTaliskor:
      name = stamp;
      if (!observer.isEmpty()) name += QLatin1Char('-') + observer;
      if (!info.isEmpty()) name += QLatin1Char('-') + info;
      return name;
    case _ncPVOL:
      name = PVOLBodyLetter(mPlanetPrivate) + stamp;
      if (!info.isEmpty()) name += QLatin1Char('_') + info;
      if (!observer.isEmpty()) name += QLatin1Char('_') + observer;
      return name;
  }
  return QString();
}

QString TClassConfigDeRotationOfVideoStreams::OutputFolder() const {
  QString folder;
  if (!mDestinationDirRelativ_WIDE.isEmpty()) {
    folder = PlanetRelativeToAbsolutePath(mDestinationDirRelativ_WIDE, mPlanetPrivate);
  } else {
    const QString video = PlanetRelativeToAbsolutePath(mSourceVideoFileNameRelativ_WIDE, mPlanetPrivate);
    // Keeps the slash: in /a/b/c.ser the last one is at index 4, and left(5) gives /a/b/. Without
    // a slash lastIndexOf returns -1, so left(0) gives an empty folder.
    folder = video.left(video.lastIndexOf(QLatin1Char('/')) + 1);
  }
  // The file name is appended directly, so a non-empty folder must end in a slash. An empty one
  // stays empty, since a lone slash would mean the root directory.
  if (!folder.isEmpty() && !folder.endsWith(QLatin1Char('/'))) folder += QLatin1Char('/');
  return folder;
}

QString TClassConfigDeRotationOfVideoStreams::GetOutputStackedImageFileName() const {
  const QString base = GetOutputImageFileName();
  const TImageFileType type = mData2.mImageFileType;
  // Without the test for an empty base, the result would be the folder followed by a bare
  // extension.
  if (base.isEmpty() || (type != _itPNG && type != _itTIFF && type != _itFITS)) return QString();
  return OutputFolder() + base + ImageFileTypeExtension(type);
}

TVideoType TClassConfigDeRotationOfVideoStreams::OutputVideoTypeFor(TVideoType input, bool propertiesRead,
                                                                    bool monochrome, bool greaterThan2GB,
                                                                    bool WriteSERFilesVersion2) {
  // Comes first because the other flags aren't consulted until the properties were read; the input
  // type is passed through as it is. After that, monochrome AVI becomes SER and colour SER becomes
  // _vtSER_RGB_Split.
  if (!propertiesRead) return input;
  if (input != _vtAVI && input != _vtSER) return _vtNone;
  if (monochrome) return _vtSER;
  // Colour: AVI keeps its kind only below the size limit and with version-2 SER files off the table.
  if (input == _vtAVI && !greaterThan2GB && WriteSERFilesVersion2) return _vtAVI;
  return _vtSER_RGB_Split;
}

namespace {
QString BoolText(bool b) { return b ? QStringLiteral("True") : QStringLiteral("False"); }

// The table is indexed by the body's number, so its order must follow TPlanet, and IsRealPlanet
// has to be asked before the access.
QString BodyName(int planet) {
  static const char* const kNames[] = {"Sun",     "Mercury", "Venus",  "Moon",    "Mars",
                                       "Jupiter", "Saturn",  "Uranus", "Neptune", "Pluto"};
  return IsRealPlanet(planet) ? QString::fromLatin1(kNames[planet]) : QString();
}

// Indexed by the enum value, with _drNone as the upper bound, so a new output type needs its name
// at the matching place. Values outside the range give an empty text.
QString OutputTypeText(int type) {
  static const char* const kNames[] = {"StackedImage", "Video", "StackedImage_and_Video", "None"};
  return type >= 0 && type <= _drNone ? QString::fromLatin1(kNames[type]) : QString();
}
}  // namespace

bool TClassConfigDeRotationOfVideoStreams::SaveAsXMLFile(const QString& fileName,
                                                         const QString& applicationVersion) const {
  const TPlanet body = mPlanetPrivate;
  auto absolute = [body](const QString& stored) { return PlanetRelativeToAbsolutePath(stored, body); };
  // Five decimals of a day resolve 0.864 seconds: 2460000.123456 becomes 2460000.12346.
  auto jdText = [](double jd) { return DecimalSeparatorToPoint(QString::asprintf("%.5f", jd)); };

  // The document is built in memory first, so nothing is written to fileName until the XML is
  // complete and free of writer errors.
  QByteArray xml;
  QXmlStreamWriter w(&xml);
  w.setAutoFormatting(true);
  w.writeStartDocument(QStringLiteral("1.0"));
  w.writeStartElement(QStringLiteral("Taliskor"));
  if (!applicationVersion.isEmpty()) w.writeAttribute(QStringLiteral("Version"), applicationVersion);
  w.writeStartElement(QStringLiteral("SettingsOfDeRotationOfVideoStreams"));
  w.writeAttribute(QStringLiteral("Version"), QStringLiteral("1"));
  // List order is document order. CorrectionOfPlanetaryRotation is the negation of the stored
  // flag, and the PSF radius is padded with zeros to five digits, so 10 is written as 00010.
  const QList<std::pair<const char*, QString>> elements = {
      {"Body", BodyName(mData.mPlanet)},
      {"SourceVideoFile", absolute(mSourceVideoFileNameRelativ_WIDE)},
      {"SourceImageMesurementSettigsFile", absolute(mSourceImageMesurementSettigsFileNameRelativ_WIDE)},
      {"DarkFrameFile", absolute(mDarkFrameFileNameRelativ_WIDE)},
      {"FlatFrameFile", absolute(mFlatFrameFileNameRelativ_WIDE)},
      {"OffsFrameFile", absolute(mOffsFrameFileNameRelativ_WIDE)},
      {"SourceVideoFromJD", jdText(mData.mSourceVideoFromJD)},
      {"SourceVideoToJD", jdText(mData.mSourceVideoToJD)},
      {"OutputType", OutputTypeText(mData.mDeRotationOutputType)},
      {"CorrectionOfPlanetaryRotation", BoolText(!mData.mDoNotCorrectPlanetaryRotation)},
      {"CorrectionForAltazimuthMount", BoolText(mData.mCorrectionForAltazimuthMount)},
      {"AcurateSingleFrameCalibration", BoolText(mData.mAcurateSingleFrameCalibration)},
      {"DeRotationOfPlanetaryRings", BoolText(mData3.mDeRotatePlanetaryRings)},
      {"CorrectionOfMoonsAndShadows", BoolText(mData.mCorrectMoonsAndShadows)},
      {"PixelRadiusOfPSF", QString::asprintf("%.5d", int(mData.mPixelRadiusPSF))},
      {"OutputVideoWithBayerMosaic", BoolText(mData.mSaveVideoWithBayerMosaic)},
      {"ReferenceSystem", QString::asprintf("%u", unsigned(mData.mReferenceSystem))},
  };
  for (const auto& [name, value] : elements) w.writeTextElement(QString::fromLatin1(name), value);
  w.writeEndElement();
  w.writeEndElement();
  w.writeEndDocument();
  if (w.hasError()) return false;
  return WriteFileSafely(fileName, xml);
}

// Repairs the five source references in turn. When breakProcess stops the run, SaveData isn't
// reached; with loadFile false the changes stay in memory for the caller to save.
bool TClassConfigDeRotationOfVideoStreams::RepairReferences(const QString& fileName, bool loadFile,
                                                            bool& breakProcess) {
  if (loadFile && !LoadData(fileName)) return false;
  for (QString* name :
       {&mSourceVideoFileNameRelativ_WIDE, &mSourceImageMesurementSettigsFileNameRelativ_WIDE,
        &mDarkFrameFileNameRelativ_WIDE, &mFlatFrameFileNameRelativ_WIDE, &mOffsFrameFileNameRelativ_WIDE}) {
    RepairFileReference(fileName, *name, breakProcess);
    if (breakProcess) return false;
  }
  return loadFile ? SaveData(fileName) : true;
}
