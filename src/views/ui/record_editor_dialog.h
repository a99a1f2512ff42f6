#pragma once
// What the record editors share: the modal dialog's keys (Shift+Enter saves,
// plain Enter does nothing, Escape closes only when the settings allow it, F1
// help, F8 the ephemeris window, Up and Down move between fields), its kept
// position, the caption and colour helpers of its fields, the message that
// reports a save, and the seam through which the ephemeris window opens.

#include "base/edit_mask.h"
#include "records/object_position.h"
#include "views/measurement_editor_rules.h"
#include "views/record_store.h"

#include <QDialog>

#include <functional>
#include <initializer_list>
#include <map>
#include <utility>

class QComboBox;
class QGroupBox;
class QGridLayout;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QMenu;
class QStatusBar;
class QToolButton;
class TClassConfig;
class TClassDlgPosition;

class QEvent;
class QKeyEvent;

namespace record_editor {
// Puts cells into row r from column 0 on; a null cell stays empty.
void AddGridRow(QGridLayout* grid, int r, std::initializer_list<QWidget*> cells, Qt::Alignment alignment = {});
// The keys every record editor shares: Shift+Enter saves, Escape closes
// dialog where the settings allow it, F1 shows help; a plain Enter does
// nothing (only the button or Shift+Enter save). True when the key was one
// of them, and is used up.
bool HandleEditorKey(QDialog* dialog, QKeyEvent* event, bool escapeCloses, const std::function<void()>& save,
                     const std::function<void()>& help);
// Up and Down without Shift, Ctrl or Alt move the focus through the fields:
// +1 for Down, -1 for Up, 0 for any other event.
int ArrowFocusStep(const QEvent* event);
}  // namespace record_editor

class TRecordEditorDialog : public QDialog {
  Q_OBJECT

 public:
  virtual void SavePositionClick() = 0;
  virtual void ContextHelpClick() = 0;
  virtual void CallEphemeridesWindow() = 0;

  // The text of a masked field as the record code reads it.
  QString FieldText(const QLineEdit* edit) const;

  // Opens the ephemeris window for the configuration's current body at the
  // date set in its ephemeris settings (installed by the program's frame).
  using TEphemerisOpener = std::function<void(QWidget* owner, TClassConfig& config, TObservingPlace place)>;
  static void SetEphemerisOpener(TEphemerisOpener opener);
  static const TEphemerisOpener& EphemerisOpener();

  // --- Controls both editors have ---
  QGroupBox* ObjectCodeGroupBox = nullptr;
  QLabel *LabObjectCode = nullptr, *LabObjectCodeDigits = nullptr, *LabRegionCode = nullptr;
  QLabel *LabRegionCodeDigits = nullptr, *LabObjectID = nullptr, *LabColorChannelInfo = nullptr;
  QLabel *LabRecordNumber = nullptr, *LabDate = nullptr, *DateMaskEditDsc = nullptr, *LabUT = nullptr;
  QLabel *UTMaskEditDsc = nullptr, *LabErrorPM1 = nullptr, *LabLongitude = nullptr, *LabSystem = nullptr;
  QLabel* LabColorChannelCode = nullptr;
  QLineEdit *ObjectCodeEdit = nullptr, *RegionCodeEdit = nullptr, *ObjectIDEdit = nullptr;
  QLineEdit *ObjectDscrEdit = nullptr, *RecordNumber = nullptr, *DateEdit = nullptr, *UtEdit = nullptr;
  QLineEdit *LongitudeEdit = nullptr, *LongSystemEdit = nullptr;
  QComboBox* ColorChannelCodeComboBox = nullptr;
  // Beside the object code: the valid codes of the body, to pick from.
  QToolButton* ObjectCodeChoices = nullptr;
  QPushButton *EphemeridenBtn = nullptr, *ContextHelp = nullptr, *ButtonCancel = nullptr, *SavePosition = nullptr;
  QStatusBar* StatusBar = nullptr;

