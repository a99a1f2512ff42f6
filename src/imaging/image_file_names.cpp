/*
 * Works out date, time, observer and filter by cutting a file name at its separators and checking
 * the pieces. Each parser fills a TNameInfo and reports whether the name fits its convention; the
 * helpers for tokens, months, dates and times are shared between them. GetImageInfoFromFileName
 * tries the parsers in a fixed order, turns the first match into a Julian date, and finally lets
 * the header of a FITS file replace the time. The order matters, because some names fit more than
 * one convention.
 */
#include "imaging/image_file_names.h"

#include "base/system_helpers.h"
#include "imaging/fits_file.h"
#include "imaging/freeimage_support.h"
#include "numerics/julian_date.h"

namespace {

// Collects what one parser finds; -1 and empty texts stand for parts that were not found, and
// these go to the caller when no convention fits.
struct TNameInfo {
  QString observer;
  QString filter;
  int year = -1;
  int month = -1;
  int day = -1;
  int hour = -1;
  double minutes = -1.0;
};

// Removes the separators at the start; then, without rest, cuts off and
// returns the text up to the next separator, with rest everything left.
QString NextFileNameToken(QString& text, QChar separator, bool rest) {
  qsizetype start = 0;
  while (start < text.size() && text[start] == separator) ++start;
  text.remove(0, start);
  if (rest) {
    QString all = text;
    text.clear();
    return all;
  }
  const qsizetype end = text.indexOf(separator);
  QString token = end < 0 ? text : text.left(end);
  // The separator stays at the front for the next call to skip, so "a--b" gives "a" and then "b",
  // without an empty token between them.
  text.remove(0, token.size());
  return token;
}

int MonthFromCodeChar(QChar c) {
  const char16_t u = c.toUpper().unicode();
  if (u >= u'1' && u <= u'9') return u - u'0';
  if (u == u'O') return 10;
  if (u == u'N') return 11;
  if (u == u'D') return 12;
  return -1;
}

// An unknown letter gives an empty filter, which does not make the name fail.
QString FilterNameFromLetter(QChar c) {
  switch (c.toUpper().unicode()) {
    case u'B': return QStringLiteral("Blue");
    case u'C': return QStringLiteral("Colour");
    case u'G': return QStringLiteral("Green");
    case u'I': return QStringLiteral("Infrared");
    case u'M': return QStringLiteral("Methane");
    case u'R': return QStringLiteral("Red");
    default: return QString();
  }
}

int MonthFromAbbreviation(const QString& text) {
  static const char* const kMonths[] = {"JAN", "FEB", "MAR", "APR", "MAY", "JUN",
                                        "JUL", "AUG", "SEP", "OCT", "NOV", "DEC"};
  const QString upper = text.toUpper();
  for (int i = 0; i < 12; ++i) {
    if (upper == QLatin1String(kMonths[i])) return i + 1;
  }
  return -1;
}

// Date texts checked with the restricted year range and the Gregorian leap rule.
bool TakeDate(const QString& year, const QString& month, const QString& day, TNameInfo& info) {
  // Nothing is written before the check passes, so a refused date leaves info as it was.
  if (!CheckDateStrings(year, month, day, true, false)) return false;
  info.year = year.trimmed().toInt();
  info.month = month.trimmed().toInt();
  info.day = day.trimmed().toInt();
  return true;
}

// hhmm, hhmmt or hhmm.t ("." as the fifth character counts as 0); tokens of
// other lengths of at least 4 characters have tenth 0.
bool TakeTime(const QString& token, TNameInfo& info) {
  if (token.size() < 4) return false;
  QString tenth = QStringLiteral("0");
  if (token.size() == 6) {
    // With six characters the tenth is the last one: "2130.5" gives 5, and with 21 hours and 30
    // minutes that makes 30.5 minutes.
    tenth = token.mid(5, 1);
  } else if (token.size() == 5) {
    tenth = token[4] == u'.' ? QStringLiteral("0") : token.mid(4, 1);
  }
  const QString hours = token.left(2), minutes = token.mid(2, 2);
  if (!CheckTimeStringsHMZ(hours, minutes, tenth)) return false;
  info.hour = hours.toInt();
  info.minutes = minutes.toInt() + tenth.toInt() / 10.0;
  return true;
}

// TakeTime takes longer tokens too and ignores their tail; the conventions that call this first
// limit the time to hhmm, hhmmt or hhmm.t.
bool IsShortTimeToken(const QString& token) { return token.size() >= 4 && token.size() <= 6; }

// Year-less names: the caller's year stays.
bool ParseNameConvention1(const QString& name, TNameInfo& info) {
  if (name.size() != 7 && name.size() != 8) return false;
  const int month = MonthFromCodeChar(name[0]);
  if (month < 0) return false;
  // Validated in 1999, so 29 February never passes.
  if (!CheckDateStrings(QStringLiteral("1999"), QString::asprintf("%.2d", month), name.mid(1, 2), true, false)) {
    return false;
  }
  if (!CheckTimeStringsHMZ(name.mid(3, 2), name.mid(5, 2), QStringLiteral("0"))) return false;
  info.month = month;
  info.day = name.mid(1, 2).toInt();
  info.hour = name.mid(3, 2).toInt();
  info.minutes = name.mid(5, 2).toInt();
  info.observer.clear();
  info.filter.clear();
  if (name.size() == 8) {
    // A digit adds tenths of a minute, so "31520304" means 20:30.4 on 15 March, and a letter names
    // the filter. Other characters are passed over and the name still counts as a match.
    const QChar c = name[7];
    if (c.unicode() >= u'0' && c.unicode() <= u'9') {
      info.minutes += (c.unicode() - u'0') / 10.0;
    } else if (c.isLetter()) {
      info.filter = FilterNameFromLetter(c);
    }
  }
  return true;
}

bool ParseNameConvention2(const QString& name, TNameInfo& info) {
  QString text = name;
  QString t[5];
  for (QString& token : t) token = NextFileNameToken(text, u'-', false);
  const QString rest = NextFileNameToken(text, u'-', true);
  // The token lengths tell the two forms apart: a name that starts with the date has the year in
  // the first token, one that starts with the observer has it in the second.
  if (t[0].size() == 4 && t[1].size() == 2 && t[2].size() == 2 && t[3].size() >= 4) {
    if (!TakeDate(t[0], t[1], t[2], info) || !TakeTime(t[3], info)) return false;
    info.filter = t[4];
  } else if (t[1].size() == 4 && t[2].size() == 2 && t[3].size() == 2 && t[4].size() >= 4) {
    if (!TakeDate(t[1], t[2], t[3], info) || !TakeTime(t[4], info)) return false;
    info.observer = t[0];
    info.filter = rest;
  } else {
    return false;
  }
  // Form a ends with the time; more parts belong to convention 3.
  return !(info.observer.trimmed().isEmpty() && !info.filter.isEmpty());
}

bool ParseNameConvention3(const QString& name, TNameInfo& info) {
  QString text = name;
  QString t[5];
  for (QString& token : t) token = NextFileNameToken(text, u'-', false);
  const QString rest = NextFileNameToken(text, u'-', true);
  // Runs after convention 2, which gives up "2021-03-15-2130-ABC-Red" because a filter without an
  // observer is left over; here ABC becomes the observer and Red the filter.
  if (!TakeDate(t[0], t[1], t[2], info) || !IsShortTimeToken(t[3]) || !TakeTime(t[3], info)) return false;
  info.observer = t[4];
  info.filter = rest;
  return true;
}

bool ParseNameConvention4(const QString& name, TNameInfo& info) {
  QString text = name;
  QString t[6];
  for (QString& token : t) token = NextFileNameToken(text, u'_', false);
  const QString& date = t[0];
  QString year, month, day;
  // "2021Mar15" has nine characters: year at 0, month name at 4, day at 7. The month is turned
  // into "03" so both forms go through the same date check.
  if (date.size() == 9) {
    const int m = MonthFromAbbreviation(date.mid(4, 3));
    if (m < 0) return false;
    year = date.left(4);
    month = QString::asprintf("%.2d", m);
    day = date.mid(7, 2);
  } else if (date.size() == 8) {
    year = date.left(4);
    month = date.mid(4, 2);
    day = date.mid(6, 2);
  } else {
    return false;
  }
  if (!TakeDate(year, month, day, info) || !IsShortTimeToken(t[1]) || !TakeTime(t[1], info)) return false;
  info.observer = t[2];
  info.filter = t[3];
  return true;
}

bool ParseNameConvention5(const QString& name, TNameInfo& info) {
  QString text = name;
  QString t[4];
  for (QString& token : t) token = NextFileNameToken(text, u'_', false);
  const QString rest = NextFileNameToken(text, u'_', true);
  const QString& date = t[0];
  // The first of the eleven characters is not checked, only skipped: in "c2021-03-15" the year
  // starts at index 1 and the dashes sit at 5 and 8.
  if (date.size() != 11 || date[5] != u'-' || date[8] != u'-') return false;
  const QString& time = t[1];
  QString seconds;
  if (time.size() == 5 && time[2] == u'-') {
    seconds = QStringLiteral("00");
  } else if (time.size() == 8 && time[2] == u'-' && time[5] == u'-') {
    seconds = time.mid(6, 2);
  } else {
    return false;
  }
  if (!TakeDate(date.mid(1, 4), date.mid(6, 2), date.mid(9, 2), info)) return false;
  if (!CheckTimeStringsHMS(time.left(2), time.mid(3, 2), seconds)) return false;
  info.hour = time.left(2).toInt();
  // 21-30-45 gives 30 + 45 / 60 = 30.75 minutes.
  info.minutes = time.mid(3, 2).toInt() + seconds.toInt() / 60.0;
  // The parts after the observer are joined to the filter, so "R_ABC_2" gives filter "R_2" and
  // observer ABC.
  info.filter = rest.isEmpty() ? t[2] : t[2] + u'_' + rest;
  info.observer = t[3];
  return true;
}

bool ParseNameConvention6(const QString& name, TNameInfo& info) {
  QString text = name;
  QString t[3];
  for (QString& token : t) token = NextFileNameToken(text, u'-', false);
  const QString rest = NextFileNameToken(text, u'-', true);
  if (!TakeDate(t[0].left(4), t[0].mid(4, 2), t[0].mid(6, 2), info)) return false;
  if (!IsShortTimeToken(t[1]) || !TakeTime(t[1], info)) return false;
  info.observer = t[2];
  info.filter = rest;
  return true;
}

double GetJulianDateFromFITSHeader(const QString& fileName) {
  TFITSImage fits;
  if (!fits.ReadFITSFile(fileName, nullptr)) return -1.0;
  return fits.GetJulianDateOfObservation();
}

}  // namespace

