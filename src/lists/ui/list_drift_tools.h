#pragma once
// The drift tools a record list opens live above the lists; the frame
// installs them here at start. A list offers the drift of its selected
// records and the editor of its modified longitude system only while the
// matching tool is installed.

#include <functional>

class QWidget;
class TClassConfig;
class TClassObjectFileAbstract;
class TClassObjectPositionModification;
class TClassSelectionList;

struct TListDriftTools {
  // The drift of the selected records of file, modal over owner. It may
  // change modData; modificationChanged then refreshes the list.
  std::function<void(QWidget* owner, TClassConfig& config, TClassObjectFileAbstract& file,
                     const TClassSelectionList& selection, TClassObjectPositionModification& modData,
                     const std::function<void()>& modificationChanged)>
      driftOfSelection;
  // The editor of modData's longitude system, modal over owner; true after
  // OK, when modData holds the edited values.
  std::function<bool(QWidget* owner, TClassConfig& config, TClassObjectPositionModification& modData)> editLongModData;
};

TListDriftTools& ListDriftTools();
