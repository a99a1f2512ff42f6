#pragma once
// Storing a new measurement of image measurement through the measurement
// record editor: the one call the image measurement window makes after the
// user has placed the cross.
//
// CreateNewMeasurement(owner, config, request) shows the editor for the
// record, in which the user completes codes, texts and the file and saves.
// Saving searches the file for a record within 1/360 day and 2.5 degrees
// (same second object-code character) and then asks whether to cancel, add
// or overwrite; the image settings are entered in the file's image
// references and the record, linked to them, is appended (or written over
// the found one). The editor stays open after a failure (read-only file,
// image reference or header not written) and reports it; the result tells
// the caller what happened in the end.

#include "views/ui/dialog_edit_measurements.h"

#include <QString>

#include <cstdint>
#include <functional>

class QWidget;
class TClassConfig;
class TClassConfigImageMeasurement;
class TClassDlgPosition;

struct TNewMeasurementRequest {
  // The measurement file (absolute); empty: the one the settings name, or
  // none, and the user chooses one in the editor.
  QString mMeasurementFileName;
  // Longitudes in systems I..III (read with corrections), latitude and phase
  // of the cross; the time is the image's, from the settings.
  const TClassObjectPositionMeasurement* mRecord = nullptr;
  // The image's measurement settings: they receive the user's entries (codes,
  // texts, file) for the next measurement and become the image reference.
  TClassConfigImageMeasurement* mSettings = nullptr;
  TClassDlgPosition* mDlgPos = nullptr;  // where the editor was last placed; may be null
};

struct TNewMeasurementResult {
  enum TKind { kSaved, kCancelled, kFailed };
  TKind mKind = kCancelled;
  QString mMessage;          // the last failure's message (kFailed)
  QString mFileName;         // the file the record went to (kSaved)
  int mIndex = -1;           // its index there (kSaved)
  uint32_t mImageRefID = 0;  // the image reference it links to (kSaved)
};

TNewMeasurementResult CreateNewMeasurement(QWidget* owner, TClassConfig& config, const TNewMeasurementRequest& request);

// The seam through which image measurement calls it.
using TCreateNewMeasurementFunction =
    std::function<TNewMeasurementResult(QWidget* owner, TClassConfig& config, const TNewMeasurementRequest& request)>;
