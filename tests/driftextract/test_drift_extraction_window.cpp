// The drift-extraction window: input checks with the maps' systems, a run on
// its worker with live protocol, pause, stop and the end sound, the protocol
// on the clipboard and in a text file, settings names and macro runs.

#include <gtest/gtest.h>

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>
#include <QTest>
#include <QToolButton>

#include "frame_test_util.h"
#include "../lists/english_texts.h"
#include "base/paths.h"
#include "base/text_format.h"
#include "base/ui/sound_player.h"
#include "drift_maps.h"
#include "driftextract/ui/drift_extraction_window.h"
#include "records/drift_data_files.h"
#include "records/drift_extraction_protocol.h"
#include "settings/config.h"
#include "settings/config_drift_extraction.h"
#include "test_util.h"
#include "views/ui/file_choosers.h"

using drifttest::kJD;
using frametest::BoxAnswerer;

namespace {

// Gives each test a Jupiter configuration whose data path is a temporary folder, with sounds and
// opened files recorded in lists instead of being played or shown. Tests put their inputs into
// Global() or the configuration first and build the window afterwards, because the window takes
// its fields from there. During a run they pump events until IsRunning turns false, then compare
// the memo, RetStr, the two lists and the files on disk.
class DriftWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    mConfig.mGlobalData.mApplicationPlanet = _Jupiter;
    // Overwrite questions stay switched on, so a run onto an existing output asks first. Tests
    // that run twice must therefore remove the file, tick the box for adding to it, or queue an
    // answer.
    mConfig.mGlobalData.mSkipOverwriteQuestions = false;
    mConfig.SetDataPath(mDir.path());
    TClassConfigDriftExtraction& s = Global();
    // From -30 to 30 in steps of 10 makes seven latitudes: -30, -20, -10, 0, 10, 20 and 30. The
    // counts expected in the protocol texts below rest on this range.
    s.mData.mLatFromDeg = -30;
    s.mData.mLatToDeg = 30;
    s.mData.mLatStepDeg = 10;
    SetProgramSoundHook([this](TProgramSound sound) { mSounds << int(sound); });
    TViewerOpeners openers;
    openers.driftData = [this](const QString& name) { mOpened << name; };
    SetViewerOpeners(openers);
  }
  void TearDown() override {
    // Both hooks are program-wide and capture this fixture, so they must be cleared before it is
    // destroyed. TearDown is reached even when an ASSERT has ended the test body early.
    SetProgramSoundHook({});
    SetViewerOpeners(TViewerOpeners{});
  }
  // Returns a reference to the live settings, not a copy, so a change made here is what the next
  // window starts with.
  TClassConfigDriftExtraction& Global() { return *mConfig.Data(_Jupiter).mDriftExtractionConfig; }
  QString Text(TStringID id) const { return mConfig.GetIDString(id); }
  QString Output() const { return mDir.file(QStringLiteral("jup.ddf")); }
  QString Map(const char* name) const { return mDir.file(QString::fromLatin1(name)); }

  // It returns void because the ASSERT macros need that. A failed ASSERT leaves just this helper,
  // and the calling test goes on with its failure recorded.
  void WriteMap(const char* name, double jd, int system, TPlanet planet = _Jupiter) {
    ASSERT_TRUE(drifttest::WriteCylindricalMap(Map(name), planet, jd, system, 720, drifttest::Clouds));
  }
  // Two System II maps two days apart as the settings' inputs, and the output.
  void UseMapPair() {
    // Both maps are drawn from the same clouds without a shift, so the features stand still in
    // System II and just the date differs.
    WriteMap("a.png", kJD, 2);
    WriteMap("b.png", kJD + 2, 2);
    Global().mImage1FileNameRelativ_WIDE = ToStoredPath(Map("a.png"));
    Global().mImage2FileNameRelativ_WIDE = ToStoredPath(Map("b.png"));
    Global().mResultFileNameRelativ_WIDE = ToStoredPath(Output());
  }
  // Splitting keeps empty entries: an empty memo gives one empty string, and a closing line break
  // gives an empty last entry. Tests that look at the last line therefore strip blank entries
  // first.
  static QStringList Memo(const TDialogDriftExtraction& w) {
    return w.mProgressProtocol->toPlainText().split(QLatin1Char('\n'));
  }

  TEnglishTexts mEnglish;
  // The folder is declared before the configuration, so it is created first and removed last, and
  // its path stays usable for as long as the configuration lives.
  testutil::TempFolder mDir;
  TClassConfig mConfig{false, false};
  QList<int> mSounds;
  QStringList mOpened;
};

}  // namespace

