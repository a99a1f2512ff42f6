/*
 * Tests the dialog that shows a record file's header, record count and first and last date, and
 * lets the user change observer and address. Each test first writes a real file in a temporary
 * folder, then opens it through a second file object that is handed to the dialog. Writing is
 * judged by what is on disk afterwards, either by reading the file again or by comparing its
 * bytes. Dates must match the texts the configuration formats, so no date format is fixed here.
 */
#include "lists/ui/dialog_file_info.h"

#include "settings/config.h"
#include "records/measurement_files.h"
#include "records/measurement_record.h"
#include "test_util.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

namespace {

// Record i is dated i days after this, so the expected last date follows from the record count.
constexpr double kDay0 = 2451545.0;

class FileInfo : public testing::Test {
 protected:
  void SetUp() override { mConfig.mGlobalData.mApplicationPlanet = _Jupiter; }

  // A measurement file with count records, named name in the folder.
  QString MakeFile(const QString& name, int count, const QString& observer = QString()) {
    // The checks below are EXPECT and not ASSERT because gtest's ASSERT macros work just in
    // functions that return void.
    const QString path = mDir.file(name);
    TClassObjectFileMEA file(_Jupiter, path, false, true, false);
    file.SetHeaderName(observer);
    EXPECT_TRUE(file.OpenObjectFile());
    for (int i = 0; i < count; ++i) {
      TClassObjectPositionMeasurement r(_Jupiter, _PlanetEarth);
      r.SetJulianDate(kDay0 + i);
      r.mData.mObjectCode.SetBytes("WSZ 12345");
      EXPECT_TRUE(file.AppendObject(r));
    }
    // Set explicitly, since with count 0 no record is appended and the header is the sole content.
    file.SetChangedFlag(true);
    EXPECT_TRUE(file.CloseObjectFile());
    return path;
  }

  testutil::TempFolder mDir;
  TClassConfig mConfig{false, false};
};

}  // namespace

TEST_F(FileInfo, ShowsTheHeaderAndWritesAChangedObserverOnOK) {
  const QString path = MakeFile(QStringLiteral("a.mea"), 3, QStringLiteral("Old name"));
  TClassObjectFileMEA file(_Jupiter, path, false, false, false);
  TDialogFileInfo dialog(nullptr, mConfig, &file, false);
  EXPECT_EQ(dialog.EditObserver()->text(), QStringLiteral("Old name"));
  EXPECT_EQ(dialog.LabRecords()->text(), QStringLiteral("3"));
  EXPECT_EQ(dialog.LabFromDate()->text(), mConfig.GetDatumStr(kDay0) + "  " + mConfig.GetUTStr(kDay0));
  // Three records lie on days 0, 1 and 2, hence the + 2.
  EXPECT_EQ(dialog.LabToDate()->text(), mConfig.GetDatumStr(kDay0 + 2) + "  " + mConfig.GetUTStr(kDay0 + 2));
  // The dialog is not shown in this test, so isVisible() would be false for each button.
  // isVisibleTo() tells whether the button would appear with the dialog.
  EXPECT_TRUE(dialog.ButtonCancel()->isVisibleTo(&dialog));
  EXPECT_FALSE(dialog.ButtonShowProtocoll()->isVisibleTo(&dialog));

  // The fields take 30 and 94 characters, and no more.
  dialog.EditObserver()->setText(QString(40, QLatin1Char('n')));
  EXPECT_EQ(dialog.EditObserver()->text().size(), 30);
  // The line break is stored as two characters, which count towards the limit: 8 for "Street 1", 2
  // for the break and 84 of the 100 letters make 94.
  dialog.EditAddress()->setPlainText(QStringLiteral("Street 1\n") + QString(100, QLatin1Char('a')));
  dialog.ButtonCloseClick();
  EXPECT_EQ(dialog.result(), 1);

  // A new file object reads the header back from disk, so values merely held in memory by the
  // first one cannot satisfy the checks.
  TClassObjectFileMEA reread(_Jupiter, path, true, false, false);
  EXPECT_EQ(reread.GetHeaderName(), QString(30, QLatin1Char('n')));
  const QString address = reread.GetHeaderAddress();
  EXPECT_EQ(address.size(), 94);
  EXPECT_TRUE(address.startsWith(QStringLiteral("Street 1\r\naaa"))) << address.toStdString();
  // Rewriting the header must leave the records in place.
  EXPECT_EQ(reread.GetLength(), 3);
}