 protected:
  TRecordEditorDialog(QWidget* owner, TClassConfig& config, TClassDlgPosition* dlgPos);

  void showEvent(QShowEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

  // Creates the controls both editors have: the group box and its common
  // fields (to be laid out by the editor), the buttons and the status bar.
  void BuildCommonControls();
  // Ephemeris and help on the left, Cancel and Save on the right.
  QHBoxLayout* ButtonRow() const;
  // The grid rows of the code, region, ID, record number, description, date
  // and UT fields (rows 0..3 of six columns), and the longitude system at the
  // end of row 4.
  void LayOutCommonFields(QGridLayout* grid) const;
  static void AddGridRow(QGridLayout* grid, int r, std::initializer_list<QWidget*> cells) {
    record_editor::AddGridRow(grid, r, cells);
  }
  // The Tab order (and so the order of Up and Down) through these widgets.
  static void SetTabOrder(std::initializer_list<QWidget*> widgets);
  // Up and Down in these fields move the focus to the previous or next field.
  void MoveFocusWithArrows(std::initializer_list<QWidget*> fields);
  void SetMask(QLineEdit* edit, const QString& storedMask);
  // The channel field's list: each code beside the name of what it stands
  // for; picking a row puts only the code into the field.
  void FillChannelCodes(const QStringList& codes);
  // Captions from text IDs, for labels, buttons and group boxes.
  void SetCaptionTexts(std::initializer_list<std::pair<QWidget*, TStringID>> texts) const;
  // The help topic of the object-code and region fields of Jupiter and Saturn;
  // empty for any other field or body.
  QString CodeFieldHelpTopic(const QWidget* objectCodeEdit, const QWidget* regionCodeEdit) const;
  // The date and UT fields of a record's Julian date: its texts when the date
  // passes the record's test, the wildcards for "differs", else blanks.
  void ShowJulianDate(const TClassObjectPositionAbstract& record, QLineEdit* dateEdit, QLineEdit* utEdit) const;
  // The Julian date of the date and UT fields; false (and 0) when either is invalid.
  bool JulianDateFromFields(const QLineEdit* dateEdit, const QLineEdit* utEdit, double& jd) const;
  // The date or UT mask; for a selection its digits accept the wildcard "*".
  static QString DateMaskFor(QString mask, bool selection);
  // The status bar text of the first error; an unknown object code names the
  // form a code takes with the body's letters and kinds.
  QString StatusText(const TEditorStatusMessage& m) const;
  // The object code as typed, then with descriptor letter position (0..2) or
  // the kind (position 3) replaced.
  void PutIntoObjectCode(int position, const QString& text);
  // The information or error box of a save's outcome.
  void ShowOutcome(const TSaveOutcome& outcome);
  // Stores the position for the next editor, when the caller keeps one.
  void KeepPosition();

  TClassConfig& mGlobalConfig;
  TClassDlgPosition* mDlgPos;
  // The record kind whose object codes the editor offers and names.
  TObjectDataType mObjectCodeKind = _odMeasurement;

 private:
  void FillObjectCodeChoices(QMenu* menu);

  std::map<const QLineEdit*, TEditMask> mMasks;
};

namespace record_editor {
// A line edit wide enough for chars characters of its font, at any scale.
QLineEdit* NewEdit(QWidget* parent, const char* name, int chars);
QLabel* NewLabel(QWidget* parent, const char* name);
// The background of a field (the read-only "cream", the window white, the
// button face of a disabled field).
void Paint(QWidget* w, const QColor& color);
extern const QColor kCream;
// Read-only, out of the Tab order and cream; or editable, in it and white.
void SetFixed(QLineEdit* edit, bool fixed);
// Every character is printable ASCII (32..126); an empty text passes.
bool ArePrintable(std::initializer_list<QString> texts);
}  // namespace record_editor
