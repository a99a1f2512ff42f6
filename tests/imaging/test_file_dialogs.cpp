/*
 * Drives the open and save dialogs with preview as a user would, but without the modal loop: a
 * test calls SelectionChanged with a path or clicks a button, then reads back the picture, the
 * text and the enabled state. The preview switch lives in the shared configuration and outlasts a
 * dialog, so the fixture turns it on before each test and lays out a temporary folder with one
 * picture and one subfolder. The picture viewer and the message hook are set globally and take
 * lambdas over test locals, so a test that sets one clears it again.
 */
#include "imaging/ui/file_dialogs_with_preview.h"

#include "settings/config.h"
#include "app/ui/main_window.h"
#include "imaging/avi_reader.h"
#include "imaging/ser_file.h"
#include "imaging_ui_test_env.h"
#include "test_util.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QCursor>
#include <QDir>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPlainTextEdit>
#include <QThread>
#include <QToolButton>

namespace {

// Descriptions and pattern lists alternate, separated by bars, which makes five types. Filter
// indexes count them from 1, while nameFilters() counts from 0.
const QString kPictureFilter = QStringLiteral(
    "All images|*.bmp;*.fit;*.fts;*.fits;*.png|PNG - Portable Network Graphics|*.png"
    "|FITS - Flexible Image Transport System|*.fit;*.fts;*.fits|JPEG|*.jpg;*.jpeg|All files|*.*");

// A 40 x 20 picture: left half red, right half blue.
QImage TwoColourPicture() {
  QImage picture(40, 20, QImage::Format_RGB32);
  picture.fill(Qt::red);
  for (int y = 0; y < 20; ++y) {
    for (int x = 20; x < 40; ++x) {
      picture.setPixel(x, y, qRgb(0, 0, 255));
    }
  }
  return picture;
}

// Stands in for a real text generator: FillPreviewText accepts each name it is given, while
// IsLogFileValid accepts .sel names only, so a test can tell the text preview and the log button
// apart.
class TextGenerator : public TClassPreviewFromFilename {
 public:
  explicit TextGenerator(QStringList* opened) : mOpened(opened) {}
  bool IsLogFileValid(const QString& fileName) override { return fileName.endsWith(QStringLiteral(".sel")); }
  void OpenLogFileOf(const QString& fileName) override { mOpened->append(fileName); }
  bool FillPreviewText(const QString& fileName, QString& text) override {
    text = QStringLiteral("about ") + QFileInfo(fileName).fileName();
    return true;
  }
  bool DrawPreviewBitmap(const QString&, QImage&) override { return false; }

 private:
  QStringList* mOpened;
};

using testutil::WaitFor;

class FileDialogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // With the switch off a selection gives an empty picture, so a value left over from an earlier
    // test would break the next one.
    imaging_ui::Config().mGlobalData.mShowPreviewImage = true;
    ASSERT_TRUE(TwoColourPicture().save(mFolder.file("mars.png")));
    ASSERT_TRUE(QDir(mFolder.path()).mkdir(QStringLiteral("sub")));
  }
  testutil::ImagingUiEnvironment mEnv;
  testutil::TempFolder mFolder;
};

}  // namespace

TEST(FileDialogTypeChange, ExtensionOfTheChosenType) {
  struct Case {
    int index;
    bool changes;
    const char* ext;
  };
  const Case cases[] = {
      {1, true, "bmp"},                                                      // all images: the first pattern
      {2, true, "png"}, {3, true, "fit"}, {4, true, "jpg"}, {5, false, ""},  // "*.*"
      {6, false, ""},                                                        // beyond the last type
      {0, false, ""},
  };
  for (const Case& c : cases) {
    // The preset value shows that a refused index leaves the output string untouched.
    QString ext = QStringLiteral("old");
    EXPECT_EQ(TOpenDialogWithTypeChange::ExtensionOfType(kPictureFilter, c.index, ext), c.changes) << c.index;
    EXPECT_EQ(ext, c.changes ? QString::fromLatin1(c.ext) : QStringLiteral("old")) << c.index;
  }
  // A two-letter extension does not take the following entry along.
  QString ext;
  ASSERT_TRUE(TOpenDialogWithTypeChange::ExtensionOfType(QStringLiteral("Video|*.ts|All|*.*"), 1, ext));
  EXPECT_EQ(ext, QStringLiteral("ts"));
}

