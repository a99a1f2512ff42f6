/*
 * Shows a text in a plain edit, as a modal dialog, a window of its own or a child of an MDI area,
 * and lets the user save it or change its font. The two factory methods fill the edit while
 * mLoading is set; from then on edits raise mChanged, which QueryClose checks before the window
 * may go. Keys pass through HandleKey, saving through SaveText, and closing through QueryClose.
 * Font and geometry travel from one viewer to the next through the shared host, which must
 * therefore outlive every viewer made with it.
 */
#include "base/ui/text_view.h"

#include "base/text_view_host.h"
#include "base/menu_images.h"
#include "base/paths.h"
#include "base/system_helpers.h"
#include "base/ui/file_dialog.h"
#include "base/ui/form_helpers.h"
#include "base/ui/message_box.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFileInfo>
#include <QFontDialog>
#include <QKeyEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyle>
#include <QTimer>
#include <QToolButton>

#include <cmath>

namespace {

constexpr int kDesignMinSize = 200;
constexpr int kDefaultSize = 500;

QString TextWithoutUnderline(const TTextViewHost& host, TStringID id) {
  QString text = host.DialogText(id);
  text.remove(QLatin1Char('&'));
  return text;
}

// Paths are compared as absolute text without resolving links, so two names for one file can count
// as different. An empty name matches nothing, not even another empty one.
bool SameFile(const QString& a, const QString& b) {
  if (a.isEmpty() || b.isEmpty()) return false;
  return QFileInfo(a).absoluteFilePath() == QFileInfo(b).absoluteFilePath();
}

}  // namespace

TDialogTextView::TDialogTextView(QWidget* parent, TTextViewHost* globalConfig, bool modal, bool withUnicodeFont,
                                 bool withMonospacedFont, bool readOnly)
    : QDialog(parent),
      mGlobalConfig(globalConfig),
      mModal(modal),
      mWithUnicodeFont(withUnicodeFont),
      mWithMonospacedFont(withMonospacedFont),
      mReadOnly(readOnly) {
  Qt::WindowFlags flags = Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMaximizeButtonHint |
                          Qt::WindowCloseButtonHint;
  if (!modal) flags |= Qt::WindowMinimizeButtonHint;
  setWindowFlags(flags);
  setModal(modal);
  setSizeGripEnabled(true);

  ButtonSaveAs = new QToolButton(this);
  ButtonSaveAs->setGeometry(3, 3, 26, 26);
  ButtonSaveAs->setIcon(style()->standardIcon(QStyle::SP_DialogSaveButton));
  ButtonFontSelection = new QPushButton(this);
  ButtonFontSelection->setGeometry(32, 3, 135, 26);
  ButtonFontSelection->setAutoDefault(false);
  mMemoNT = new QPlainTextEdit(this);
  mMemoNT->setGeometry(0, 32, 643, 405);
  mMemoNT->setLineWrapMode(QPlainTextEdit::NoWrap);
  mMemoNT->setTabChangesFocus(false);
  mMemoNT->setReadOnly(readOnly);
  resize(643, 437);

  // The window sees every key first, whichever control has the focus.
  for (QWidget* w : {static_cast<QWidget*>(mMemoNT), static_cast<QWidget*>(ButtonSaveAs),
                     static_cast<QWidget*>(ButtonFontSelection)}) {
    w->installEventFilter(this);
  }
  connect(ButtonSaveAs, &QToolButton::clicked, this, &TDialogTextView::SaveAs);
  connect(ButtonFontSelection, &QPushButton::clicked, this, &TDialogTextView::ChooseFont);
  // Any change of the text counts, also one made with the mouse.
  connect(mMemoNT->document(), &QTextDocument::modificationChanged, this, [this](bool modified) {
    // The signal comes only when the modified flag flips, so loading and saving both reset the
    // flag; otherwise the next edit would not be noticed here.
    if (modified && !mLoading && !mReadOnly) mChanged = true;
  });

  if (mGlobalConfig) setWindowIcon(PlanetIcon(mGlobalConfig->DialogPlanet()));
  resize(kDesignMinSize, kDesignMinSize);
  ApplyScalingAndTexts();

  // Where the last viewer was closed.
  if (mGlobalConfig) {
    // Applied after the scaling, because the stored values are real window pixels and must not be
    // scaled again. A stored x of -8 becomes 0, and a stored width of 0 becomes 500.
    const QRect g = mGlobalConfig->TextViewGeometry();
    move(g.x() >= 1 ? g.x() : 0, g.y() >= 1 ? g.y() : 0);
    resize(g.width() >= 1 ? g.width() : kDefaultSize, g.height() >= 1 ? g.height() : kDefaultSize);
  } else {
    resize(kDefaultSize, kDefaultSize);
  }
}

