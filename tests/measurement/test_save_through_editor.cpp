// Saving the cross of the measurement window through the real record editor:
// the editor is driven as a user would (fill in, save, acknowledge), and the
// measurement file is read back.

#include "settings/config.h"
#include "astro/disc_coordinates.h"
#include "astro/ephemeris_engine.h"
#include "astro/ephemeris_parameter.h"
#include "astro/planet_constants.h"
#include "base/paths.h"
#include "base/ui/message_box.h"
#include "measurement/position_saving.h"
#include "measurement/ui/image_canvas.h"
#include "measurement/ui/image_measurement_window.h"
#include "measurement/ui/measurement_interaction.h"
#include "measurement/ui/measurement_links.h"
#include "measurement_fixtures.h"
#include "saved_record_checks.h"
#include "numerics/angles.h"
#include "numerics/julian_date.h"
#include "records/config_image_measurement.h"
#include "records/image_references.h"
#include "records/measurement_files.h"
#include "records/measurement_record.h"
#include "test_util.h"
#include "views/ui/dialog_edit_measurements.h"

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QStatusBar>
#include <QTabWidget>
#include <QTimer>

#include <cmath>
#include <gtest/gtest.h>
#include <numbers>

namespace {

// Runs one save from the measurement window to the file on disk: a cross is placed at a known
// longitude and latitude, the save button is clicked, a timer-driven helper answers the dialogs,
// and the record is read back. The frame must be set before the cross, and the settings and
// measurement files must exist and be linked before the click. A second click on the same file,
// now read-only, must leave its bytes unchanged.
constexpr double kDeg = std::numbers::pi / 180.0;

// Answers what the save brings up: the editor gets the measurer code and is
// saved once; every message box is acknowledged with its OK (or first) button.
class EditorDriver {
 public:
  EditorDriver() {
    QObject::connect(&mTimer, &QTimer::timeout, [this] { Poll(); });
    // The click on the save button does not return while a modal dialog is open, but the dialog's
    // own event loop still delivers timer events, so polling every 20 ms finds it.
    mTimer.start(20);
  }
  int mEditors = 0;
  QStringList mBoxes;
  QString mEditorStatus;

 private:
  void Poll() {
    QWidget* modal = QApplication::activeModalWidget();
    if (auto* editor = qobject_cast<TDialogEditMeasurements*>(modal)) {
      // The timer keeps firing while the same editor is open, so an editor already handled is
      // skipped. The QPointer turns null once the editor is destroyed, so a later one at the same
      // address still counts as new.
      if (editor == mLastEditor) return;
      mLastEditor = editor;
      ++mEditors;
      // Deferred to the event loop, so the poll returns before the editor is worked on; with the
      // editor as context the call is dropped if the editor is destroyed first.
      QTimer::singleShot(0, editor, [this, editor] {
        editor->MeasurerCodeEdit->setText(QStringLiteral("XYZ"));
        // Read before either button is clicked, so that a failed expectation can print what the
        // editor said at that moment.
        mEditorStatus = editor->StatusBar->currentMessage();
        // A disabled save button would ignore the click and leave the modal loop running, so the
        // editor is cancelled instead.
        if (editor->SavePosition->isEnabled())
          editor->SavePosition->click();
        else
          editor->ButtonCancel->click();
      });
    } else if (auto* box = qobject_cast<TDialogMessageBox*>(modal)) {
      if (box == mLastBox) return;
      mLastBox = box;
      mBoxes << box->MessageText()->text();
      // Button 0 is the fallback when none of the four is of the OK kind.
      int button = 0;
      for (int i = 0; i < 4; ++i) {
        if (box->ButtonKind(i) == tkbOK) button = i;
      }
      QTimer::singleShot(0, box, [box, button] { box->Button(button)->click(); });
    }
  }
  QTimer mTimer;
  QPointer<QWidget> mLastEditor, mLastBox;
};

}  // namespace