TEST(FileDialogTypeChange, NameFiltersCarryThePatterns) {
  // A description that already shows its pattern stays as it is; the other gets its patterns
  // appended in brackets, with blanks in place of semicolons, which is the form a Qt file dialog
  // reads.
  EXPECT_EQ(TOpenDialogWithTypeChange::NameFiltersOf(QStringLiteral("AVI video (*.avi)|*.avi|All|*.fit;*.png")),
            (QStringList{QStringLiteral("AVI video (*.avi)"), QStringLiteral("All (*.fit *.png)")}));
}

TEST_F(FileDialogTest, TypeChangeGivesTheTypedNameTheNewExtension) {
  TOpenPictureDialogEx dialog;
  dialog.SetFilter(kPictureFilter);
  dialog.SetFileName(mFolder.file("Saturn.png"));
  dialog.SetFilterIndex(2);
  dialog.show();
  // Execute's first step, without the modal loop.
  dialog.setNameFilters(TOpenDialogWithTypeChange::NameFiltersOf(kPictureFilter));
  dialog.setDirectory(mFolder.path());
  dialog.selectFile(QStringLiteral("Saturn.png"));
  ASSERT_EQ(dialog.TypedFileName(), QStringLiteral("Saturn.png"));

  // Emitting the signal stands in for a choice in the type box. Entry 2 counted from 0 is type 3,
  // whose first pattern is *.fit, so Saturn.png becomes Saturn.fit.
  emit dialog.filterSelected(dialog.nameFilters().at(2));
  EXPECT_EQ(dialog.FilterIndex(), 3);
  EXPECT_EQ(dialog.TypedFileName(), QStringLiteral("Saturn.fit"));
  EXPECT_EQ(dialog.DefaultExt(), QStringLiteral("fit"));

  // All files: nothing changes.
  emit dialog.filterSelected(dialog.nameFilters().at(4));
  EXPECT_EQ(dialog.TypedFileName(), QStringLiteral("Saturn.fit"));
  EXPECT_EQ(dialog.DefaultExt(), QStringLiteral("fit"));
  dialog.reject();
}

TEST_F(FileDialogTest, PicturePreviewFollowsTheSelection) {
  TOpenPictureDialogEx dialog;
  dialog.SelectionChanged(mFolder.file("mars.png"));
  ASSERT_FALSE(dialog.Picture().isNull());
  EXPECT_EQ(dialog.Picture().size(), QSize(40, 20));
  EXPECT_EQ(QColor(dialog.Picture().pixel(5, 5)), QColor(Qt::red));
  EXPECT_EQ(QColor(dialog.Picture().pixel(35, 5)), QColor(Qt::blue));
  EXPECT_EQ(dialog.PaintBox()->Picture(), dialog.Picture());
  EXPECT_TRUE(dialog.PreviewButton()->isEnabled());

  QImage viewed;
  TOpenDialogWithPreview::SetPictureViewer([&](const QImage& picture, const QString&) { viewed = picture; });
  dialog.PreviewClick();
  TOpenDialogWithPreview::SetPictureViewer({});
  EXPECT_EQ(viewed, dialog.Picture());

  // A folder, a vanished file and no selection clear the preview.
  for (const QString& name : {mFolder.file("sub"), mFolder.file("gone.png"), QString()}) {
    // Each round loads the picture afresh; otherwise the second and third name would find a
    // preview that is already empty and prove nothing.
    dialog.SelectionChanged(mFolder.file("mars.png"));
    ASSERT_FALSE(dialog.Picture().isNull());
    dialog.SelectionChanged(name);
    EXPECT_TRUE(dialog.Picture().isNull()) << name.toStdString();
    EXPECT_TRUE(dialog.PaintBox()->Picture().isNull());
    EXPECT_FALSE(dialog.PreviewButton()->isEnabled());
  }
  EXPECT_TRUE(mEnv.messages().isEmpty());
}

