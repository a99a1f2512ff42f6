#pragma once
// Reads back the one measurement that saving the cross wrote: its longitudes
// in the three systems, its latitude, its time and its image reference.

#include "astro/ephemeris_parameter.h"
#include "numerics/angles.h"
#include "records/config_image_measurement.h"
#include "records/image_references.h"
#include "records/measurement_files.h"
#include "records/measurement_record.h"

#include <QString>

#include <gtest/gtest.h>

namespace meastest {

// The file holds one Jupiter record for the cross at lon2 (system II) and the
// planetographic latitude lat, at the ephemeris's time, whose image reference
// holds the settings saved as ims.
inline void ExpectOneSavedCross(const QString& mea, const QString& ims, const TClassEphemeridenParameter& e,
                                double lon2, double lat) {
  TClassObjectFileMEA file(_Jupiter, mea, true, false, false);
  ASSERT_TRUE(file.OpenObjectFile());
  ASSERT_EQ(file.GetLength(), 1);
  auto stored = file.GetObjectPosition(0);
  auto* record = dynamic_cast<TClassObjectPositionMeasurement*>(stored.get());
  ASSERT_NE(record, nullptr);
  // Longitudes differ from the central meridians by the same angle in every system.
  const double offset = lon2 - e.mL02Deg;
  EXPECT_NEAR(Mod180(record->GetLongitudeInSystem(1, true) - (e.mL01Deg + offset)), 0, 0.05);
  EXPECT_NEAR(Mod180(record->GetLongitudeInSystem(2, true) - lon2), 0, 0.05);
  EXPECT_NEAR(Mod180(record->GetLongitudeInSystem(3, true) - (e.mL03Deg + offset)), 0, 0.05);
  EXPECT_NEAR(record->GetLatitude(), lat, 0.05) << "Jupiter keeps planetographic latitudes";
  EXPECT_NEAR(record->GetJulianDate(), e.mJd, 1e-6);
  ASSERT_TRUE(record->IsImageRefIDValid());
  TClassConfigImageMeasurement back(_Jupiter), fromIms(_Jupiter);
  ASSERT_TRUE(file.GetImageReferences()->GetReferenceInfo(record->mData.mImageRefID, back));
  ASSERT_TRUE(fromIms.LoadData(ims));
  EXPECT_EQ(back.mImageFileNameRelative_WIDE, fromIms.mImageFileNameRelative_WIDE);
  EXPECT_DOUBLE_EQ(back.mData.mKreuz_xOrg, fromIms.mData.mKreuz_xOrg);
  EXPECT_DOUBLE_EQ(back.mData.mKreuz_yOrg, fromIms.mData.mKreuz_yOrg);
  EXPECT_DOUBLE_EQ(back.mData.mUmrandung_rOrg, fromIms.mData.mUmrandung_rOrg);
  file.CloseObjectFile();
}

}  // namespace meastest
