#pragma once
// The image list of the image de-rotation window: one row per entry of the
// settings' list (one blank row while it is empty), the image's name with its
// reference marks, its weight and its limb-darkening value. The model reads
// and steps the entries' values themselves; the cells only show them.

#include <QAbstractTableModel>

#include <functional>

class TClassConfig;
class TClassConfigDeRotationOfImages;
class TClassDeRotationOfImagesListElement;

class TDeRotationImageListModel : public QAbstractTableModel {
  Q_OBJECT

 public:
  enum TColumn { kName = 0, kWeight, kLimbDarkening, kColumnCount };

  static constexpr double kWeightStep = 0.1;
  static constexpr double kLimbDarkeningStep = 0.01;
  static constexpr double kLimbDarkeningMin = 0.01;
  static constexpr double kLimbDarkeningMax = 9.99;

  // settings() gives the list shown; it may be replaced as a whole (load, reset).
  TDeRotationImageListModel(const TClassConfig& config, std::function<TClassConfigDeRotationOfImages&()> settings,
                            QObject* parent = nullptr);

  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  int columnCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;

  // The list changed as a whole: rows and texts are read again.
  void Reload();
  // The entry a row shows; none for the blank row.
  TClassDeRotationOfImagesListElement* Entry(int row) const;
  // One step of the weight (0.1 within 0 .. 1) or the limb-darkening value
  // (0.01 within 0.01 .. 9.99) of row; with allRows every entry takes the
  // row's new value. False for another column or a row without an entry.
  bool StepCell(int row, int column, bool up, bool allRows);
  static bool IsStepColumn(int column) { return column == kWeight || column == kLimbDarkening; }

  // Drawn gray while a run is going on.
  void SetRunning(bool running);

 private:
  const TClassConfig& mConfig;
  std::function<TClassConfigDeRotationOfImages&()> mSettings;
  int mRows = 1;
  bool mRunning = false;
};
