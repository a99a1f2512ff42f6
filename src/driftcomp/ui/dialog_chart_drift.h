#pragma once
// The drift taken from a position chart in the viewer: between the two end
// points of a drift line, or a single drift fitted to the positions inside a
// polygon. The user sets the reference date, codes and (from two points) the
// feature's latitude, copies the drift to the drift clipboard or saves it
// through the single-drift editor, and on longitude charts hands it to the
// chart window as the drift of its modified longitude system.

#include "driftcomp/chart_drift.h"

#include <QDialog>

#include <functional>
#include <memory>

class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class TClassClipboard;
class TClassConfig;
class TClassGraphicTransformation;

// What the window needs of the chart window behind the viewer.
struct TChartWindowLink {
  std::function<bool()> exists;  // the chart window is still open
  std::function<void(int driftTimes100000)> applyDrift;
};

enum TDialogDriftrechnungDriftchartDriftType : uint8_t { _dtFromTwoPoints = 0, _dtFromSingleDriftRecord = 1 };

class TDialogDriftrechnungDriftchart : public QDialog {
  Q_OBJECT

 public:
  // Two points of a chart, in chart pixels.
  TDialogDriftrechnungDriftchart(QWidget* owner, TClassConfig& config, TClassClipboard* clipboard,
                                 const TClassGraphicTransformation& transformation, QPointF p1, QPointF p2,
                                 TChartWindowLink chart, QPoint position, const QString& objectCode,
                                 const QString& regionCode, double latitude);
  // A single drift, shown on a copy; transformation may be null.
  TDialogDriftrechnungDriftchart(QWidget* owner, TClassConfig& config, TClassClipboard* clipboard,
                                 const TClassClipboardDriftData& singleDriftToEdit,
                                 const TClassGraphicTransformation* transformation, TChartWindowLink chart,
                                 QPoint position);
  ~TDialogDriftrechnungDriftchart() override;

  void CheckInput();
  void ComputeResult();
  void ApplyDriftClick();
  void ButtonCopyDataClick();
  void ButtonSaveDataClick();

  bool IsValid() const { return mValid; }
  bool ComputedDriftValid() const { return mComputedDriftValid; }
  bool ComputedDriftLatValid() const { return mComputedDriftLatValid; }
  const TClassClipboardDriftData& DriftData() const { return *mDriftData; }
  const TChartDriftResult& ChartResult() const { return mChartResult; }
  QString StatusText() const;
  QString ResultText() const;
  // What the viewer offers the next window of this kind.
  QString Object() const { return mObject; }
  QString Region() const { return mRegion; }
  double Latitude() const { return mLatitude; }

  QLineEdit *MaskEditDateRef = nullptr, *EditJD = nullptr;
  QLineEdit *ObjectCodeEdit = nullptr, *RegionCodeEdit = nullptr, *LatitudeEdit = nullptr;
  QPlainTextEdit* DriftComputationResult = nullptr;
  QGroupBox *GroupClipboard = nullptr, *GroupDriftChart = nullptr;
  QPushButton *ButtonCopyData = nullptr, *ButtonSaveData = nullptr, *ApplyDrift = nullptr, *CloseBtn = nullptr;
  QLabel* StatusBar = nullptr;

 protected:
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void InitDialog();
  void Start(double firstJD, QPoint position);
  bool UsesReferenceDate() const;
  bool ReadReferenceJD(double& jd) const;
  void SetVisibilityOfControls();
  void DateRefChanged();
  void JDChanged();
  void ObjectCodeChanged();
  void RegionCodeChanged();
  void LatitudeChanged();
  TGraphicType ChartType() const;

  TClassConfig& mConfig;
  TClassClipboard* mGlobalClipboard;
  const TClassGraphicTransformation* mTransformation;
  TChartWindowLink mChart;
  TDialogDriftrechnungDriftchartDriftType mDialogType;
  QPointF mP1, mP2;
  std::unique_ptr<TClassClipboardDriftData> mOriginal;  // the caller's single drift
  std::unique_ptr<TClassClipboardDriftData> mDriftData;
  TChartDriftResult mChartResult;
  QString mObject, mRegion;
  double mLatitude = 0;
  bool mValid = false;
  bool mInitDialog = true;
  bool mJDChanged = false, mDateRefChanged = false;
  bool mComputedDriftValid = false, mComputedDriftLatValid = false, mComputedDriftLatLongValid = false;
  bool mApplied = false;
};
