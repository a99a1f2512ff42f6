#pragma once
// The auxiliary drift lines of a position chart in a grid, one row per line:
// whether it is drawn, its colour, style and width, its longitude or
// latitude drift (reference value, drift per day, rotation system, reference
// date) and the dates over which it is drawn. Lines are exchanged with the
// drift clipboard. The window edits a copy of the configuration and hands
// the chart settings back on OK.

#include "base/color.h"
#include "base/string_id.h"

#include <QDialog>

#include <functional>
#include <memory>

class QLabel;
class QMenu;
class QPushButton;
class QSpacerItem;
class QTableWidget;
class QTableWidgetItem;
class TClassClipboard;
class TClassClipboardDriftData;
class TClassConfig;
class TClassConfigGraphic;
class TClassGraHelpLinesListElement;
class TGridChoiceDelegate;
class TGridMaskedTextDelegate;
class TGridStepDelegate;

// Takes a drift of the clipboard into a line. With both parts the line keeps
// the latitude part's reference date, and L0 is moved to that date so that
// the longitude line stays where the drift puts it. withTimeLimits: the
// drift's date range, else the program's.
void PasteDriftIntoHelpLine(const TClassClipboardDriftData& drift, TClassGraHelpLinesListElement& line, int systems,
                            bool withTimeLimits);

class TDialogGraphicHelpLines : public QDialog {
  Q_OBJECT

 public:
  static constexpr int kColumns = 12;

  // config: the chart window's configuration, which takes the result after OK.
  TDialogGraphicHelpLines(QWidget* parent, TClassConfig& config, TClassClipboard* globalClipboard);
  ~TDialogGraphicHelpLines() override;

  // --- Commands (keys, mouse, popup menu; also for tests) ---
  void AddLine(bool latitude);
  void DeleteLine(int row);
  void DeleteAllLines();
  void ToggleUse(int row);
  void AllLinesOnOff();
  void UseRange(int from, int to);
  void StepCell(int row, int column, int delta);
  // A value typed on the width (3) or system (6) cell; false (nothing
  // changed) outside 1..the column's maximum.
  bool TypeSpinValue(int row, int column, int value);
  // A typed value for columns 4, 5, 7, 8 (numbers) and 9, 10, 11 (dates);
  // false (nothing stored, the reason in the status bar) when refused.
  bool SetCellText(int row, int column, const QString& text);
  void SetLineColour(int row, TColor colour);
  void ResetColumn(int column);
  void CopyDrift(int row);
  void PasteDrift(int row);
  void ResetLine(int row);

  int LineCount() const;
  TClassGraHelpLinesListElement& Line(int row);
  TClassConfigGraphic& Settings();
  QString StatusText() const;
  QString CellText(int row, int column) const;

  QTableWidget* DataFilesList = nullptr;
  QLabel *LabelListHelpLines = nullptr, *StatusBar = nullptr;
  QPushButton *ListEditBtn = nullptr, *ButtonOK = nullptr, *ButtonCancel = nullptr, *ContextHelp = nullptr;
  QMenu* PopupMenuHelpLinesList = nullptr;

  // How questions reach the user; tests replace it.
  std::function<bool(const QString& text)> mAskYesNo;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void BuildControls();
  void SetTexts();
  void FillGrid();
  void FillRow(int row);
  void ShowWarning(TStringID id);
  void ClearWarning();
  bool GridKey(class QKeyEvent* key);
  // One more digit typed on the width or system cell of a line.
  bool TypeSpinDigit(int row, int column, QChar digit);
  bool KeyFromTextEditor() const;
  void BuildCellEditors();
  // Checks a typed value; stores it only with store (else only the warning shows).
  bool TakeCellText(int row, int column, const QString& text, bool store);
  // The style drop-down or the spin button on the current cell of a used line.
  void UpdateCellEditor(int previousRow, int previousColumn);
  QString Text(TStringID id) const;
  int Body() const;
  bool PerMonth() const;
  int SpinMaximum(int column) const;

  TClassConfig& mParentConfig;
  TClassClipboard* mGlobalClipboard;
  std::unique_ptr<TClassConfig> mConfig;
  bool mDlgInitialisierung = true;
  bool mSaveSettings = false;
  // The digits typed so far on one spin cell (row, column).
  QString mTypedDigits;
  int mTypedRow = -1, mTypedColumn = -1;
  TGridChoiceDelegate* mStyleEditor = nullptr;
  TGridStepDelegate* mSpinEditor = nullptr;
  TGridMaskedTextDelegate* mDateEditor = nullptr;
  TGridMaskedTextDelegate* mNumberEditor = nullptr;
  QSpacerItem* mBelowGrid = nullptr;
};
