#pragma once
// What the image and colour-frame de-rotation window tests set up alike: a
// data folder of their own, the configuration on one body with the size lock
// off, and a window whose messages, questions and shown images are
// collected instead of shown.

#include "base/text_format.h"
#include "derotation/ui/derotation_result_window.h"
#include "frame_test_util.h"
#include "imaging/image_t.h"
#include "settings/config.h"

#include <QAbstractButton>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QStringList>
#include <QStyle>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

// Whether a button shows the style's picture of glyph (all three window tests).
inline bool ShowsGlyph(const QAbstractButton* button, QStyle::StandardPixmap glyph) {
  const QImage shown = button->icon().pixmap(16, 16).toImage();
  return !shown.isNull() && shown == button->style()->standardIcon(glyph).pixmap(16, 16).toImage();
}

// The run button of the image and colour windows: no glyph while it cannot
// run, play when ready, cancel during a run (stopped from there), play after.
template <class TWindow>
void ExpectRunGlyphsThroughARun(std::unique_ptr<TWindow> idle, std::unique_ptr<TWindow> ready) {
  ASSERT_FALSE(idle->CompileImage->isEnabled());
  EXPECT_TRUE(idle->CompileImage->icon().isNull());
  idle.reset();
  TWindow* w = ready.get();
  ASSERT_TRUE(w->CompileImage->isEnabled());
  EXPECT_TRUE(ShowsGlyph(w->CompileImage, QStyle::SP_MediaPlay));
  EXPECT_FALSE(ShowsGlyph(w->CompileImage, QStyle::SP_DialogCancelButton));
  bool checked = false;
  w->mOnRunStarted = [&] {
    checked = true;
    EXPECT_TRUE(ShowsGlyph(w->CompileImage, QStyle::SP_DialogCancelButton));
    EXPECT_FALSE(ShowsGlyph(w->CompileImage, QStyle::SP_MediaPlay));
    w->CompileImageClick();  // stop
  };
  w->CompileImageClick();
  EXPECT_TRUE(checked);
  EXPECT_FALSE(w->IsRunning());
  EXPECT_TRUE(ShowsGlyph(w->CompileImage, QStyle::SP_MediaPlay));
}

// A macro run that may not overwrite, over an existing result, answered with
// each button of the question: No keeps the file and skips the entry saying
// so, Cancel keeps it and cancels the macro, Yes replaces it.
template <class MakeMacroWindow>
void ExpectMacroAsksBeforeReplacing(MakeMacroWindow make, const QString& result, const TClassConfig& config) {
  struct Case {
    TTaliskorButton answer;
    bool written;
    bool cancelsMacro;
  };
  for (const Case& c : {Case{tkbNo, false, false}, Case{tkbCancel, false, true}, Case{tkbYes, true, false}}) {
    SCOPED_TRACE(int(c.answer));
    ASSERT_TRUE(QFile::remove(result));
    ASSERT_TRUE(QFile(result).open(QIODevice::WriteOnly));  // an empty file stands for the older result
    auto w = make();
    frametest::BoxAnswerer boxes;
    boxes.ThenClick(c.answer);
    bool macroCancel = false;
    w->ExecuteMacro(&macroCancel);
    ASSERT_EQ(boxes.seen().size(), 1u);
    EXPECT_TRUE(boxes.seen()[0].text.contains(result)) << boxes.seen()[0].text.toStdString();
    EXPECT_EQ(w->Succeeded(), c.written);
    EXPECT_EQ(QFileInfo(result).size() > 0, c.written);
    EXPECT_EQ(macroCancel, c.cancelsMacro);
    if (c.answer == tkbNo)
      EXPECT_EQ(w->RetStr(), FormatText(config.GetIDString(_MacroOutputKeptEntrySkipped), {result}));
  }
}

class DeRotationResultWindowTest : public ::testing::Test {
 protected:
  void UseBodyAndFolder(TPlanet planet) {
    mPlanet = planet;
    mConfig.mGlobalData.mApplicationPlanet = planet;
    mConfig.SetDataPath(mDir.path());
    mConfig.Data(planet).mFixImageSize = false;
  }
  QString Path(const QString& name) const { return mDir.path() + QLatin1Char('/') + name; }

  // Answers questions with mAnswer and notes what would have been shown.
  void Collect(TDeRotationResultWindow& w) {
    w.mShowError = [this](const QString& t) { mErrors << t; };
    w.mAskYesNo = [this](const QString& t, bool) {
      mQuestions << t;
      return mAnswer;
    };
    w.mShowImage = [this](const ImageT& image, const QString& name) {
      mShown << name;
      mShownWidth = image.Width();
    };
  }

  QTemporaryDir mDir;
  TClassConfig mConfig{false, false};
  TPlanet mPlanet = _Jupiter;
  QStringList mErrors, mQuestions, mShown;
  int mShownWidth = 0;
  bool mAnswer = true;
};
