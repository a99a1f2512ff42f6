/*
 * Drives the text viewer dialog through key events, message boxes and the file dialog, and
 * compares the files on disk byte for byte. A viewer opened on a file saves with Ctrl+S in that
 * file's encoding and line ends, while one made from text saves through SaveAs() as UTF-8 with a
 * mark. The viewers share the fixture's mConfig: they store their geometry there on closing and
 * follow its Escape and overwrite settings. Answers for message boxes and file dialogs are set up
 * before the action that calls for them.
 */
#include "base/ui/text_view.h"

#include "settings/config.h"
#include "base/ui/file_dialog.h"
#include "frame_test_util.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QTimer>

#include <memory>

namespace {

// sendEvent delivers at once, so the effect can be checked on the next line, and the event may
// live on the stack. No key release follows.
void Type(QWidget* w, int key, Qt::KeyboardModifiers mods = Qt::NoModifier, const QString& text = {}) {
  QKeyEvent press(QEvent::KeyPress, key, mods, text);
  QApplication::sendEvent(w, &press);
}

class TextView : public ::testing::Test {
 protected:
  // The viewer has no parent, so the returned pointer owns it. It works with the fixture's
  // mConfig, so it has to be gone before the fixture is; a local of the test body is.
  std::unique_ptr<TDialogTextView> Open(const QString& name, bool readOnly, bool modal = false) {
    QString error;
    std::unique_ptr<TDialogTextView> v(TDialogTextView::CreateWithFilename(nullptr, {}, mDir.file(name), &mConfig,
                                                                           modal, true, true, readOnly, &error));
    EXPECT_NE(v, nullptr) << error.toStdString();
    return v;
  }

