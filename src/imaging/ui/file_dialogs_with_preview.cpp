/*
 * Extends Qt's file dialog with filters in the "description|pattern" form, a 1-based type index
 * and a panel that previews the selected file as a picture or as text. Execute copies the stored
 * properties into the dialog, runs it and reads the file name and type back, so properties must be
 * set before it. While the dialog is open, each change of the selection goes through
 * SelectionChanged, which asks the preview generator and clears the panel when nothing can be
 * shown. The program's settings keep the preview switch from one dialog to the next, and one
 * replaceable viewer shows the large picture for all dialogs.
 */
#include "imaging/ui/file_dialogs_with_preview.h"

#include "settings/config.h"
#include "base/paths.h"
#include "base/ui/file_dialog.h"
#include "imaging/ui/imaging_ui_services.h"

#include <QCheckBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFileInfo>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QScrollArea>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

#include <cmath>

namespace {

// Turns a size meant for scale factor 1 into pixels. In the default rounding mode halves go to the
// even number: at factor 1.5, 169 gives 253.5 and so 254.
int Scaled(int value96) { return static_cast<int>(std::nearbyint(value96 * imaging_ui::Config().mGuiScaleFactor)); }

// The part of a name after its last "/", "\" or ":".
QString NamePart(const QString& fileName) {
  // Without a separator p ends at -1 and the whole name is returned; this covers an empty name
  // too. A name that ends in a separator gives an empty string.
  qsizetype p = fileName.size() - 1;
  while (p >= 0 && fileName.at(p) != u'/' && fileName.at(p) != u'\\' && fileName.at(p) != u':') {
    --p;
  }
  return fileName.mid(p + 1);
}

// The separator stays with the folder: "C:/img/a.png" gives "C:/img/", and a bare file name gives
// an empty string.
QString FolderPart(const QString& fileName) { return fileName.left(fileName.size() - NamePart(fileName).size()); }

void DefaultPictureViewer(const QImage& picture, const QString& caption) {
  QDialog viewer;
  viewer.setWindowTitle(caption);
  auto* label = new QLabel;
  label->setPixmap(QPixmap::fromImage(picture));
  auto* scroll = new QScrollArea;
  scroll->setWidget(label);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close);
  // A Close button has the reject role, so rejected is the signal that ends the dialog.
  QObject::connect(buttons, &QDialogButtonBox::rejected, &viewer, &QDialog::reject);
  auto* layout = new QVBoxLayout(&viewer);
  layout->addWidget(scroll);
  layout->addWidget(buttons);
  // The margins leave room for the frame and the button: a picture of 640 x 480 opens at 680 x
  // 560. One of 2000 x 1500 is held at 1000 x 800 and has to be scrolled.
  viewer.resize(qMin(picture.width() + 40, 1000), qMin(picture.height() + 80, 800));
  viewer.exec();
}

// The reference leads to the single viewer of the program, which is how SetPictureViewer can
// replace it for all dialogs at once.
TOpenDialogWithPreview::TPictureViewer& PictureViewer() {
  static TOpenDialogWithPreview::TPictureViewer viewer = DefaultPictureViewer;
  return viewer;
}

}  // namespace

// --- Generators and services ---

bool TClassSimpleBitmapPreviewGenerator::IsLogFileValid(const QString& /*fileName*/) { return false; }

void TClassSimpleBitmapPreviewGenerator::OpenLogFileOf(const QString& /*fileName*/) {}

// The picture dialogs at the end of the file ask for an image preview, so SelectionChanged takes
// its drawing branch and does not come here for them.
bool TClassSimpleBitmapPreviewGenerator::FillPreviewText(const QString& /*fileName*/, QString& /*text*/) {
  return false;
}

