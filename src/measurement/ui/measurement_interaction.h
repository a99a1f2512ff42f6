#pragma once
// What the user does on the measurement window's picture: the overlays drawn
// over it (frame, cross, lines, adjustment points, stored positions and
// auxiliary graphics), the mouse in every point-definition mode, the
// information panels that follow the mouse and the cross, and the commands
// of the positions tab (save the position, the two clipboard lines).

#include "measurement/markers.h"

#include <QObject>
#include <QPoint>
#include <QPointF>

#include <functional>
#include <memory>
#include <vector>

class QLabel;
class QMenu;
class QMouseEvent;
class QPainter;
class QPushButton;
class QSpinBox;
class QWidget;
class TClassWindowProp;
class TDialogImageMeasurements;
struct TImageJustifyData;

class TMeasurementInteraction : public QObject {
 public:
  explicit TMeasurementInteraction(TDialogImageMeasurements* window);
  ~TMeasurementInteraction() override;

  // --- Overlays (called by the canvas after the picture) ---
  void PaintOverlays(QPainter& painter);

  // --- Mouse ---
  void MouseDown(QMouseEvent* event);
  void MouseMove(QMouseEvent* event);
  void MouseUp(QMouseEvent* event);
  void UpdateCanvasCursor();
  void PageControlChange();
  // Paint-box point of a press and of the mouse, in the modes' image pixels.
  QPointF mMouseOrgJustify, mMouseOrgDistance;

  // --- Panels ---
  // Captions of the panels and commands in the window's language.
  void SetCaptions();
  void ShowEphemerisInfo();
  // The image scale in the status bar: disc size, arc seconds per pixel, frame
  // rotation, and magnification and focal ratio where the telescope is known.
  void ShowImageScale();
  void ShowMousePositionInfo(double x, double y);
  void ShowCrossPositionInfo();
  void UpdatePositionPanels(double latitudeDeg);
  void ShowMeasuredDistance();

  // --- View settings and the image's context menu ---
  void EditObserverChange();
  // The menu for the current page and mouse position; deletes itself when closed.
  QMenu* ImagePopupMenu();
  void PopUpImageInfoClick();
  // The image command button's menu; deletes itself when closed.
  QMenu* ImageCommandMenu();
  // Asks, then resets the body's settings and empties the picture.
  void ResetSettingsClick();
  // A valid date is rewritten in its normal form.
  void DateMaskEditExit();
  void RefreshViewSettings();
  // Enables and shows the controls that depend on the body, the picture, the
  // measurement file and the map template.
  void RefreshControlStates();

  // --- Positions tab ---
  void SavePositionClick();
  void CopyPosDataToWindowsClipboardClick();
  void RestorePosDataFromWindowsClipboard();

  // Stored positions near the image's time, as the record side collected them.
  void SetStoredPositions(std::vector<TStoredPosition> positions);
  const std::vector<TStoredPosition>& StoredPositions() const { return mStoredPositions; }
  // Which stored positions show, or their size, changed.
  void StoredPositionsDisplayChanged();
  // The stored position under the mouse, -1 when none.
  int PositionUnderMouse() const { return mDescribedPosition; }

  // Asks for the disc point of a clicked point, or its latitude: 1 accepted,
  // 2 cancelled, 4 measure again. Tests replace them.
  std::function<int(const QString& pointName, double& x, double& y)> mAskPointCoordinates;
  std::function<int(const QString& pointName, double& latitude)> mAskPointLatitude;
  // Edit (true) or delete the stored record of that number; the record side installs it.
  std::function<void(bool edit, const TStoredPosition& position)> mRecordCommand;
  // Where the save command reports failures; tests replace it.
  std::function<void(const QString& text)> mShowError;

  // The panel controls (object names are their names).
  QLabel *InfoOrie = nullptr, *InfoRot = nullptr, *InfoZM1 = nullptr, *InfoZM2 = nullptr, *InfoZM3 = nullptr,
         *InfoZB = nullptr, *InfoL1 = nullptr, *InfoL2 = nullptr, *InfoL3 = nullptr, *InfoB = nullptr, *InfoX = nullptr,
         *InfoY = nullptr;
  QLabel *PosX = nullptr, *PosY = nullptr, *PosL1 = nullptr, *PosL2 = nullptr, *PosL3 = nullptr, *PosB2 = nullptr;
  QLabel *Label10 = nullptr, *Label11 = nullptr, *Label12 = nullptr, *Label18 = nullptr;
  QLabel *LabelDrift = nullptr, *LabelD1 = nullptr, *LabelD2 = nullptr, *LabelD3 = nullptr;
  QLabel *LabelRadius = nullptr, *EditRadius = nullptr, *LabelRingLong = nullptr, *EditRingLong = nullptr;
  // The polarisation value at the cross, one pair shown for a polarisation image.
  QLabel *LabelPolarisation = nullptr, *Polarisation = nullptr, *LabelPolarisationStandardDeviation = nullptr,
         *PolarisationStandardDeviation = nullptr, *LabelPolarisationAngle = nullptr, *PolarisationAngle = nullptr;
  QLabel *LabelResKm = nullptr, *LabelMeasDist = nullptr, *LabelObjectDescription = nullptr;
  QPushButton *SavePosition = nullptr, *CopyPosDataToWindowsClipboard = nullptr;
  QPushButton *ResetSettings = nullptr, *BtnImageCommands = nullptr;
  QSpinBox* KreuzGroesse = nullptr;

 private:
  void BuildPanels();
  void ConnectViewSettings();
  void BuildViewSettings();
  void BuildShadingSteppers();
  void BuildSettingsCommands();
  void SetSettingsCommandCaptions();
  void AddImageItems(QMenu* menu);
  void AddFrameItems(QMenu* menu);
  void SetLatitudeAndRingCaptions();
  bool ViewToOrg(QPoint p, double& xOrg, double& yOrg) const;
  bool IsOnDisc(double xOrg, double yOrg) const;
  void PressOnPositionsPage(QPoint p);
  void PressOnMiscPage(QPoint p);
  void PressOnAdjustmentPage(QPoint p);
  // First or second end of the vector or distance line; true when complete.
  bool DefineLinePoint(TImageJustifyData& d, double xOrg, double yOrg, int secondPointText);
  void AdjustmentPointClicked(double xOrg, double yOrg);
  void FinishAdjustment();
  void Drag(QPoint p);
  void LookUpPositionUnderMouse(QPoint p);
  void RebuildHitIndex();
  void DrawStoredPositions(QPainter& painter, const TOverlayMapper& map);
  // The description of the stored position under the mouse, in a box above it.
  void DrawDescriptionBox(QPainter& painter);
  void ShowCrossLongitudes(double l1, double l2, double l3, double latGraphic, double latCentric);
  void ShowCrossPolarisation();
  void ShowCrossSolarAndRing(double x, double y, double l1, double latCentric, bool marsShown);
  QString Text(int id) const;
  bool HasImage() const;

  TDialogImageMeasurements* mWindow;
  // Where the point-coordinates dialog was last put, for this window's life.
  std::unique_ptr<TClassWindowProp> mCoordWindowProp;
  QPoint mMausankerpunkt;
  std::vector<TStoredPosition> mStoredPositions;
  std::vector<QPointF> mProjected;  // paint-box points of the stored positions
  TPositionHitIndex mHitIndex;
  bool mHitIndexValid = false;
  int mDescribedPosition = -1;
  QPoint mDescribedAt;  // the mouse point of the description
};
