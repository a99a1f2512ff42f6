// The transmission archive's pieces without a window: names, the map's width
// and system, and the ZIP writer.

#include "measurement/transmission_archive.h"

#include "records/config_image_measurement.h"
#include "settings/config_map_computation.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <zip.h>

namespace {

struct TZipEntryInfo {
  QString name;
  int method = -1;
  QByteArray data;
};

std::vector<TZipEntryInfo> ReadZip(const QString& file) {
  std::vector<TZipEntryInfo> out;
  int code = 0;
  zip_t* z = zip_open(QFile::encodeName(file).constData(), ZIP_RDONLY, &code);
  if (!z) return out;
  for (zip_int64_t i = 0; i < zip_get_num_entries(z, 0); ++i) {
    zip_stat_t st;
    zip_stat_index(z, zip_uint64_t(i), 0, &st);
    TZipEntryInfo e;
    e.name = QString::fromUtf8(st.name);
    e.method = st.comp_method;
    zip_file_t* f = zip_fopen_index(z, zip_uint64_t(i), 0);
    e.data.resize(qsizetype(st.size));
    if (f) {
      zip_fread(f, e.data.data(), st.size);
      zip_fclose(f);
    }
    out.push_back(e);
  }
  zip_close(z);
  return out;
}

void Write(const QString& file, const QByteArray& data) {
  QFile f(file);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(data);
}

}  // namespace

TEST(TransmissionArchive, NamesWidthsSystemsAndBodies) {
  const TTransmissionArchiveNames n = TransmissionArchiveNames(QStringLiteral("Jupiter_2010-01-02-0345.6-ABC"));
  EXPECT_EQ(n.image, "Jupiter_2010-01-02-0345.6-ABC.fits");
  EXPECT_EQ(n.xml, "Jupiter_2010-01-02-0345.6-ABC.xml");
  EXPECT_EQ(n.ims, "Jupiter_2010-01-02-0345.6-ABC.ims");
  EXPECT_EQ(n.map, "Jupiter_2010-01-02-0345.6-ABC_MAP.fits");
  EXPECT_EQ(n.mapXml, "Jupiter_2010-01-02-0345.6-ABC_MAP.xml");
  EXPECT_EQ(n.mapTransformation, "Jupiter_2010-01-02-0345.6-ABC_MAP_fits.gts");
  EXPECT_EQ(n.archive, "Jupiter_2010-01-02-0345.6-ABC.zip");

  const struct {
    double radius;
    int width;
  } widths[] = {{100, 640}, {200, 1257}, {101.9, 640}, {102, 641}, {0, 640}, {-5, 640}};
  for (const auto& c : widths) EXPECT_EQ(TransmitMapWidth(c.radius), c.width) << c.radius;

  EXPECT_EQ(TransmitMapLongitudeSystem(_Venus), 2);
  EXPECT_EQ(TransmitMapLongitudeSystem(_Jupiter), 3);
  EXPECT_EQ(TransmitMapLongitudeSystem(_Saturn), 3);
  EXPECT_EQ(TransmitMapLongitudeSystem(_Mars), 1);
  EXPECT_EQ(TransmitMapLongitudeSystem(_Moon), 1);

  const char* bodies[] = {"Sun", "Mercury", "Venus", "Moon", "Mars", "Jupiter", "Saturn", "Uranus", "Neptune", "Pluto"};
  for (int i = 0; i < 10; ++i) EXPECT_EQ(EnglishBodyName(TPlanet(_Sun + i)), bodies[i]);
  EXPECT_TRUE(EnglishBodyName(_Unknown).isEmpty());
}