// The picture is handed over as loaded, not fitted to the size bitmap came with: the paint box
// scales it when painting, and the large viewer needs the full picture. On failure bitmap keeps
// its old content.
bool TClassSimpleBitmapPreviewGenerator::DrawPreviewBitmap(const QString& fileName, QImage& bitmap) {
  QString name = fileName;
  QImage loaded;
  bool isGrey = false;
  bool cancel = false;
  if (!LoadImageFileToBitmap(WindowImageFileServices(), name, QString(), true, loaded, nullptr, isGrey, cancel) ||
      loaded.isNull()) {
    return false;
  }
  bitmap = loaded;
  return true;
}

QString TImagingUiFileServices::GetIDString(TStringID id) const { return imaging_ui::IDString(id); }

bool TImagingUiFileServices::SkipOverwriteQuestions() const {
  return imaging_ui::Config().mGlobalData.mSkipOverwriteQuestions;
}

bool TImagingUiFileServices::UseOldVideoForWindows() const {
  return imaging_ui::Config().mGlobalData3.mUseOldVideoForWindows;
}

void TImagingUiFileServices::ShowErrorBox(const QString& text) const {
  imaging_ui::ShowErrorBox(nullptr, QString(), text);
}

void TImagingUiFileServices::ShowWarningBox(const QString& text) const {
  imaging_ui::ShowWarningBox(nullptr, QString(), text);
}

int TImagingUiFileServices::AskYesNo(const QString& text) const {
  return imaging_ui::AskYesNo(nullptr, QString(), text, true);
}

int TImagingUiFileServices::AskYesNoCancel(const QString& text) const {
  return imaging_ui::AskYesNoCancel(nullptr, QString(), text);
}

// A cancelled dialog leaves fileName as it was.
bool TImagingUiFileServices::ChoosePictureFile(const QString& initialFolder, QString& fileName) const {
  TOpenPictureDialogEx dialog;
  dialog.SetFilter(imaging_ui::IDString(_DlgMeasurementOpenPictureDialogFilter) + imaging_ui::ImagesFilterListEx());
  dialog.SetInitialDir(initialFolder);
  dialog.SetFileName(kImagesFilterList);
  if (!dialog.Execute()) {
    return false;
  }
  fileName = dialog.FileName();
  return true;
}

// The object is created at the first call and lives until the program ends, so callers may keep
// the pointer but must not delete it.
const TImagingUiFileServices* WindowImageFileServices() {
  static const TImagingUiFileServices services;
  return &services;
}

// --- Dialog with type change ---

TOpenDialogWithTypeChange::TOpenDialogWithTypeChange(QWidget* parent) : QFileDialog(parent) {
  // The program's own dialog, so the preview area can sit beside the list.
  setOption(QFileDialog::DontUseNativeDialog, true);
  // These are the settings for opening an existing file. AcceptNewFileNames, the save dialog's
  // constructor and RunFileDialogWithPreview change them afterwards.
  setFileMode(QFileDialog::ExistingFile);
  setAcceptMode(QFileDialog::AcceptOpen);
  setSizeGripEnabled(true);
  connect(this, &QFileDialog::filterSelected, this, &TOpenDialogWithTypeChange::OnFilterSelected);
  connect(this, &QFileDialog::directoryEntered, this, [this](const QString&) { FolderChanged(); });
}

// Finds the extension of the filterIndex-th type, counted from 1, by cutting off the 2 *
// filterIndex - 1 parts before its pattern. In "SER|*.ser|AVI|*.avi" index 2 removes three parts,
// leaves "*.avi" and gives "avi". An index beyond the last type runs out of bars and returns
// false, and ext is then left alone.
bool TOpenDialogWithTypeChange::ExtensionOfType(const QString& filter, int filterIndex, QString& ext) {
  if (filterIndex < 1) {
    return false;
  }
  QString s = filter;
  for (int k = 0; k < 2 * filterIndex - 1; ++k) {
    const qsizetype p = s.indexOf(u'|');
    if (p < 0) {
      return false;
    }
    s.remove(0, p + 1);
  }
  // Skips the "*." and takes three characters at most, so "*.tiff" gives "tif". For "*.gz;*.z"
  // this is "gz;", which the cut below shortens to "gz".
  QString candidate = s.mid(2, 3);
  // A short extension must not take the separator or the next entry along.
  const qsizetype cut = candidate.indexOf(QRegularExpression(QStringLiteral("[;|]")));
  if (cut >= 0) {
    candidate.truncate(cut);
  }
  // "*.*" arrives here as "*" and names no extension, so the current one stays in force.
  if (candidate.isEmpty() || candidate.startsWith(u'*')) {
    return false;
  }
  ext = candidate;
  return true;
}

