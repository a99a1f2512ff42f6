#pragma once
// The program's own window messages, numbered 1 to 38 in one program-wide
// table, delivered as queued events (QCoreApplication::postEvent) to the
// window that owns the number. A message carries the two integer parameters
// the numbers were defined with.

#include <QEvent>

#include <cstdint>

namespace appmsg {

constexpr int kFirst = 1;
constexpr int kLast = 38;

// Main window: body switch (wParam = body 0..9) and the opening of a tool or
// list window for a file named on the command line or dropped on the window.
constexpr int kSwitchPlanet = 12;
constexpr int kOpenImageMeasurement = 13;
constexpr int kOpenCentralMeridianTimingList = 14;
constexpr int kOpenMeasurementList = 15;
constexpr int kOpenSelectionList = 16;
constexpr int kOpenPositionalAveragesList = 17;
constexpr int kOpenSingleDriftList = 18;
constexpr int kOpenDriftDataList = 19;
constexpr int kOpenDriftAveragesList = 20;
constexpr int kOpenSelection = 21;
constexpr int kOpenPositionalAverages = 22;
constexpr int kOpenErrorComputation = 23;
constexpr int kOpenGraphic = 24;
constexpr int kOpenMapComputation = 25;
constexpr int kOpenDriftExtraction = 26;
constexpr int kOpenDriftExtractionAverages = 27;
constexpr int kOpenDriftGraphic = 28;
constexpr int kOpenMacro = 29;
constexpr int kOpenSynchronisation = 30;
constexpr int kOpenExportToPeriod = 31;
constexpr int kOpenDeRotationOfImages = 32;
constexpr int kOpenDeRotationOfRGBFrames = 33;
constexpr int kOpenDeRotationOfVideoStreams = 34;
constexpr int kOpenPolarisationComputation = 35;
constexpr int kOpenImageViewer = 36;
constexpr int kOpenTextViewer = 37;

}  // namespace appmsg

class TAppMessageEvent : public QEvent {
 public:
  explicit TAppMessageEvent(int message, quintptr wParam = 0, qintptr lParam = 0)
      : QEvent(TypeOf(message)), mMessage(message), mWParam(wParam), mLParam(lParam) {}

  static QEvent::Type TypeOf(int message) { return QEvent::Type(QEvent::User + message); }
  // The message number of an event of this table, or 0.
  static int MessageOf(const QEvent* event) {
    const int n = int(event->type()) - int(QEvent::User);
    return n >= appmsg::kFirst && n <= appmsg::kLast ? n : 0;
  }

  int Message() const { return mMessage; }
  quintptr WParam() const { return mWParam; }
  qintptr LParam() const { return mLParam; }

 private:
  int mMessage;
  quintptr mWParam;
  qintptr mLParam;
};
