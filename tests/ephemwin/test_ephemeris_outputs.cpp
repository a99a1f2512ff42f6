/*
 * Exercises what the ephemeris window hands out: a printed PDF, a saved picture, video sequences,
 * a clipboard line and image stamps. The fixture writes one instant, place and orientation into
 * the record of each body, and Open builds a window on such a record and waits for its picture.
 * The tests then fill the dialogs' fields, call their button handlers directly and inspect the
 * files, message boxes or clipboard that result. The sequence window writes its settings back into
 * the shared configuration when it is destroyed, so tests that open one close it and wait for its
 * end before the fixture goes.
 */
#include <gtest/gtest.h>

#include "settings/image_stamps.h"
#include <QMenu>

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QMimeData>
#include <QTextCursor>
#include <QTextEdit>
#include <QPointer>
#include <QPrinterInfo>
#include <QProcess>
#include <QPushButton>
#include <QSpinBox>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <cstring>

#include "astro/config_ephem.h"
#include "astro/ephemeris_engine.h"
#include "ephemwin/ui/dialog_printing_planet_image.h"
#include "ephemwin/ui/dialog_saving_planet_image.h"
#include "ephemwin/ui/dialog_saving_planet_video.h"
#include "ephemwin/ui/ephemeris_window.h"
#include "../derotation/full_disc.h"
#include "frame_test_util.h"
#include "platform/format_settings.h"
#include "records/config_image_measurement.h"
#include "settings/config.h"
#include "settings/config_image_printing.h"
#include "test_util.h"

namespace {

// Julian days change at noon: 2453736.5 is midnight, and the remaining 0.521180556 of a day is 12
// h 30.5 min.
constexpr double kJD = 2453737.021180556;  // 2006-01-01 12:30.5 UT

class EphemerisOutputs : public ::testing::Test {
 protected:
  // Titles, file names and typed times are compared literally, so the separators are fixed and do
  // not follow the machine's locale.
  void SetUp() override {
    platform::SetDecimalSeparator(QLatin1Char('.'));
    platform::SetDateSeparator(QLatin1Char('-'));
    platform::SetTimeSeparator(QLatin1Char(':'));
    // Each body has its own ephemeris record, and the window reads the one of its body. The loop
    // relies on _Sun to _Pluto being consecutive values.
    for (int p = _Sun; p <= _Pluto; ++p) {
      TEphemData& d = mConfig.Data(p).mEphemConfig->mData;
      d.mJD = kJD, d.mGLongDeg = 15.0, d.mGLatDeg = 50.0, d.mOrientierung = _SR;
      d.mPlanetentextur_anzeigen = false;
    }
  }
  // The separators are not members of the fixture and would otherwise stay set for later tests in
  // the same process, among them the comma that one test below switches to.
  void TearDown() override {
    platform::SetDecimalSeparator(QChar());
    platform::SetDateSeparator(QChar());
    platform::SetTimeSeparator(QChar());
  }
  // The active page is set before the window is constructed from the configuration. A timeout is
  // recorded as a failure, but the window is still returned and the test goes on.
  std::unique_ptr<TDialogEphemeriden> Open(TPlanet body) {
    mConfig.Data(body).mEphemConfig->mData.mActivePage = 3;
    auto w = std::make_unique<TDialogEphemeriden>(nullptr, mConfig, body, _PlanetEarth, false);
    w->resize(1000, 700);
    w->show();
    // Both conditions are needed: a window whose computation has not started may not be busy yet,
    // and an earlier picture may be there while a new one is computed.
    EXPECT_TRUE(testutil::WaitFor([&] { return !w->PictureBusy() && !w->Picture().isNull(); }, 60000));
    return w;
  }

  // A sequence of 64 x 48 frames a minute apart from 12:30.5 UT to `to`,
  // written to file, with no offer to show it.
  static void ShortSequence(TDialogSavingPlanetVideo& v, const QString& file, const char* to) {
    v.mOfferToShow = false;
    // With full rotation the date and time range would be ignored and its fields disabled, so the
    // box is cleared before they are filled.
    v.CheckFullRotation->setChecked(false);
    v.MaskEditDateFrom->setText(QStringLiteral("2006-01-01"));
    v.MaskEditUTFrom->setText(QStringLiteral("12:30.5"));
    v.MaskEditDateTo->setText(QStringLiteral("2006-01-01"));
    v.MaskEditUTTo->setText(QString::fromLatin1(to));
    v.EditStepMinute->setText(QStringLiteral("1"));
    v.SizeWidthEdit->setValue(64);
    v.SizeHeightEdit->setValue(48);
    v.EditGraFileName->setText(file);
    // Comes last so that the buttons reflect the complete set of fields; a caller can then test
    // OK_Button.
    v.UpdateControls();
  }

