#pragma once
// The program's open and save dialogs with a preview area beside the file
// list. The preview shows either a picture of the selected file (with a
// switch that turns it on and off and a button that opens the picture in a
// viewer) or a read-only text (optionally with a button that opens the log
// file belonging to the selected file). A preview generator, owned by the
// dialog, makes what is shown. Choosing another file type makes its extension
// the default and gives the typed name that extension.
//
// Filters are written as pairs "description|pattern|description|pattern",
// patterns separated by ";"; FilterIndex counts from 1.

#include "imaging/image_io.h"

#include <QFileDialog>
#include <QFrame>
#include <QImage>
#include <QString>
#include <QWidget>

#include <functional>
#include <memory>

class QCheckBox;
class QLabel;
class QPlainTextEdit;
class QToolButton;

// Makes the preview of a file.
class TClassPreviewFromFilename {
 public:
  virtual ~TClassPreviewFromFilename() = default;
  // A log file belongs to the file and can be shown.
  virtual bool IsLogFileValid(const QString& fileName) = 0;
  // Shows the log file of the file.
  virtual void OpenLogFileOf(const QString& fileName) = 0;
  // text describes the file; false when there is nothing to show.
  virtual bool FillPreviewText(const QString& fileName, QString& text) = 0;
  // bitmap (sized like the preview area when called) becomes a picture of
  // the file, at any size; false when there is none.
  virtual bool DrawPreviewBitmap(const QString& fileName, QImage& bitmap) = 0;
};

// The picture of an image or video file itself.
class TClassSimpleBitmapPreviewGenerator : public TClassPreviewFromFilename {
 public:
  bool IsLogFileValid(const QString& fileName) override;
  void OpenLogFileOf(const QString& fileName) override;
  bool FillPreviewText(const QString& fileName, QString& text) override;
  bool DrawPreviewBitmap(const QString& fileName, QImage& bitmap) override;
};

// The image loaders' needs served by the windows: texts, message boxes and
// the picture dialog for a missing image.
class TImagingUiFileServices : public TImageFileServices {
 public:
  QString GetIDString(TStringID id) const override;
  bool SkipOverwriteQuestions() const override;
  bool UseOldVideoForWindows() const override;
  void ShowErrorBox(const QString& text) const override;
  void ShowWarningBox(const QString& text) const override;
  int AskYesNo(const QString& text) const override;
  int AskYesNoCancel(const QString& text) const override;
  bool ChoosePictureFile(const QString& initialFolder, QString& fileName) const override;
};
const TImagingUiFileServices* WindowImageFileServices();

class TOpenDialogWithTypeChange : public QFileDialog {
  Q_OBJECT

 public:
  explicit TOpenDialogWithTypeChange(QWidget* parent = nullptr);

  void SetFilter(const QString& filter) { mFilter = filter; }
  const QString& Filter() const { return mFilter; }
  void SetFilterIndex(int index) { mFilterIndex = index; }
  int FilterIndex() const { return mFilterIndex; }
  void SetDefaultExt(const QString& ext) { mDefaultExt = ext; }
  const QString& DefaultExt() const { return mDefaultExt; }
  void SetInitialDir(const QString& folder) { mInitialDir = folder; }
  const QString& InitialDir() const { return mInitialDir; }
  void SetFileName(const QString& fileName) { mFileName = fileName; }
  const QString& FileName() const { return mFileName; }
  void SetTitle(const QString& title) { mTitle = title; }

  // Runs the dialog; true when the user confirmed a file (then in FileName).
  virtual bool Execute();

  // For choosing a file still to be written: a name that does not exist yet
  // is taken as well as an existing one, which is not asked about here (the
  // work that writes it asks before it replaces the file).
  void AcceptNewFileNames();

  // The extension a type change gives: three characters from the third of
  // the chosen type's pattern; false when the index names no type or the
  // pattern is "*.*".
  static bool ExtensionOfType(const QString& filter, int filterIndex, QString& ext);
  // The filter as the dialog's name filters ("description (patterns)").
  static QStringList NameFiltersOf(const QString& filter);

  // The user chose the type at FilterIndex.
  virtual void TypeChanged();
  virtual void FolderChanged();

  // The name in the file-name box.
  QString TypedFileName() const;
  bool IsFolderChanged() const { return mFolderChanged; }

 protected:
  // Hands the properties to the dialog before it is shown.
  void ApplyProperties();
  void TakeResult();

