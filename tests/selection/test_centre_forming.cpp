/*
 * Feeds small hand-made record lists to the forming of centres and of north-south distances and
 * checks what comes out. The second letter of an object code gives the part: P and F are the two
 * ends, C the centre, N and S the two edges, and the rest of the code has to name the same object.
 * Partners must also agree in observer and lie close enough in time and longitude. The builders
 * make measurements or timings, and one helper picks the forming function by mode and returns the
 * changed list.
 */
#include "selection/centre_forming.h"

#include "records/measurement_files.h"

#include <gtest/gtest.h>

namespace {

constexpr double kJD = 2459000.5;

TClassObjectPositionSelection Meas(const char* code, double jd, double l1, float err = 0.0f, float lat = 10.0f,
                                   const char* observer = "OBS") {
  TClassObjectPositionMeasurement m(_Jupiter, _PlanetEarth);
  m.mData.mObjectCode.SetText(QString::fromLatin1(code));
  m.mData.mRegionCode.SetText(QStringLiteral("S3"));
  m.mData.mErrLong = err;
  m.mData.mLat = lat;
  m.mData.mErrLat = 0.3f;
  // Not zero, so that a test can see the reference being cleared in a formed centre.
  m.mData.mImageRefID = 77;
  m.SetJulianDate(jd);
  TClassObjectPositionSelection s = SelectionFromMeasurement(_Jupiter, m, QString::fromLatin1(observer));
  // The same longitude goes into all three systems, so a result does not depend on the system used
  // for pairing.
  for (int sys = 1; sys <= 3; ++sys) s.SetLongitudeInSystem(sys, l1, true);
  return s;
}

TClassObjectPositionSelection Timing(const char* code, double jd, double l1, TBildOrientierung orientation) {
  TClassObjectPositionCentralMeridianTiming t(_Jupiter);
  t.mData.mObjectCode.SetText(QString::fromLatin1(code));
  t.mData.mRegionCode.SetText(QStringLiteral("S3"));
  t.mData.mOrientation = orientation;
  t.SetJulianDate(jd);
  TClassObjectPositionSelection s = SelectionFromTiming(_Jupiter, t, QStringLiteral("OBS"));
  for (int sys = 1; sys <= 3; ++sys) s.SetLongitudeInSystem(sys, l1, true);
  return s;
}

// Unless a test says otherwise, C records are not taken over, nothing is weighted and partners may
// be 30 degrees apart.
TCentreFormingSettings Mode(TSelPCF type, TSelPCF_C c = _NoPCF_C, bool weighting = false, double maxDist = 30.0) {
  return TCentreFormingSettings{type, c, weighting, maxDist, false};
}

// The list is taken by value, so a test can use its input again for the next mode.
TSelectionRecords Formed(TSelectionRecords records, const TCentreFormingSettings& settings) {
  TProgress progress;
  const bool ok = settings.mType == _N_S_Difference_as_LatitudeValue
                      ? FormNSDistances(records, settings, progress)
                      : FormPCFCentres(records, settings, _Jupiter, progress);
  EXPECT_TRUE(ok);
  return records;
}

QString Code(const TClassObjectPositionSelection& r) { return r.Selection().mObjectCode.Text(); }
QString Dscr(const TClassObjectPositionSelection& r) { return r.mData.mObjectDscr_ANSI.Text(); }

}  // namespace

TEST(CentreForming, PartnersWithinHalfARotation) {
  // The time for half a turn at 877.9 degrees a day, about 0.205 days.
  EXPECT_NEAR(PFPartnerTimeLimit(_Jupiter), 180.0 / 877.9, 1e-12);
  // 0.3 days is more than 0.205: nothing is formed, P and F are gone.
  EXPECT_TRUE(Formed({Meas("RP SPOT", kJD, 10), Meas("RF SPOT", kJD + 0.3, 14)}, Mode(_P_F_and_PCF)).empty());
  const TSelectionRecords pair = Formed({Meas("RP SPOT", kJD, 10), Meas("RF SPOT", kJD + 0.1, 14)}, Mode(_P_F_and_PCF));
  ASSERT_EQ(pair.size(), 1u);
  EXPECT_EQ(Code(pair[0]), QStringLiteral("RC SPOT"));
  EXPECT_EQ(Dscr(pair[0]), QStringLiteral("p_f_"));
  // Time and longitude are both means of the partners: half of 0.1 days, and (10 + 14) / 2 = 12.
  EXPECT_NEAR(pair[0].GetJulianDate(), kJD + 0.05, 1e-9);
  EXPECT_NEAR(pair[0].GetLongitudeInSystem(1, true), 12.0, 1e-4);
  // The centre comes from two records, so the image reference 77 of the inputs is not carried
  // over.
  EXPECT_EQ(pair[0].MeasurementSource().mImageRefID, 0u);
  EXPECT_EQ(pair[0].mData.mErrLong, 0.0f);
}