TDialogTextView* TDialogTextView::CreateWithFilename(QWidget* parent, const QString& titel, const QString& textFileName,
                                                     TTextViewHost* globalConfig, bool modal, bool withUnicodeFont,
                                                     bool withMonospacedFont, bool readOnly, QString* error) {
  QString text;
  TTextFileFormat format;
  // The file is read before any window exists, so a failure returns null with nothing to clean up.
  if (!ReadTextFile(textFileName, text, format, error)) return nullptr;
  auto* view = new TDialogTextView(parent, globalConfig, modal, withUnicodeFont, withMonospacedFont, readOnly);
  view->mTextFileName = textFileName;
  view->mSourceFileName = textFileName;
  // Kept so that saving back to the same file writes it in the format it was read in.
  view->mFormat = format;
  view->mLoading = true;
  view->mMemoNT->setPlainText(text);
  view->mMemoNT->document()->setModified(false);
  view->mLoading = false;
  view->setWindowTitle(TrimBlanksAndControls(titel).isEmpty() ? textFileName : titel);
  return view;
}

TDialogTextView* TDialogTextView::CreateWithText(QWidget* parent, const QString& titel, const QString& text,
                                                 TTextViewHost* globalConfig, bool modal, bool withUnicodeFont,
                                                 bool withMonospacedFont, const QString& defaultDirectory,
                                                 bool readOnly) {
  auto* view = new TDialogTextView(parent, globalConfig, modal, withUnicodeFont, withMonospacedFont, readOnly);
  // Only a starting point for the save dialog. mSourceFileName stays empty, so the first save
  // takes the format for new files.
  view->mTextFileName = defaultDirectory;
  view->mLoading = true;
  view->mMemoNT->setPlainText(text);
  view->mMemoNT->document()->setModified(false);
  view->mLoading = false;
  view->setWindowTitle(titel);
  return view;
}

TDialogTextView::~TDialogTextView() {
  // The font chosen here is the next viewer's default.
  if (mGlobalConfig) {
    // TextViewFont returns a reference, so the copy goes straight into the host's entry, the same
    // one ApplyFontsAndTexts reads for the next viewer.
    TClassTextInfo& font = mGlobalConfig->TextViewFont(UsesProportionalFont());
    font.CopyFromFont(mMemoNT->font());
  }
}

void TDialogTextView::ShowAsChild(QMdiArea* mdiArea) {
  // The viewer deletes itself when closed, so a caller must not keep using its pointer after that.
  setAttribute(Qt::WA_DeleteOnClose);
  if (mdiArea == nullptr) {
    show();
    return;
  }
  // Read before addSubWindow puts the viewer inside a frame, then given to the frame.
  // StoreGeometry saves the frame's rectangle in turn, so position and size refer to the same
  // widget.
  const QRect g = geometry();
  QMdiSubWindow* sub = mdiArea->addSubWindow(this);
  sub->setAttribute(Qt::WA_DeleteOnClose);
  sub->setWindowIcon(windowIcon());
  sub->setGeometry(g);
  show();
  sub->show();
}

// Meant to run once, from the constructor: a second ScaleForm would start from sizes already
// scaled. Repaint therefore calls only the font and layout steps.
void TDialogTextView::ApplyScalingAndTexts() {
  if (!mGlobalConfig) return;
  mDpiScale = mGlobalConfig->GuiScaleFactor();
  ScaleForm(this, mGlobalConfig->GuiScaleFactor());
  setMinimumSize(int(std::nearbyint(mOrg96ConstraintsMinWidth * mDpiScale)),
                 int(std::nearbyint(mOrg96ConstraintsMinHeight * mDpiScale)));
  ApplyResizeRule();
  ApplyFontsAndTexts();
}

