#pragma once
// A measurement window over its own global configuration for the tests of
// its commands: messages, questions and file choices are answered by the
// test, keys are sent as the user's keyboard would.

#include "settings/config.h"
#include "frame_test_util.h"
#include "measurement/ui/image_canvas.h"
#include "measurement/ui/image_measurement_window.h"
#include "numerics/julian_date.h"
#include "records/config_image_measurement.h"
#include "test_util.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QTabWidget>
#include <QPointer>
#include <QStringList>

#include <deque>

namespace meastest {

struct CommandWindow {
  // The shipped English texts: the commands use them (file extensions, key letters).
  frametest::ProgramFolder texts;
  TClassConfig global{false, true};
  QStringList messages, errors, questions;
  std::deque<bool> answers;   // questions take these in turn, then Yes
  std::deque<QString> files;  // file choices in turn, then cancel
  QPointer<TDialogImageMeasurements> window;

  explicit CommandWindow(TPlanet planet = _Jupiter) {
    global.mGlobalData.mApplicationPlanet = planet;
    global.Data(planet).mImageMeasurementConfig->mData.mJD = DateTimeToJD(2021, 8, 20, 0, 0, false);
    window = new TDialogImageMeasurements(nullptr, &global, nullptr, false, false);
    window->mShowInformation = [this](const QString&, const QString& text) { messages << text; };
    window->mShowError = [this](const QString&, const QString& text) { errors << text; };
    window->mAskYesNoWarning = [](const QString&) { return false; };
    window->mAskYesNo = [this](const QString& text, bool) {
      questions << text;
      if (answers.empty()) return true;
      const bool a = answers.front();
      answers.pop_front();
      return a;
    };
    window->mChooseSettingsFile = [this](bool, const QString&, const QString&, const QString&) {
      if (files.empty()) return QString();
      const QString f = files.front();
      files.pop_front();
      return f;
    };
    window->resize(1100, 800);
    window->show();
    testutil::WaitFor([this] { return window->ImageCanvas->width() > 200; });
  }
  ~CommandWindow() {
    if (window) window->close();
    delete window;
  }
  TClassConfigImageMeasurement& Settings() const { return window->Settings(); }
  // A key as typed on the picture: the window's key map sees it first.
  void Key(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) const {
    QKeyEvent e(QEvent::KeyPress, key, modifiers);
    QCoreApplication::sendEvent(window->ImageCanvas, &e);
  }
};

}  // namespace meastest