bool GetImageInfoFromFileName(const QString& fileName, QString& observer, int& year, int& month, int& day, int& hour,
                              double& minutes, double& jd, QString& filter) {
  QString name = ImageFileNamePart(fileName);
  // Only the last dot counts as the start of the extension, so "2021-03-15-2130.5.fit" keeps its
  // tenth of a minute.
  const qsizetype dot = name.lastIndexOf(u'.');
  if (dot >= 0) name.truncate(dot);
  const QString pointName = DecimalSeparatorToPoint(name);

  bool found = false;
  jd = -1.0;
  TNameInfo info;
  info.year = year;
  if (ParseNameConvention1(name, info)) {
    found = true;
    jd = info.year < 1684 ? -1.0 : DateTimeToJD(info.year, info.month, info.day, info.hour, info.minutes, false);
  } else {
    using Parser = bool (*)(const QString&, TNameInfo&);
    const std::pair<Parser, bool> conventions[] = {{ParseNameConvention2, true},
                                                   {ParseNameConvention3, true},
                                                   {ParseNameConvention4, true},
                                                   {ParseNameConvention5, false},
                                                   {ParseNameConvention6, true}};
    for (const auto& [parse, withPoint] : conventions) {
      // A parser can fail after it has stored the date, so each one starts with empty fields.
      info = TNameInfo{};
      if (parse(withPoint ? pointName : name, info)) {
        found = true;
        jd = DateTimeToJD(info.year, info.month, info.day, info.hour, info.minutes, false);
        break;
      }
    }
    if (!found) info = TNameInfo{};
  }
  observer = info.observer;
  filter = info.filter;
  year = info.year;
  month = info.month;
  day = info.day;
  hour = info.hour;
  minutes = info.minutes;

  const QString ext = ImageFileExtension(fileName);
  if (ext == QLatin1String(".FIT") || ext == QLatin1String(".FITS") || ext == QLatin1String(".FTS")) {
    // The header wins over the name for the time, while observer and filter stay as the name gave
    // them. A result of 0 or less, such as the -1 for an unreadable file, leaves the name's time
    // in force.
    const double headerJD = GetJulianDateFromFITSHeader(fileName);
    if (headerJD > 0) {
      jd = headerJD;
      // The date and time fields follow the time actually used.
      int minute;
      double tenths;
      JDToDateTimeSec(headerJD, false, day, month, year, hour, minute, tenths);
      minutes = minute + tenths / 10.0;
      found = true;
    }
  }
  return found;
}

bool GetFITSHeaderOfFile(const QString& fileName, QString& header) {
  TFITSImage fits;
  return fits.GetFITSHeader(fileName, header);
}