// Uses mGlobalConfig unchecked, so callers test it for null first.
void TDialogTextView::ApplyFontsAndTexts() {
  QFont dialogFont = font();
  mGlobalConfig->ApplyDialogFont(dialogFont);
  setFont(dialogFont);
  QFont memoFont = mMemoNT->font();
  mGlobalConfig->TextViewFont(UsesProportionalFont()).CopyToFont(memoFont);
  mMemoNT->setFont(memoFont);
  ButtonFontSelection->setText(mGlobalConfig->DialogText(_DlgPrintFont_Dsc));
  ButtonSaveAs->setToolTip(TextWithoutUnderline(*mGlobalConfig, _DlgViewMeasurements38));
}

void TDialogTextView::SetTitleSource(std::function<QString()> title) {
  mTitleSource = std::move(title);
  if (mTitleSource) setWindowTitle(mTitleSource());
}

void TDialogTextView::Repaint() {
  if (!mGlobalConfig) return;
  // Scaling stays: it was applied once, and the fonts carry the new size.
  ApplyFontsAndTexts();
  ApplyResizeRule();
  // The windows a title names may take the new language after this one.
  if (mTitleSource) QTimer::singleShot(0, this, [this] { setWindowTitle(mTitleSource()); });
}

void TDialogTextView::ApplyResizeRule() {
  // At scale 1 a button 26 high gives 26 + 6 = 32, the top the constructor sets for the edit. The
  // height is held at 0 when the window is lower than the button row.
  const int top = ButtonFontSelection->height() + int(std::nearbyint(6 * mDpiScale));
  mMemoNT->setGeometry(0, top, width(), std::max(0, height() - top));
}

void TDialogTextView::resizeEvent(QResizeEvent* event) {
  QDialog::resizeEvent(event);
  ApplyResizeRule();
}

QString TDialogTextView::Text() const {
  // The raw text keeps every character as typed (no-break spaces included);
  // blocks are lines.
  QString text = mMemoNT->document()->toRawText();
  text.replace(QChar(QChar::ParagraphSeparator), QLatin1Char('\n'));
  // Shift+Enter puts a line separator inside a block; it is saved as an ordinary line break.
  text.replace(QChar(QChar::LineSeparator), QLatin1Char('\n'));
  return text;
}

bool TDialogTextView::SaveText() {
  if (mTextFileName.isEmpty()) return false;
  QApplication::setOverrideCursor(Qt::WaitCursor);
  QCoreApplication::processEvents();
  // The original format is kept only when writing back to the file last read or saved. Opening
  // a.txt and saving as b.txt uses the new-file format, and later saves of b.txt keep that one,
  // since both fields are updated on success.
  const TTextFileFormat format = SameFile(mTextFileName, mSourceFileName) ? mFormat : kNewTextFileFormat;
  const bool ok = WriteTextFile(mTextFileName, Text(), format);
  QApplication::restoreOverrideCursor();
  if (ok) {
    mChanged = false;
    mMemoNT->document()->setModified(false);
    mSourceFileName = mTextFileName;
    mFormat = format;
    return true;
  }
  // mChanged is left set, so closing still asks about the unsaved text.
  ShowErrorBox(mGlobalConfig, windowTitle(),
               (mGlobalConfig ? mGlobalConfig->DialogText(_DlgMeasurement09) : QString()) + mTextFileName +
                   (mGlobalConfig ? mGlobalConfig->DialogText(_DlgMeasurement10) : QString()));
  return false;
}

void TDialogTextView::SaveAs() {
  if (!mGlobalConfig) return;
  TFileDialogRequest r;
  r.mMode = TFileDialogRequest::SaveFile;
  r.mTitle = TextWithoutUnderline(*mGlobalConfig, _DlgViewMeasurements38);
  r.mInitialFolder = ExtractFilePath(mTextFileName);
  // The title can be a file path, since CreateWithFilename uses the name when no title is given.
  if (r.mInitialFolder.isEmpty()) r.mInitialFolder = ExtractFilePath(windowTitle());
  if (!mReadOnly) {
    r.mDefaultExtension = QFileInfo(mTextFileName).suffix();
    r.mFileName = ExtractFileName(mTextFileName);
    r.mFilter = mGlobalConfig->DialogText(_TextViewer03);
  } else {
    r.mDefaultExtension = mGlobalConfig->DialogText(_DlgConverting_31);
    r.mFilter = mGlobalConfig->DialogText(_DlgTextView01);
    QString name = ExtractFileName(mTextFileName);
    if (name.isEmpty()) name = ExtractFileName(windowTitle());
    const QString ext = QFileInfo(name).suffix();
    // The old suffix moves into the name: "data.csv" is proposed as "data_csv", and the default
    // extension is added after the choice.
    if (!ext.isEmpty()) {
      DeleteFileExt(name);
      name += QLatin1Char('_') + ext;
    }
    r.mFileName = name;
  }
  QString chosen;
  while (true) {
    if (!RunFileDialog(this, r)) return;
    chosen = r.mFiles.first();
    // Done before the existence check, so the overwrite question is about the file that will
    // really be written.
    if (!r.mDefaultExtension.isEmpty()) AddDefaultFileExt(r.mDefaultExtension, chosen);
    if (mGlobalConfig->SkipOverwriteQuestions() || !QFileInfo::exists(chosen)) break;
    const int answer = AskYesNo(mGlobalConfig, QString(), OverwriteQuestion(mGlobalConfig, chosen), tkbYes);
    if (answer != mrNo) break;
    // Only No comes back here, and the dialog opens again with the refused name filled in.
    r.mFileName = chosen;
  }
  // Set before SaveText, which takes its target from this field and compares it with
  // mSourceFileName to pick the format.
  mTextFileName = chosen;
  SaveText();
}