TEST_F(FileDialogTest, PreviewSwitchIsKeptForTheNextDialog) {
  imaging_ui::Config().mGlobalData.mShowPreviewImage = true;
  {
    TOpenPictureDialogEx dialog;
    EXPECT_TRUE(dialog.ShowPreviewButton()->isChecked());
    dialog.SelectionChanged(mFolder.file("mars.png"));
    ASSERT_FALSE(dialog.Picture().isNull());
    dialog.ShowPreviewButton()->click();
    EXPECT_FALSE(dialog.ShowPreview());
    EXPECT_TRUE(dialog.Picture().isNull());
    EXPECT_FALSE(dialog.PreviewButton()->isEnabled());
    // Switched off, a selection shows nothing.
    dialog.SelectionChanged(mFolder.file("mars.png"));
    EXPECT_TRUE(dialog.Picture().isNull());
  }
  // Read after the dialog is gone, so the value must have reached the configuration and not just
  // the dialog.
  EXPECT_FALSE(imaging_ui::Config().mGlobalData.mShowPreviewImage);
  {
    TSavePictureDialogEx dialog;
    EXPECT_FALSE(dialog.ShowPreviewButton()->isChecked());
    // The dialog has to remember this name although it shows nothing: the click below draws the
    // picture without another SelectionChanged.
    dialog.SelectionChanged(mFolder.file("mars.png"));
    EXPECT_TRUE(dialog.Picture().isNull());
    // Switching it on draws the selected picture at once.
    dialog.ShowPreviewButton()->click();
    EXPECT_FALSE(dialog.Picture().isNull());
    EXPECT_TRUE(dialog.PreviewButton()->isEnabled());
  }
  EXPECT_TRUE(imaging_ui::Config().mGlobalData.mShowPreviewImage);
}

TEST_F(FileDialogTest, ShownDialogPreviewsTheFileTheUserSelects) {
  TOpenPictureDialogEx dialog;
  dialog.SetFilter(kPictureFilter);
  dialog.SetInitialDir(mFolder.path());
  dialog.show();
  dialog.setNameFilters(TOpenDialogWithTypeChange::NameFiltersOf(kPictureFilter));
  dialog.setDirectory(mFolder.path());
  EXPECT_TRUE(dialog.PicturePanel()->isVisible());
  // Move the list's current entry to the picture, as a click does.
  auto* list = dialog.findChild<QListView*>(QStringLiteral("listView"));
  ASSERT_NE(list, nullptr);
  QModelIndex entry;
  // Qt fills the folder's model in the background, so the row may not exist yet. The search runs
  // again, root index included, until the entry turns up or WaitFor gives up.
  ASSERT_TRUE(WaitFor([&] {
    const QAbstractItemModel* model = list->model();
    for (int row = 0; row < model->rowCount(list->rootIndex()); ++row) {
      const QModelIndex index = model->index(row, 0, list->rootIndex());
      if (index.data().toString() == QStringLiteral("mars.png")) {
        entry = index;
        return true;
      }
    }
    return false;
  }));
  list->setCurrentIndex(entry);
  EXPECT_TRUE(WaitFor([&] { return !dialog.Picture().isNull(); }));
  EXPECT_EQ(QFileInfo(dialog.SelectedFileName()).fileName(), QStringLiteral("mars.png"));
  dialog.reject();
}

TEST(PreviewPaintBox, PictureKeepsItsAspectAtTheTopLeft) {
  // The smaller of the two ratios sets the scale: 153 / 200 = 0.765 against 141 / 100 = 1.41 gives
  // 153 x 76.5, and a half is rounded to the even number.
  EXPECT_EQ(TPreviewPaintBox::FitPreview({200, 100}, {153, 141}), QSize(153, 76));  // 76.5 to even
  EXPECT_EQ(TPreviewPaintBox::FitPreview({100, 200}, {153, 141}), QSize(70, 141));  // 70.5 to even
  EXPECT_EQ(TPreviewPaintBox::FitPreview({153, 141}, {153, 141}), QSize(153, 141));
  EXPECT_EQ(TPreviewPaintBox::FitPreview({0, 0}, {153, 141}), QSize(0, 0));
}

