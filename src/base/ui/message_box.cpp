/*
 * Builds, shows and answers a modal question or message window. Each Show... and Ask... function
 * passes its buttons, default and icon to Run, which creates a TDialogMessageBox, and exec returns
 * the number that a button, Escape or the title bar handed to done. The constructor's order
 * matters: controls are created and scaled, then come fonts, text, growth to fit the text, buttons
 * placed by the final size, and last the position on the screen. kButtonKinds ties a button kind
 * to its caption, result and picture, and mKinds records what each of the four buttons stands for.
 */
#include "base/ui/message_box.h"

#include "base/dialog_environment.h"
#include "base/language.h"
#include "base/menu_images.h"
#include "base/system_helpers.h"
#include "base/ui/form_helpers.h"

#include <QApplication>
#include <QFontMetrics>
#include <QIcon>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QStyle>

#include <memory>

namespace {

// Design of the window at 96 dots per inch.
constexpr int kClientWidth = 532;
constexpr int kClientHeight = 136;
constexpr int kLabelLeft = 66;
constexpr int kLabelTop = 13;
constexpr int kLabelWidth = 430;
// Also the limit in FitToText above which the window grows in height.
constexpr int kLabelHeight = 77;
constexpr int kIconLeft = 13;
constexpr int kIconTop = 13;
constexpr int kIconSize = 33;
constexpr int kButtonWidth = 120;
constexpr int kButtonHeight = 28;
// Only the first place: PlaceButtons later measures from the bottom edge, 136 - 28 - 10 = 98 in a
// window that has not grown.
constexpr int kButtonTop = 99;
// PlaceButtons uses it on both sides of a boundary, so neighbours end up 2 * 5 = 10 pixels apart.
constexpr int kButtonGap = 5;
constexpr int kButtonBottomMargin = 10;

struct TButtonKind {
  TStringID caption;
  int result;
  int picture;  // -1: none
};

// Indexed by the value of TTaliskorButton, so the rows must keep the order of that enum: tkbCancel
// is 4, and row 4 holds mrCancel and picture 2. A new kind needs a row here and a new upper limit
// where tkbYesToAll is tested.
const TButtonKind kButtonKinds[8] = {
    {_MessageBoxNoButton, mrNone, -1},  {_MessageBoxYes, mrYes, 0},           {_MessageBoxNo, mrNo, 3},
    {_MessageBoxOK, mrOk, 0},           {_MessageBoxCancel, mrCancel, 2},     {_MessageBoxAll, mrAll, 1},
    {_MessageBoxNoToAll, mrNoToAll, 3}, {_MessageBoxYesToAll, mrYesToAll, 1},
};

// The -1 of a row without a picture ends in the default branch, and the null icon clears the
// button's picture.
QIcon ButtonPicture(int picture) {
  QStyle* style = QApplication::style();
  switch (picture) {
    case 0: return style->standardIcon(QStyle::SP_DialogYesButton);
    case 1: return style->standardIcon(QStyle::SP_DialogApplyButton);
    case 2: return style->standardIcon(QStyle::SP_DialogCancelButton);
    case 3: return style->standardIcon(QStyle::SP_DialogNoButton);
    default: return QIcon();
  }
}

// The result can still be null while no global configuration exists, so users of mConfig test it
// first.
const TDialogEnvironment* EffectiveConfig(const TDialogEnvironment* config) {
  return config ? config : TDialogEnvironment::Global();
}

// The piece of the text with the most characters: pieces end at the first
// blank of the rest, or at its first line feed where the rest has no blank.
QString LongestPiece(const QString& text) {
  QString longest;
  int start = 0;
  while (start < text.size()) {
    int end = text.indexOf(QLatin1Char(' '), start);
    if (end < 0) end = text.indexOf(QLatin1Char('\n'), start);
    // The blank or line feed that ends a piece belongs to it, so the next search starts behind it
    // and the loop always moves on. "ab cd\nefgh" gives "ab ", "cd\n" and "efgh"; the last wins
    // with 4 characters.
    const int stop = end < 0 ? int(text.size()) : end + 1;
    const QString piece = text.mid(start, stop - start);
    if (piece.size() > longest.size()) longest = piece;
    start = stop;
  }
  return longest;
}

// A break at the very end opens no new line: "a\nb" counts 2, "a\n" counts 1, and so does an empty
// text.
int LineCount(const QString& text) {
  int lines = 1;
  for (int i = 0; i < text.size(); ++i) {
    const QChar c = text.at(i);
    bool isBreak = false;
    if (c == QLatin1Char('\r')) {
      // A carriage return with its line feed is one break, so the line feed is skipped.
      if (i + 1 < text.size() && text.at(i + 1) == QLatin1Char('\n')) ++i;
      isBreak = true;
    } else if (c == QLatin1Char('\n')) {
      isBreak = true;
    }
    if (isBreak && i + 1 < text.size()) ++lines;
  }
  return lines;
}

// The box has no parent that would delete it, so the unique_ptr frees it after exec has returned
// the result.
int Run(const TDialogEnvironment* config, const QString& caption, const QString& message, TTaliskorButton b1,
        TTaliskorButton b2, TTaliskorButton b3, TTaliskorButton b4, TTaliskorButton defaultButton, TTaliskorIkon ikon) {
  auto box = std::make_unique<TDialogMessageBox>(config, caption, message, b1, b2, b3, b4, defaultButton, ikon);
  return box->exec();
}

}  // namespace