// Turns "Images (*.png)|*.png;*.jpg" into the form Qt expects, "Images (*.png *.jpg)". The entries
// keep their order, because the 1-based type index is matched with positions in this list.
QStringList TOpenDialogWithTypeChange::NameFiltersOf(const QString& filter) {
  const QStringList parts = filter.split(u'|');
  QStringList filters;
  // Steps over pairs; a last description without a pattern is left out, and an empty filter gives
  // an empty list.
  for (qsizetype k = 0; k + 1 < parts.size(); k += 2) {
    QString description = parts.at(k).trimmed();
    // A description that names its patterns in brackets gets them from the
    // pattern part instead, which is what the dialog filters by.
    static const QRegularExpression kTrailingPatterns(QStringLiteral("\\s*\\([^()]*\\)$"));
    description.remove(kTrailingPatterns);
    QStringList patterns = parts.at(k + 1).split(u';', Qt::SkipEmptyParts);
    for (QString& p : patterns) {
      p = p.trimmed();
    }
    filters.append(description + QStringLiteral(" (") + patterns.join(u' ') + u')');
  }
  return filters;
}

// Reads the name as it stands in the input field, which may not be a selected file yet. The field
// is found by its object name inside Qt's own dialog; without it the stored name has to do.
QString TOpenDialogWithTypeChange::TypedFileName() const {
  if (const auto* edit = findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))) {
    return edit->text();
  }
  return mFileName;
}

void TOpenDialogWithTypeChange::OnFilterSelected(const QString& nameFilter) {
  const qsizetype index = nameFilters().indexOf(nameFilter);
  if (index < 0) {
    return;
  }
  // Qt's list counts from 0, the type index from 1.
  mFilterIndex = static_cast<int>(index) + 1;
  TypeChanged();
}

// Carries a newly chosen type over to the default extension and to the name already typed. A type
// without a definite extension, such as "*.*", changes neither. The folder part of a typed path is
// dropped before the extension is set.
void TOpenDialogWithTypeChange::TypeChanged() {
  QString ext;
  if (!ExtensionOfType(mFilter, mFilterIndex, ext)) {
    return;
  }
  mDefaultExt = ext;
  setDefaultSuffix(ext);
  mNewFileName = NamePart(TypedFileName());
  if (SetFileExt(mNewFileName, ext)) {
    if (auto* edit = findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))) {
      edit->setText(mNewFileName);
    }
  }
}

// The mark lasts until the next call of SelectionChanged, which takes it back.
void TOpenDialogWithTypeChange::FolderChanged() { mFolderChanged = true; }

// Lets the user enter a name that does not exist yet. Qt's own question before replacing a file is
// switched off, so the caller has to ask, as ChooseFileToSave does through mayReplace.
void TOpenDialogWithTypeChange::AcceptNewFileNames() {
  setAcceptMode(QFileDialog::AcceptSave);
  setFileMode(QFileDialog::AnyFile);
  setOption(QFileDialog::DontConfirmOverwrite, true);
}

void TOpenDialogWithTypeChange::ApplyProperties() {
  if (!mTitle.isEmpty()) {
    setWindowTitle(mTitle);
  }
  const QStringList filters = NameFiltersOf(mFilter);
  if (!filters.isEmpty()) {
    setNameFilters(filters);
    // An index outside the list selects nothing here.
    if (mFilterIndex >= 1 && mFilterIndex <= filters.size()) {
      selectNameFilter(filters.at(mFilterIndex - 1));
    }
  }
  // A given start folder wins over the folder of the file name. It is set before selectFile,
  // because that call gets only the bare name and looks it up in the dialog's current folder.
  QString folder = mInitialDir;
  if (folder.isEmpty()) {
    folder = FolderPart(mFileName);
  }
  if (!folder.isEmpty()) {
    setDirectory(folder);
  }
  setDefaultSuffix(mDefaultExt);
  const QString name = NamePart(mFileName);
  if (!name.isEmpty()) {
    selectFile(name);
  }
}

