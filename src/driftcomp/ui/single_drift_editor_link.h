#pragma once
// Saving a computed drift through the single-drift editor: the editor lives
// in another tool, which the frame connects here. Until it is connected the
// drift windows keep their save command disabled.

#include <QString>

#include <functional>

class QWidget;
class TClassClipboard;
class TClassClipboardDriftData;
class TClassConfig;

struct TComputedDriftEditorRequest {
  QWidget* owner = nullptr;
  TClassConfig* config = nullptr;
  TClassClipboard* clipboard = nullptr;
  QString fileName;                           // absolute: the single-drift file offered first
  TClassClipboardDriftData* drift = nullptr;  // edited in place by the editor, not taken over
};

struct TComputedDriftEditorResult {
  bool accepted = false;  // the editor ended with OK
  QString fileName;       // the text of its file-name field
};

using TComputedDriftEditorLink = std::function<TComputedDriftEditorResult(const TComputedDriftEditorRequest&)>;

void SetComputedDriftEditorLink(TComputedDriftEditorLink link);
const TComputedDriftEditorLink& ComputedDriftEditorLink();

// Runs the editor on drift with the body's last single-drift file and stores
// the file name the editor ends with as that body's last one. Nothing without
// a connected editor.
TComputedDriftEditorResult SaveDriftThroughEditor(QWidget* owner, TClassConfig& config, TClassClipboard* clipboard,
                                                  TClassClipboardDriftData& drift);