QString TextOf(const TDialogEnvironment* config, TStringID id) {
  // A null config is not replaced by the global one here; the text then comes in English, or as
  // "?" before a language object exists.
  if (config) return config->DialogText(id);
  if (TClassLanguage* language = GetLanguageObject()) return language->GetIDString(id, _ENGLISH);
  return QStringLiteral("?");
}

QString OverwriteQuestion(const TDialogEnvironment* config, const QString& fileName) {
  return TextOf(config, _DlgMapComputation05) + DoubleAmpersands(fileName) + TextOf(config, _DlgMapComputation10a);
}

// The range test keeps a value cast from a larger number from reading behind the table.
int ModalResultOf(TTaliskorButton button) { return button <= tkbYesToAll ? kButtonKinds[button].result : mrNone; }

TDialogMessageBox::TDialogMessageBox(const TDialogEnvironment* config, const QString& captionStr,
                                     const QString& messageStr, TTaliskorButton button1, TTaliskorButton button2,
                                     TTaliskorButton button3, TTaliskorButton button4, TTaliskorButton defaultButton,
                                     TTaliskorIkon ikon)
    : QDialog(nullptr, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint |
                           Qt::WindowStaysOnTopHint),
      mConfig(EffectiveConfig(config)),
      mIkon(ikon) {
  CreateControls();
  ApplyFontsAndIcon();
  // Caption and text, shown as they are (labels do not take "&" as a mnemonic here).
  const QString caption = captionStr.isEmpty() ? TextOf(mConfig, _ApplicationName) : captionStr;
  setWindowTitle(caption);
  mMessageText->setText(messageStr);
  ShowIcon(ikon);
  FitToText(messageStr);
  const int count = SetUpButtons({button1, button2, button3, button4});
  PlaceButtons(count);
  mDefaultButton = defaultButton;
  MarkDefaultButton();
  CentreOnMainWindow();
}

// The design, then the scaling. Later pixel values are not scaled.
void TDialogMessageBox::CreateControls() {
  setModal(true);
  resize(kClientWidth, kClientHeight);
  setMinimumWidth(kClientWidth);
  mMessageLabel = new QLabel(this);
  mMessageText = new QLabel(this);
  for (QLabel* label : {mMessageLabel, mMessageText}) {
    label->setGeometry(kLabelLeft, kLabelTop, kLabelWidth, kLabelHeight);
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // Shown as typed: no mnemonics, no markup from file names or messages.
    label->setTextFormat(Qt::PlainText);
  }
  mIcon = new QLabel(this);
  mIcon->setGeometry(kIconLeft, kIconTop, kIconSize, kIconSize);
  mIcon->hide();
  for (size_t i = 0; i < mButtons.size(); ++i) {
    mButtons[i] = new QPushButton(this);
    // The first design puts the buttons at 13, 138, 263 and 388; PlaceButtons moves those in use
    // once their number is known.
    mButtons[i]->setGeometry(int(i) * (kButtonWidth + kButtonGap) + kIconLeft, kButtonTop, kButtonWidth, kButtonHeight);
    mButtons[i]->setAutoDefault(true);
  }
  // Must follow the creation of all controls and come before any measuring of them.
  if (mConfig) ScaleForm(this, mConfig->GuiScaleFactor());
}

void TDialogMessageBox::ApplyFontsAndIcon() {
  if (mConfig) {
    QFont dialogFont = font();
    mConfig->ApplyDialogFont(dialogFont);
    setFont(dialogFont);
    // Read after the dialog's font is set, because the labels inherit that font and the list font
    // is applied on top of it. FitToText measures with the result, so this has to run before it.
    QFont listFont = mMessageText->font();
    mConfig->ApplyListFont(listFont);
    mMessageLabel->setFont(listFont);
    mMessageText->setFont(listFont);
  }

  // The window icon of the current body; none while no body is chosen.
  if (mConfig) setWindowIcon(PlanetIcon(mConfig->DialogPlanet()));
}