TEST_F(DriftWindow, LabelsShowTheMapsSystemsAndDifferentSystemsKeepStartDisabled) {
  WriteMap("two.png", kJD, 2);
  WriteMap("three.png", kJD + 1, 3);
  // An empty file with the .ims ending is enough here: the input is accepted without a map system
  // being read from it.
  QFile ims(Map("m.ims"));
  ASSERT_TRUE(ims.open(QIODevice::WriteOnly));
  ims.close();
  TDialogDriftExtraction w(nullptr, mConfig, nullptr);
  // With no inputs chosen, the status names what is missing and the start button is off.
  EXPECT_EQ(w.StatusText(), Text(_DlgDriftExtraction26));
  EXPECT_FALSE(w.mButtonStart->isEnabled());

  ASSERT_TRUE(w.SetChosenInput(1, Map("two.png")));
  ASSERT_TRUE(w.SetChosenInput(2, Map("three.png")));
  w.mEditOutputFile->setText(Output());
  // The label is its fixed text followed by a suffix carrying the system number, \"2\" for the
  // first map and \"3\" for the second.
  EXPECT_EQ(w.mLabMap1->text(), Text(_DlgDriftExtraction07) + FormatText(Text(_DlgDriftExtraction91), {"2"}));
  EXPECT_EQ(w.mLabMap2->text(), Text(_DlgDriftExtraction08) + FormatText(Text(_DlgDriftExtraction91), {"3"}));
  // Systems 2 and 3 cannot be compared, so the window is invalid although both maps and the output
  // name are present.
  EXPECT_EQ(w.StatusText(), Text(_DlgDriftExtraction90));
  EXPECT_FALSE(w.IsValid());
  EXPECT_FALSE(w.mButtonStart->isEnabled());

  // A measured image instead of the System III map: no map system, mSystem stays 2.
  ASSERT_TRUE(w.SetChosenInput(1, Map("two.png")));
  ASSERT_TRUE(w.SetChosenInput(2, Map("m.ims")));
  // Zero stands for an input without a map system. It does not count as a conflict with the other
  // map's System II, so the start button comes on, and the label loses its suffix.
  EXPECT_EQ(w.MapSystem(2), 0);
  EXPECT_EQ(w.Settings().mData.mSystem, 2);
  EXPECT_EQ(w.mLabMap2->text(), Text(_DlgDriftExtraction08));
  EXPECT_TRUE(w.IsValid());
  EXPECT_TRUE(w.mButtonStart->isEnabled());

  // Without an output name there is nothing to start.
  w.mEditOutputFile->clear();
  EXPECT_FALSE(w.mButtonStart->isEnabled());
}

TEST_F(DriftWindow, UnusableMapsAreRefusedWithTheirMessageAndOtherBodiesTakeMapsOnly) {
  // A picture without its transformation file.
  QImage(8, 8, QImage::Format_RGB32).save(Map("plain.png"));
  TDialogDriftExtraction w(nullptr, mConfig, nullptr);
  BoxAnswerer boxes;
  // The answer is queued before the call that brings up the message, since a modal box would
  // otherwise hold the test. The wait on done() then makes sure the box has been dealt with before
  // its text is read.
  boxes.ThenClick(tkbOK);
  EXPECT_FALSE(w.SetChosenInput(1, Map("plain.png")));
  ASSERT_TRUE(testutil::WaitFor([&] { return boxes.done(); }));
  ASSERT_EQ(boxes.seen().size(), 1u);
  EXPECT_EQ(boxes.seen()[0].text, FormatText(Text(_DlgDriftExtraction44), {mConfig.PlanetName(_Jupiter)}));
  // A refused file must leave the field empty, so that the name of an unusable map never reaches a
  // run.
  EXPECT_TRUE(w.mEditMap1->text().isEmpty());

  // The planet is changed before the second window is built, which picks its labels and its status
  // text for that body when it is constructed.
  mConfig.mGlobalData.mApplicationPlanet = _Mars;
  TDialogDriftExtraction mars(nullptr, mConfig, nullptr);
  EXPECT_EQ(mars.mLabMap1->text(), Text(_DlgDriftExtraction47));
  EXPECT_EQ(mars.StatusText(), Text(_DlgDriftExtraction49));
}

