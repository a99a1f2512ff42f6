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

struct TSingleDriftEditorRequest {
  QWidget* owner = nullptr;
  TClassConfig* config = nullptr;
  TClassClipboard* clipboard = nullptr;
  QString fileName;                          // absolute: the single-drift file offered first
  TClassClipboardDriftData* drift = nullptr;  // edited in place by the editor, not taken over
};

struct TSingleDriftEditorResult {
  bool accepted = false;  // the editor ended with OK
  QString fileName;       // the text of its file-name field
};

using TSingleDriftEditorLink = std::function<TSingleDriftEditorResult(const TSingleDriftEditorRequest&)>;

void SetSingleDriftEditorLink(TSingleDriftEditorLink link);
const TSingleDriftEditorLink& SingleDriftEditorLink();

// Runs the editor on drift with the body's last single-drift file and stores
// the file name the editor ends with as that body's last one. Nothing without
// a connected editor.
TSingleDriftEditorResult SaveDriftThroughEditor(QWidget* owner, TClassConfig& config, TClassClipboard* clipboard,
                                                TClassClipboardDriftData& drift);