void TDialogMessageBox::ShowIcon(TTaliskorIkon ikon) {
  // SP_CustomBase marks "no picture" here: with tkiNoIkon the label stays hidden, as
  // CreateControls left it.
  QStyle::StandardPixmap pixmap = QStyle::SP_CustomBase;
  switch (ikon) {
    case tkiInformation: pixmap = QStyle::SP_MessageBoxInformation; break;
    case tkiWarning: pixmap = QStyle::SP_MessageBoxWarning; break;
    case tkiError: pixmap = QStyle::SP_MessageBoxCritical; break;
    case tkiConfirmation: pixmap = QStyle::SP_MessageBoxQuestion; break;
    case tkiNoIkon: break;
  }
  if (pixmap != QStyle::SP_CustomBase) {
    // The label's width, not kIconSize, so that the picture follows the scaling.
    const int side = mIcon->width();
    mIcon->setPixmap(style()->standardIcon(pixmap, nullptr, this).pixmap(side, side));
    mIcon->show();
  }
}

void TDialogMessageBox::FitToText(const QString& messageStr) {
  // Width: the longest piece of the text must fit on one line.
  const QFontMetrics metrics(mMessageText->font());
  // A fifth is added as reserve: a piece 400 pixels wide asks for 480, so a label of 430 and the
  // window both grow by 50, which keeps the right margin.
  const int w = metrics.horizontalAdvance(LongestPiece(messageStr)) * 12 / 10;
  if (w > mMessageText->width()) {
    const int grow = w - mMessageText->width();
    resize(width() + grow, height());
    for (QLabel* label : {mMessageLabel, mMessageText}) label->resize(w, label->height());
  }

  // Height: one line more than the text has.
  const int h = (LineCount(messageStr) + 1) * (metrics.height() * 12 / 10);
  if (h > kLabelHeight) {
    const int grow = h - kLabelHeight;
    for (QLabel* label : {mMessageLabel, mMessageText}) label->resize(label->width(), h);
    resize(width(), height() + grow);
  }
}

// Returns how many buttons are in use (OK stands in for none).
int TDialogMessageBox::SetUpButtons(std::array<TTaliskorButton, 4> kinds) {
  int count = 0;
  for (TTaliskorButton kind : kinds) {
    if (kind != tkbNoButton) ++count;
  }
  if (count == 0) kinds[0] = tkbOK;
  for (size_t i = 0; i < mButtons.size(); ++i) {
    // An unknown value becomes tkbNoButton before it serves as an index into the table.
    const TTaliskorButton kind = kinds[i] <= tkbYesToAll ? kinds[i] : tkbNoButton;
    mKinds[i] = kind;
    mButtons[i]->setIcon(ButtonPicture(kButtonKinds[kind].picture));
    mButtons[i]->setText(TextOf(mConfig, kButtonKinds[kind].caption));
    mButtons[i]->setVisible(kind != tkbNoButton);
    const int result = kButtonKinds[kind].result;
    // The result is captured by value, since the click comes long after this loop. Connecting adds
    // a handler each time, so this method may run only once per box.
    connect(mButtons[i], &QPushButton::clicked, this, [this, result] { done(result); });
  }
  return count;
}

// Horizontal places about the centre, then the vertical place after the growth.
void TDialogMessageBox::PlaceButtons(int count) {
  const int g = kButtonGap;
  const int c = width() / 2;
  // Buttons are numbered from 1 in this method, while mButtons starts at 0.
  auto W = [this](int i) { return mButtons[size_t(i - 1)]->width(); };
  auto place = [this](int i, int left) { mButtons[size_t(i - 1)]->move(left, mButtons[size_t(i - 1)]->y()); };
  // Example with width 532 and buttons of 120, so c = 266: two stand at 141 and 271, three at 76,
  // 206 and 336, four at 11, 141, 271 and 401.
  switch (count) {
    case 1: place(1, c - W(1) / 2); break;
    case 2:
      place(1, c - W(1) - g);
      place(2, c + g);
      break;
    case 3:
      place(1, c - W(2) / 2 - W(1) - 2 * g);
      place(2, c - W(2) / 2);
      place(3, c + W(2) / 2 + 2 * g);
      break;
    case 4:
      place(1, c - W(2) - W(1) - 3 * g);
      place(2, c - W(2) - g);
      place(3, c + g);
      place(4, c + W(3) + 3 * g);
      break;
    default: break;
  }

  for (QPushButton* button : mButtons) button->move(button->x(), height() - button->height() - kButtonBottomMargin);
}

void TDialogMessageBox::MarkDefaultButton() {
  for (size_t i = 0; i < mButtons.size(); ++i) {
    // Only the first match is marked. A default that is not among the buttons marks none.
    if (mKinds[i] == mDefaultButton && mKinds[i] != tkbNoButton) {
      mButtons[i]->setDefault(true);
      break;
    }
  }
}

