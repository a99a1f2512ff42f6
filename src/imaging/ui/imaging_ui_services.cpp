/*
 * Routes the windows' message boxes, texts by ID, date texts and child windows to the application
 * frame. The box functions pass through RunBox, which asks the installed hook or else shows the
 * program's own box, so a modal result is decided in one place. Texts and boxes read the
 * configuration through Config, which falls back to a local object of defaults. FormatText stands
 * on its own: it scans the pattern once and takes its arguments in order.
 */
#include "imaging/ui/imaging_ui_services.h"

#include "settings/config.h"
#include "base/language.h"
#include "base/paths.h"
#include "base/system_helpers.h"
#include "base/ui/child_window_host.h"
#include "base/ui/message_box.h"
#include "imaging/image_io.h"
#include "platform/ui/screen_fit.h"

#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>

#include <cmath>

namespace imaging_ui {

namespace {

// Holds the hook in a function-local static, so it is constructed at its first use, whatever the
// order in which other static objects are set up.
TMessageBoxHook& Hook() {
  static TMessageBoxHook hook;
  return hook;
}

int RunBoxWithArrow(TMessageKind kind, const QString& caption, const QString& text, bool defaultYes) {
  const TClassConfig* config = &Config();
  switch (kind) {
    case TMessageKind::Information: return ::ShowInformationBox(config, caption, text);
    case TMessageKind::Error: return ::ShowErrorBox(config, caption, text);
    case TMessageKind::Warning: return ::ShowWarningBox(config, caption, text);
    case TMessageKind::YesNo: return ::AskYesNo(config, caption, text, defaultYes ? tkbYes : tkbNo);
    // Cancel is the default button here whatever defaultYes says; only the YesNo kind looks at
    // that flag.
    case TMessageKind::YesNoCancel: return ::AskYesNoCancel(config, caption, text, tkbCancel);
  }
  return kResultCancel;
}

int RunBox(TMessageKind kind, const QString& caption, const QString& text, bool defaultYes) {
  // A busy cursor set by the caller does not stand over a question or message.
  const bool busy = QApplication::overrideCursor() != nullptr;
  if (busy) QApplication::setOverrideCursor(Qt::ArrowCursor);
  // The hook gets kind, caption and text but not the default button, and its result is returned
  // unchanged.
  const int result = Hook() ? Hook()(kind, caption, text) : RunBoxWithArrow(kind, caption, text, defaultYes);
  // Takes off only the arrow pushed above, so the caller's busy cursor shows again.
  if (busy) QApplication::restoreOverrideCursor();
  return result;
}

}  // namespace

QString IDString(TStringID id) { return Config().GetIDString(id); }

int ShowInformationBox(QWidget* /*parent*/, const QString& caption, const QString& text) {
  return RunBox(TMessageKind::Information, caption, text, false);
}

int ShowErrorBox(QWidget* /*parent*/, const QString& caption, const QString& text) {
  return RunBox(TMessageKind::Error, caption, text, false);
}

int ShowWarningBox(QWidget* /*parent*/, const QString& caption, const QString& text) {
  return RunBox(TMessageKind::Warning, caption, text, false);
}

QString UnreadableVideoText(const QString& fileName) {
  return FormatText(IDString(_VideoPlayerCannotRead), {fileName});
}

int AskYesNo(QWidget* /*parent*/, const QString& caption, const QString& text, bool defaultYes) {
  return RunBox(TMessageKind::YesNo, caption, text, defaultYes);
}

int AskYesNoCancel(QWidget* /*parent*/, const QString& caption, const QString& text) {
  return RunBox(TMessageKind::YesNoCancel, caption, text, false);
}

void SetMessageBoxHook(TMessageBoxHook hook) { Hook() = std::move(hook); }

// Looks for the global configuration on every call, so one created later replaces the defaults
// from then on. The defaults are built once, and changes made to them last until the program ends.
TClassConfig& Config() {
  if (TClassConfig* global = TClassConfig::Global()) {
    return *global;
  }
  static TClassConfig defaults(false, false);
  return defaults;
}

// Tests Global itself rather than using Config, because the path must not come from the fallback
// object when there is no global configuration.
QString DataPath() { return TClassConfig::Global() != nullptr ? Config().GetDataPath() : GetCurrentDataPath(); }

QString ImagesFilterListEx() { return TClassConfig::GetImagesFilterListEx(); }

QString DateText(double jd) { return Config().GetDatumStrForDblSec(jd, false); }

QString UTText(double jd) { return Config().GetUTStrForDblSec(jd, false); }

QMdiArea* ChildArea() { return FindChildWindowArea(); }

void ShowAsChildWindow(QWidget* w) {
  w->setAttribute(Qt::WA_DeleteOnClose);
  if (QMdiArea* area = ChildArea()) {
    QMdiSubWindow* sub = area->addSubWindow(w);
    sub->setAttribute(Qt::WA_DeleteOnClose);
    if (!w->windowIcon().isNull()) sub->setWindowIcon(w->windowIcon());
    sub->show();
    // A child that sized itself to its contents still opens inside the area:
    // no larger than it and with its title bar and left edge in view.
    const platform::TWindowFit fit = platform::FitWindowIntoArea({sub->minimumSize(), sub->size(), sub->pos()},
                                                                 area->viewport()->rect(), QMargins());
    // The minimum is set before the geometry, because Qt does not let a widget become smaller than
    // its minimum size.
    sub->setMinimumSize(fit.mMinimum);
    sub->setGeometry(QRect(fit.mFramePos, fit.mSize));
  } else {
    w->show();
  }
}

}  // namespace imaging_ui

