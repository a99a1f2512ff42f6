#pragma once
// The dialog that asks where a clicked point lies on the planet: as disc
// coordinates, as longitude and latitude in one of the body's rotation
// systems, or as a moon, a moon's shadow or another body near the planet;
// in its second form only a latitude. Its cursor buttons nudge the point in
// the measurement window while it is open (Alt+arrows do the same), and F8
// or its button shows the ephemeris window. The dialog comes back where the
// user last put it.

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
class TClassWindowProp;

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

  // Places the dialog at the stored position and stores it again when the
  // dialog closes; prop lives as long as the measurement window.
  void UseWindowProp(TClassWindowProp* prop);
  // Opens the ephemeris window for the dialog's ephemeris; without it the
  // button is hidden and F8 does nothing.
  void SetEphemerisOpener(std::function<void()> open);

  bool IsValid() const;
  void done(int result) override;
  double mXKarth = 0, mYKarth = 0;
  double mLatitudeForPoint = 0;

  QRadioButton *CheckKarthKoord = nullptr, *CheckPlanetogrKoord = nullptr, *CheckSingularObjects = nullptr;
  QLineEdit *EditXKarth = nullptr, *EditYKarth = nullptr, *EditLong = nullptr, *EditLat = nullptr;
  QSpinBox* SpinEditSystem = nullptr;
  QComboBox* ListBoxSingularObjects = nullptr;
  QPushButton *CloseBtn = nullptr, *CancelBtn = nullptr, *BtnRepeatMeasurement = nullptr, *Ephemeriden = nullptr;

 protected:
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void BuildControls();
  void FillSingularObjects();
  void Connect();
  void CloseBtnClick();
  void RefreshOk();

  const TClassConfig& mConfig;
  const TClassEphem& mEphem;
  std::function<void(int, int)> mMoveParent;
  std::function<void()> mOpenEphemeris;
  TClassWindowProp* mCoordWindowProp = nullptr;
  bool mOnlyLatitude;
  std::vector<QPointF> mSingularObjectsList;
};
