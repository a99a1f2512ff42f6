#pragma once
// What the video windows and file dialogs take from the application frame:
// texts by ID, the program's message boxes, a few global settings, the date
// and time texts and the main window's child area. Kept in one place so the
// windows do not depend on how the frame provides them.

#include "base/string_id.h"

#include <QString>
#include <QVariant>

#include <functional>
#include <initializer_list>

class QMdiArea;
class QWidget;
class TClassConfig;

namespace imaging_ui {

// Modal results of the message boxes.
constexpr int kResultOk = 1;
constexpr int kResultCancel = 2;
constexpr int kResultYes = 6;
constexpr int kResultNo = 7;

enum class TMessageKind { Information, Error, Warning, YesNo, YesNoCancel };

// The text of an ID in the configured language; "?" without language texts.
QString IDString(TStringID id);

// Fills a text of the language file: %d (whole number), %s (text), %f, %.Nf
// and %N.Mf (fixed point with the locale's decimal separator, 2 decimals
// unless given), %% (a percent sign). A specifier without a fitting argument, or an unknown
// one, is kept as it stands, so a faulty language text shows rather than
// misbehaves.
QString FormatText(const QString& pattern, std::initializer_list<QVariant> args);

int ShowInformationBox(QWidget* parent, const QString& caption, const QString& text);
int ShowErrorBox(QWidget* parent, const QString& caption, const QString& text);
int ShowWarningBox(QWidget* parent, const QString& caption, const QString& text);
// Yes (6) or No (7); defaultYes chooses the default button.
int AskYesNo(QWidget* parent, const QString& caption, const QString& text, bool defaultYes);
// Yes (6), No (7) or Cancel (2), Cancel the default.
int AskYesNoCancel(QWidget* parent, const QString& caption, const QString& text);

// Replaces every message box by a call of the hook, which gives the modal
// result (tests answer the questions this way); an empty hook restores them.
using TMessageBoxHook = std::function<int(TMessageKind kind, const QString& caption, const QString& text)>;
void SetMessageBoxHook(TMessageBoxHook hook);

// The global configuration, whose settings the windows read and write; a
// configuration of defaults while the program has none (tests).
TClassConfig& Config();

// The pattern part of the picture dialogs' filter, beginning with "|": all
// image types first; the caller puts the first description in front.
QString ImagesFilterListEx();

// The data folder of the current body, ending with "/".
QString DataPath();
// Date and UT texts of a Julian date (Gregorian calendar) in the configured
// formats; the UT with seconds and hundredths.
QString DateText(double jd);
QString UTText(double jd);

// The main window's child area, or none (the windows then open on their own).
QMdiArea* ChildArea();
// Shows w as a child of the main window (a window of its own without one);
// the window is deleted when it is closed.
void ShowAsChildWindow(QWidget* w);

// The players' message for a video that cannot be read.
QString UnreadableVideoText(const QString& fileName);

// Shows a player window made for fileName as a child of the main window; when
// the file cannot be played, says so and gives nullptr.
template <class Window>
Window* ShowPlayerOrReport(Window* w, const QString& fileName) {
  if (!w->IsValid()) {
    delete w;
    imaging_ui::ShowErrorBox(nullptr, QString(), UnreadableVideoText(fileName));
    return nullptr;
  }
  ShowAsChildWindow(w);
  w->FitWindowToVideo();
  return w;
}

}  // namespace imaging_ui