TEST(CentreForming, AcrossZeroTheCentreIsBetween) {
  const TSelectionRecords r = Formed({Meas("RP SPOT", kJD, 359), Meas("RF SPOT", kJD + 0.01, 5)}, Mode(_P_F_and_PCF));
  ASSERT_EQ(r.size(), 1u);
  // From 359 to 5 is six degrees across zero, so the centre is 359 + 3 = 362, which is 2. A plain
  // mean would give 182, on the far side.
  EXPECT_NEAR(r[0].GetLongitudeInSystem(1, true), 2.0, 1e-4);
  // Six degrees apart: a largest distance of 5 pairs nothing.
  EXPECT_TRUE(
      Formed({Meas("RP SPOT", kJD, 359), Meas("RF SPOT", kJD + 0.01, 5)}, Mode(_P_F_and_PCF, _NoPCF_C, false, 5))
          .empty());
}

TEST(CentreForming, TriplesAndWeighting) {
  const TSelectionRecords triple = {Meas("RP SPOT", kJD, 10, 0.5f), Meas("RC SPOT", kJD + 0.01, 14, 0.5f),
                                    Meas("RF SPOT", kJD + 0.02, 20, 0.5f)};
  TSelectionRecords r = Formed(triple, Mode(_PCF_triples, _NoPCF_C, true));
  ASSERT_EQ(r.size(), 1u);
  // With weighting the C counts twice: 58 / 4 = 14.5, against 14.67 for a plain mean of the three.
  EXPECT_NEAR(r[0].GetLongitudeInSystem(1, true), (10 + 2 * 14 + 20) / 4.0, 1e-4);
  EXPECT_EQ(Dscr(r[0]), QStringLiteral("pcfw"));
  TSelectionRecords smallError = triple;
  // An error of 0.005 in one member is enough to leave the whole triple unweighted although
  // weighting is asked for; the mark then ends in an underscore instead of w.
  smallError[1] = Meas("RC SPOT", kJD + 0.01, 14, 0.005f);
  r = Formed(smallError, Mode(_PCF_triples, _NoPCF_C, true));
  ASSERT_EQ(r.size(), 1u);
  EXPECT_EQ(Dscr(r[0]), QStringLiteral("pcf_"));
  // Which modes write what.
  struct Case {
    TSelPCF mode;
    bool withC;
    size_t written;
  };
  // A triple needs its C, a strict pair is given up when a C is there, and the tolerant pair mode
  // forms its centre in spite of one.
  const Case cases[] = {{_PCF_triples, false, 0},
                        {_P_F_pairs_C_must_not_exist, true, 0},
                        {_P_F_pairs_C_must_not_exist, false, 1},
                        {_P_F_pairs_C_may_exist, true, 1}};
  for (const Case& c : cases) {
    TSelectionRecords input = {triple[0], triple[2]};
    // The C goes between P and F so that the list stays in order of time.
    if (c.withC) input.insert(input.begin() + 1, triple[1]);
    EXPECT_EQ(Formed(input, Mode(c.mode)).size(), c.written) << int(c.mode) << c.withC;
  }
}

TEST(CentreForming, AdoptionOfCRecords) {
  const TSelectionRecords records = {Meas("RP SPOT", kJD, 10), Meas("RC SPOT", kJD + 0.01, 14),
                                     Meas("RF SPOT", kJD + 0.02, 20), Meas("RC OVAL", kJD + 0.03, 50)};
  // The C of the triple is used and dropped; the lone C is kept.
  TSelectionRecords r = Formed(records, Mode(_P_F_and_PCF, _all_exept_C_from_PCF_triples));
  ASSERT_EQ(r.size(), 2u);
  EXPECT_EQ(Dscr(r[0]), QStringLiteral("pcf_"));
  EXPECT_EQ(Code(r[1]), QStringLiteral("RC OVAL"));
  // A C found beside a pair counts as used too.
  EXPECT_EQ(Formed(records, Mode(_P_F_pairs_C_may_exist, _all_exept_C_from_PCF_triples)).size(), 2u);
  // Taking over all C records keeps the used one as well: the new centre, RC SPOT and RC OVAL.
  EXPECT_EQ(Formed(records, Mode(_P_F_and_PCF, _all)).size(), 3u);
}