TEST_F(DriftWindow, RunShowsLinesLivePausesEndsWithChimesAndOpensTheOutput) {
  UseMapPair();
  TDialogDriftExtraction w(nullptr, mConfig, nullptr);
  w.show();
  ASSERT_TRUE(w.IsValid()) << w.StatusText().toStdString();
  w.ButtonStartClick();
  ASSERT_TRUE(w.IsRunning());
  EXPECT_FALSE(w.mSettingsGroup->isEnabled());
  EXPECT_TRUE(w.mButtonSuspendThread->isVisible());
  // Pausing straight after the start gives the best chance of catching the run before it ends. The
  // button's text switches at once, while the workers stop later, which is why IsHeld is awaited
  // next.
  w.ButtonSuspendThreadClick();
  EXPECT_EQ(w.mButtonSuspendThread->text(), Text(_DlgDriftExtraction79));
  // Pausing takes hold at each worker's next checkpoint, once the work in hand is done.
  ASSERT_TRUE(testutil::WaitFor([&] { return w.IsHeld() || !w.IsRunning(); }, 60000));
  // If the run ended before the pause took hold there is nothing to compare, so the standstill
  // checks are skipped and the end of the run is checked as usual.
  if (w.IsRunning()) {
    const int64_t position = w.Progress().Position();
    // The memo is kept along with the position: a paused run must neither advance nor add lines
    // while events are still processed.
    const QString memo = w.mProgressProtocol->toPlainText();
    testutil::ProcessEventsFor(1000);
    EXPECT_EQ(w.Progress().Position(), position) << "a paused run stands still";
    EXPECT_EQ(w.mProgressProtocol->toPlainText(), memo);
    // Closing is refused during a run.
    EXPECT_FALSE(w.close());
    w.ButtonSuspendThreadClick();
    EXPECT_EQ(w.mButtonSuspendThread->text(), Text(_DlgDriftExtraction78));
  }
  ASSERT_TRUE(testutil::WaitFor([&] { return !w.IsRunning(); }, 120000));
  EXPECT_TRUE(w.RetStr().isEmpty()) << w.RetStr().toStdString();
  // Comparing the whole list proves that the chimes sounded exactly once and that no other sound
  // was played.
  EXPECT_EQ(mSounds, QList<int>{int(TProgramSound::kChimes)});
  EXPECT_EQ(mOpened, QStringList{Output()});
  EXPECT_TRUE(QFileInfo::exists(Output()));
  EXPECT_GT(Memo(w).size(), 5);
  EXPECT_TRUE(w.mButtonShowProtocol->isEnabled());
  EXPECT_TRUE(w.mSettingsGroup->isEnabled());
  EXPECT_FALSE(w.mButtonSuspendThread->isVisible());

  // A second run adding to the file: no question, the memo starts with the
  // earlier protocol saved as text beside the output.
  const QStringList first = Memo(w);
  // The protocol has to be saved before the second run starts, because that run takes the earlier
  // lines from the text file beside the output. Without the file the memo could not begin with the
  // first run's heading.
  ASSERT_TRUE(w.SaveProtocolFile(w.SuggestedProtocolName()));
  w.mCheckAddToExistingOutputFile->setChecked(true);
  // No answer is queued. The object just records boxes, so an empty list proves that adding to an
  // existing file raises no overwrite question.
  BoxAnswerer none;
  w.ButtonStartClick();
  ASSERT_TRUE(testutil::WaitFor([&] { return !w.IsRunning(); }, 120000));
  EXPECT_TRUE(none.seen().empty());
  EXPECT_TRUE(w.RetStr().isEmpty()) << w.RetStr().toStdString();
  // The same first line and a larger number of lines together show that the new protocol was put
  // after the old one instead of replacing it.
  EXPECT_EQ(Memo(w).value(0).toStdString(), first.value(0).toStdString());
  EXPECT_GT(Memo(w).size(), first.size());
}

TEST_F(DriftWindow, StopAfterYesLeavesTheFlagClearedNoSoundAndCancelledLast) {
  UseMapPair();
  TDialogDriftExtraction w(nullptr, mConfig, nullptr);
  w.ButtonStartClick();
  w.ButtonSuspendThreadClick();  // so that the question meets a running worker
  BoxAnswerer boxes;
  boxes.ThenClick(tkbYes);
  // Escape during a run asks the stop question instead of closing.
  QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
  // sendEvent delivers the key synchronously, so the stop question has been asked and answered by
  // the time it returns, and the box can be checked without waiting. The yes must also end a run
  // that is paused.
  QApplication::sendEvent(&w, &escape);
  ASSERT_EQ(boxes.seen().size(), 1u);
  EXPECT_EQ(boxes.seen()[0].text, Text(_DlgSelection90));
  ASSERT_TRUE(testutil::WaitFor([&] { return !w.IsRunning(); }, 120000));
  // The flag that stopped the run is lowered again at its end, otherwise it would still be up when
  // the next run starts.
  EXPECT_FALSE(w.CancelFlag());
  EXPECT_TRUE(mSounds.isEmpty());
  QStringList lines = Memo(w);
  while (!lines.isEmpty() && lines.last().trimmed().isEmpty()) lines.removeLast();
  ASSERT_FALSE(lines.isEmpty());
  // The cancelled text must be the last line that is not blank. No sound was played and no file
  // opened, as both belong to a run that went through.
  EXPECT_EQ(lines.last(), Text(_DlgDriftExtraction41));
  EXPECT_TRUE(mOpened.isEmpty());
}

