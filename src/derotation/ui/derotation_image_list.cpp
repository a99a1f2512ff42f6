/*
 * Feeds a Qt table view from the settings' image list and steps the two numeric columns in place.
 * The list is fetched anew through the settings callback at each access, while the row count is a
 * stored copy taken at construction and in Reload. Whoever adds, removes or replaces entries must
 * therefore call Reload afterwards, or the view keeps the old number of rows. Steps go straight
 * into the entries and are announced by dataChanged, so the view asks for the new texts.
 */
#include "derotation/ui/derotation_image_list.h"

#include "base/paths.h"
#include "settings/config.h"
#include "settings/config_derotation_of_images.h"

#include <QBrush>
#include <QColor>
#include <QFileInfo>

#include <algorithm>
#include <cmath>

TDeRotationImageListModel::TDeRotationImageListModel(const TClassConfig& config,
                                                     std::function<TClassConfigDeRotationOfImages&()> settings,
                                                     QObject* parent)
    : QAbstractTableModel(parent), mConfig(config), mSettings(std::move(settings)) {
  // Never below 1, so the blank row exists for an empty list and index(mRows - 1, ...) is valid in
  // the signals below.
  mRows = std::max<int>(1, int(mSettings().mImageMeasurementList.size()));
}

int TDeRotationImageListModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : mRows; }

int TDeRotationImageListModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : kColumnCount;
}

// The bounds are checked against the live list, not mRows: row 0 of an empty list gives null. The
// list keeps ownership of the entry.
TClassDeRotationOfImagesListElement* TDeRotationImageListModel::Entry(int row) const {
  auto& list = mSettings().mImageMeasurementList;
  return row >= 0 && row < int(list.size()) ? list[size_t(row)].get() : nullptr;
}

QVariant TDeRotationImageListModel::data(const QModelIndex& index, int role) const {
  const TClassDeRotationOfImagesListElement* e = Entry(index.row());
  // Comes before the null test so that the blank row turns gray too.
  if (role == Qt::ForegroundRole && mRunning) return QBrush(QColor(128, 128, 128));
  if (e == nullptr) return QVariant();
  if (role == Qt::DisplayRole) {
    switch (index.column()) {
      case kName: {
        const QString stored = FromStoredPath(e->mImageMeasurementSettingsFileRelativ_WIDE);
        QString text = QFileInfo(stored).completeBaseName();
        if (e->mIsTimeReferenceImage)
          text += QStringLiteral("  (") + mConfig.GetIDString(_DlgImageComputation52) + QLatin1Char(')');
        if (e->mIsOptReferenceImage)
          text += QStringLiteral("  (") + mConfig.GetIDString(_DlgImageComputation68) + QLatin1Char(')');
        return text;
      }
      case kWeight: return QString::asprintf("%.2f", e->mData.mWeightingVal);
      case kLimbDarkening: return QString::asprintf("%.2f", e->mData.mLDCorVal);
      default: return QVariant();
    }
  }
  if (role == Qt::EditRole) {
    // The unrounded number, where the display text has two decimals.
    if (index.column() == kWeight) return e->mData.mWeightingVal;
    if (index.column() == kLimbDarkening) return e->mData.mLDCorVal;
  }
  return QVariant();
}

QVariant TDeRotationImageListModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
    return QAbstractTableModel::headerData(section, orientation, role);
  switch (section) {
    case kName: return mConfig.GetIDString(_DlgMapComputation11);
    case kWeight: return mConfig.GetIDString(_DlgImageComputation49);
    case kLimbDarkening: return mConfig.GetIDString(_DlgImageComputation34);
    default: return QVariant();
  }
}

Qt::ItemFlags TDeRotationImageListModel::flags(const QModelIndex& index) const {
  if (!index.isValid()) return Qt::NoItemFlags;
  return Qt::ItemIsSelectable | Qt::ItemIsEnabled;
}

void TDeRotationImageListModel::Reload() {
  beginResetModel();
  mRows = std::max<int>(1, int(mSettings().mImageMeasurementList.size()));
  endResetModel();
}

bool TDeRotationImageListModel::StepCell(int row, int column, bool up, bool allRows) {
  TClassDeRotationOfImagesListElement* e = Entry(row);
  if (e == nullptr || !IsStepColumn(column)) return false;
  double value = 0;
  if (column == kWeight) {
    // The clamp cuts a step short at the ends: 0.95 up gives 1, 0.05 down gives 0.
    value = std::clamp(e->mData.mWeightingVal + (up ? kWeightStep : -kWeightStep), 0.0, 1.0);
  } else {
    value = std::clamp(e->mData.mLDCorVal + (up ? kLimbDarkeningStep : -kLimbDarkeningStep), kLimbDarkeningMin,
                       kLimbDarkeningMax);
  }
  // Steps of a tenth or a hundredth stay on their grid: ten steps of 0.1 from
  // 0 reach 1 exactly.
  value = std::round(value * 1e9) / 1e9;
  // Writes the finished value rather than a step: with weights 0.5 and 0.8, a step up on the first
  // row with allRows sets both to 0.6.
  auto set = [&](TClassDeRotationOfImagesListElement& x) {
    (column == kWeight ? x.mData.mWeightingVal : x.mData.mLDCorVal) = value;
  };
  if (allRows) {
    for (auto& x : mSettings().mImageMeasurementList) set(*x);
    emit dataChanged(index(0, column), index(mRows - 1, column));
  } else {
    set(*e);
    emit dataChanged(index(row, column), index(row, column));
  }
  return true;
}

void TDeRotationImageListModel::SetRunning(bool running) {
  if (mRunning == running) return;
  mRunning = running;
  // Only the colour differs, so a repaint of the cells is enough and the view's selection
  // survives, which a model reset would drop.
  emit dataChanged(index(0, 0), index(mRows - 1, kColumnCount - 1));
}
