#pragma once
// What the selection window's sub-dialogs share: they edit a private copy of
// the caller's configuration and hand the current body's selection settings
// back only when they close with OK; Escape cancels when the program setting
// says so.

#include "base/string_id.h"

#include <QDialog>
#include <QPoint>

#include <memory>

class QLabel;
class TClassConfig;
class TClassConfigSelection;

class TSelectionSubDialog : public QDialog {
  Q_OBJECT

 public:
  TClassConfig& Config() { return *mConfig; }
  TClassConfigSelection& Settings();
  int Body() const;

  void done(int result) override;

 protected:
  // caller receives the settings after OK; the dialog opens at position.
  TSelectionSubDialog(QWidget* owner, TClassConfig& caller, const QPoint& position);
  ~TSelectionSubDialog() override;

  // The controls into the private settings, just before they go back.
  virtual void StoreControls() {}
  void keyPressEvent(QKeyEvent* event) override;
  QString Text(TStringID id) const;
  // The window caption: the tool's name and the body.
  void SetCaption();
  // A bold status line for the first problem ("" when there is none).
  static QLabel* NewStatusBar(QWidget* parent);
  void PlaceAt(const QPoint& position);

  TClassConfig& mCaller;
  std::unique_ptr<TClassConfig> mConfig;
  bool mSaveSettings = false;
};
