// The planet view's outputs reached the way a user reaches them: the main
// menu opens the ephemeris window, whose picture page prints to a PDF, saves
// a PNG with its measurement settings and renders a SER sequence.

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QPrinterInfo>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <cstring>
#include <functional>

#include "app/ui/main_window.h"
#include "astro/config_ephem.h"
#include "ephemwin/ui/dialog_printing_planet_image.h"
#include "ephemwin/ui/dialog_saving_planet_image.h"
#include "ephemwin/ui/dialog_saving_planet_video.h"
#include "ephemwin/ui/ephemeris_window.h"
#include "frame_test_util.h"
#include "platform/format_settings.h"
#include "settings/config.h"
#include "test_util.h"

namespace {

using frametest::OnModal;
using testutil::WaitFor;

// Searches every widget of the application, so it also finds windows that are not children of the
// frame. It returns the first match, or null if there is none, and callers poll it until a window
// appears.
template <class T>
T* FindWidget() {
  for (QWidget* w : QApplication::allWidgets())
    if (auto* t = dynamic_cast<T*>(w)) return t;
  return nullptr;
}

// The members are built before the main window, which is local to the test, and destroyed after
// it, so the program folder and the separators hold for the window's whole life.
class EphemerisOutputsFromMenu : public ::testing::Test {
 protected:
  frametest::ProgramFolder mProgram;
  frametest::PortableRun mPortable;
  QTemporaryDir mDir;
  frametest::FixedSeparators mSeparators;
};

TEST_F(EphemerisOutputsFromMenu, PrintSaveAndSequenceFromThePicturePage) {
  TDialogHauptfenster w;
  ASSERT_TRUE(w.RunMenuCommand(QStringLiteral("Jupiter1")));
  TEphemData& d = w.Config()->Data(_Jupiter).mEphemConfig->mData;
  d.mJD = 2453737.021180556;  // 2006-01-01 12:30.5 UT
  d.mPlanetentextur_anzeigen = false;
  ASSERT_TRUE(w.RunMenuCommand(QStringLiteral("Ephemeridenrechnung")));
  TDialogEphemeriden* eph = nullptr;
  ASSERT_TRUE(WaitFor([&] { return (eph = FindWidget<TDialogEphemeriden>()) != nullptr; }));
  eph->PageControl->setCurrentWidget(eph->Graphik);
  // Being idle is not enough, as that could also hold before a picture exists. The steps below use
  // this picture, so one must be finished, with up to a minute allowed.
  ASSERT_TRUE(WaitFor([&] { return !eph->PictureBusy() && !eph->Picture().isNull(); }, 60000));

  // The printing part runs only where no printer is installed; elsewhere the test goes straight on
  // to saving.
  if (QPrinterInfo::availablePrinterNames().isEmpty()) {
    const QString pdf = mDir.filePath(QStringLiteral("jupiter.pdf"));
    OnModal<TDialogPrintingPlanetImage> print([&](TDialogPrintingPlanetImage& p) {
      p.SizeWidthEdit->setValue(60);
      p.SetPdfOutputFile(pdf);
      p.OK_ButtonClick();
    });
    eph->PrintGraphic->click();
    EXPECT_TRUE(print.done());
    ASSERT_TRUE(QFileInfo::exists(pdf));
    QFile f(pdf);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_TRUE(f.read(5) == "%PDF-");
  }

  const QString png = mDir.filePath(QStringLiteral("jupiter.png"));
  OnModal<TDialogSavingPlanetImage> save([&](TDialogSavingPlanetImage& s) {
    s.mOpenViewer = false;
    s.EditGraFileName->setText(png);
    s.SizeWidthEdit->setValue(320);
    s.SizeHeightEdit->setValue(240);
    s.UpdateControls();
    s.OK_ButtonClick();
  });
  eph->SaveGraphic->click();
  EXPECT_TRUE(save.done());
  // The picture is read back from disk to prove the size entered in the dialog. Its measurement
  // settings take the same base name, jupiter.ims.
  EXPECT_EQ(QImage(png).size(), QSize(320, 240));
  EXPECT_TRUE(QFileInfo::exists(mDir.filePath(QStringLiteral("jupiter.ims"))));

  eph->SaveVideo->click();
  TDialogSavingPlanetVideo* v = nullptr;
  // This window is waited for and then driven directly instead of through a modal handler, since
  // the click returns while it stays open.
  ASSERT_TRUE(WaitFor([&] { return (v = FindWidget<TDialogSavingPlanetVideo>()) != nullptr; }));
  v->mOfferToShow = false;
  v->CheckFullRotation->setChecked(false);
  // From 12:30.5 to 12:39.5 is 9 minutes. At one step a minute with both ends included that makes
  // 9 / 1 + 1 = 10 frames, the number checked in the result and in the file.
  v->MaskEditDateFrom->setText(QStringLiteral("2006-01-01"));
  v->MaskEditUTFrom->setText(QStringLiteral("12:30.5"));
  v->MaskEditDateTo->setText(QStringLiteral("2006-01-01"));
  v->MaskEditUTTo->setText(QStringLiteral("12:39.5"));
  v->EditStepMinute->setText(QStringLiteral("1"));
  v->SizeWidthEdit->setValue(64);
  v->SizeHeightEdit->setValue(48);
  const QString ser = mDir.filePath(QStringLiteral("jupiter.ser"));
  v->EditGraFileName->setText(ser);
  v->UpdateControls();
  ASSERT_TRUE(v->OK_ButtonClick());
  ASSERT_TRUE(WaitFor([&] { return !v->Computing(); }, 120000));
  EXPECT_EQ(v->LastResult().mFramesWritten, 10);
  QFile f(ser);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  // A SER file starts with a header of 178 bytes, with the frame count as a 32-bit number at
  // offset 38. It is copied out with memcpy because that offset need not suit an int's alignment.
  const QByteArray b = f.read(178);
  ASSERT_EQ(b.size(), 178);
  int32_t count = 0;
  std::memcpy(&count, b.constData() + 38, 4);
  EXPECT_EQ(count, 10);

  QPointer<TDialogSavingPlanetVideo> alive(v);
  v->close();
  // Deferred deletions are delivered by hand, as plain event processing may leave them pending.
  // The guarded pointer turns null once the window is destroyed, which must happen before the
  // frame goes.
  ASSERT_TRUE(WaitFor([&] {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return alive.isNull();
  }));
  w.MdiArea()->closeAllSubWindows();
}

}  // namespace
