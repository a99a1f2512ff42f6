#pragma once
// Marks placed on a measured image to justify the outline frame: the
// equatorial vector (two line points), two adjustment points with their disc
// coordinates, and the latitudes of those points. Also serves as the two end
// points of a distance measurement or of a line drawn on a chart.

#include "base/serializeable.h"

struct TImageJustifyData {
  int32_t mIJDVersion = 3;
  TPlanet mPlanet = _Unknown;
  double mLineP1Org_x = 0.0;
  double mLineP1Org_y = 0.0;
  double mLineP2Org_x = 1.0;
  double mLineP2Org_y = 0.0;
  bool mLineP1_valid = false;
  bool mLineP2_valid = false;
  int32_t mImageWidth = 0;
  int32_t mImageHeight = 0;
};

struct TImageJustifyData2 {
  double mPoint1Org_x = 0.0;
  double mPoint1Org_y = 0.0;
  double mPoint2Org_x = 0.0;
  double mPoint2Org_y = 0.0;
  double mPoint1Karth_x = 0.0;
  double mPoint1Karth_y = 0.0;
  double mPoint2Karth_x = 0.0;
  double mPoint2Karth_y = 0.0;
  bool mPoint1_valid = false;
  bool mPoint2_valid = false;
};

struct TImageJustifyData3 {
  double mPoint1Latitude = 0.0;
  double mPoint2Latitude = 0.0;
};

class TClassConfigImageJustifyData : public TClassSerializeableAbstract {
 public:
  static constexpr int32_t kVersion = 3;

  explicit TClassConfigImageJustifyData(TPlanet forPlanet);

  void ResetData() override;
  bool ReadData(TBinaryReader& file) override;
  bool WriteData(TBinaryWriter& file) const override;
  bool ReadPlanet(const QString& fileName, TPlanet& planet) const override;
  bool IsVersionValid(int32_t version) const override { return version >= 1 && version <= 3; }

  TPlanet GetPlanet() const { return mPlanetPrivate; }
  bool CopyData(const TClassConfigImageJustifyData& fromConfig);

  TImageJustifyData mData;
  TImageJustifyData2 mData2;
  TImageJustifyData3 mData3;

 private:
  TPlanet mPlanetPrivate;
};