namespace imaging_ui {

// Copies plain characters and replaces each specifier by the next argument. With the arguments 7
// and "a", the pattern "%3d %s" gives "  7 a"; arguments left over are ignored.
QString FormatText(const QString& pattern, std::initializer_list<QVariant> args) {
  QString out;
  auto next = args.begin();
  const qsizetype n = pattern.size();
  qsizetype k = 0;
  while (k < n) {
    const QChar c = pattern.at(k);
    if (c != u'%') {
      out += c;
      ++k;
      continue;
    }
    if (k + 1 < n && pattern.at(k + 1) == u'%') {
      out += u'%';
      k += 2;
      continue;
    }
    // %[width][.precision]type
    qsizetype p = k + 1;
    int width = 0;
    int precision = -1;
    while (p < n && pattern.at(p).isDigit()) {
      width = width * 10 + pattern.at(p).digitValue();
      ++p;
    }
    if (p < n && pattern.at(p) == u'.') {
      ++p;
      precision = 0;
      while (p < n && pattern.at(p).isDigit()) {
        precision = precision * 10 + pattern.at(p).digitValue();
        ++p;
      }
    }
    const QChar type = p < n ? pattern.at(p).toLower() : QChar();
    const bool known = type == u'd' || type == u's' || type == u'f';
    // Kept text uses up no argument, so the next valid specifier still gets its own. A lone "%" at
    // the end of the pattern also lands here, with p equal to n.
    if (!known || next == args.end()) {
      out += pattern.mid(k, p < n ? p - k + 1 : p - k);
      k = p + 1;
      continue;
    }
    const QVariant& arg = *next++;
    QString text;
    if (type == u'd') {
      text = QString::number(arg.toLongLong());
    } else if (type == u's') {
      text = arg.toString();
    } else {
      text = FormatFixed(arg.toDouble(), 0, precision < 0 ? 2 : precision);
    }
    if (text.size() < width) {
      // Width only pads with spaces on the left; a longer text is not cut.
      text = QString(width - text.size(), u' ') + text;
    }
    out += text;
    k = p + 1;
  }
  return out;
}

}  // namespace imaging_ui