// Centred on the main window (or the screen before it exists).
void TDialogMessageBox::CentreOnMainWindow() {
  // The active window may be another dialog; the box then centres on that one.
  QWidget* anchor = QApplication::activeWindow();
  if (!anchor) {
    for (QWidget* w2 : QApplication::topLevelWidgets()) {
      if (w2->inherits("QMainWindow") && w2->isVisible()) {
        anchor = w2;
        break;
      }
    }
  }
  const QRect area =
      anchor ? anchor->frameGeometry()
             : (QGuiApplication::primaryScreen() ? QGuiApplication::primaryScreen()->availableGeometry() : QRect());
  // Without a window or screen the rectangle is invalid, and the box is not moved.
  if (area.isValid()) move(area.center() - rect().center());
}

int TDialogMessageBox::CloseResult() const {
  // Leaving a question without answering it must never count as yes: without
  // a Cancel button it is the No answer.
  bool hasCancel = false;
  bool hasNo = false;
  for (TTaliskorButton kind : mKinds) {
    hasCancel = hasCancel || kind == tkbCancel;
    hasNo = hasNo || kind == tkbNo;
  }
  // Yes, Yes to all and No give mrNo; with Cancel among them it is mrCancel. A box with only OK
  // gives mrCancel too, so callers can tell closing from pressing OK.
  if (!hasCancel && hasNo) return mrNo;
  return mrCancel;
}

void TDialogMessageBox::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
    const bool escapeCloses = !mConfig || mConfig->EscapeClosesWindows();
    if (escapeCloses) done(CloseResult());
    // Accepted even when Escape may not close the box: passed on to QDialog, the key would call
    // reject and close it after all.
    event->accept();
    return;
  }
  QDialog::keyPressEvent(event);
}

void TDialogMessageBox::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  for (size_t i = 0; i < mButtons.size(); ++i) {
    // A default of tkbNoButton equals the kind of the unused buttons; these are hidden, so the
    // test keeps the focus away from them.
    if (mKinds[i] == mDefaultButton && !mButtons[i]->isHidden()) {
      mButtons[i]->setFocus(Qt::OtherFocusReason);
      break;
    }
  }
}

// The close button of the title bar.
void TDialogMessageBox::reject() { done(CloseResult()); }

// Returns mrOk for the button and mrCancel when the box is closed otherwise.
int ShowInformationBox(const TDialogEnvironment* config, const QString& captionStr, const QString& messageStr) {
  return Run(config, captionStr, messageStr, tkbOK, tkbNoButton, tkbNoButton, tkbNoButton, tkbOK, tkiInformation);
}

int ShowErrorBox(const TDialogEnvironment* config, const QString& captionStr, const QString& messageStr) {
  return Run(config, captionStr, messageStr, tkbOK, tkbNoButton, tkbNoButton, tkbNoButton, tkbOK, tkiError);
}

int ShowWarningBox(const TDialogEnvironment* config, const QString& captionStr, const QString& messageStr) {
  return Run(config, captionStr, messageStr, tkbOK, tkbNoButton, tkbNoButton, tkbNoButton, tkbOK, tkiWarning);
}

// Closing without an answer returns mrNo, whatever defaultButton is.
int AskYesNoWarning(const TDialogEnvironment* config, const QString& captionStr, const QString& messageStr,
                    TTaliskorButton defaultButton) {
  return Run(config, captionStr, messageStr, tkbYes, tkbNo, tkbNoButton, tkbNoButton, defaultButton, tkiWarning);
}

int AskYesNo(const TDialogEnvironment* config, const QString& captionStr, const QString& messageStr,
             TTaliskorButton defaultButton) {
  return Run(config, captionStr, messageStr, tkbYes, tkbNo, tkbNoButton, tkbNoButton, defaultButton, tkiConfirmation);
}

// Closing returns mrCancel here, so a caller can tell it from a No.
int AskYesNoCancel(const TDialogEnvironment* config, const QString& captionStr, const QString& messageStr,
                   TTaliskorButton defaultButton) {
  return Run(config, captionStr, messageStr, tkbYes, tkbNo, tkbCancel, tkbNoButton, defaultButton, tkiConfirmation);
}

// The buttons stand from left to right in the order of the arguments.
int AskYesYesToAllNo(const TDialogEnvironment* config, const QString& captionStr, const QString& messageStr,
                     TTaliskorButton defaultButton) {
  return Run(config, captionStr, messageStr, tkbYes, tkbYesToAll, tkbNo, tkbNoButton, defaultButton, tkiConfirmation);
}

// Uses all four buttons; closing returns mrCancel although No is offered.
int AskYesYesToAllNoCancel(const TDialogEnvironment* config, const QString& captionStr, const QString& messageStr,
                           TTaliskorButton defaultButton) {
  return Run(config, captionStr, messageStr, tkbYes, tkbYesToAll, tkbNo, tkbCancel, defaultButton, tkiConfirmation);
}
