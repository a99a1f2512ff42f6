#pragma once
// What the selection and positional-average lists take from the tools above
// them: their printed lists, the ephemeris window and image measurement. The
// program's frame installs the links; a command whose link is missing is not
// offered.

#include "astro/observing_place.h"

#include <functional>

class QWidget;
class TClassConfig;
class TClassObjectFileAbstract;
class TClassObjectPositionModification;
class TClassSelectionList;
struct TRecordChartShift;
struct TRecordOrientationOffsets;

// One printed list: the whole file, or the selected records when selection is set.
struct TPositionListPrintRequest {
  QWidget* mOwner = nullptr;
  TClassConfig* mConfig = nullptr;  // the list window's own copy
  TClassObjectFileAbstract* mFile = nullptr;
  const TClassSelectionList* mSelection = nullptr;
  const TClassObjectPositionModification* mModData = nullptr;
  const TRecordOrientationOffsets* mOfsData = nullptr;
  const TRecordChartShift* mGraData = nullptr;
};

struct TPositionListLinks {
  std::function<void(const TPositionListPrintRequest&)> mPrintSelections;
  std::function<void(const TPositionListPrintRequest&)> mPrintAverages;
  // The ephemeris window of the current body at the time and place its
  // settings in globalConfig hold; modal: shown modally over owner.
  std::function<void(QWidget* owner, TClassConfig& globalConfig, TObservingPlace place, bool modal)> mEphemeris;
  // Image measurement on its page of measured positions, with the settings
  // globalConfig holds for the current body.
  std::function<void(QWidget* owner, TClassConfig& globalConfig)> mImageMeasurement;
};

TPositionListLinks& PositionListLinks();