// Stores the first file only; callers that allow several read selectedFiles themselves. The chosen
// type is stored too, so that a further Execute starts with it.
void TOpenDialogWithTypeChange::TakeResult() {
  const QStringList files = selectedFiles();
  mFileName = files.isEmpty() ? QString() : files.first();
  const qsizetype index = nameFilters().indexOf(selectedNameFilter());
  if (index >= 0) {
    mFilterIndex = static_cast<int>(index) + 1;
  }
}

// After a cancel TakeResult is not reached, so mFileName still holds what it held before the
// dialog opened.
bool TOpenDialogWithTypeChange::Execute() {
  ApplyProperties();
  if (exec() != QDialog::Accepted) {
    return false;
  }
  TakeResult();
  return true;
}

// --- Preview paint box ---

TPreviewPaintBox::TPreviewPaintBox(QWidget* parent) : QWidget(parent) {}

void TPreviewPaintBox::SetPicture(const QImage& picture) {
  mPicture = picture;
  update();
}

// Fits the picture to the full width first and goes over to the full height if that is too tall. A
// picture of 1600 x 1200 in an area of 160 x 100 would need a height of 120, so it becomes 133 x
// 100. Small pictures are enlarged by the same rule. The check for empty sizes also keeps the
// divisions from meeting a zero height.
QSize TPreviewPaintBox::FitPreview(const QSize& picture, const QSize& client) {
  if (picture.width() <= 0 || picture.height() <= 0 || client.width() <= 0 || client.height() <= 0) {
    return QSize(0, 0);
  }
  const double aspect = static_cast<double>(picture.width()) / picture.height();
  int w = client.width();
  int h = static_cast<int>(std::nearbyint(w / aspect));
  if (h > client.height()) {
    h = client.height();
    w = static_cast<int>(std::nearbyint(h * aspect));
  }
  return QSize(w, h);
}

void TPreviewPaintBox::paintEvent(QPaintEvent* /*event*/) {
  QPainter painter(this);
  // The fitted picture starts at the top left and may leave a strip free, so the whole area is
  // filled first.
  painter.fillRect(rect(), palette().color(QPalette::Window));
  if (mPicture.isNull()) {
    return;
  }
  painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
  painter.drawImage(QRect(QPoint(0, 0), FitPreview(mPicture.size(), size())), mPicture);
}

void TPreviewPaintBox::mouseDoubleClickEvent(QMouseEvent* /*event*/) { emit DoubleClicked(); }

// --- Dialog with preview ---