TEST(SaveThroughEditor, TheCrossBecomesOneRecordOfTheEphemerisLinkedToTheSavedSettings) {
  testutil::TempFolder dir;
  TClassConfig global{false, true};
  global.mGlobalData.mApplicationPlanet = _Jupiter;
  global.Data(_Jupiter).mImageMeasurementConfig->mData.mJD = DateTimeToJD(2021, 8, 20, 0, 0, false);
  QStringList messages;
  QPointer<TDialogImageMeasurements> window = new TDialogImageMeasurements(nullptr, &global, nullptr, false, false);
  // The window's messages go into a list instead of opening boxes, which lets the read-only part
  // count them.
  window->mShowInformation = [&messages](const QString&, const QString& text) { messages << text; };
  window->mAskYesNoWarning = [](const QString&) { return false; };
  window->Interaction().mShowError = [&messages](const QString& text) { messages << text; };
  window->resize(1100, 800);
  window->show();
  // The canvas gets its real size only once events have been processed after show().
  ASSERT_TRUE(testutil::WaitFor([&] { return window->ImageCanvas->width() > 200; }));
  // The synthetic picture's disc: centre (80, 60), radius 40 pixels.
  ASSERT_TRUE(window->OpenImageFile(meastest::WritePng(dir.path(), QStringLiteral("disc.png"))));
  TClassConfigImageMeasurement& s = window->Settings();
  s.mData.mUmrandung_xOrg = 80, s.mData.mUmrandung_yOrg = 60, s.mData.mUmrandung_rOrg = 40;
  s.mData.mUmrandung_RotWinkelInRad = 0;
  s.mObjectCode_WIDE = QStringLiteral("RP  SPOT  ");
  window->PageControl->setCurrentIndex(2);
  const TClassEphemeridenParameter& e = *window->Ephem().mParameter;
  ASSERT_TRUE(e.mPlanetenEphemeridenGueltig);

  // The cross on a known point: 25 degrees east of the system II meridian, 17.5 north.
  const double lon2 = Mod360(e.mL02Deg + 25), lat = 17.5;
  double x, y, z;
  LonLatToDiskVector(lon2, e.mL02Deg, lat, PolarRadiusFactor(_Jupiter), x, y, z, IsLongitudeReversed(_Jupiter),
                     e.mDejDeg * kDeg);
  // Converts disc coordinates to image pixels through the frame set above, so changing the frame
  // afterwards would move the cross to another place on the planet.
  s.KarthToOrg(x, y, s.mData.mKreuz_xOrg, s.mData.mKreuz_yOrg);
  // Writing the cross into the settings notifies nobody, so the paint step is run directly before
  // the button state is checked.
  window->ImageCanvasPaint();
  ASSERT_TRUE(window->Interaction().SavePosition->isEnabled());

  const QString ims = dir.path() + QStringLiteral("/disc.ims");
  // Saved after the cross is set, so the settings file the record is linked to holds this cross.
  ASSERT_TRUE(s.SaveData(ims));
  window->Config().Data(_Jupiter).mImageMeasurementSettingsFileNameRelativ_WIDE = AbsoluteToRelativePath(ims);
  const QString mea = dir.path() + QStringLiteral("/jupiter.mea");
  {
    // Opened and closed without appending, so the one record expected later can only come from the
    // save.
    TClassObjectFileMEA create(_Jupiter, mea, false, true, false);
    ASSERT_TRUE(create.OpenObjectFile());
    ASSERT_TRUE(create.CloseObjectFile());
  }
  s.mMeaFileNameRelative_WIDE = AbsoluteToRelativePath(mea);

  // The handler's lambda refers to the local configuration, so it is taken out again at the end of
  // the test.
  SetSavePositionHandler(RecordEditorSaveHandler([&global] { return &global; }));
  {
    // The driver lives in its own block: it must outlast the click, and its polling ends with the
    // block.
    EditorDriver driver;
    window->Interaction().SavePosition->click();
    EXPECT_EQ(driver.mEditors, 1) << driver.mEditorStatus.toStdString() << driver.mBoxes.join('|').toStdString();
  }

  meastest::ExpectOneSavedCross(mea, ims, e, lon2, lat);
  {
    TClassObjectFileMEA file(_Jupiter, mea, true, false, false);
    ASSERT_TRUE(file.OpenObjectFile());
    auto stored = file.GetObjectPosition(0);
    auto* record = dynamic_cast<TClassObjectPositionMeasurement*>(stored.get());
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->GetMeasurerCode(), QStringLiteral("XYZ")) << "typed into the editor";
    file.CloseObjectFile();
  }

  // A read-only file: a message, no editor, the file unchanged.
  const QByteArray before = [&] {
    QFile f(mea);
    // If the file cannot be opened this yields an empty array, and the comparison at the end then
    // fails, since the file already holds a record.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
  }();
  ASSERT_TRUE(QFile::setPermissions(mea, QFileDevice::ReadOwner | QFileDevice::ReadUser));
  // Drops texts from the first save, so the count of one below belongs to the read-only attempt.
  messages.clear();
  {
    EditorDriver driver;
    window->Interaction().SavePosition->click();
    EXPECT_EQ(driver.mEditors, 0);
  }
  EXPECT_EQ(messages.size(), 1);
  QFile after(mea);
  ASSERT_TRUE(after.open(QIODevice::ReadOnly));
  EXPECT_EQ(after.readAll(), before);
  // Write permission is restored before the temporary folder goes out of scope, as some platforms
  // refuse to delete a read-only file.
  QFile::setPermissions(mea, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
  SetSavePositionHandler(nullptr);
  window->close();
  // The window has no parent and a QPointer does not own its target, so it is deleted explicitly,
  // while the configuration it points to still exists.
  delete window;
}