  frametest::ProgramFolder mProgram;
  TClassConfig mConfig{false, false};
  testutil::TempFolder mDir;
};

TEST_F(TextView, EditedFileIsSavedBackInItsOwnEncodingAndLineEnds) {
  // X is typed at the start of the text, so each file must gain that one character, behind the
  // mark if there is one. QPlainTextEdit::toPlainText() would turn the no-break space in utf8.txt
  // into an ordinary blank, so its result alone is not enough for saving.
  const struct {
    const char* name;
    QByteArray before;
    QByteArray after;
  } cases[] = {
      {"ansi.txt", "K\xF6ln\r\nzwei\r\n", "XK\xF6ln\r\nzwei\r\n"},
      {"utf8.txt",
       "a\xC2\xA0"
       "b\n",
       "Xa\xC2\xA0"
       "b\n"},  // the no-break space stays
      {"dos.DOC", "K\x94ln\r\n", "XK\x94ln\r\n"},
      {"bom.txt", "\xEF\xBB\xBFx", "\xEF\xBB\xBFXx"},
  };
  for (const auto& c : cases) {
    ASSERT_TRUE(mDir.write(c.name, c.before));
    auto v = Open(c.name, false);
    Type(v->Memo(), Qt::Key_X, Qt::NoModifier, "X");
    EXPECT_TRUE(v->IsChanged()) << c.name;
    Type(v->Memo(), Qt::Key_S, Qt::ControlModifier);
    EXPECT_FALSE(v->IsChanged()) << c.name;
    EXPECT_EQ(mDir.read(c.name).toHex(), c.after.toHex()) << c.name;
  }
}

TEST_F(TextView, FailedSaveKeepsWindowTextAndChangeMark) {
  ASSERT_TRUE(mDir.write("a.txt", "K\xF6ln\n"));
  auto v = Open("a.txt", false);
  v->show();
  v->Memo()->setPlainText(QStringLiteral("Jupiter ♃"));  // not in the file's code page
  // The answers are listed in the order in which the boxes come. Yes on closing tries the save
  // again, which fails again and cancels the close.
  frametest::BoxAnswerer boxes;
  boxes.ThenClick(tkbOK);   // the error of Ctrl+S
  boxes.ThenClick(tkbYes);  // "save the changes?" on closing
  boxes.ThenClick(tkbOK);   // the error again
  Type(v->Memo(), Qt::Key_S, Qt::ControlModifier);
  EXPECT_FALSE(v->close());
  ASSERT_EQ(boxes.seen().size(), 3u);
  EXPECT_EQ(boxes.seen()[0].ikon, tkiError);
  EXPECT_TRUE(boxes.seen()[0].text.contains(mDir.file("a.txt")));
  EXPECT_TRUE(v->isVisible());
  EXPECT_TRUE(v->IsChanged());
  EXPECT_EQ(v->Text(), QStringLiteral("Jupiter ♃"));
  EXPECT_EQ(mDir.read("a.txt"), QByteArray("K\xF6ln\n"));
}

TEST_F(TextView, ClosingAsksOnlyAfterAChangeAndStoresTheGeometry) {
  ASSERT_TRUE(mDir.write("a.txt", "abc\n"));
  auto v = Open("a.txt", false);
  EXPECT_EQ(v->geometry().topLeft(), QPoint(0, 0));  // nothing stored yet
  EXPECT_EQ(v->size(), QSize(500, 500));
  v->show();
  v->setGeometry(40, 50, 300, 250);
  Type(v->Memo(), Qt::Key_Down);  // a navigation key counts as a change
  frametest::BoxAnswerer boxes;
  // No closes without saving, but the geometry is stored all the same.
  boxes.ThenClick(tkbNo);
  EXPECT_TRUE(v->close());
  ASSERT_EQ(boxes.seen().size(), 1u);
  EXPECT_EQ(boxes.seen()[0].ikon, tkiConfirmation);
  EXPECT_EQ(mDir.read("a.txt"), QByteArray("abc\n"));
  EXPECT_EQ(mConfig.mGlobalData.mTextViewLeft, 40);
  EXPECT_EQ(mConfig.mGlobalData.mTextViewTop, 50);
  EXPECT_EQ(mConfig.mGlobalData.mTextViewWidth, 300);
  EXPECT_EQ(mConfig.mGlobalData.mTextViewHeight, 250);

  auto next = Open("a.txt", true);  // the next viewer opens where this one closed
  EXPECT_EQ(next->geometry(), QRect(40, 50, 300, 250));
}

TEST_F(TextView, ReadOnlyViewerNeitherTracksNorSaves) {
  ASSERT_TRUE(mDir.write("a.txt", "abc\n"));
  auto v = Open("a.txt", true);
  v->show();
  Type(v->Memo(), Qt::Key_X, Qt::NoModifier, "X");
  Type(v->Memo(), Qt::Key_S, Qt::ControlModifier);
  EXPECT_FALSE(v->IsChanged());
  EXPECT_TRUE(v->close());  // no question
  // Had the X been accepted and saved, the file would hold Xabc.
  EXPECT_EQ(mDir.read("a.txt"), QByteArray("abc\n"));
}

TEST_F(TextView, TitleAndUnreadableFile) {
  ASSERT_TRUE(mDir.write("a.txt", "abc"));
  auto v = Open("a.txt", true);
  EXPECT_EQ(v->windowTitle(), mDir.file("a.txt"));  // a blank title shows the name
  QString error;
  EXPECT_EQ(TDialogTextView::CreateWithFilename(nullptr, "t", mDir.file("missing.txt"), &mConfig, false, true, true,
                                                true, &error),
            nullptr);
  EXPECT_FALSE(error.isEmpty());
}

TEST_F(TextView, EscapeClosesOnlyAModalViewerAndOnlyWhenAllowed) {
  ASSERT_TRUE(mDir.write("a.txt", "abc"));
  for (bool allowed : {true, false}) {
    mConfig.mGlobalData9.mCloseWindowWithESCKey = allowed;
    auto v = Open("a.txt", true, true);
    int result = -1;
    // The timer is set before exec(), which blocks in its own event loop until the dialog ends;
    // the key then arrives inside that loop. With the viewer as context, the call is dropped if
    // the viewer is destroyed first.
    QTimer::singleShot(20, v.get(), [&] {
      Type(v->Memo(), Qt::Key_Escape);
      // Without this, exec() would not return when Escape is switched off. Escape closes with
      // Accepted, this line with Rejected.
      if (v->isVisible()) v->done(QDialog::Rejected);  // Escape did nothing: end it here
    });
    result = v->exec();
    EXPECT_EQ(result, allowed ? QDialog::Accepted : QDialog::Rejected) << allowed;
  }
  // The setting is on again, so what keeps this viewer open is that it is not modal.
  mConfig.mGlobalData9.mCloseWindowWithESCKey = true;
  auto child = Open("a.txt", true, false);
  child->show();
  Type(child->Memo(), Qt::Key_Escape);
  EXPECT_TRUE(child->isVisible());
}

TEST_F(TextView, SaveAsProposesNameFromTitleAndWritesUtf8WithMark) {
  std::unique_ptr<TDialogTextView> v(TDialogTextView::CreateWithText(
      nullptr, mDir.file("logs/report.txt"), "line 1\nK\u00f6ln", &mConfig, false, true, true, QString(), true));
  std::vector<TFileDialogRequest> asked;
  // The hook takes the place of the file dialog. It records the request and returns a name without
  // extension, to which the proposed txt must be added.
  SetFileDialogHook([&](TFileDialogRequest& r) {
    asked.push_back(r);
    r.mFiles = {mDir.file("out")};
    return true;
  });
  v->SaveAs();
  // The hook refers to a local of this test, so it has to go before the test ends, and the ASSERT
  // below could end it early.
  SetFileDialogHook(nullptr);
  ASSERT_EQ(asked.size(), 1u);
  // The title is a path: its folder becomes the starting folder, and the dot in its name becomes
  // an underscore, so the proposed name carries no extension of its own.
  EXPECT_EQ(asked[0].mFileName, QStringLiteral("report_txt"));
  EXPECT_EQ(asked[0].mInitialFolder, mDir.file("logs/"));
  EXPECT_EQ(asked[0].mDefaultExtension, QStringLiteral("txt"));
  EXPECT_EQ(mDir.read("out.txt"), QByteArray("\xEF\xBB\xBFline 1\r\nK\xC3\xB6ln"));
}

TEST_F(TextView, SaveAsOverAnExistingFileAsksUnlessSwitchedOff) {
  ASSERT_TRUE(mDir.write("a.txt", "old"));
  ASSERT_TRUE(mDir.write("b.txt", "old"));
  std::unique_ptr<TDialogTextView> v(
      TDialogTextView::CreateWithText(nullptr, "t", "new", &mConfig, false, true, true, mDir.path(), true));
  int dialogs = 0;
  SetFileDialogHook([&](TFileDialogRequest& r) {
    // The first dialog returns a.txt, later ones b.txt, so the No to a.txt is followed by another
    // choice.
    r.mFiles = {mDir.file(++dialogs == 1 ? "a.txt" : "b.txt")};
    return true;
  });
  frametest::BoxAnswerer boxes;
  boxes.ThenClick(tkbNo);   // not a.txt: the dialog comes again
  boxes.ThenClick(tkbYes);  // b.txt may be replaced
  v->SaveAs();
  EXPECT_EQ(dialogs, 2);
  EXPECT_EQ(mDir.read("a.txt"), QByteArray("old"));
  EXPECT_EQ(mDir.read("b.txt"), QByteArray("\xEF\xBB\xBFnew"));

  mConfig.mGlobalData.mSkipOverwriteQuestions = true;
  // Counting anew makes the hook return a.txt again, which exists and would otherwise raise the
  // question.
  dialogs = 0;
  v->SaveAs();
  SetFileDialogHook(nullptr);
  EXPECT_EQ(boxes.seen().size(), 2u);  // no further question
  EXPECT_EQ(mDir.read("a.txt"), QByteArray("\xEF\xBB\xBFnew"));
}

}  // namespace