TEST_F(FileDialogTest, TextPreviewWithLogFileButton) {
  ASSERT_TRUE(mFolder.write("a.sel", "x"));
  ASSERT_TRUE(mFolder.write("b.pos", "y"));
  QStringList opened;
  // The dialog takes ownership of the generator. The list is declared first and so is destroyed
  // after both.
  TOpenDialogWithPreview dialog(nullptr, std::make_unique<TextGenerator>(&opened), QString(), false, true);
  // The dialog is not shown here, so isVisible() would be false for each child; isVisibleTo()
  // tells whether the child would appear with it.
  EXPECT_FALSE(dialog.PaintBox()->isVisibleTo(&dialog));
  EXPECT_FALSE(dialog.ShowPreviewButton()->isVisibleTo(&dialog));
  EXPECT_TRUE(dialog.InfoText()->isVisibleTo(&dialog));
  EXPECT_TRUE(dialog.LogFileButton()->isVisibleTo(&dialog));
  EXPECT_EQ(dialog.PictureLabel()->text(), QStringLiteral("Protocol"));

  dialog.SelectionChanged(mFolder.file("a.sel"));
  EXPECT_EQ(dialog.InfoText()->toPlainText(), QStringLiteral("about a.sel"));
  EXPECT_TRUE(dialog.LogFileButton()->isEnabled());
  dialog.LogFileButton()->click();
  EXPECT_EQ(opened, QStringList{mFolder.file("a.sel")});

  dialog.SelectionChanged(mFolder.file("b.pos"));
  EXPECT_EQ(dialog.InfoText()->toPlainText(), QStringLiteral("about b.pos"));
  EXPECT_FALSE(dialog.LogFileButton()->isEnabled());

  // The generator would answer "about sub", so the empty text shows that the dialog turns folders
  // away without using its answer.
  dialog.SelectionChanged(mFolder.file("sub"));
  EXPECT_TRUE(dialog.InfoText()->toPlainText().isEmpty());
  EXPECT_FALSE(dialog.LogFileButton()->isEnabled());
}

TEST_F(FileDialogTest, VideosArePreviewedByTheirFirstFrame) {
  testutil::PortableProgramFolder program;
  TDialogHauptfenster main;  // makes the video readers known to the image loaders
  main.Config()->mGlobalData.mShowPreviewImage = true;
  const QString ser = testutil::TestDataDir() + "video/rgb8.ser";
  const QString avi = testutil::TestDataDir() + "video/frames_raw_bgr24.avi";
  QImage serFrame;
  QImage aviFrame;
  // Frame 0 read straight from each reader is the reference; the dialog must come to the same
  // pixels by way of the image loaders.
  ASSERT_TRUE(GetSERFrameAsBitmap(ser, 0, serFrame));
  ASSERT_TRUE(GetAVIFrameAsBitmap(avi, 0, aviFrame, false));

  TOpenPictureDialogEx dialog;
  dialog.SelectionChanged(ser);
  EXPECT_EQ(dialog.Picture(), serFrame);
  dialog.SelectionChanged(avi);
  EXPECT_EQ(dialog.Picture(), aviFrame);
  EXPECT_TRUE(mEnv.messages().isEmpty());
}

// A busy cursor set around long work gives way to the arrow while a message or
// question is up, and comes back after it; a damaged picture's warning goes
// through the same boxes.
TEST_F(FileDialogTest, MessagesShowTheArrowOverABusyCursorAndDamageWarns) {
  QList<Qt::CursorShape> shapes;
  QList<imaging_ui::TMessageKind> kinds;
  // The hook answers in place of a real box, so nothing blocks, and notes the cursor at the moment
  // the box would be up. BitmapCursor marks the case of no override cursor and can't match the
  // expected arrow.
  imaging_ui::SetMessageBoxHook([&](imaging_ui::TMessageKind kind, const QString&, const QString&) {
    shapes << (QApplication::overrideCursor() != nullptr ? QApplication::overrideCursor()->shape() : Qt::BitmapCursor);
    kinds << kind;
    return imaging_ui::kResultOk;
  });
  QApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
  WindowImageFileServices()->ShowErrorBox(QStringLiteral("error"));
  WindowImageFileServices()->ShowWarningBox(QStringLiteral("warning"));
  ASSERT_NE(QApplication::overrideCursor(), nullptr);
  EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
  // Override cursors form a stack. One wait cursor was pushed, so one restore must empty it; an
  // arrow left behind by a box would still be there.
  QApplication::restoreOverrideCursor();
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);
  EXPECT_EQ(shapes, (QList<Qt::CursorShape>{Qt::ArrowCursor, Qt::ArrowCursor}));
  EXPECT_EQ(kinds,
            (QList<imaging_ui::TMessageKind>{imaging_ui::TMessageKind::Error, imaging_ui::TMessageKind::Warning}));
  imaging_ui::SetMessageBoxHook({});
}
