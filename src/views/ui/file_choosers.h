#pragma once
// The menu commands that let the user choose files and then open one window
// per file: the record-file lists (for listing or for new entries), the drift
// data lists, and the text, image and video viewers. Each proposes the file
// last used for the current body and remembers the chosen one.
//
// The list windows and viewers belong to other subsystems: they make their
// file kind known here (SetRecordChooserServices, SetViewerOpeners); until
// then the kind's command cannot run.

#include "base/planet.h"

#include <QString>

#include <functional>

class QMdiArea;
class QWidget;
class TClassConfig;
class TClassObjectPositionModification;
struct TFileDialogRequest;

enum class TRecordChooserKind { Measurements, CentralMeridianTimings, Selections, PositionalAverages, SingleDrifts };

// What a record file object reports when it is created on a file.
struct TRecordFileProbe {
  bool mValid = false;
  int mLength = 0;
  int mFilePlanet = _Unknown;  // the body of the file's header or first record
};

struct TRecordChooserServices {
  // Creates the kind's file object for the body on the file (read-only, or
  // allowed to create a missing file) and reports it.
  std::function<TRecordFileProbe(TPlanet planet, const QString& fileName, bool readOnly, bool create)> probe;
  // Opens the kind's list window: recordIndex -1 for none; withModData: the
  // body's listing modification settings apply.
  std::function<void(const QString& fileName, bool readOnly, int recordIndex, bool withModData)> openList;
  // Opens the kind's list window read-only on the result of a run, shown in
  // the run's modification modData, which outlives the window (optional).
  std::function<void(const QString& fileName, TClassObjectPositionModification* modData)> openResult;
  // Gives the chooser's file request the kind's preview (optional).
  std::function<void(TFileDialogRequest& request, const TClassConfig& config)> preview;
};
void SetRecordChooserServices(TRecordChooserKind kind, TRecordChooserServices services);
bool HasRecordChooserServices(TRecordChooserKind kind);

// The viewers of drift data, images and image sequences.
struct TViewerOpeners {
  std::function<void(const QString& fileName)> driftData;  // drift-data and drift-averages files
  // Gives the drift-data (or drift-averages) file request its preview.
  std::function<void(TFileDialogRequest& request, TClassConfig& config, bool averages)> driftDataPreview;
  std::function<void(const QString& fileName)> image;  // loads and shows; reports a file that does not load
  std::function<void(const QString& fileName)> gif;
  std::function<void(const QString& fileName)> avi;
  std::function<void(const QString& fileName)> ser;
};
void SetViewerOpeners(TViewerOpeners openers);

// The windows the file-opening messages open; false when the kind's window
// is not part of this build.
bool OpenRecordListWindow(TRecordChooserKind kind, const QString& fileName, bool readOnly, int recordIndex,
                          bool withModData);
// The list window of a run's result in the run's modification modData (which
// must outlive the window); without the kind's result opener, as a plain
// read-only list.
bool OpenResultListWindow(TRecordChooserKind kind, const QString& fileName, TClassObjectPositionModification* modData);
bool OpenDriftDataViewer(const QString& fileName);
bool OpenImageViewer(const QString& fileName);

// The family of record choosers (measurements, central-meridian timings and
// single drifts for listing or new entries; selections and positional averages
// for listing).
void ChooseRecordFiles(QWidget* owner, TClassConfig& config, TRecordChooserKind kind, bool forNewEntries);
void ChooseDriftDataFiles(QWidget* owner, TClassConfig& config, bool averages);
void ImageViewerClick(QWidget* owner, TClassConfig& config);
void VideoViewerClick(QWidget* owner, TClassConfig& config);
// Opens the chosen text file read-only in a text viewer inside mdiArea.
void TextViewerClick(QWidget* owner, TClassConfig& config, QMdiArea* mdiArea);
// The text viewer on a file as the file-opening messages open it; false
// after an error box when the file cannot be read.
bool OpenTextViewerOnFile(QWidget* owner, TClassConfig& config, QMdiArea* mdiArea, const QString& fileName);
