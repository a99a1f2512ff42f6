#pragma once
// The small modal dialog through which a tool edits the font (and optionally
// the text) of a caption, legend or label. It works on a copy; the caller's
// description changes only when the dialog is destroyed after OK, so a
// cancelled or closed dialog leaves it untouched.

#include "base/color.h"
#include "base/text_info.h"

#include <QDialog>
#include <QStringList>

#include <functional>
#include <optional>

class QLabel;
class QPlainTextEdit;
class QPushButton;
class TDialogEnvironment;

class TDialogFontAndTextSelection : public QDialog {
  Q_OBJECT

 public:
  // environment: nullptr uses the global one. backgroundColor is the surface
  // the text will be drawn on; description names what is edited (appended to
  // the caption) and is the sample shown when no text is. useTextInfoText
  // shows the stored text read-only instead of the description.
  TDialogFontAndTextSelection(QWidget* parent, const TDialogEnvironment* environment, TClassTextInfo& textInfo,
                              TColor backgroundColor, const QString& description, bool withTextSelection,
                              bool useTextInfoText, bool withEffects, bool withMonospacedFont);
  ~TDialogFontAndTextSelection() override;

  // The font button: the font dialog on the working copy, then focus to OK.
  void ChooseFont();
  // The colour button (shown with effects only). Its custom colours are the
  // configuration's list when the caller gives one (kept after OK).
  void ChooseTextColour();
  void SetCustomColours(QStringList* customColors) { mCustomColors = customColors; }
  const TClassTextInfo& WorkingCopy() const { return mTextInfo; }

  // Tests replace the font dialog: given the start font, the chosen one or nothing for Cancel.
  using TFontPicker = std::function<std::optional<QFont>(const QFont& start, bool monospacedOnly)>;
  static void SetFontPickerForTests(TFontPicker picker);

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void showEvent(QShowEvent* event) override;

 private:
  void ApplyTextInfoToMemo();

  const TDialogEnvironment* mEnvironment;
  TClassTextInfo& mTextInfoGlobal;
  TClassTextInfo mTextInfo;
  bool mSaveSettings = false;
  bool mWithTextSelection;
  bool mWithEffects;
  bool mWithMonospacedFont;
  TColor mBackgroundColor;
  QStringList* mCustomColors = nullptr;

  QLabel* mLabelTextEdit = nullptr;
  QPlainTextEdit* mMemoText = nullptr;
  QPushButton* mBitBtnDefFont = nullptr;
  QPushButton* mButtonColour = nullptr;
  QPushButton* mButtonOK = nullptr;
  QPushButton* mButtonCancel = nullptr;
};
