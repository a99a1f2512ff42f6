/*
 * Lets the user choose a font, a text colour and optionally a text, with a memo as live preview.
 * The constructor copies the caller's description into mTextInfo; ChooseFont and ChooseTextColour
 * change only that copy and refresh the memo through ApplyTextInfoToMemo. The result goes back in
 * the destructor, and only when mSaveSettings is set, so the caller sees it once the dialog is
 * destroyed and its description must live that long.
 */
#include "base/ui/dialog_font_and_text.h"

#include "base/dialog_environment.h"
#include "base/ui/colour_chooser.h"
#include "base/ui/form_helpers.h"
#include "base/ui/message_box.h"

#include <QFontDialog>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

TDialogFontAndTextSelection::TFontPicker& TestPicker() {
  static TDialogFontAndTextSelection::TFontPicker picker;
  return picker;
}

QString Text(const TDialogEnvironment* environment, TStringID id) { return TextOf(environment, id); }

}  // namespace

void TDialogFontAndTextSelection::SetFontPickerForTests(TFontPicker picker) { TestPicker() = std::move(picker); }

TDialogFontAndTextSelection::TDialogFontAndTextSelection(QWidget* parent, const TDialogEnvironment* environment,
                                                         TClassTextInfo& textInfo, TColor backgroundColor,
                                                         const QString& description, bool withTextSelection,
                                                         bool useTextInfoText, bool withEffects,
                                                         bool withMonospacedFont)
    : QDialog(parent),
      mEnvironment(environment ? environment : TDialogEnvironment::Global()),
      mTextInfoGlobal(textInfo),
      mWithTextSelection(withTextSelection),
      mWithEffects(withEffects),
      mWithMonospacedFont(withMonospacedFont),
      mBackgroundColor(backgroundColor) {
  mTextInfo.CopyData(textInfo);

  mLabelTextEdit = new QLabel(Text(mEnvironment, _DlgFontSelection02), this);
  mMemoText = new QPlainTextEdit(this);
  mMemoText->setObjectName(QStringLiteral("MemoText"));
  mMemoText->setMinimumSize(260, 110);
  mBitBtnDefFont = new QPushButton(Text(mEnvironment, _DlgFontSelection03), this);
  mBitBtnDefFont->setObjectName(QStringLiteral("BitBtnDefFont"));
  mButtonColour = new QPushButton(Text(mEnvironment, _DlgMeasurementFarbwahlColour) + QStringLiteral("..."), this);
  mButtonColour->setObjectName(QStringLiteral("ButtonColour"));
  // The button is hidden rather than left out, so layout and connections are the same in both
  // forms.
  mButtonColour->setVisible(withEffects);
  mButtonCancel = new QPushButton(Text(mEnvironment, _DlgFontSelection04), this);
  mButtonCancel->setObjectName(QStringLiteral("ButtonCancel"));
  mButtonOK = new QPushButton(Text(mEnvironment, _DlgFontSelection05), this);
  mButtonOK->setObjectName(QStringLiteral("ButtonOK"));
  mButtonOK->setDefault(true);

  auto* grid = new QGridLayout(this);
  grid->addWidget(mLabelTextEdit, 0, 0);
  grid->addWidget(mMemoText, 1, 0);
  auto* buttons = new QVBoxLayout;
  for (QPushButton* b : {mBitBtnDefFont, mButtonColour, mButtonCancel, mButtonOK}) buttons->addWidget(b);
  buttons->addStretch(1);
  grid->addLayout(buttons, 1, 1);
  grid->setColumnStretch(0, 1);
  grid->setRowStretch(1, 1);

  QString caption = Text(mEnvironment, withTextSelection ? _DlgFontSelection01 : _DlgFontSelection01a);
  if (!description.isEmpty()) caption += QStringLiteral(" (") + description + QLatin1Char(')');
  setWindowTitle(caption);
  // Without an environment, neither the caller's nor the global one, the dialog keeps its default
  // font and scale.
  if (mEnvironment) {
    QFont dialogFont = font();
    mEnvironment->ApplyDialogFont(dialogFont);
    setFont(dialogFont);
    ScaleForm(this, mEnvironment->GuiScaleFactor());
  }

  mMemoText->setReadOnly(!withTextSelection);
  // The stored text is shown when it can be edited or is asked for as the sample; otherwise the
  // description serves as the sample.
  mMemoText->setPlainText(withTextSelection || useTextInfoText ? textInfo.mText_WIDE : description);
  ApplyTextInfoToMemo();

  connect(mBitBtnDefFont, &QPushButton::clicked, this, &TDialogFontAndTextSelection::ChooseFont);
  connect(mButtonColour, &QPushButton::clicked, this, &TDialogFontAndTextSelection::ChooseTextColour);
  ConnectOkCancel(this, mButtonOK, mButtonCancel, mSaveSettings);
}