TEST_F(DriftWindow, ARunWhereNoLatitudePassesSaysWhyKeepsItsHeaderAndOpensNothing) {
  // Featureless maps: every latitude fails on contrast.
  const auto flat = [](double, double) { return 30000.0; };
  ASSERT_TRUE(drifttest::WriteCylindricalMap(Map("a.png"), _Jupiter, kJD, 2, 720, flat));
  ASSERT_TRUE(drifttest::WriteCylindricalMap(Map("b.png"), _Jupiter, kJD + 2, 2, 720, flat));
  Global().mImage1FileNameRelativ_WIDE = ToStoredPath(Map("a.png"));
  Global().mImage2FileNameRelativ_WIDE = ToStoredPath(Map("b.png"));
  Global().mResultFileNameRelativ_WIDE = ToStoredPath(Output());
  TDialogDriftExtraction w(nullptr, mConfig, nullptr);
  w.show();
  ASSERT_TRUE(w.IsValid()) << w.StatusText().toStdString();
  BoxAnswerer boxes;
  // A run without any usable latitude is not an error: RetStr stays empty and no box appears. The
  // viewer is not called either, although the output file is there.
  w.ButtonStartClick();
  ASSERT_TRUE(testutil::WaitFor([&] { return !w.IsRunning(); }, 120000));
  EXPECT_TRUE(w.RetStr().isEmpty()) << w.RetStr().toStdString();
  // The message after << is evaluated only when the check fails, so seen()[0] is never read from
  // an empty list.
  EXPECT_TRUE(boxes.seen().empty()) << boxes.seen()[0].text.toStdString();
  EXPECT_TRUE(mOpened.isEmpty()) << "an empty result is no file to show";
  QStringList lines = Memo(w);
  while (!lines.isEmpty() && lines.last().trimmed().isEmpty()) lines.removeLast();
  ASSERT_FALSE(lines.isEmpty());
  ASSERT_GE(lines.size(), 2);
  // The general sentence comes second to last, and the reason with its count follows. The \"7\" is
  // the full count of latitudes from -30 to 30 in steps of 10, all of them lost to contrast.
  EXPECT_EQ(lines[lines.size() - 2], Text(_DlgDriftExtractionNoLatitude));
  EXPECT_EQ(lines.last(),
            QStringLiteral("  ") + FormatText(Text(_DlgDriftExtractionNoneContrast), {"7", "25"}) + QLatin1Char('.'));
  // The empty output still names the run.
  TClassOriginalDriftDataFile file(_Jupiter, Output(), true, false);
  ASSERT_TRUE(file.IsValid());
  // The file holds no records, yet its header must carry the kind of drift, both systems and the
  // dates of the two images, so that it can still be told which run produced it.
  EXPECT_EQ(file.GetLength(), 0);
  EXPECT_EQ(file.GetDriftDataType(), _GlobalDrift);
  EXPECT_EQ(file.GetCurrentDriftSystem(), 2);
  EXPECT_EQ(file.GetGlobalDriftSystem(), 3);
  EXPECT_DOUBLE_EQ(file.GetJulianDateImage1(), kJD);
  EXPECT_DOUBLE_EQ(file.GetJulianDateImage2(), kJD + 2);
}

