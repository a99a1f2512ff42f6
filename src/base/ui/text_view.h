#pragma once
// The text viewer: a text file or a tool's protocol in a scrollable editor,
// with a font choice and "save as"; a viewer opened editable on a file saves
// it back with Ctrl+S or when closing. Modal, or a child window of the main
// window. Its geometry and font carry over to the next viewer through the
// global configuration.
//
// A file is written back in the encoding and with the line ends it was read
// with; a text saved under a new name is written as UTF-8 with byte-order
// mark and CR LF line ends. A save that fails keeps the window and the text.

#include "base/text_file_codec.h"
#include "base/ui/repaint_windows.h"

#include <QDialog>

#include <functional>

class QMdiArea;
class QPlainTextEdit;
class QPushButton;
class QToolButton;
class TTextViewHost;

class TDialogTextView : public QDialog, public TRepaintableWindow {
  Q_OBJECT

 public:
  // A viewer on a file; nullptr (and the reason in *error) when the file
  // cannot be read. A blank titel shows the file name.
  static TDialogTextView* CreateWithFilename(QWidget* parent, const QString& titel, const QString& textFileName,
                                             TTextViewHost* globalConfig, bool modal, bool withUnicodeFont,
                                             bool withMonospacedFont, bool readOnly, QString* error = nullptr);
  // A viewer on a text; defaultDirectory (may be empty) is where saving starts.
  static TDialogTextView* CreateWithText(QWidget* parent, const QString& titel, const QString& text,
                                         TTextViewHost* globalConfig, bool modal, bool withUnicodeFont,
                                         bool withMonospacedFont, const QString& defaultDirectory, bool readOnly);
  ~TDialogTextView() override;

  // Shows a non-modal viewer as a child window of mdiArea (or on its own
  // without one); it frees itself when closed.
  void ShowAsChild(QMdiArea* mdiArea);

  // Writes the text to mTextFileName; false (after the error box) when that fails.
  bool SaveText();
  // The "save as" button.
  void SaveAs();
  void ChooseFont();
  void ApplyScalingAndTexts();
  // A title made of the program's texts (a protocol's): made again after a
  // change of language, once the windows it names have their new captions.
  void SetTitleSource(std::function<QString()> title);
  // Fonts and texts of the program's settings, and the title from its source.
  void Repaint() override;

  QString Text() const;
  QPlainTextEdit* Memo() const { return mMemoNT; }
  QToolButton* SaveAsButton() const { return ButtonSaveAs; }
  QPushButton* FontButton() const { return ButtonFontSelection; }
  bool IsChanged() const { return mChanged; }
  bool IsReadOnly() const { return mReadOnly; }
  QString TextFileName() const { return mTextFileName; }
  TTextFileFormat FileFormat() const { return mFormat; }

  void done(int result) override;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  TDialogTextView(QWidget* parent, TTextViewHost* globalConfig, bool modal, bool withUnicodeFont,
                  bool withMonospacedFont, bool readOnly);
  void ApplyResizeRule();
  void ApplyFontsAndTexts();
  // The keys the window sees first; true when the key was used up.
  bool HandleKey(QKeyEvent* key);
  // The close query; false keeps the window (a save that failed).
  bool QueryClose();
  void StoreGeometry();
  QWidget* GeometryWidget() const;
  bool UsesProportionalFont() const { return mWithUnicodeFont && !mWithMonospacedFont; }

  TTextViewHost* mGlobalConfig;
  bool mModal;
  bool mWithUnicodeFont;
  bool mWithMonospacedFont;
  QString mTextFileName;
  double mDpiScale = 1.0;
  int mOrg96ConstraintsMinHeight = 200;
  int mOrg96ConstraintsMinWidth = 200;
  bool mReadOnly;
  bool mChanged = false;
  // The file the text came from and how it was written; saving back to it
  // keeps that form.
  QString mSourceFileName;
  TTextFileFormat mFormat = kNewTextFileFormat;
  bool mLoading = false;
  bool mClosing = false;

  std::function<QString()> mTitleSource;

  QPlainTextEdit* mMemoNT = nullptr;
  QToolButton* ButtonSaveAs = nullptr;
  QPushButton* ButtonFontSelection = nullptr;
};