  frametest::ProgramFolder mFolder;
  TClassConfig mConfig{false, false};
  QTemporaryDir mDir;
};

TEST_F(EphemerisOutputs, PrintsJupiterToAPdfWithTheInfoLineUnderThePicture) {
  // With a printer installed, the list need not start with the PDF entry that is expected below,
  // and the job could go to a real device.
  if (!QPrinterInfo::availablePrinterNames().isEmpty()) GTEST_SKIP() << "a printer is set up here";
  if (QStandardPaths::findExecutable("pdftotext").isEmpty()) GTEST_SKIP() << "pdftotext is missing";
  auto w = Open(_Jupiter);
  // Switched on before the dialog is created, so that the dialog starts with the info line
  // enabled.
  w->Config().mImagePrintData->mData.mPrintImageInfo = true;
  std::unique_ptr<TDialogPrintingPlanetImage> dialog(w->CreatePrintDialog());
  EXPECT_EQ(dialog->PrinterList->currentText(), QStringLiteral("PDF"));
  EXPECT_EQ(dialog->NumberOfCopies->value(), 1);
  // The title ends in a space, which the search in the extracted text further down leaves out.
  EXPECT_EQ(dialog->GetPrintTitle(), QStringLiteral("Jupiter 2006-01-01 12:30.5 SR "));
  dialog->SizeWidthEdit->setValue(60);
  // The height follows the width by the picture's proportions: a picture of 600 x 400 at a width
  // of 60 gives 40. Half a unit is allowed because the edit holds whole numbers.
  EXPECT_NEAR(dialog->SizeHeightEdit->value(), 60.0 * w->Picture().height() / w->Picture().width(), 0.5);
  const QString pdf = mDir.filePath("jupiter.pdf");
  dialog->SetPdfOutputFile(pdf);
  dialog->OK_ButtonClick();
  EXPECT_TRUE(dialog->LastFailure().isEmpty()) << dialog->LastFailure().toStdString();
  ASSERT_TRUE(QFileInfo::exists(pdf));
  // The "-" as output name makes pdftotext write the text to standard output, where it can be read
  // without another file.
  QProcess text;
  text.start(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")});
  ASSERT_TRUE(text.waitForFinished(60000));
  EXPECT_TRUE(
      QString::fromUtf8(text.readAllStandardOutput()).contains(QStringLiteral("Jupiter 2006-01-01 12:30.5 SR")));
  // The settings of OK are kept in the window's configuration.
  EXPECT_EQ(w->Config().mImagePrintData->mData.mSizeWidthMM, 60);
  EXPECT_TRUE(w->Config().mImagePrintData->mData.mPrintImageInfo);
}

TEST_F(EphemerisOutputs, FailedPrintIsReportedWithItsReason) {
  if (!QPrinterInfo::availablePrinterNames().isEmpty()) GTEST_SKIP() << "a printer is set up here";
  auto w = Open(_Jupiter);
  std::unique_ptr<TDialogPrintingPlanetImage> dialog(w->CreatePrintDialog());
  // A picture that cannot be drawn: the print is refused and says why.
  TProgress stopped;
  // The stop is requested before rendering starts, so the renderer meets it at once and has to
  // return false.
  stopped.RequestStop();
  QImage b(10, 10, QImage::Format_BGR888);
  EXPECT_FALSE(dialog->RenderPrintImage(b, stopped));
  // A PDF that cannot be written is reported, not passed over in silence.
  const QString pdf = mDir.filePath("no-such-folder/x.pdf");
  // The folder does not exist, so the file cannot be created there.
  dialog->SetPdfOutputFile(pdf);
  dialog->SizeWidthEdit->setValue(20);
  frametest::BoxAnswerer answers;
  // The answer is queued before Print is called, because the message box appears inside that call
  // and the test could not click it itself.
  answers.ThenClick(tkbOK);
  EXPECT_FALSE(dialog->Print());
  EXPECT_FALSE(dialog->LastFailure().isEmpty());
  ASSERT_EQ(answers.seen().size(), 1u);
  // The user must see the same reason that LastFailure reports, and in one box, not several.
  EXPECT_TRUE(answers.seen()[0].text.contains(dialog->LastFailure()));
  EXPECT_FALSE(QFileInfo::exists(pdf));
}

TEST_F(EphemerisOutputs, SavesThePictureWithMeasurementSettingsThatHitTheDisc) {
  auto w = Open(_Jupiter);
  std::unique_ptr<TDialogSavingPlanetImage> dialog(w->CreateSaveDialog());
  dialog->mOpenViewer = false;
  // The time loses its colon in the file name, 12:30.5 becoming 1230.5, since some file systems do
  // not allow one.
  EXPECT_EQ(dialog->GetDefaultFileName(), QStringLiteral("2006-01-01-1230.5-Jupiter-SR.png"));
  const QString png = mDir.filePath("x.png");
  dialog->EditGraFileName->setText(png);
  dialog->SizeWidthEdit->setValue(400);
  dialog->SizeHeightEdit->setValue(300);
  // The preview is drawn at the preview's size, not at the output size.
  EXPECT_LE(dialog->PreviewPicture().width(), 232);
  dialog->UpdateControls();
  ASSERT_TRUE(dialog->OK_ButtonClick());
  ASSERT_TRUE(QFileInfo::exists(png));
  // Saving x.png also leaves the measurement settings beside it under the same base name, in two
  // files.
  ASSERT_TRUE(QFileInfo::exists(mDir.filePath("x.ims")));
  ASSERT_TRUE(QFileInfo::exists(mDir.filePath("x.ims.xml")));
  QImage saved(png);
  ASSERT_EQ(saved.size(), QSize(400, 300));
  // The settings are read back from disk, so the frame is checked against the saved 400 x 300
  // pixels and not against the smaller preview.
  TClassConfigImageMeasurement ims(_Jupiter);
  ASSERT_TRUE(ims.LoadData(mDir.filePath("x.ims")));
  const double x0 = ims.mData.mUmrandung_xOrg, y0 = ims.mData.mUmrandung_yOrg, r = ims.mData.mUmrandung_rOrg;
  EXPECT_NEAR(ims.mData.mJD, kJD, 1e-6);
  EXPECT_GT(r, 50);
  // The frame lies on the drawn disc: lit at its centre and just inside its edge.
  auto lit = [&](double x, double y) { return qGray(saved.pixel(int(x), int(y))) > 20; };
  EXPECT_TRUE(lit(x0, y0));
  // With r = 100 the probes lie 74.4 pixels below and above the centre. A frame that was shifted
  // or scaled wrongly would put one of them on the dark background.
  EXPECT_TRUE(lit(x0, y0 + 0.8 * r * 0.93));
  EXPECT_TRUE(lit(x0, y0 - 0.8 * r * 0.93));
  EXPECT_EQ(ims.mBeobachter_WIDE, QStringLiteral("Jupiter"));
  EXPECT_EQ(ims.mBildInfo_WIDE, QStringLiteral("SR"));
}

TEST_F(EphemerisOutputs, SequenceWindowWritesASerAndItsMeasurementSettings) {
  auto w = Open(_Jupiter);
  // The sequence window is not owned by the test; it deletes itself after being closed.
  TDialogSavingPlanetVideo* v = w->SaveVideoClick();
  ASSERT_NE(v, nullptr);
  const QString ser = mDir.filePath("j.ser");
  // 12:30.5 to 12:40.5 in steps of a minute gives 11 frames, because both ends are included.
  ShortSequence(*v, ser, "12:40.5");
  ASSERT_TRUE(v->OK_Button->isEnabled());
  ASSERT_TRUE(v->OK_ButtonClick());
  // OK_ButtonClick returns while the sequence is still being computed. Until it ends, a second
  // start is blocked and Cancel stays usable.
  EXPECT_FALSE(v->OK_Button->isEnabled());
  EXPECT_TRUE(v->Cancel_Button->isEnabled());
  ASSERT_TRUE(testutil::WaitFor([&] { return !v->Computing(); }, 120000));
  EXPECT_EQ(v->LastResult().mFramesWritten, 11);
  QFile f(ser);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  const QByteArray b = f.readAll();
  int32_t count = 0;
  // The SER header holds the frame count as a 32-bit little-endian integer at byte 38. That offset
  // is not a multiple of four, so the value is copied and not read through a cast pointer.
  std::memcpy(&count, b.constData() + 38, 4);
  EXPECT_EQ(count, 11);
  EXPECT_TRUE(QFileInfo::exists(mDir.filePath("j.ims")));
  // The window hands its settings to the configuration when it goes, so it
  // must go before the test's configuration does.
  QPointer<TDialogSavingPlanetVideo> alive(v);
  v->close();
  ASSERT_TRUE(testutil::WaitFor([&] {
    // Qt holds back deferred deletions when events are processed outside a running event loop, so
    // they are delivered explicitly; otherwise alive might never turn null.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return alive.isNull();
  }));
}

// An AVI that cannot be finished (the disc fills while its index is
// written) fails the run with the file's message: the older video of that
// name stays as it was and no measurement settings are written for it.
TEST_F(EphemerisOutputs, SequenceWhoseAviCannotBeFinishedFailsByNameAndKeepsTheOlderVideo) {
  const QString avi = mDir.filePath("j.avi"), ims = mDir.filePath("j.ims");
  auto w = Open(_Jupiter);
  // The second run writes to the name of the first. Without this setting an overwrite question
  // could appear and upset the count of message boxes.
  mConfig.mGlobalData.mSkipOverwriteQuestions = true;
  // Runs one whole sequence in a fresh window and waits until that window is destroyed, so the two
  // runs share nothing but the configuration and the folder.
  auto run = [&](frametest::BoxAnswerer& boxes) -> TImageSequenceResult {
    TDialogSavingPlanetVideo* v = w->SaveVideoClick();
    EXPECT_NE(v, nullptr);
    if (!v) return {};
    // 12:30.5 to 12:33.5 gives four frames, the number expected from the failing run as well.
    ShortSequence(*v, avi, "12:33.5");
    EXPECT_TRUE(v->OK_ButtonClick());
    // A box of the outcome is answered before the run counts as over.
    EXPECT_TRUE(testutil::WaitFor([&] { return !v->Computing(); }, 120000));
    // Copied before the window is closed, since the window holding the result is gone afterwards.
    const TImageSequenceResult result = v->LastResult();
    QPointer<TDialogSavingPlanetVideo> alive(v);
    v->close();
    EXPECT_TRUE(testutil::WaitFor([&] {
      QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
      return alive.isNull();
    }));
    return result;
  };
  frametest::BoxAnswerer none;
  ASSERT_TRUE(run(none).mWritten);
  // Removed so that its absence after the second run proves that the failed run wrote none.
  ASSERT_TRUE(QFile::remove(ims));
  QFile f(avi);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  const QByteArray older = f.readAll();
  f.close();
  // The same frames again, but the file can grow to one byte less than the
  // older one: the frames fit, the index at the end does not.
  TFullDisc disc;
  ASSERT_TRUE(disc.Set(rlim_t(older.size() - 1)));
  frametest::BoxAnswerer boxes;
  boxes.ThenClick(tkbOK);
  const TImageSequenceResult r = run(boxes);
  // Lifted right after the run, so that the checks below work without the size limit.
  disc.Lift();
  // The frame count alone does not mean success: the four frames went out, and the run still
  // counts as not written because the index failed.
  EXPECT_EQ(r.mFramesWritten, 4);
  EXPECT_TRUE(r.mWriteFailed);
  EXPECT_FALSE(r.mWritten);
  ASSERT_EQ(boxes.seen().size(), 1u);
  EXPECT_TRUE(boxes.seen()[0].text.contains(avi)) << boxes.seen()[0].text.toStdString();
  EXPECT_FALSE(QFileInfo::exists(ims));
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  EXPECT_EQ(f.readAll(), older);
  // The older video must be the sole file left, so whatever the failed run had written beside it
  // has to be removed again.
  EXPECT_EQ(QDir(mDir.path()).entryList(QDir::Files), QStringList{QStringLiteral("j.avi")})
      << "a temporary file stayed";
}

TEST_F(EphemerisOutputs, SequenceInputRules) {
  auto w = Open(_Jupiter);
  TDialogSavingPlanetVideo* v = w->SaveVideoClick();
  ASSERT_NE(v, nullptr);
  v->EditGraFileName->setText(mDir.filePath("a.ser"));
  v->CheckFullRotation->setChecked(false);
  v->MaskEditDateFrom->setText(QStringLiteral("2006-01-01"));
  v->MaskEditDateTo->setText(QStringLiteral("2006-01-01"));
  v->MaskEditUTFrom->setText(QStringLiteral("12:30.5"));
  // Rows are checked against a start of 12:30.5. An empty or reversed range, a step of zero, a
  // step that is no number and a rate of 201 are refused, while fractions such as a step of 0.5 or
  // a rate of 0.0001 pass.
  struct Row {
    const char *to, *step, *rate;
    bool valid;
  } rows[] = {
      {"12:40.5", "1", "20", true},     {"12:30.5", "1", "20", false},  // shorter than a tenth of a minute
      {"12:20.5", "1", "20", false},                                    // reversed
      {"12:40.5", "0.5", "20", true},   {"12:40.5", "0", "20", false}, {"12:40.5", "1", "201", false},
      {"12:40.5", "1", "0.0001", true}, {"12:40.5", "x", "20", false},
  };
  for (const Row& r : rows) {
    v->MaskEditUTTo->setText(QString::fromLatin1(r.to));
    v->EditStepMinute->setText(QString::fromLatin1(r.step));
    v->EditImageFrequence->setText(QString::fromLatin1(r.rate));
    EXPECT_EQ(v->IsInputValid(), r.valid) << r.to << " " << r.step << " " << r.rate;
  }
  // With full rotation the range fields are not checked and are disabled.
  v->CheckFullRotation->setChecked(true);
  v->EditStepMinute->setText(QStringLiteral("1"));
  v->EditImageFrequence->setText(QStringLiteral("20"));
  // The same end time made a row of the table invalid as a reversed range; with full rotation it
  // has no effect.
  v->MaskEditUTTo->setText(QStringLiteral("12:20.5"));
  EXPECT_TRUE(v->IsInputValid());
  EXPECT_FALSE(v->MaskEditDateFrom->isEnabled());
  // A step typed with the locale's decimal comma is half a minute.
  platform::SetDecimalSeparator(QLatin1Char(','));
  // The separator changed after the window was built, so the text has to be read with the one in
  // force at validation.
  v->EditStepMinute->setText(QStringLiteral("0,5"));
  EXPECT_TRUE(v->IsInputValid());
  // The sequence settings reach the program's configuration when the window goes.
  QPointer<TDialogSavingPlanetVideo> alive(v);
  v->close();
  ASSERT_TRUE(testutil::WaitFor([&] {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return alive.isNull();
  }));
  // Steps are typed in minutes and stored in days: 0.5 / 1440 is about 0.000347.
  EXPECT_DOUBLE_EQ(mConfig.Data(_Jupiter).mEphemConfig->mData3.mStepJD, 0.5 / 1440.0);
  EXPECT_TRUE(mConfig.Data(_Jupiter).mEphemConfig->mData3.mFullRotation);
}

TEST_F(EphemerisOutputs, CopiedLineHoldsDateUTAndMeridians) {
  auto w = Open(_Jupiter);
  w->CopyToClipboardClick();
  const QString text = QApplication::clipboard()->text();
  // Just the fixed start of the line is compared, so the meridian values are left open.
  EXPECT_TRUE(text.startsWith(QStringLiteral("2006-01-01 (yyyy-mm-dd), 12:30.5 UT  CM I "))) << text.toStdString();
  EXPECT_TRUE(text.contains(QStringLiteral("CM III")));
}

TEST_F(EphemerisOutputs, StampPlaceholdersGoInThroughTheClipboardAndTheStampCopiesInThreeForms) {
  auto w = Open(_Jupiter);
  const QStringList placeholders = TDialogEphemeriden::StampPlaceholders();
  ASSERT_EQ(placeholders.size(), 23);
  EXPECT_EQ(placeholders.front(), QStringLiteral("<CentralMeridian1 [Degree]>"));
  EXPECT_EQ(placeholders.back(), QStringLiteral("<GeographicLatitude [Degree/Minutes]>"));
  w->ClipboarRTFText->setPlainText(QStringLiteral("CM "));
  // The placeholder is inserted at the cursor, so the cursor is moved behind "CM " first.
  w->ClipboarRTFText->moveCursor(QTextCursor::End);
  w->InsertValueItemClick(placeholders.front());
  EXPECT_EQ(w->ClipboarRTFText->toPlainText(), QStringLiteral("CM <CentralMeridian1 [Degree]>"));
  EXPECT_EQ(QApplication::clipboard()->text(), placeholders.front());  // kept afterwards
  // A chosen font goes onto the selection.
  w->ClipboarRTFText->selectAll();
  // Stands in for the font dialog, which would wait for a user. Setting ok reports that a font was
  // chosen, and the result is applied to the text selected just before.
  w->mChooseStampFont = [](const QFont& start, bool& ok) {
    ok = true;
    QFont f = start;
    f.setBold(true);
    f.setPointSize(17);
    return f;
  };
  w->FontEditRTFormatingExecute();
  w->ClipboarRTFText->moveCursor(QTextCursor::End);
  // A text cursor reports the format of the character before it, so at the end of the text this is
  // the size of the last character.
  EXPECT_EQ(w->ClipboarRTFText->textCursor().charFormat().font().pointSize(), 17);
  w->ButtonCopyStampToClipboardClick();
  const QMimeData* data = QApplication::clipboard()->mimeData();
  ASSERT_NE(data, nullptr);
  // Rich text, HTML and plain text are offered together, so the receiving program can take the
  // form it understands.
  EXPECT_TRUE(data->hasFormat(QStringLiteral("text/rtf")));
  EXPECT_TRUE(data->data(QStringLiteral("text/rtf")).startsWith("{\\rtf"));
  EXPECT_TRUE(data->hasHtml());
  EXPECT_FALSE(data->text().isEmpty());
}

// The converted view shows the stamp filled from the ephemeris; the stamps
// popup stores the definition under a name and loads a stored one back.
TEST_F(EphemerisOutputs, StampsAreFilledStoredAndPicked) {
  TClassImageStamps stamps(false);
  // The global points to an object on this stack. The inner block makes sure the window is
  // destroyed while that object still exists, and the pointer is cleared before the object goes.
  GlobalImageStamps = &stamps;
  {
    auto w = Open(_Jupiter);
    w->ClipboarRTFText->setPlainText(QStringLiteral("CM <CentralMeridian1 [Degree]>"));
    // The converted view must follow a change of the definition by itself. A remaining "<" would
    // mean that the placeholder was not replaced.
    const QString filled = w->ClipboardRTFTextConverted->toPlainText();
    EXPECT_FALSE(filled.contains(QLatin1Char('<'))) << filled.toStdString();
    EXPECT_TRUE(filled.startsWith(QStringLiteral("CM "))) << filled.toStdString();

    // Both callbacks replace questions to the user; returning true accepts the name, or the
    // replacement of a stamp with that name.
    w->mStampNameQuestions.askName = [](QString& name) {
      name = QStringLiteral("Mine");
      return true;
    };
    w->mStampNameQuestions.confirmReplace = [](const QString&) { return true; };
    w->CommandSaveImageStampClick();
    ASSERT_EQ(stamps.Count(), 1);
    EXPECT_EQ(stamps.Stamp(0)->mImageStampName_WIDE, QStringLiteral("Mine"));
    // What is stored is the definition with its placeholder, not the filled text, so the stamp can
    // be used for another instant.
    EXPECT_TRUE(stamps.Stamp(0)->mImageStampRichTextFormatString_WIDE.contains(QStringLiteral("CentralMeridian1")));

    // Overwritten so that the definition found at the end can only come from the stored stamp.
    w->ClipboarRTFText->setPlainText(QStringLiteral("other"));
    w->ButtonImageStampsClick();
    QMenu* menu = w->PopupMenuImageStamps();
    ASSERT_NE(menu, nullptr);
    const QList<QAction*> actions = menu->actions();
    // The stored stamps follow two fixed entries and a separator, so the first stamp has index 3.
    ASSERT_EQ(actions.size(), 4);
    EXPECT_EQ(actions[0]->text(), mConfig.GetIDString(_DlgCommandSaveImageStamp));
    EXPECT_TRUE(actions[2]->isSeparator());
    EXPECT_EQ(actions[3]->text(), QStringLiteral("Mine"));
    actions[3]->trigger();
    menu->hide();
    EXPECT_EQ(w->ClipboarRTFText->toPlainText(), QStringLiteral("CM <CentralMeridian1 [Degree]>"));
  }
  GlobalImageStamps = nullptr;
}

}  // namespace
