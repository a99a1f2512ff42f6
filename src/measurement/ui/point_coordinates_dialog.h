#pragma once
// The dialog that asks where a clicked point lies on the planet: as disc
// coordinates, as longitude and latitude in one of the body's rotation
// systems, or as a moon, a moon's shadow or another body near the planet;
// in its second form only a latitude. Its cursor buttons nudge the point in
// the measurement window while it is open.

#include <QDialog>
#include <QPointF>

#include <functional>
#include <vector>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QWidget;
class TClassConfig;
class TClassEphem;

class TDialogCoordinatesForPoint : public QDialog {
 public:
  // Results: Accepted (1), cancelled (2), measure the point again (4).
  static constexpr int kCancelled = 2;
  static constexpr int kRepeatMeasurement = 4;

  // moveParent(dx, dy) nudges the point by one view pixel; it is posted, so
  // a closed window simply misses it.
  TDialogCoordinatesForPoint(QWidget* parent, const TClassConfig& config, const TClassEphem& ephem,
                             const QString& pointName, std::function<void(int dx, int dy)> moveParent,
                             bool onlyLatitude);

  bool IsValid() const;
  double mXKarth = 0, mYKarth = 0;
  double mLatitudeForPoint = 0;

  QRadioButton *CheckKarthKoord = nullptr, *CheckPlanetogrKoord = nullptr, *CheckSingularObjects = nullptr;
  QLineEdit *EditXKarth = nullptr, *EditYKarth = nullptr, *EditLong = nullptr, *EditLat = nullptr;
  QSpinBox* SpinEditSystem = nullptr;
  QComboBox* ListBoxSingularObjects = nullptr;
  QPushButton *CloseBtn = nullptr, *CancelBtn = nullptr, *BtnRepeatMeasurement = nullptr;

 private:
  void BuildControls();
  void FillSingularObjects();
  void Connect();
  void CloseBtnClick();
  void RefreshOk();

  const TClassConfig& mConfig;
  const TClassEphem& mEphem;
  std::function<void(int, int)> mMoveParent;
  bool mOnlyLatitude;
  std::vector<QPointF> mSingularObjectsList;
};
