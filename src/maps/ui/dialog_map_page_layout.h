#pragma once
// The page layout of a map: frame and scales, scale labels, title, legend
// and copyright texts, page and map backgrounds, the grid of longitudes and
// latitudes and the overlap of neighbouring image windows. Edited on a
// private copy of the configuration that replaces the caller's only on OK.

#include "base/string_id.h"

#include <QDialog>

#include <memory>

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QVBoxLayout;
class TClassConfig;
class TClassConfigMapComputation;
class TClassMapComputation;

class TDialogMapComputationPageLayout : public QDialog {
  Q_OBJECT

 public:
  TDialogMapComputationPageLayout(QWidget* parent, TClassConfig& config, TClassMapComputation& mapComputation);
  ~TDialogMapComputationPageLayout() override;

  // Takes every control into the private settings; false (the field focused
  // and its reason in the status bar) when a spacing or overlap field holds
  // no whole number in its range.
  bool TakeOverControls();
  void ButtonOKClick();
  void ButtonResetClick();
  void ChooseColour(int which);  // 0 scales, 1 page, 2 map, 3 grid
  void DefineText(int which);    // 0 scale labels, 1 title, 2 legend, 3 copyright
  TClassConfigMapComputation& Settings() const;
  QString StatusText() const;

  QCheckBox *CheckFrameAndScales = nullptr, *CheckScalesText = nullptr, *CheckCaptionText = nullptr,
            *CheckLegendText = nullptr, *CheckCopyrightText = nullptr, *MapWithGrid = nullptr;
  QSpinBox* ScalesSizeEdit = nullptr;
  QPushButton *ButtonScalesColor = nullptr, *ButtonPageBkColor = nullptr, *MapBkColorButton = nullptr,
              *GridColorButton = nullptr;
  QPushButton *ButtonDefineScalesText = nullptr, *ButtonDefineCaptionText = nullptr, *ButtonDefineLegendText = nullptr,
              *ButtonDefineCopyrightText = nullptr;
  QLineEdit *RasterweiteLongitudesEdit = nullptr, *RasterweiteLatitudesEdit = nullptr, *EditTileOverlapping = nullptr;
  QPushButton *ButtonReset = nullptr, *ButtonOK = nullptr, *ButtonCancel = nullptr, *ButtonHelp = nullptr;
  QLabel* StatusBar = nullptr;

 private:
  QGroupBox* BuildPageGroup();
  QGroupBox* BuildMapGroup();
  void BuildButtonRow(QVBoxLayout* top);
  void ConnectControls();
  void Fill();
  void UpdateEnabled();
  void CheckGrid();
  void UpdateSwatches();
  QString Text(TStringID id) const;

  TClassConfig& mGlobalConfig;
  std::unique_ptr<TClassConfig> mConfig;
  TClassMapComputation& mMapComputation;
  bool mSaveSettings = false;
};