TOpenDialogWithPreview::TOpenDialogWithPreview(QWidget* parent,
                                               std::unique_ptr<TClassPreviewFromFilename> previewGenerator,
                                               const QString& preselectedFileName, bool withImagePreview,
                                               bool withLogFileView)
    : TOpenDialogWithTypeChange(parent),
      mWithBitmapPreview(withImagePreview),
      mWithLogFileView(withLogFileView),
      mPreviewGenerator(std::move(previewGenerator)),
      mPreselectedFileName(preselectedFileName),
      mShowPreview(imaging_ui::Config().mGlobalData.mShowPreviewImage) {
  // The panel and its controls are all built in every mode; the visibility block further down
  // decides which of them the user sees. The object names allow a control to be found with
  // findChild.
  mPicturePanel = new QFrame(this);
  mPicturePanel->setObjectName(QStringLiteral("PicturePanel"));
  mPicturePanel->setFixedWidth(Scaled(169));
  mPicturePanel->setMinimumHeight(Scaled(200));

  mPictureLabel = new QLabel(mPicturePanel);
  mPictureLabel->setObjectName(QStringLiteral("PictureLabel"));
  mPictureLabel->setText(mWithLogFileView ? imaging_ui::IDString(_LogFileViewLabel) : QString());

  mShowPreviewButton = new QCheckBox(imaging_ui::IDString(_PictureDlgPreviewHint), mPicturePanel);
  mShowPreviewButton->setObjectName(QStringLiteral("ShowPreviewButton"));
  // Without focus of its own the box does not take the keyboard away from the file list.
  mShowPreviewButton->setFocusPolicy(Qt::NoFocus);

  mPreviewButton = new QToolButton(mPicturePanel);
  mPreviewButton->setObjectName(QStringLiteral("PreviewButton"));
  mPreviewButton->setIcon(style()->standardIcon(QStyle::SP_FileDialogContentsView));
  mPreviewButton->setToolTip(imaging_ui::IDString(_PictureDlgPreviewHint));
  // Stays off until SelectionChanged has a picture to show.
  mPreviewButton->setEnabled(false);

  mLogFileButton = new QToolButton(mPicturePanel);
  mLogFileButton->setObjectName(QStringLiteral("LogFileButton"));
  mLogFileButton->setIcon(style()->standardIcon(QStyle::SP_FileDialogDetailedView));
  mLogFileButton->setToolTip(imaging_ui::IDString(_LogFileViewHint));

  mPaintPanel = new QFrame(mPicturePanel);
  mPaintPanel->setObjectName(QStringLiteral("PaintPanel"));
  mPaintPanel->setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
  mPaintBox = new TPreviewPaintBox(mPaintPanel);
  mPaintBox->setObjectName(QStringLiteral("PaintBox"));
  mInfoText = new QPlainTextEdit(mPaintPanel);
  mInfoText->setReadOnly(true);
  mInfoText->setFrameStyle(QFrame::NoFrame);
  mInfoText->setContextMenuPolicy(Qt::NoContextMenu);
  mInfoText->setFocusPolicy(Qt::NoFocus);
  mInfoText->setBackgroundRole(QPalette::Button);

  // Paint box and text share this place; just one of them is made visible.
  auto* paintLayout = new QVBoxLayout(mPaintPanel);
  paintLayout->setContentsMargins(2, 2, 2, 2);
  paintLayout->addWidget(mPaintBox);
  paintLayout->addWidget(mInfoText);

  auto* top = new QHBoxLayout;
  top->setContentsMargins(0, 0, 0, 0);
  top->addWidget(mPictureLabel, 1);
  top->addWidget(mShowPreviewButton, 1);
  top->addWidget(mPreviewButton);
  top->addWidget(mLogFileButton);
  auto* panelLayout = new QVBoxLayout(mPicturePanel);
  panelLayout->setContentsMargins(Scaled(6), Scaled(6), Scaled(6), Scaled(6));
  panelLayout->addLayout(top);
  panelLayout->addWidget(mPaintPanel, 1);

  // Beside the standard controls, over all their rows.
  if (auto* grid = qobject_cast<QGridLayout*>(layout())) {
    // columnCount() is the first column behind Qt's own controls, and the row span makes the panel
    // as tall as all of them together.
    grid->addWidget(mPicturePanel, 0, grid->columnCount(), grid->rowCount(), 1);
  }

  // Visibility by mode.
  mPictureLabel->setVisible(mWithBitmapPreview || mWithLogFileView);
  mShowPreviewButton->setVisible(mWithBitmapPreview);
  mPreviewButton->setVisible(mWithBitmapPreview);
  mPaintBox->setVisible(mWithBitmapPreview);
  mInfoText->setVisible(!mWithBitmapPreview);
  // The log button belongs to the text mode: with an image preview it stays hidden even if a log
  // file view was asked for.
  mLogFileButton->setVisible(mWithLogFileView && !mWithBitmapPreview);
  mShowPreviewButton->setChecked(mShowPreview);
  if (mWithBitmapPreview) {
    // The check box takes the label's place at the top.
    mPictureLabel->hide();
  }

  // clicked comes from the user only, not from setChecked, so setting the box in the line above or
  // in ShowPreviewClick does not start a second round.
  connect(mShowPreviewButton, &QCheckBox::clicked, this, &TOpenDialogWithPreview::ShowPreviewClick);
  connect(mPreviewButton, &QToolButton::clicked, this, &TOpenDialogWithPreview::PreviewClick);
  connect(mPaintBox, &TPreviewPaintBox::DoubleClicked, this, &TOpenDialogWithPreview::PreviewClick);
  connect(mLogFileButton, &QToolButton::clicked, this, &TOpenDialogWithPreview::LogFileClick);
  connect(this, &QFileDialog::currentChanged, this, &TOpenDialogWithPreview::SelectionChanged);
}