// Why the latitudes gave nothing reads in the field without scrolling
// sideways, one reason a line, and the saved protocol keeps those lines.
TEST_F(DriftWindow, TheReasonsWhyLatitudesGaveNothingStandOneALine) {
  // South of 15 degrees the clouds move 12 degrees a day (beyond Jupiter's
  // limit); north of it the map is featureless.
  const auto clouds = [](double shift) {
    // The shift of 24 degrees over two days makes 12 degrees a day. The limit at 15 splits the
    // seven latitudes: -30, -20, -10, 0 and 10 get moving clouds, while 20 and 30 get a constant
    // value.
    return [shift](double lon, double lat) { return lat < 15 ? drifttest::Clouds(lon - shift, lat) : 30000.0; };
  };
  ASSERT_TRUE(drifttest::WriteCylindricalMap(Map("a.png"), _Jupiter, kJD, 2, 720, clouds(0)));
  ASSERT_TRUE(drifttest::WriteCylindricalMap(Map("b.png"), _Jupiter, kJD + 2, 2, 720, clouds(24)));
  Global().mImage1FileNameRelativ_WIDE = ToStoredPath(Map("a.png"));
  Global().mImage2FileNameRelativ_WIDE = ToStoredPath(Map("b.png"));
  Global().mResultFileNameRelativ_WIDE = ToStoredPath(Output());
  TDialogDriftExtraction w(nullptr, mConfig, nullptr);
  w.show();
  ASSERT_TRUE(w.IsValid()) << w.StatusText().toStdString();
  w.ButtonStartClick();
  ASSERT_TRUE(testutil::WaitFor([&] { return !w.IsRunning(); }, 120000));
  EXPECT_TRUE(w.RetStr().isEmpty()) << w.RetStr().toStdString();
  QStringList lines = Memo(w);
  while (!lines.isEmpty() && lines.last().trimmed().isEmpty()) lines.removeLast();
  // The counts follow from that split: 2 latitudes fail on contrast and 5 on the drift limits.
  // Reasons are indented by two blanks, separated by a semicolon and closed with a full stop after
  // the last.
  const QStringList reasons = {
      Text(_DlgDriftExtractionNoLatitude),
      QStringLiteral("  ") + FormatText(Text(_DlgDriftExtractionNoneContrast), {"2", "25"}) + QLatin1Char(';'),
      QStringLiteral("  ") + FormatText(Text(_DlgDriftExtractionNoneDriftLimits), {"5"}) + QLatin1Char('.')};
  ASSERT_GE(lines.size(), reasons.size());
  // Taking as many lines from the end as there are reasons checks their text and their order, and
  // that nothing follows them.
  EXPECT_EQ(lines.mid(lines.size() - reasons.size()), reasons) << lines.join(QLatin1Char('\n')).toStdString();
  // The field shows the lines from their start (the heading above is a table's
  // and may run on), and every reason within its width.
  const int field = w.mProgressProtocol->viewport()->width();
  // The width is measured on the whole text in the field's own font, so a line that fits just
  // because it was wrapped would still fail here.
  for (const QString& line : reasons)
    EXPECT_LT(w.mProgressProtocol->fontMetrics().horizontalAdvance(line), field) << line.toStdString();
  EXPECT_EQ(w.mProgressProtocol->horizontalScrollBar()->value(), 0);

  ASSERT_TRUE(w.SaveProtocolFile(w.SuggestedProtocolName()));
  // The file is the output's name with its ending changed, jup.ddf to jup.txt. It must start with
  // the UTF-8 byte-order mark and end each line with a carriage return and a line feed.
  const QByteArray text = mDir.read(QStringLiteral("jup.txt"));
  EXPECT_TRUE(text.startsWith("\xEF\xBB\xBF"));
  EXPECT_TRUE(text.endsWith((reasons.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")).toUtf8()))
      << text.right(200).constData();
}

// Every line of the protocol is wrapped to the field's width, at a larger
// font as well: the clipped-samples lines and their reason run far beyond
// it, and nothing may hide behind a sideways scroll bar. Saved, each line
// stays one line.
TEST_F(DriftWindow, EveryProtocolLineIsWrappedToTheFieldsWidth) {
  // The value 65535, the largest of 16 bits, fills longitudes from 300 on in both maps. That edge
  // does not move with the shift, while the clouds beside it move 2 degrees in two days, or 1
  // degree a day.
  const auto clippedFrom300 = [](double shift) {
    return [shift](double lon, double lat) { return lon >= 300 ? 65535.0 : drifttest::Clouds(lon - shift, lat); };
  };
  ASSERT_TRUE(drifttest::WriteCylindricalMap(Map("a.png"), _Jupiter, kJD, 2, 720, clippedFrom300(0)));
  ASSERT_TRUE(drifttest::WriteCylindricalMap(Map("b.png"), _Jupiter, kJD + 2, 2, 720, clippedFrom300(2)));
  Global().mImage1FileNameRelativ_WIDE = ToStoredPath(Map("a.png"));
  Global().mImage2FileNameRelativ_WIDE = ToStoredPath(Map("b.png"));
  Global().mResultFileNameRelativ_WIDE = ToStoredPath(Output());
  for (const int points : {12, 20}) {
    // The font size must be set before the window is built, as the field gets its font from the
    // configuration.
    mConfig.mNumberFont.mData.mSize = points;
    // The output of the 12-point pass has to go, or the 20-point pass would meet an overwrite
    // question with no answer queued.
    QFile::remove(Output());
    TDialogDriftExtraction w(nullptr, mConfig, nullptr);
    w.show();
    ASSERT_TRUE(w.IsValid()) << w.StatusText().toStdString();
    w.ButtonStartClick();
    ASSERT_TRUE(testutil::WaitFor([&] { return !w.IsRunning(); }, 120000));
    EXPECT_TRUE(w.RetStr().isEmpty()) << w.RetStr().toStdString();
    QPlainTextEdit& field = *w.mProgressProtocol;
    EXPECT_EQ(field.font().pointSize(), points);
    const QStringList lines = Memo(w);
    // Each line of the memo is one block of the document, so the index found here also serves as
    // the block number below. A line that is not found gives -1 and fails the check that follows.
    const qsizetype why = lines.indexOf(QStringLiteral("  ") + Text(_DlgDriftExtractionClippedOverexposed));
    ASSERT_GE(why, 0) << lines.join(QLatin1Char('\n')).toStdString();
    // The layout may lag behind the text, so the wrapping is awaited. More than one layout line in
    // a single block means that it was wrapped on screen, not broken in the text.
    ASSERT_TRUE(testutil::WaitFor([&] {
      QTextBlock block = field.document()->findBlockByNumber(int(why));
      return block.isValid() && block.layout() && block.layout()->lineCount() > 1;
    })) << points
        << " points: the reason stands on one line";
    EXPECT_FALSE(field.horizontalScrollBar()->isVisible()) << points;
    EXPECT_EQ(field.horizontalScrollBar()->maximum(), 0) << points;
    const qreal width = field.viewport()->width();
    // Walks through each block and each of its visual lines. The natural width is the space the
    // text really takes, so a word too long to be broken would show up here.
    for (QTextBlock block = field.document()->begin(); block.isValid(); block = block.next())
      for (int i = 0; block.layout() && i < block.layout()->lineCount(); ++i)
        EXPECT_LE(block.layout()->lineAt(i).naturalTextWidth(), width) << points << ": " << block.text().toStdString();
    ASSERT_TRUE(w.SaveProtocolFile(w.SuggestedProtocolName()));
    const QString saved = QString::fromUtf8(mDir.read(QStringLiteral("jup.txt")));
    // The line breaks directly before and after the reason prove that it was saved as one line, so
    // the wrapping on screen does not get into the file.
    EXPECT_TRUE(saved.contains(QStringLiteral("\r\n  ") + Text(_DlgDriftExtractionClippedOverexposed) +
                               QStringLiteral("\r\n")));
  }
}

// The table of drifts, one line a latitude in columns, is read across: at the
// window's first width each of its lines stands whole, in any number font.
TEST_F(DriftWindow, TheDriftTableLinesStandWholeAtTheFirstWidth) {
  UseMapPair();
  // Recognises a table row by two numbers with two decimals, each followed by two blanks, and no
  // letters to the end. A line such as \"-30.00   0.05  12\" matches: the latitude, padding, the
  // second number, then the rest. Headings and sentences are left out because of their letters.
  const QRegularExpression tableLine(QStringLiteral("^ *[+-]?\\d+\\.\\d\\d  [ +-]*\\d+\\.\\d\\d  [^A-Za-z]*$"));
  for (const int points : {9, 12, 20}) {
    mConfig.mNumberFont.mData.mSize = points;
    // Each font size starts without an output file, so that no overwrite question stops the run.
    QFile::remove(Output());
    // As the menu opens it, in the frame's child area (a top-level window
    // would be held to two thirds of the small offscreen screen).
    QMdiArea area;
    area.resize(1800, 1100);
    area.show();
    // The window is made with new and never deleted here, since addSubWindow hands it to the area.
    // It goes at the end of each pass together with the area, after its run has finished.
    auto* window = new TDialogDriftExtraction(nullptr, mConfig, nullptr);
    area.addSubWindow(window)->show();
    TDialogDriftExtraction& w = *window;
    ASSERT_TRUE(w.IsValid()) << w.StatusText().toStdString();
    w.ButtonStartClick();
    ASSERT_TRUE(testutil::WaitFor([&] { return !w.IsRunning(); }, 120000));
    QPlainTextEdit& field = *w.mProgressProtocol;
    int rows = 0;
    for (QTextBlock block = field.document()->begin(); block.isValid(); block = block.next()) {
      if (!tableLine.match(block.text()).hasMatch()) continue;
      ++rows;
      // A block out of sight is laid out when it is asked for, as when it is
      // scrolled to; before that it has no lines.
      field.document()->documentLayout()->blockBoundingRect(block);
      ASSERT_TRUE(block.layout() && block.layout()->lineCount() > 0) << block.text().toStdString();
      // One layout line for a block means the row was not wrapped. The width is printed on failure
      // because it decides the outcome together with the font size.
      EXPECT_EQ(block.layout()->lineCount(), 1)
          << points << " points, " << field.viewport()->width() << " pixels wide: " << block.text().toStdString();
    }
    // Guards against a loop that checked nothing: if the pattern no longer matched the rows, the
    // checks above would pass unseen. Seven latitudes are asked for, so at least six rows are
    // expected.
    EXPECT_GT(rows, 5) << points << " points:\n" << Memo(w).join(QLatin1Char('\n')).toStdString();
  }
}

TEST_F(DriftWindow, ClipboardTakesHeadingAndDriftLinesWithoutDashes) {
  TDialogDriftExtraction w(nullptr, mConfig, nullptr);
  // Pairs an output type with the clipboard text expected for it. The same type also selects the
  // layout of the memo that is put in below.
  struct Case {
    TOutputTypeForLongIntervalResults type;
    const char* expected;
  };
  const Case cases[] = {
      {_otMinMaxValues, "head\nd1\nd2\nd3\n"},
      // With all interval values the title, the empty line and the dashes go.
      {_otAllValues, "centres\nd1\nd2\nd3\n"},
  };
  for (const Case& c : cases) {
    // The type is set on the window's own settings because copying depends on it: with all values,
    // the title and the empty line come before the heading and must be skipped. In both layouts
    // each kept line ends with a line break, so head, d1, d2 and d3 become
    // \"head\\nd1\\nd2\\nd3\\n\".
    w.Settings().mData3.mOutputTypeForLongIntervalResults = c.type;
    w.mProgressProtocol->setPlainText(c.type == _otAllValues
                                          ? QStringLiteral("title\n\ncentres\n----\nd1\nd2\nd3\n----")
                                          : QStringLiteral("head\n----\nd1\nd2\nd3\n----"));
    w.BtnCopyToClipboardClick();
    EXPECT_EQ(QApplication::clipboard()->text(), QString::fromLatin1(c.expected)) << c.expected;
  }
  // A memo of a single line has no table to take. The clipboard must end up empty, neither holding
  // that line nor still holding the text of the last case.
  w.mProgressProtocol->setPlainText(QStringLiteral("only"));
  w.BtnCopyToClipboardClick();
  EXPECT_TRUE(QApplication::clipboard()->text().isEmpty());
}

TEST_F(DriftWindow, ProtocolIsSavedAsTextBesideAndNeverOverTheOutput) {
  UseMapPair();
  // The content \"records\" is a marker: reading it back at the end shows that no attempt to save
  // the protocol touched the output.
  ASSERT_TRUE(mDir.write(QStringLiteral("jup.ddf"), "records"));
  TDialogDriftExtraction w(nullptr, mConfig, nullptr);
  w.mProgressProtocol->setPlainText(QStringLiteral("line 1\nline 2"));
  EXPECT_EQ(w.SuggestedProtocolName(), mDir.file(QStringLiteral("jup.txt")));

  // Pairs a file name with whether saving to it must succeed. The refused names are the output
  // itself and a path whose folders do not exist.
  struct Case {
    QString name;
    bool written;
  };
  const Case cases[] = {
      {mDir.file(QStringLiteral("jup.txt")), true},
      {Output(), false},                                           // the output stays
      {mDir.file(QStringLiteral("missing/folder/p.txt")), false},  // cannot be written
  };
  for (const Case& c : cases) {
    BoxAnswerer boxes;
    // A box is expected only for a refused name. For the good name none is queued, and done() has
    // nothing to wait for.
    if (!c.written) boxes.ThenClick(tkbOK);
    EXPECT_EQ(w.SaveProtocolFile(c.name), c.written) << c.name.toStdString();
    ASSERT_TRUE(testutil::WaitFor([&] { return boxes.done(); }));
    if (!c.written) {
      ASSERT_EQ(boxes.seen().size(), 1u);
      EXPECT_EQ(boxes.seen()[0].text, Text(_DlgSelection13) + c.name + Text(_DlgSelection14));
    }
  }
  EXPECT_EQ(mDir.read(QStringLiteral("jup.ddf")), QByteArray("records"));
  // Only the first case writes a file, so jup.txt still holds the memo as it was saved there.
  const QByteArray text = mDir.read(QStringLiteral("jup.txt"));
  EXPECT_TRUE(text.startsWith("\xEF\xBB\xBF")) << "UTF-8 with byte-order mark";
  EXPECT_TRUE(text.contains("line 1")) << text.constData();
  EXPECT_TRUE(text.contains("line 2")) << text.constData();
}

TEST_F(DriftWindow, SettingsNameFollowsTheOutputInTheLastSettingsFolder) {
  const QString settingsFolder = mDir.file(QStringLiteral("des"));
  ASSERT_TRUE(QDir().mkpath(settingsFolder));
  // The suggestion joins two sources: the folder of the last settings file, here des, and the base
  // name of the output, here jup. Together they give des/jup.des, and neither old.des nor the
  // output's own folder is used.
  mConfig.Data(_Jupiter).mDriftExtractionSettingsFileNameRelativ_WIDE =
      ToStoredPath(settingsFolder + QStringLiteral("/old.des"));
  Global().mResultFileNameRelativ_WIDE = ToStoredPath(mDir.file(QStringLiteral("jup.ddf")));
  TDialogDriftExtraction w(nullptr, mConfig, nullptr);
  // Both paths are cleaned before they are compared, so differences in separators or redundant
  // parts do not count.
  EXPECT_EQ(QDir::cleanPath(w.SuggestedSettingsPath()).toStdString(),
            QDir::cleanPath(settingsFolder + QStringLiteral("/jup.des")).toStdString());

  // Saved and loaded back; a settings file of another body is refused.
  const QString saved = settingsFolder + QStringLiteral("/jup.des");
  ASSERT_TRUE(w.SaveSettingsFile(saved));
  // Saving also renames the window: the title gets the base name of the settings file, with two
  // blanks before it and one after.
  EXPECT_EQ(w.windowTitle(), Text(_DlgDriftExtraction04) + QStringLiteral("  jup "));
  TClassConfigDriftExtraction saturn(_Saturn);
  const QString other = settingsFolder + QStringLiteral("/sat.des");
  ASSERT_TRUE(saturn.SaveData(other));
  BoxAnswerer boxes;
  boxes.ThenClick(tkbOK);
  EXPECT_FALSE(w.LoadSettingsFile(other));
  ASSERT_TRUE(testutil::WaitFor([&] { return boxes.done(); }));
  // The refusal names the file and the body it was made for, Saturn. Loading the window's own file
  // afterwards shows that a refused one does not block the next attempt.
  EXPECT_EQ(boxes.seen()[0].text,
            Text(_DlgSelection05) + other + FormatText(Text(_DlgSelection06a), {mConfig.PlanetName(_Saturn)}));
  EXPECT_TRUE(w.LoadSettingsFile(saved));
}

TEST_F(DriftWindow, MacroRunWritesTheOutputAndReportsFailures) {
  UseMapPair();
  const QString des = mDir.file(QStringLiteral("run.des"));
  ASSERT_TRUE(Global().SaveData(des));
  {
    // The settings file and the closing true make this a macro window, which reads its inputs from
    // des. ExecuteMacro comes back when the run is over, so the result is checked without waiting,
    // and no chimes are played.
    TDialogDriftExtraction w(nullptr, mConfig, nullptr, des, true);
    bool cancel = false;
    w.ExecuteMacro(&cancel);
    EXPECT_EQ(w.RetStr(), QString());
    EXPECT_FALSE(w.IsRunning());
  }
  EXPECT_TRUE(QFileInfo::exists(Output()));
  EXPECT_TRUE(mSounds.isEmpty());

  TClassConfigDriftExtraction saturn(_Saturn);
  const QString other = mDir.file(QStringLiteral("sat.des"));
  ASSERT_TRUE(saturn.SaveData(other));
  {
    TDialogDriftExtraction w(nullptr, mConfig, nullptr, other, true);
    bool cancel = false;
    w.ExecuteMacro(&cancel);
    // In a macro the refusal is returned in RetStr, with a text that differs from the one shown in
    // the window's message box.
    EXPECT_EQ(w.RetStr(), Text(_DlgSelection05) + other + Text(_DlgSelection06));
  }
  // A run that fails on its inputs leaves its text.
  Global().mImage2FileNameRelativ_WIDE = ToStoredPath(mDir.file(QStringLiteral("gone.png")));
  // The changed input must be saved to des again, because the macro window works from that file.
  // The name gone.png was never written, so the run has to fail and report it.
  ASSERT_TRUE(Global().SaveData(des));
  {
    TDialogDriftExtraction w(nullptr, mConfig, nullptr, des, true);
    bool cancel = false;
    w.ExecuteMacro(&cancel);
    EXPECT_FALSE(w.RetStr().isEmpty());
    EXPECT_FALSE(w.IsRunning());
  }
}

TEST_F(DriftWindow, ClosingAPausedRunEndsItAndResetEmptiesTheNames) {
  UseMapPair();
  {
    // The block ends the window's life while its run is paused. The destructor must release the
    // held worker and end it, or the test would hang at the closing brace.
    TDialogDriftExtraction w(nullptr, mConfig, nullptr);
    w.ButtonStartClick();
    w.ButtonSuspendThreadClick();
    ASSERT_TRUE(testutil::WaitFor([&] { return w.IsPaused() || !w.IsRunning(); }, 30000));
  }  // the window goes with its paused worker, without waiting for ever
  EXPECT_TRUE(mSounds.isEmpty());

  // A settings name is set first so that finding it empty at the end proves the reset cleared it.
  // The map and output names were filled by UseMapPair for the same purpose.
  mConfig.Data(_Jupiter).mDriftExtractionSettingsFileNameRelativ_WIDE =
      ToStoredPath(mDir.file(QStringLiteral("x.des")));
  {
    TDialogDriftExtraction w(nullptr, mConfig, nullptr);
    BoxAnswerer boxes;
    boxes.ThenClick(tkbYes);
    w.ResetClick();
    ASSERT_EQ(boxes.seen().size(), 1u);
    EXPECT_EQ(boxes.seen()[0].text, Text(_DlgDriftExtraction25));
    EXPECT_TRUE(w.mEditMap1->text().isEmpty());
    EXPECT_TRUE(w.mEditOutputFile->text().isEmpty());
    EXPECT_EQ(w.windowTitle(), Text(_DlgDriftExtraction04));
  }
  // The settings went back to the program with the window.
  EXPECT_TRUE(Global().mImage1FileNameRelativ_WIDE.isEmpty());
  // Checked after the block, since the window has to be gone before its emptied names are expected
  // back in the configuration.
  EXPECT_TRUE(mConfig.Data(_Jupiter).mDriftExtractionSettingsFileNameRelativ_WIDE.isEmpty());
}

TEST_F(DriftWindow, ExistingOutputIsAskedForAndAMacroStopReachesTheRun) {
  UseMapPair();
  // The content \"earlier\" is a marker that shows after each refused start that the existing file
  // was left alone.
  ASSERT_TRUE(mDir.write(QStringLiteral("jup.ddf"), "earlier"));
  // Typed without a folder, the output is the data folder's file wherever
  // the program was started.
  testutil::TempFolder started;
  const QString before = QDir::currentPath();
  ASSERT_TRUE(QDir::setCurrent(started.path()));
  // A shared_ptr with a deleter runs it even for a null pointer, so the old working directory
  // comes back also when an ASSERT leaves the test early. It is declared after the folder and so
  // goes first, which means the program has left the folder before it is removed.
  const std::shared_ptr<void> back(nullptr, [&](void*) { QDir::setCurrent(before); });
  for (const QString& typed : {Output(), QStringLiteral("jup.ddf")}) {
    SCOPED_TRACE(typed.toStdString());
    TDialogDriftExtraction w(nullptr, mConfig, nullptr);
    w.mEditOutputFile->clear();
    // The name is typed key by key, as a user would enter it, instead of being set in one call.
    // The bare jup.ddf must lead to the same question as the full path, naming the file in the
    // data folder and not one in the current directory.
    QTest::keyClicks(w.mEditOutputFile, typed);
    BoxAnswerer boxes;
    boxes.ThenClick(tkbNo);
    w.ButtonStartClick();
    ASSERT_EQ(boxes.seen().size(), 1u);
    EXPECT_EQ(boxes.seen()[0].text, Text(_DlgMapComputation05) + Output() + Text(_DlgMapComputation10a));
    EXPECT_FALSE(w.IsRunning());
    EXPECT_EQ(mDir.read(QStringLiteral("jup.ddf")), QByteArray("earlier"));
  }
  // The windows above may have handed the typed name back to the settings, so the full path is put
  // in again before they are saved for the macro.
  Global().mResultFileNameRelativ_WIDE = ToStoredPath(Output());

  // A macro whose runner has already asked to stop: the run ends at once and
  // leaves the runner's flag set.
  const QString des = mDir.file(QStringLiteral("run.des"));
  ASSERT_TRUE(Global().SaveData(des));
  TDialogDriftExtraction w(nullptr, mConfig, nullptr, des, true);
  // The flag is already set when the run begins. It belongs to the caller, so the window may read
  // it but must not clear it, unlike its own flag after a stop. Being stopped is no failure, hence
  // the empty RetStr.
  bool cancel = true;
  w.ExecuteMacro(&cancel);
  EXPECT_TRUE(cancel);
  EXPECT_FALSE(w.IsRunning());
  EXPECT_TRUE(w.RetStr().isEmpty()) << w.RetStr().toStdString();
  EXPECT_TRUE(mSounds.isEmpty());
}
