#include "imaging/ui/imaging_ui_services.h"

#include "app/config.h"
#include "app/language.h"
#include "app/paths.h"
#include "app/system_helpers.h"
#include "app/ui/main_window.h"
#include "imaging/image_io.h"
#include "numerics/julian_date.h"

#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMessageBox>
#include <QPushButton>

#include <cmath>

namespace imaging_ui {

namespace {

TMessageBoxHook& Hook() {
  static TMessageBoxHook hook;
  return hook;
}

int RunBox(QWidget* parent, TMessageKind kind, const QString& caption, const QString& text, bool defaultYes) {
  if (Hook()) {
    return Hook()(kind, caption, text);
  }
  QMessageBox box(parent);
  box.setWindowTitle(caption.isEmpty() ? kProductName : caption);
  box.setText(text);
  switch (kind) {
    case TMessageKind::Information:
      box.setIcon(QMessageBox::Information);
      box.setStandardButtons(QMessageBox::Ok);
      box.exec();
      return kResultOk;
    case TMessageKind::Error:
      box.setIcon(QMessageBox::Critical);
      box.setStandardButtons(QMessageBox::Ok);
      box.exec();
      return kResultOk;
    case TMessageKind::YesNo:
      box.setIcon(QMessageBox::Question);
      box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
      box.setDefaultButton(defaultYes ? QMessageBox::Yes : QMessageBox::No);
      box.setEscapeButton(QMessageBox::No);
      return box.exec() == QMessageBox::Yes ? kResultYes : kResultNo;
    case TMessageKind::YesNoCancel: {
      box.setIcon(QMessageBox::Question);
      box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
      box.setDefaultButton(QMessageBox::Cancel);
      box.setEscapeButton(QMessageBox::Cancel);
      const int answer = box.exec();
      return answer == QMessageBox::Yes ? kResultYes : (answer == QMessageBox::No ? kResultNo : kResultCancel);
    }
  }
  return kResultCancel;
}

}  // namespace

QString IDString(TStringID id) {
  TClassLanguage* language = GetLanguageObject();
  if (language == nullptr) {
    return QStringLiteral("?");
  }
  return language->GetIDString(id, Config().mGlobalData.mSprache);
}

int ShowInformationBox(QWidget* parent, const QString& caption, const QString& text) {
  return RunBox(parent, TMessageKind::Information, caption, text, false);
}

int ShowErrorBox(QWidget* parent, const QString& caption, const QString& text) {
  return RunBox(parent, TMessageKind::Error, caption, text, false);
}

int AskYesNo(QWidget* parent, const QString& caption, const QString& text, bool defaultYes) {
  return RunBox(parent, TMessageKind::YesNo, caption, text, defaultYes);
}

int AskYesNoCancel(QWidget* parent, const QString& caption, const QString& text) {
  return RunBox(parent, TMessageKind::YesNoCancel, caption, text, false);
}

void SetMessageBoxHook(TMessageBoxHook hook) { Hook() = std::move(hook); }

TClassConfig& Config() {
  if (TClassConfig* global = TClassConfig::Global()) {
    return *global;
  }
  static TClassConfig defaults(false, false);
  return defaults;
}

QString DataPath() { return TClassConfig::Global() != nullptr ? Config().GetDataPath() : GetCurrentDataPath(); }

QString ImagesFilterListEx() { return QStringLiteral("|") + kImagesFilterList; }

namespace {

constexpr int64_t kHundredthsPerDay = 8640000;

// Hundredths of a second since the midnight that starts the Julian day
// number 0 (JD -0.5), rounded; the date and the time of day both come from it
// so the two never disagree about the day.
int64_t RoundedHundredths(double jd) { return std::llround((jd + 0.5) * static_cast<double>(kHundredthsPerDay)); }

}  // namespace

QString DateText(double jd) {
  const int64_t h = RoundedHundredths(jd);
  const int64_t dayNumber = h / kHundredthsPerDay;
  int day = 0;
  int month = 0;
  int year = 0;
  int hour = 0;
  int minute = 0;
  int second = 0;
  JDToDateTimeHMS(static_cast<double>(dayNumber) - 0.5, false, day, month, year, hour, minute, second);
  return QStringLiteral("%1-%2-%3")
      .arg(year, 4, 10, QLatin1Char('0'))
      .arg(month, 2, 10, QLatin1Char('0'))
      .arg(day, 2, 10, QLatin1Char('0'));
}

QString UTText(double jd) {
  const int64_t rest = RoundedHundredths(jd) % kHundredthsPerDay;
  const int hundredths = static_cast<int>(rest % 100);
  const int seconds = static_cast<int>((rest / 100) % 60);
  const int minutes = static_cast<int>((rest / 6000) % 60);
  const int hours = static_cast<int>(rest / 360000);
  return QStringLiteral("%1:%2:%3.%4")
      .arg(hours, 2, 10, QLatin1Char('0'))
      .arg(minutes, 2, 10, QLatin1Char('0'))
      .arg(seconds, 2, 10, QLatin1Char('0'))
      .arg(hundredths, 2, 10, QLatin1Char('0'));
}

QMdiArea* ChildArea() {
  for (QWidget* w : QApplication::topLevelWidgets()) {
    if (auto* main = qobject_cast<TDialogHauptfenster*>(w)) {
      if (!main->IsClosed()) {
        return main->MdiArea();
      }
    }
  }
  return nullptr;
}

void ShowAsChildWindow(QWidget* w) {
  w->setAttribute(Qt::WA_DeleteOnClose);
  if (QMdiArea* area = ChildArea()) {
    QMdiSubWindow* sub = area->addSubWindow(w);
    sub->setAttribute(Qt::WA_DeleteOnClose);
    sub->show();
  } else {
    w->show();
  }
}

}  // namespace imaging_ui

namespace imaging_ui {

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
      text = QString(width - text.size(), u' ') + text;
    }
    out += text;
    k = p + 1;
  }
  return out;
}

}  // namespace imaging_ui