  bool mFolderChanged = false;
  bool mIsOpenDialog = true;
  QString mNewFileName;

 private:
  void OnFilterSelected(const QString& nameFilter);

  QString mFilter;
  int mFilterIndex = 1;
  QString mDefaultExt;
  QString mInitialDir;
  QString mFileName;
  QString mTitle;
};

// The picture of the preview area: kept in its aspect ratio at the top left.
class TPreviewPaintBox : public QWidget {
  Q_OBJECT

 public:
  explicit TPreviewPaintBox(QWidget* parent);
  void SetPicture(const QImage& picture);
  const QImage& Picture() const { return mPicture; }
  // The drawn size of a picture in a client area: full width, unless the
  // height then exceeds the area (rounding halves to even).
  static QSize FitPreview(const QSize& picture, const QSize& client);

 signals:
  void DoubleClicked();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;

 private:
  QImage mPicture;
};

class TOpenDialogWithPreview : public TOpenDialogWithTypeChange {
  Q_OBJECT

 public:
  // The dialog owns the generator. withImagePreview: picture mode, else text
  // mode; withLogFileView: the log-file button (text mode only).
  TOpenDialogWithPreview(QWidget* parent, std::unique_ptr<TClassPreviewFromFilename> previewGenerator,
                         const QString& preselectedFileName, bool withImagePreview, bool withLogFileView);
  // Keeps the preview switch for the next dialog.
  ~TOpenDialogWithPreview() override;

  bool Execute() override;

  // The selection moved to fileName (empty: nothing selected).
  void SelectionChanged(const QString& fileName);
  void ShowPreviewClick(bool on);
  void PreviewClick();
  void LogFileClick();

  // Opens a picture in a viewer; tests and the image viewer replace it.
  using TPictureViewer = std::function<void(const QImage& picture, const QString& caption)>;
  static void SetPictureViewer(TPictureViewer viewer);

  bool ShowPreview() const { return mShowPreview; }
  bool WithBitmapPreview() const { return mWithBitmapPreview; }
  const QImage& Picture() const { return mPicture; }
  QWidget* PicturePanel() const { return mPicturePanel; }
  QLabel* PictureLabel() const { return mPictureLabel; }
  QCheckBox* ShowPreviewButton() const { return mShowPreviewButton; }
  QToolButton* PreviewButton() const { return mPreviewButton; }
  QToolButton* LogFileButton() const { return mLogFileButton; }
  TPreviewPaintBox* PaintBox() const { return mPaintBox; }
  QPlainTextEdit* InfoText() const { return mInfoText; }
  // The name whose preview is shown (the current selection).
  const QString& SelectedFileName() const { return mSelectedFileName; }

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void ClearPreview();

  bool mWithBitmapPreview = false;
  bool mWithLogFileView = false;
  std::unique_ptr<TClassPreviewFromFilename> mPreviewGenerator;
  QString mPreselectedFileName;
  bool mShowPreview = true;
  QImage mPicture;
  QString mSelectedFileName;

  QFrame* mPicturePanel = nullptr;
  QLabel* mPictureLabel = nullptr;
  QCheckBox* mShowPreviewButton = nullptr;
  QToolButton* mPreviewButton = nullptr;
  QToolButton* mLogFileButton = nullptr;
  QFrame* mPaintPanel = nullptr;
  TPreviewPaintBox* mPaintBox = nullptr;
  QPlainTextEdit* mInfoText = nullptr;
};

class TSaveDialogWithPreview : public TOpenDialogWithPreview {
  Q_OBJECT

 public:
  TSaveDialogWithPreview(QWidget* parent, std::unique_ptr<TClassPreviewFromFilename> previewGenerator,
                         const QString& preselectedFileName, bool withImagePreview, bool withLogFileView);
};

class TOpenPictureDialogEx : public TOpenDialogWithPreview {
  Q_OBJECT

 public:
  explicit TOpenPictureDialogEx(QWidget* parent = nullptr, const QString& preselectedFileName = QString());
};

class TSavePictureDialogEx : public TSaveDialogWithPreview {
  Q_OBJECT

 public:
  explicit TSavePictureDialogEx(QWidget* parent = nullptr, const QString& preselectedFileName = QString());
};

struct TFileDialogRequest;

// Runs dialog for request (title, filter, names, mode) and fills the request's
// files: the one way a file dialog with a preview serves a file request.
bool RunFileDialogWithPreview(TOpenDialogWithPreview& dialog, TFileDialogRequest& request);