TEST(CentreForming, TimingOrientationsAndSearchDirection) {
  // Timings pair only with equal orientation, but that is not enough: two _IR timings form
  // nothing, while two _NAV timings do.
  EXPECT_TRUE(
      Formed({Timing("RP SPOT", kJD, 10, _SR), Timing("RF SPOT", kJD + 0.01, 14, _SV)}, Mode(_P_F_and_PCF)).empty());
  EXPECT_TRUE(
      Formed({Timing("RP SPOT", kJD, 10, _IR), Timing("RF SPOT", kJD + 0.01, 14, _IR)}, Mode(_P_F_and_PCF)).empty());
  EXPECT_EQ(
      Formed({Timing("RP SPOT", kJD, 10, _NAV), Timing("RF SPOT", kJD + 0.01, 14, _NAV)}, Mode(_P_F_and_PCF)).size(),
      1u);
  // F before P: measurements pair backward, timings only forward.
  EXPECT_EQ(Formed({Meas("RF SPOT", kJD, 14), Meas("RP SPOT", kJD, 10)}, Mode(_P_F_and_PCF)).size(), 1u);
  EXPECT_TRUE(Formed({Timing("RF SPOT", kJD, 14, _SR), Timing("RP SPOT", kJD, 10, _SR)}, Mode(_P_F_and_PCF)).empty());
  // Another observer is no partner.
  EXPECT_TRUE(Formed({Meas("RP SPOT", kJD, 10), Meas("RF SPOT", kJD, 14, 0, 10, "OTHER")}, Mode(_P_F_and_PCF)).empty());
}

TEST(CentreForming, DistanceAsLongitude) {
  const TSelectionRecords r =
      Formed({Meas("RP SPOT", kJD, 350), Meas("RF SPOT", kJD + 0.01, 8)}, Mode(_P_F_Difference_as_LongitudeValue));
  ASSERT_EQ(r.size(), 1u);
  // The distance replaces the longitude in all three systems. It is measured across zero: 10
  // degrees up to 360 and 8 beyond it.
  for (int s = 1; s <= 3; ++s) EXPECT_NEAR(r[0].GetLongitudeInSystem(s, true), 18.0, 1e-4);
  EXPECT_EQ(r[0].mData.mObjectId_ANSI.Text(), QStringLiteral("L=P-F"));
  EXPECT_TRUE(r[0].IsPFDistanceRecord());
}

TEST(CentreForming, NorthSouthDistances) {
  // Julian dates count in days, so this is one minute. Two minutes apart is too far for N and S,
  // half a minute is not.
  const double minute = 1.0 / 1440.0;
  EXPECT_TRUE(Formed({Meas("RN BELT", kJD, 10, 0, 20), Meas("RS BELT", kJD + 2 * minute, 11, 0, 15)},
                     Mode(_N_S_Difference_as_LatitudeValue))
                  .empty());
  const TSelectionRecords r = Formed({Meas("RN BELT", kJD, 10, 0, 20), Meas("RS BELT", kJD + 0.5 * minute, 12, 0, 15)},
                                     Mode(_N_S_Difference_as_LatitudeValue));
  ASSERT_EQ(r.size(), 1u);
  // The result carries 20 - 15 = 5 in the latitude field; these values are exact in single
  // precision, so an exact comparison holds.
  EXPECT_EQ(r[0].MeasurementSource().mLat, 5.0f);
  EXPECT_NEAR(r[0].GetLongitudeInSystem(1, true), 11.0, 1e-4);
  EXPECT_EQ(r[0].mData.mObjectId_ANSI.Text(), QStringLiteral("B=N-S"));
  EXPECT_EQ(Dscr(r[0]), QStringLiteral("n_s_"));
  EXPECT_TRUE(r[0].IsNSDistanceRecord());
  // The formed record gets the code letter C in place of N or S.
  EXPECT_EQ(Code(r[0]), QStringLiteral("RC BELT"));
  // Without a latitude there is no difference to form.
  EXPECT_TRUE(Formed({Meas("RN BELT", kJD, 10, 0, 20), Meas("RS BELT", kJD, 12, 0, float(kNoLatitude))},
                     Mode(_N_S_Difference_as_LatitudeValue))
                  .empty());
}

TEST(CentreForming, StopLeavesTheRecords) {
  TSelectionRecords records = {Meas("RP SPOT", kJD, 10), Meas("RF SPOT", kJD + 0.01, 14)};
  TProgress progress;
  progress.RequestStop();
  // Called directly because the helper expects success. A stop requested beforehand gives false
  // and leaves both input records in the list.
  EXPECT_FALSE(FormPCFCentres(records, Mode(_P_F_and_PCF), _Jupiter, progress));
  EXPECT_EQ(records.size(), 2u);
}