TDialogFontAndTextSelection::~TDialogFontAndTextSelection() {
  if (!mSaveSettings) return;
  // A read-only memo shows a sample or the stored text, never a new one: only
  // an editable text is taken.
  if (mWithTextSelection) mTextInfo.mText_WIDE = mMemoText->toPlainText();
  // CopyData takes the text along. When the text was not editable, mTextInfo still holds the one
  // copied in the constructor, so the caller's text comes back unchanged.
  mTextInfoGlobal.CopyData(mTextInfo);
}

// Starts from the memo's present font and palette, so whatever the description does not cover
// stays as it was.
void TDialogFontAndTextSelection::ApplyTextInfoToMemo() {
  QFont memoFont = mMemoText->font();
  QColor colour;
  mTextInfo.CopyToFont(memoFont, &colour);
  mMemoText->setFont(memoFont);
  QPalette palette = mMemoText->palette();
  palette.setColor(QPalette::Base, ColorToQColor(mBackgroundColor));
  palette.setColor(QPalette::Text, colour);
  mMemoText->setPalette(palette);
}

// Opens the font choice on the current description. Cancel leaves the description as it is, and
// the refresh below then changes nothing.
void TDialogFontAndTextSelection::ChooseFont() {
  QFont start;
  mTextInfo.CopyToFont(start);
  std::optional<QFont> chosen;
  if (TestPicker()) {
    chosen = TestPicker()(start, mWithMonospacedFont);
  } else {
    QFontDialog::FontDialogOptions options = QFontDialog::ScalableFonts;
    // With this option the dialog lists only monospaced fonts among the scalable ones.
    if (mWithMonospacedFont) options |= QFontDialog::MonospacedFonts;
    bool ok = false;
    const QFont font = QFontDialog::getFont(&ok, start, this, QString(), options);
    // On Cancel getFont returns the start font, so only ok tells whether a choice was made.
    if (ok) chosen = font;
  }
  if (chosen) {
    // The fixed-pitch flag is the caller's, and underline belongs to the effects.
    const bool fixed = mTextInfo.mData2.mIsFixed;
    const bool underlined = mTextInfo.mData.mIsUnderlined;
    // CopyFromFont overwrites both flags, so they are read before it and put back after it. If
    // mIsFixed is false and a monospaced font is chosen, it stays false. No colour is passed, so
    // the chosen text colour stays too.
    mTextInfo.CopyFromFont(*chosen);
    mTextInfo.mData2.mIsFixed = fixed;
    if (!mWithEffects) mTextInfo.mData.mIsUnderlined = underlined;
  }
  ApplyTextInfoToMemo();
  mButtonOK->setFocus();
}

void TDialogFontAndTextSelection::ChooseTextColour() {
  QStringList localColours;
  TColor colour = mTextInfo.mData.mColor;
  // Without mCustomColors an empty local list is used, and the lines ChooseColour stores in it are
  // dropped on return. The colour is edited in a local variable and taken over only after
  // confirmation.
  if (ChooseColour(this, colour, mCustomColors ? *mCustomColors : localColours)) mTextInfo.mData.mColor = colour;
  ApplyTextInfoToMemo();
  mButtonOK->setFocus();
}

// Escape is handled here because QDialog would reject the dialog in any case, while the
// environment may forbid closing by Escape. The event is accepted even then, so it goes no
// further.
void TDialogFontAndTextSelection::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Escape) {
    if (!mEnvironment || mEnvironment->EscapeClosesWindows()) {
      // Cleared before reject so that the destructor writes nothing back.
      mSaveSettings = false;
      reject();
    }
    event->accept();
    return;
  }
  QDialog::keyPressEvent(event);
}

void TDialogFontAndTextSelection::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // A read-only memo needs no typing, so the font button gets the focus instead.
  if (!mWithTextSelection) mBitBtnDefFont->setFocus();
}
