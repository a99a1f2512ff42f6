// Sorting the file of a record list window: the question, the worker with its
// progress window, Cancel, and the list showing the new order.

#include "views/ui/view_measurements.h"

#include "settings/config.h"
#include "base/ui/message_box.h"
#include "base/ui/progress_runner.h"
#include "base/ui/sound_player.h"
#include "records/measurement_files.h"
#include "records/measurement_record.h"
#include "modal_watch.h"
#include "test_util.h"
#include "english_texts.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QFile>
#include <QPointer>
#include <QPushButton>

namespace {

using testutil::WaitFor;
constexpr double kDay0 = 2451545.0;

// Records in falling date order.
void WriteReversedFile(const QString& name, int count) {
  // A file left under this name would add its own records to those appended below.
  QFile::remove(name);
  TClassObjectFileMEA file(_Jupiter, name, false, true, false);
  ASSERT_TRUE(file.OpenObjectFile());
  for (int i = 0; i < count; ++i) {
    TClassObjectPositionMeasurement r(_Jupiter, _PlanetEarth);
    // With a count of 60 the first record gets kDay0 + 0.60 and the last kDay0 + 0.01, so a
    // correct sort has to turn the whole file round.
    r.SetJulianDate(kDay0 + (count - i) * 0.01);
    r.mData.mObjectCode.SetBytes("WSZ 12345");
    r.mData.mSystem = 2;
    r.mData.mLat = 10;
    r.SetLongitudeInSystem(2, 10, false);
    ASSERT_TRUE(file.AppendObject(r));
  }
  ASSERT_TRUE(file.CloseObjectFile());
}

// The result is empty for a file that cannot be opened as well as for one without content.
QByteArray Bytes(const QString& name) {
  QFile f(name);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Holds the folder, configuration and window of one sort test. SortAnswered plays the user, so a
// test only opens a window and looks at the message, the sounds and the file.
class ListWindowSort : public testing::Test {
 protected:
  void SetUp() override { mConfig.mGlobalData.mApplicationPlanet = _Jupiter; }
  void TearDown() override {
    // QPointer does not own the window, so it is deleted here, while mConfig still exists. If the
    // window has already gone the pointer is null and the delete does nothing.
    delete mWindow.data();
    // The hook captures the fixture and must not outlive it.
    SetProgramSoundHook(nullptr);
  }
  // Runs the sort with Yes to its question; the text of the message that
  // reports the end (answered with its first button).
  QString SortAnswered(TDialogViewMeasurements& w) {
    SetProgramSoundHook([this](TProgramSound s) { mSounds.push_back(s); });
    QString told;
    // Returning false keeps the watch waiting for the next modal, true ends it. The question and
    // the progress window are therefore passed over until the message box comes.
    modalwatch::OnModals<QWidget>([&told](QWidget& modal) {
      if (modalwatch::ClickAnswer(modal, tkbYes)) return false;  // the question
      auto* box = qobject_cast<TDialogMessageBox*>(&modal);
      if (!box) return false;  // the progress window
      told = box->MessageText()->text();
      box->Button(0)->click();
      return true;
    });
    w.RunCommand(TListCommand::kSortChronologically);
    // The text was stored while RunCommand handled its modals. It stays empty if no message box
    // appeared.
    return told;
  }
  std::vector<TProgramSound> mSounds;
  TDialogViewMeasurements& Open(const QString& name) {
    mWindow = new TDialogViewMeasurements(mConfig, name, false, 0, nullptr);
    mWindow->resize(1000, 420);
    mWindow->show();
    EXPECT_TRUE(WaitFor([this] { return mWindow->isVisible(); }));
    return *mWindow;
  }

  testutil::TempFolder mDir;
  TClassConfig mConfig{false, false};
  QPointer<TDialogViewMeasurements> mWindow;
};

}  // namespace

TEST_F(ListWindowSort, SortsTheFileOnAWorkerAndShowsTheNewOrder) {
  const TEnglishTexts english;
  const QString name = mDir.file("sort.mea");
  WriteReversedFile(name, 60);
  TDialogViewMeasurements& w = Open(name);
  ASSERT_TRUE(w.IsCommandEnabled(TListCommand::kSortChronologically));
  // The records differ in nothing but their dates, so a change in these joined texts means that
  // another record has moved to the top.
  const QString firstBefore = w.SlotText(0, 5) + w.SlotText(0, 6) + w.SlotText(0, 8);
  ASSERT_FALSE(firstBefore.isEmpty());
  const QString told = SortAnswered(w);
  EXPECT_EQ(mSounds, std::vector<TProgramSound>{TProgramSound::kChimes});
  EXPECT_TRUE(told.contains(QStringLiteral("sort.mea"))) << told.toStdString();
  ASSERT_TRUE(mWindow);
  // The order is checked through a second file object, independent of what the open window holds.
  TClassObjectFileMEA file(_Jupiter, name, true, false, false);
  ASSERT_TRUE(file.IsSorted());
  ASSERT_TRUE(file.OpenObjectFile());
  // The earliest date was written last, as kDay0 + 0.01, and must now be at index 0, with kDay0 +
  // 0.60 at index 59.
  EXPECT_DOUBLE_EQ(file.GetObjectPosition(0)->GetJulianDate(), kDay0 + 0.01);
  EXPECT_DOUBLE_EQ(file.GetObjectPosition(59)->GetJulianDate(), kDay0 + 0.60);
  file.CloseObjectFile();
  // A finished sort leaves a file with this extension beside the sorted one; the cancelled sort in
  // the next test must not.
  EXPECT_TRUE(QFile::exists(mDir.file("sort.~EA")));
  EXPECT_EQ(w.RecordCount(), 60);
  EXPECT_TRUE(w.StatusText(0).size() + w.StatusText(1).size() + w.StatusText(2).size() > 0);
  EXPECT_TRUE(WaitFor([&] { return w.SlotText(0, 5) + w.SlotText(0, 6) + w.SlotText(0, 8) != firstBefore; }))
      << "the list shows the sorted records";
}

TEST_F(ListWindowSort, CancelInTheProgressWindowLeavesTheFileAsItWas) {
  const QString name = mDir.file("cancel.mea");
  // The sort must still be running when the stop button is clicked, which a short file would not
  // ensure.
  WriteReversedFile(name, 100000);
  const QByteArray before = Bytes(name);
  TDialogViewMeasurements& w = Open(name);
  modalwatch::OnModals<QWidget>([](QWidget& modal) {
    if (modalwatch::ClickAnswer(modal, tkbYes)) return false;  // the question first, then the progress window
    auto* progress = qobject_cast<TProgressWindow*>(&modal);
    if (!progress) return false;
    progress->StopButton()->click();
    return true;
  });
  w.RunCommand(TListCommand::kSortChronologically);
  ASSERT_TRUE(mWindow);
  EXPECT_EQ(Bytes(name), before);
  EXPECT_FALSE(QFile::exists(mDir.file("cancel.~EA")));
  EXPECT_EQ(QApplication::activeModalWidget(), nullptr) << "a stop is no failure: no message";
}

// A file with a record it may not hold is not sorted: the failure sound and
// a message naming the record and the file; the file stays as it was.
TEST_F(ListWindowSort, AFailedSortIsReportedWithItsSoundAndTheRecord) {
  const TEnglishTexts english;
  const QString name = mDir.file("refused.mea");
  WriteReversedFile(name, 5);
  QByteArray bytes = Bytes(name);
  // The changed byte lies behind the header and two stretches of 182 bytes, in the third record.
  // It now names Saturn in a file written for Jupiter.
  bytes[kObjectFileHeaderSize + 2 * 182 + 2] = char(_Saturn);
  {
    QFile f(name);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
  }
  // Opening the damaged file already brings up a message, so the watch is armed before the window
  // is made.
  modalwatch::OnNextModal<TDialogMessageBox>([](TDialogMessageBox& box) { box.Button(0)->click(); });  // the damage
  TDialogViewMeasurements& w = Open(name);
  // That first message has to be gone before the sort starts, or SortAnswered could take it for
  // the sort's own.
  ASSERT_TRUE(WaitFor([] { return QApplication::activeModalWidget() == nullptr; }));
  const QString told = SortAnswered(w);
  EXPECT_EQ(mSounds, std::vector<TProgramSound>{TProgramSound::kChord});
  EXPECT_TRUE(told.contains(QStringLiteral("refused.mea"))) << told.toStdString();
  // The damaged record has index 2, and the message counts from one.
  EXPECT_TRUE(told.contains(QStringLiteral("3"))) << told.toStdString();
  // The comparison is with the damaged bytes: a refused sort neither repairs nor rewrites the
  // file.
  EXPECT_EQ(Bytes(name), bytes);
}