// The switch is written back when the dialog is destroyed, whether a file was chosen or not.
TOpenDialogWithPreview::~TOpenDialogWithPreview() { imaging_ui::Config().mGlobalData.mShowPreviewImage = mShowPreview; }

// An empty viewer brings the built-in one back, so PreviewClick always has a function to call.
void TOpenDialogWithPreview::SetPictureViewer(TPictureViewer viewer) {
  PictureViewer() = viewer ? std::move(viewer) : TPictureViewer(DefaultPictureViewer);
}

bool TOpenDialogWithPreview::Execute() { return TOpenDialogWithTypeChange::Execute(); }

// A dialog object can be run more than once; the picture of the last run must not appear in the
// next one.
void TOpenDialogWithPreview::showEvent(QShowEvent* event) {
  mPicture = QImage();
  mPaintBox->SetPicture(mPicture);
  TOpenDialogWithTypeChange::showEvent(event);
}

// Puts the panel in the state for no usable file. The controls are disabled rather than hidden, so
// the layout does not jump as the selection moves. With mPicture null, PreviewClick does nothing.
void TOpenDialogWithPreview::ClearPreview() {
  mInfoText->clear();
  if (mWithBitmapPreview) {
    mPreviewButton->setEnabled(false);
  }
  if (mWithLogFileView) {
    mPictureLabel->setEnabled(false);
    mLogFileButton->setEnabled(false);
  }
  mPicture = QImage();
  mPaintBox->SetPicture(mPicture);
}

// Updates the panel for the selected file. ok stays false for an empty name, a folder, a missing
// file, a switched-off image preview or a generator that fails, and each of these ends in
// ClearPreview. The name is stored first, so that ShowPreviewClick and LogFileClick can come back
// to it.
void TOpenDialogWithPreview::SelectionChanged(const QString& fileName) {
  mSelectedFileName = fileName;
  mFolderChanged = false;
  bool ok = false;
  if (!fileName.isEmpty() && !(mWithBitmapPreview && !mShowPreview)) {
    const QFileInfo info(fileName);
    ok = info.exists() && info.isFile();
    if (ok) {
      if (mWithBitmapPreview) {
        // The generator receives an image as large as the paint box and may draw into it or put
        // another in its place.
        QImage bitmap(mPaintBox->size(), QImage::Format_BGR888);
        ok = mPreviewGenerator->DrawPreviewBitmap(fileName, bitmap) && !bitmap.isNull();
        if (ok) {
          mPicture = bitmap;
          mPaintBox->SetPicture(mPicture);
          mPreviewButton->setEnabled(true);
        }
      } else {
        if (mWithLogFileView) {
          // The log controls are set before the text is known. If the text then fails,
          // ClearPreview disables them again, even with a valid log file.
          const bool logValid = mPreviewGenerator->IsLogFileValid(fileName);
          mPictureLabel->setEnabled(logValid);
          mLogFileButton->setEnabled(logValid);
        }
        QString text;
        ok = mPreviewGenerator->FillPreviewText(fileName, text);
        if (ok) {
          mInfoText->setPlainText(text);
        }
      }
    }
  }
  if (!ok) {
    ClearPreview();
  }
  if (mWithBitmapPreview) {
    mPaintBox->update();
  } else {
    mInfoText->update();
  }
}

