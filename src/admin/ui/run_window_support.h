#pragma once
// What the windows that run a long job over files share (the record wizards
// and the macro runner): their own copy of the settings kept in step with
// the program's, scaling and fonts, the protocol memo and its window.

#include "base/planet.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <initializer_list>
#include <memory>

class QPlainTextEdit;
class QWidget;
class TClassConfig;
class TClassConfigAdminTools;

// A window's own copy of the program's configuration.
std::unique_ptr<TClassConfig> CopyOfProgramSettings(const TClassConfig& program);

// Remembers a window's administration settings of body as the window opened
// and, when the window goes, hands back to the program only what it changed:
// another window open at the same time keeps its own changes. Declared after
// the copy it reads, so that it goes first.
class TAdminSettingsHandBack {
 public:
  TAdminSettingsHandBack(TClassConfig& program, const TClassConfig& copy, TPlanet body);
  ~TAdminSettingsHandBack();
  TAdminSettingsHandBack(const TAdminSettingsHandBack&) = delete;
  TAdminSettingsHandBack& operator=(const TAdminSettingsHandBack&) = delete;

 private:
  TClassConfig& mProgram;
  const TClassConfig& mCopy;
  TPlanet mBody;
  std::unique_ptr<TClassConfigAdminTools> mAtStart;
};

// Shows window at the top left of the child-window area (on its own without
// one); it is deleted when closed.
void ShowInChildArea(QWidget* window);

// The program's language and fonts into the window's own copy; while a run
// reads the copy's texts on its worker, the copy stays as it is.
void FollowProgramSettings(TClassConfig& copy, const TClassConfig& program, bool runInProgress);

// Scales window by config (its least size given at 96 dots per inch) and
// gives it the dialog font, listControls the list font.
void ApplyScaleAndFonts(QWidget* window, const TClassConfig& config, int minWidth96, int minHeight96,
                        std::initializer_list<QWidget*> listControls);

// Puts line in place of memo's last line: a finished step's result joins the
// line shown when it began.
void ReplaceLastMemoLine(QPlainTextEdit* memo, const QString& line);

// The protocol in a text window of its own among the child windows, titled
// "<caption> - <protocol>"; the title is made again from caption and the
// program's texts after every change of language.
void ShowProtocolWindow(const std::function<QString()>& caption, const QStringList& protocol, TClassConfig& program);