TEST_F(FileInfo, ReadOnlyAndEmptyFiles) {
  const QString path = MakeFile(QStringLiteral("empty.mea"), 0, QStringLiteral("Keep"));
  TClassObjectFileMEA file(_Jupiter, path, true, false, false);
  // The last argument opens the dialog read-only: Cancel disappears and both fields refuse input.
  TDialogFileInfo dialog(nullptr, mConfig, &file, true);
  EXPECT_EQ(dialog.LabRecords()->text(), QStringLiteral("0"));
  EXPECT_TRUE(dialog.LabFromDate()->text().isEmpty());
  EXPECT_TRUE(dialog.LabToDate()->text().isEmpty());
  EXPECT_FALSE(dialog.ButtonCancel()->isVisibleTo(&dialog));
  EXPECT_TRUE(dialog.EditObserver()->isReadOnly());
  EXPECT_TRUE(dialog.EditAddress()->isReadOnly());
  EXPECT_EQ(dialog.EditObserver()->palette().color(QPalette::Base), QColor(255, 251, 240));
  // The whole content is compared, so even a rewrite of the header with a different byte would
  // fail.
  const QByteArray before = mDir.read(QStringLiteral("empty.mea"));
  dialog.ButtonCloseClick();
  EXPECT_EQ(mDir.read(QStringLiteral("empty.mea")), before);
}

// A long name loses its middle, keeps both ends, and an "&" shows as itself.
TEST_F(FileInfo, LongFileNamesAreElidedInTheMiddle) {
  const QString name = QStringLiteral("R&D ") + QString(120, QLatin1Char('x')) + QStringLiteral(" end.mea");
  const QString path = MakeFile(name, 1);
  TClassObjectFileMEA file(_Jupiter, path, false, false, false);
  TDialogFileInfo dialog(nullptr, mConfig, &file, false);
  // Narrow enough that a name with 120 letters in a row cannot fit and has to be shortened.
  dialog.resize(420, 330);
  dialog.show();
  ASSERT_TRUE(testutil::WaitFor([&] { return dialog.isVisible(); }));
  const QString shown = dialog.LabFileName()->text();
  // Just the label is shortened; FileName() still gives the full path.
  EXPECT_EQ(dialog.FileName(), path);
  EXPECT_TRUE(shown.contains(QChar(0x2026))) << shown.toStdString();
  EXPECT_TRUE(shown.endsWith(QStringLiteral(" end.mea"))) << shown.toStdString();
  EXPECT_TRUE(shown.startsWith(path.left(3))) << shown.toStdString();
  EXPECT_EQ(dialog.LabFileName()->textFormat(), Qt::PlainText);
  dialog.close();
}

// Older measurement files keep three address lines: a fourth Enter is swallowed.
TEST_F(FileInfo, OldFormatAddressHasThreeLines) {
  // Both formats run through the same steps, so the different line count can come from the file
  // type alone.
  for (const char* name : {"old.mes", "new.mea"}) {
    const QString path = MakeFile(QString::fromLatin1(name), 1);
    TClassObjectFileMEA file(_Jupiter, path, false, false, false);
    TDialogFileInfo dialog(nullptr, mConfig, &file, false);
    QPlainTextEdit* edit = dialog.EditAddress();
    edit->setPlainText(QStringLiteral("a\nb\nc"));
    // The cursor goes behind the third line, so Return would begin a fourth.
    edit->moveCursor(QTextCursor::End);
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
    QApplication::sendEvent(edit, &enter);
    const bool old = QString::fromLatin1(name).endsWith(QStringLiteral(".mes"));
    // A block is one line of the text: 3 means that the key was dropped, 4 that it was accepted.
    EXPECT_EQ(edit->document()->blockCount(), old ? 3 : 4) << name;
  }
}

TEST_F(FileInfo, SelectionFilesShowTheirDescriptionAndProtocolButton) {
  const QString path = mDir.file(QStringLiteral("s.wse"));
  {
    // The writing object lives in its own scope, so it is gone before the file is opened again for
    // the dialog.
    TClassObjectFileWSE file(_Jupiter, path, false, true, false);
    file.SetHeaderAddress(QStringLiteral("Belts 2024"));
    file.SetChangedFlag(true);
    file.FlushData();
  }
  TClassObjectFileWSE file(_Jupiter, path, true, false, false);
  {
    // For this file type the observer field is hidden and the address field holds the description.
    // The protocol button is present but disabled as long as no .wsd file of the same name lies
    // beside the .wse file.
    TDialogFileInfo dialog(nullptr, mConfig, &file, true);
    EXPECT_FALSE(dialog.EditObserver()->isVisibleTo(&dialog));
    EXPECT_EQ(dialog.EditAddress()->toPlainText(), QStringLiteral("Belts 2024"));
    EXPECT_TRUE(dialog.ButtonShowProtocoll()->isVisibleTo(&dialog));
    EXPECT_FALSE(dialog.ButtonShowProtocoll()->isEnabled());  // no protocol file
  }
  ASSERT_TRUE(mDir.write(QStringLiteral("s.wsd"), "protocol"));
  // A second dialog is built after the protocol file was written, and it must find the file.
  TDialogFileInfo dialog(nullptr, mConfig, &file, true);
  EXPECT_TRUE(dialog.ButtonShowProtocoll()->isEnabled());
}