void TDialogTextView::ChooseFont() {
  QFontDialog::FontDialogOptions options;
  if (mWithMonospacedFont) options |= QFontDialog::MonospacedFonts;
  bool ok = false;
  QFont chosen = QFontDialog::getFont(&ok, mMemoNT->font(), this, ButtonFontSelection->text(), options);
  if (!ok) return;
  if (mGlobalConfig) mGlobalConfig->SetCanvasFontCharSet(chosen);
  // The choice lives only in the edit until the destructor passes it to the host.
  mMemoNT->setFont(chosen);
}

// Returns true when the key is used up. Escape always is, so QDialog never gets to close the
// window by itself, and a read-only viewer has no Ctrl+S.
bool TDialogTextView::HandleKey(QKeyEvent* key) {
  if (key->key() == Qt::Key_Escape) {
    // Escape closes a modal viewer only, and only when the user wants that.
    if (mModal && mGlobalConfig && mGlobalConfig->EscapeClosesWindows()) done(QDialog::Accepted);
    return true;
  }
  if (mReadOnly) return false;
  if (key->key() == Qt::Key_S && key->modifiers() == Qt::ControlModifier) {
    SaveText();
    return true;
  }
  mChanged = true;
  return false;
}

bool TDialogTextView::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::KeyPress && HandleKey(static_cast<QKeyEvent*>(event))) return true;
  return QDialog::eventFilter(watched, event);
}

// Keys pressed while the window itself has the focus, and those a control passed on unused, arrive
// here.
void TDialogTextView::keyPressEvent(QKeyEvent* event) {
  if (HandleKey(event)) return;
  QDialog::keyPressEvent(event);
}

bool TDialogTextView::QueryClose() {
  // QDialog::closeEvent calls reject, which leads to done and back here; the flag keeps the user
  // from being asked twice in one closing.
  if (mClosing) return true;
  // The flag and the document are both consulted, as either alone is enough to ask. No closes
  // without saving.
  if (!mReadOnly && (mChanged || mMemoNT->document()->isModified())) {
    const int answer = AskYesNo(mGlobalConfig, windowTitle(),
                                mGlobalConfig ? mGlobalConfig->DialogText(_DlgTextView_SaveFile) : QString(), tkbYes);
    // A save that fails keeps the window, and with it the text.
    if (answer == mrYes && !SaveText()) return false;
  }
  mClosing = true;
  StoreGeometry();
  return true;
}

QWidget* TDialogTextView::GeometryWidget() const {
  // Inside an MDI area the viewer's own geometry is relative to its frame, so the frame is the
  // widget to measure.
  if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget())) return sub;
  return const_cast<TDialogTextView*>(this);
}

void TDialogTextView::StoreGeometry() {
  if (!mGlobalConfig) return;
  const QRect g = GeometryWidget()->geometry();
  mGlobalConfig->SetTextViewGeometry(g);
}

// Accepting and rejecting both end here, so overriding this one method lets QueryClose hold the
// window open for either.
void TDialogTextView::done(int result) {
  if (!QueryClose()) return;
  QDialog::done(result);
}

void TDialogTextView::closeEvent(QCloseEvent* event) {
  if (!QueryClose()) {
    event->ignore();
    return;
  }
  QDialog::closeEvent(event);
}