TEST(TransmissionArchive, MapSettingsOfTheArchive) {
  TClassConfigMapComputation map(_Jupiter);
  map.mData.mMapWithGrid = true;
  map.mData.mMapBkColor = 0xFFFFFF;
  map.mData7.mModDriftDegPerDay = 3;
  auto entry = std::make_unique<TConfigMapComputationImageMeasurementSettings>(_Jupiter);
  TClassConfigImageMeasurement ims(_Jupiter);
  ims.mData.mHelligkeit = 12.6;
  ims.mData.mKontrast = 1.3;
  ims.mData2.mWithShadingCorrection = true;
  ASSERT_TRUE(FillMapEntryFromMeasurement(*entry, ims, 2));
  EXPECT_EQ(entry->mData.mHelligkeit, 13);
  EXPECT_DOUBLE_EQ(entry->mData.mKontrast, 1.3);
  EXPECT_TRUE(entry->mData.mRandabschattungskorrektur);
  PrepareTransmitMapSettings(map, std::move(entry), 200, QStringLiteral("/s/J.fits"), QStringLiteral("/s/J_MAP.fits"),
                             QStringLiteral("9.8"));
  EXPECT_EQ(map.mData.mMapWidth, 1257);
  EXPECT_EQ(map.mData.mMapLongitudeSystem, 3);
  EXPECT_FALSE(map.mData.mMapWithGrid);
  EXPECT_EQ(map.mData.mMapBkColor, 0);
  EXPECT_DOUBLE_EQ(map.mData7.mModDriftDegPerDay, 0);
  EXPECT_DOUBLE_EQ(map.mData7.mModJDNull, 2451545.0);
  EXPECT_FALSE(map.mWithAutomaticBrightnessCorrection);
  EXPECT_TRUE(map.mData2.mWithTitelText);
  EXPECT_EQ(map.mTitelText.mText_WIDE, "Map projection of J.fits\n(computed with Taliskor 9.8)");
  ASSERT_EQ(map.mImageMeasurementList.size(), 1u);
  EXPECT_EQ(map.mData.mNumberOfImageMeasurements, 1);
  EXPECT_EQ(map.mImageMeasurementList[0]->mData.mSystem, 3);
  EXPECT_EQ(map.mImageMeasurementList[0]->mImageMeasurementConfig.mImageFileNameRelative_WIDE, "/s/J.fits");
  EXPECT_EQ(map.mImageMeasurementList[0]->mImageMeasurementSettingsFileNameRelativ_WIDE, "J.fits");
  EXPECT_EQ(map.mMapFileNameRelativ_WIDE, "/s/J_MAP.fits");
  // Settings of another body are not copied.
  TConfigMapComputationImageMeasurementSettings other(_Jupiter);
  EXPECT_FALSE(FillMapEntryFromMeasurement(other, TClassConfigImageMeasurement(_Saturn), 1));
}

TEST(TransmissionArchive, ZipHoldsTheEntriesInOrderDeflatedWithoutFolders) {
  QTemporaryDir dir;
  ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("sub/deeper")));
  const QString a = dir.filePath(QStringLiteral("sub/deeper/b.fits")), b = dir.filePath(QStringLiteral("a.xml"));
  const QByteArray big(20000, 'x'), text("<a>Ä</a>");
  Write(a, big);
  Write(b, text);
  const QString zip = dir.filePath(QStringLiteral("out.zip"));
  QString error;
  ASSERT_TRUE(WriteZipArchive(zip, {{a, QStringLiteral("b.fits")}, {b, QStringLiteral("x/a.xml")}}, error))
      << error.toStdString();
  const auto entries = ReadZip(zip);
  ASSERT_EQ(entries.size(), 2u);
  EXPECT_EQ(entries[0].name, "b.fits");
  EXPECT_EQ(entries[1].name, "a.xml");  // no folder, even when one was asked for
  for (const auto& e : entries) EXPECT_EQ(e.method, ZIP_CM_DEFLATE) << e.name.toStdString();
  EXPECT_EQ(entries[0].data, big);
  EXPECT_EQ(entries[1].data, text);
  // The first local header: signature, then method 8 (Deflate) at offset 8.
  QFile f(zip);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  const QByteArray head = f.read(30);
  EXPECT_EQ(head.left(4), QByteArray("PK\x03\x04", 4));
  EXPECT_EQ(uint8_t(head[8]) | (uint8_t(head[9]) << 8), 8);
  EXPECT_LT(f.size(), 2000);  // the repeated bytes shrank
}

TEST(TransmissionArchive, AZipThatCannotBeWrittenLeavesNothing) {
  QTemporaryDir dir;
  const QString present = dir.filePath(QStringLiteral("p.ims"));
  Write(present, "ims");
  const QString zip = dir.filePath(QStringLiteral("out.zip"));
  QString error;
  EXPECT_FALSE(WriteZipArchive(zip, {{present, "p.ims"}, {dir.filePath("missing.fits"), "missing.fits"}}, error));
  EXPECT_FALSE(error.isEmpty());
  EXPECT_FALSE(QFile::exists(zip));
  EXPECT_FALSE(WriteZipArchive(dir.filePath(QStringLiteral("no/such/folder/out.zip")), {{present, "p.ims"}}, error));
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("p.ims")});
}