void TOpenDialogWithPreview::ShowPreviewClick(bool on) {
  mShowPreview = on;
  if (mShowPreviewButton->isChecked() != on) {
    mShowPreviewButton->setChecked(on);
  }
  // Goes through the same file again: switching on shows its preview at once, switching off clears
  // it.
  SelectionChanged(mSelectedFileName);
}

void TOpenDialogWithPreview::PreviewClick() {
  // The button is disabled without a picture, but a double click on the paint box still arrives
  // here.
  if (mPicture.isNull()) {
    return;
  }
  PictureViewer()(mPicture, imaging_ui::IDString(_PictureDlgPreviewHint));
}

void TOpenDialogWithPreview::LogFileClick() {
  if (!mSelectedFileName.isEmpty()) {
    mPreviewGenerator->OpenLogFileOf(mSelectedFileName);
  }
}

// --- Save dialog and picture dialogs ---

TSaveDialogWithPreview::TSaveDialogWithPreview(QWidget* parent,
                                               std::unique_ptr<TClassPreviewFromFilename> previewGenerator,
                                               const QString& preselectedFileName, bool withImagePreview,
                                               bool withLogFileView)
    : TOpenDialogWithPreview(parent, std::move(previewGenerator), preselectedFileName, withImagePreview,
                             withLogFileView) {
  // Replaces the open settings made by the base constructors, so that a new name can be entered.
  setAcceptMode(QFileDialog::AcceptSave);
  setFileMode(QFileDialog::AnyFile);
  // The callers ask before they replace a file, under the program's rules.
  setOption(QFileDialog::DontConfirmOverwrite, true);
  // A chosen link keeps its own name instead of being replaced by the file it points to.
  setOption(QFileDialog::DontResolveSymlinks, true);
  mIsOpenDialog = false;
}

TOpenPictureDialogEx::TOpenPictureDialogEx(QWidget* parent, const QString& preselectedFileName)
    : TOpenDialogWithPreview(parent, std::make_unique<TClassSimpleBitmapPreviewGenerator>(), preselectedFileName, true,
                             false) {}

TSavePictureDialogEx::TSavePictureDialogEx(QWidget* parent, const QString& preselectedFileName)
    : TSaveDialogWithPreview(parent, std::make_unique<TClassSimpleBitmapPreviewGenerator>(), preselectedFileName, true,
                             false) {}

// Runs a prepared dialog for a file request and adds the chosen paths to r.mFiles. The list is not
// emptied first, so the caller passes an empty one to get this choice alone. False means that the
// dialog was cancelled or that r.mFiles is still empty.
bool RunFileDialogWithPreview(TOpenDialogWithPreview& dialog, TFileDialogRequest& r) {
  dialog.SetTitle(r.mTitle);
  dialog.SetFilter(r.mFilter);
  dialog.SetDefaultExt(r.mDefaultExtension);
  dialog.SetInitialDir(r.mInitialFolder);
  dialog.SetFileName(r.mFileName);
  dialog.setOption(QFileDialog::DontConfirmOverwrite, true);
  // Saving leaves the file mode as the dialog's constructor set it; for opening it follows from
  // the request, and mFileMustExist counts only when a single file is asked for.
  if (r.mMode == TFileDialogRequest::SaveFile) {
    dialog.setAcceptMode(QFileDialog::AcceptSave);
  } else {
    const bool several = r.mMode == TFileDialogRequest::OpenFiles;
    dialog.setFileMode(several            ? QFileDialog::ExistingFiles
                       : r.mFileMustExist ? QFileDialog::ExistingFile
                                          : QFileDialog::AnyFile);
  }
  if (!dialog.Execute()) return false;
  for (const QString& f : dialog.selectedFiles()) {
    // A file whose folder does not exist is passed over, not reported. If that leaves the list
    // empty, the result is the same as after a cancel.
    if (r.mPathMustExist && !QFileInfo(QFileInfo(f).absolutePath()).isDir()) continue;
    r.mFiles << QFileInfo(f).absoluteFilePath();
  }
  return !r.mFiles.isEmpty();
}
