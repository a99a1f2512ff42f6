/*
 * Loads the program's texts from one XML file per language and serves them by ID. The first
 * GetIDString call for a language has TClassXmlIdStrings read the file into a list with one slot
 * per ID; later calls only index that list. Problems met on reading are collected in a
 * TLanguageProblem, worded by FormatLanguageProblem and passed to the installed handler or to
 * stderr. The wording is looked up in the language itself, then in English, then in built-in
 * texts, so a failed load can still be reported.
 */
#include "base/language.h"

#include "base/paths.h"
#include "base/text_format.h"
#include "platform/codepage.h"

#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QMutexLocker>
#include <QStringDecoder>
#include <QXmlStreamReader>

#include <atomic>
#include <cstdio>
#include <utility>
#include <vector>

namespace {

// How many missing IDs one message names before it only counts the rest.
constexpr int kMaxNamedMissingIds = 10;

// Guards gHandler, which one thread may replace while another is reporting.
QMutex gHandlerMutex;
TLanguageMessageHandler gHandler;

// Stored with release and loaded with acquire, so a thread that sees the pointer also sees the
// object as it was built before the store. The pointer is not owned here.
std::atomic<TClassLanguage*> gLanguageObject{nullptr};

void ReportProblem(const QString& text) {
  TLanguageMessageHandler handler;
  {
    // The handler is copied under the lock and called after it is released. The mutex is not
    // recursive, so a handler that caused another report or installed a new handler would
    // otherwise deadlock.
    QMutexLocker lock(&gHandlerMutex);
    handler = gHandler;
  }
  if (handler) {
    handler(text);
  } else {
    std::fprintf(stderr, "Taliskor: %s\n", text.toLocal8Bit().constData());
  }
}

// The file's bytes as text: a byte-order mark selects UTF-8 or UTF-16, without
// one the bytes are Windows-1252. The XML declaration's encoding plays no part.
QString DecodeLanguageFile(const QByteArray& bytes) {
  auto decodeUtf16 = [&](QStringDecoder::Encoding enc) {
    QStringDecoder decoder(enc, QStringDecoder::Flag::Stateless);
    return QString(decoder(QByteArrayView(bytes).sliced(2)));
  };
  // The marks are tested before the Windows-1252 fallback, which would turn them into stray
  // characters ahead of the XML. Each branch cuts its mark off: three bytes for UTF-8, two for
  // UTF-16.
  if (bytes.startsWith("\xEF\xBB\xBF")) return QString::fromUtf8(QByteArrayView(bytes).sliced(3));
  if (bytes.startsWith("\xFF\xFE")) return decodeUtf16(QStringDecoder::Utf16LE);
  if (bytes.startsWith("\xFE\xFF")) return decodeUtf16(QStringDecoder::Utf16BE);
  return platform::AnsiToUnicode(bytes);
}

// One entry as it stands in the file: the id may be unknown to the program, and the text is empty
// when its attribute is absent.
struct TFileEntry {
  QString id;
  QString text;
};

// Collects the entries of Taliskor > first Language > first Strings. Returns
// false with an explanation when the text is not well-formed XML; entries of
// a document with another root element are not collected.
bool ParseLanguageText(const QString& text, std::vector<TFileEntry>& entries, TLanguageProblem& error) {
  QXmlStreamReader xml;
  xml.addData(text);  // a QString input locks the encoding: no re-decoding
  // Number of open elements: 1 at the root, 2 at Language, 3 at Strings, 4 at an entry. Comparing
  // with the exact level keeps elements nested inside an entry from being taken as entries.
  int depth = 0;
  bool rootOk = false;
  bool inLanguage = false, languageSeen = false;
  bool inStrings = false, stringsSeen = false;
  while (!xml.atEnd()) {
    const auto token = xml.readNext();
    if (token == QXmlStreamReader::StartElement) {
      ++depth;
      const auto name = xml.name();
      if (depth == 1) {
        rootOk = name == QLatin1String("Taliskor");
      } else if (depth == 2 && rootOk && !languageSeen && name == QLatin1String("Language")) {
        // The seen flag stays set after the element closes, which is what makes the parser pass
        // over a second Language.
        inLanguage = languageSeen = true;
      } else if (depth == 3 && inLanguage && !stringsSeen && name == QLatin1String("Strings")) {
        inStrings = stringsSeen = true;
      } else if (depth == 4 && inStrings) {
        const QXmlStreamAttributes attrs = xml.attributes();
        // The element's name plays no part; the id attribute alone makes it an entry.
        if (attrs.hasAttribute(QLatin1String("id"))) {
          entries.push_back(
              {attrs.value(QLatin1String("id")).toString(), attrs.value(QLatin1String("text")).toString()});
        }
      }
    } else if (token == QXmlStreamReader::EndElement) {
      // Tested before the decrement, while depth is still the level of the closing element. After
      // it, closing an entry at level 4 would look like closing Strings at level 3 and end the
      // collection after one entry.
      if (depth == 2) inLanguage = false;
      if (depth == 3) inStrings = false;
      --depth;
    }
  }
  // An error may show up after entries were collected, so the caller must ignore them on false. A
  // wrong root element is no error here: it gives true with no entries, and every ID is then
  // reported missing.
  if (xml.hasError()) {
    error.mLine = xml.lineNumber();
    error.mColumn = xml.columnNumber();
    error.mXmlError = xml.errorString();
    return false;
  }
  return true;
}

// The store's own reports in words that do not depend on any language file:
// used only when neither the file's language nor English gives the text.
QString BuiltInReportText(TStringID id) {
  // Each text must take its values in the order FormatLanguageProblem passes them, for example
  // count, file and names for _LangMissingElements.
  switch (id) {
    case _LangFileNotFound: return QStringLiteral("Language file \"%s\" not found.");
    case _LangFileUnreadable: return QStringLiteral("Language file \"%s\" cannot be read.");
    case _LangFileNotXml: return QStringLiteral("Language file \"%s\" is not well-formed XML (%s).");
    case _LangXmlErrorAt: return QStringLiteral("line %s, column %s: %s");
    case _LangMissingElement: return QStringLiteral("Missing XML element \"%s\" in \"%s\".");
    case _LangMissingElements: return QStringLiteral("%s XML elements missing in \"%s\": %s.");
    case _LangMissingElementsMore: return QStringLiteral("%s and %s more");
    default: return QString::fromLatin1(StringIDName(id));
  }
}

}  // namespace

QString FormatTextOrId(const QString& text, TStringID id, const QStringList& values) {
  // Without a usable text the ID's name and the values are joined as "NAME: a, b", so the details
  // still reach the user.
  if (text != kMissingText && text != QLatin1String("?")) return FormatText(text, values);
  return QString::fromLatin1(StringIDName(id)) + QStringLiteral(": ") + values.join(QStringLiteral(", "));
}

QString FormatLanguageProblem(const TLanguageProblem& problem, const std::function<QString(TStringID)>& text) {
  const TStringID id = problem.mId;
  if (id == _LangFileNotXml) {
    const QString at = FormatText(
        text(_LangXmlErrorAt), {QString::number(problem.mLine), QString::number(problem.mColumn), problem.mXmlError});
    return FormatText(text(id), {problem.mFile, at});
  }
  if (id == _LangMissingElement) return FormatText(text(id), {problem.mMissing.value(0), problem.mFile});
  if (id == _LangMissingElements) {
    QStringList named;
    // With 12 missing IDs ten are quoted and "and 2 more" follows, while the count in the message
    // stays 12.
    for (int i = 0; i < problem.mMissing.size() && i < kMaxNamedMissingIds; ++i) {
      named.append(QLatin1Char('"') + problem.mMissing.at(i) + QLatin1Char('"'));
    }
    QString names = named.join(QStringLiteral(", "));
    if (problem.mMissing.size() > kMaxNamedMissingIds) {
      names = FormatText(text(_LangMissingElementsMore),
                         {names, QString::number(problem.mMissing.size() - kMaxNamedMissingIds)});
    }
    return FormatText(text(id), {QString::number(problem.mMissing.size()), problem.mFile, names});
  }
  return FormatText(text(id), {problem.mFile});
}

QString LanguageFileName(TProgrammSprache language) {
  // Indexed by the enumeration value, so the order must follow TProgrammSprache.
  static const char* const kFiles[kLanguageCount] = {"Taliskor_English.xml",
                                                     "Taliskor_French.xml",
                                                     "Taliskor_German.xml",
                                                     "Taliskor_Portugese.xml",
                                                     "Taliskor_Spanish.xml",
                                                     "Taliskor_Japanese.xml",
                                                     "Taliskor_Chinese_simplified.xml",
                                                     "Taliskor_Chinese_traditional.xml"};
  if (static_cast<int>(language) >= kLanguageCount) return {};
  return QString::fromLatin1(kFiles[language]);
}

// An empty handler sends later reports to stderr again.
void SetLanguageMessageHandler(TLanguageMessageHandler handler) {
  QMutexLocker lock(&gHandlerMutex);
  gHandler = std::move(handler);
}

// --- TClassXmlIdStrings ---

TClassXmlIdStrings::TClassXmlIdStrings() {
  // Position i in the list is the ID itself, and the hash leads from the case-folded name back to
  // that position. Both are filled in one pass so that they cannot disagree.
  m_XML_ID_StringList.reserve(kStringIDCount);
  mIndexByFoldedId.reserve(kStringIDCount);
  for (int i = 0; i < kStringIDCount; ++i) {
    const QString name = QString::fromLatin1(StringIDName(i));
    m_XML_ID_StringList.append(name);
    mIndexByFoldedId.insert(name.toCaseFolded(), i);
  }
}

TClassXmlIdStrings::~TClassXmlIdStrings() = default;

QString TClassXmlIdStrings::GetXmlIdString(TStringID index) const {
  const int i = static_cast<int>(index);
  return i < kStringIDCount ? m_XML_ID_StringList.at(i) : QString();
}

// Folds the name as the constructor did, so upper and lower case do not matter; -1 for an unknown
// name.
int TClassXmlIdStrings::IndexOfXmlIdString(const QString& id) const {
  return mIndexByFoldedId.value(id.toCaseFolded(), -1);
}

std::unique_ptr<TTextList> TClassXmlIdStrings::ReadXmlLanguageFile(const QString& fileName,
                                                                   TLanguageProblem& problem) const {
  auto list = std::make_unique<TTextList>();
  list->reserve(kStringIDCount);
  // The list has full length whatever happens to the file, so callers can index it by ID. The
  // placeholder is also what the check for missing IDs looks for afterwards.
  for (int i = 0; i < kStringIDCount; ++i) list->append(kMissingText);

  problem = TLanguageProblem();
  problem.mFile = fileName;
  QFile file(fileName);
  if (!QFileInfo::exists(fileName)) {
    problem.mId = _LangFileNotFound;
  } else if (QFileInfo(fileName).isDir() || !file.open(QIODevice::ReadOnly)) {
    problem.mId = _LangFileUnreadable;
  } else {
    const QByteArray bytes = file.readAll();
    file.close();
    std::vector<TFileEntry> entries;
    if (!ParseLanguageText(DecodeLanguageFile(bytes), entries, problem)) {
      // Nothing of a broken file is used: the language stays whole or missing.
      problem.mId = _LangFileNotXml;
    } else {
      // In file order, so of two entries for one ID the later one holds.
      for (const TFileEntry& e : entries) {
        // An id the program does not know gives -1 and is skipped without a report.
        const int index = IndexOfXmlIdString(e.id);
        if (index >= 0 && index < kStringIDCount) (*list)[index] = e.text;
      }
      for (int i = 0; i < kStringIDCount; ++i) {
        if (list->at(i) == kMissingText) problem.mMissing.append(m_XML_ID_StringList.at(i));
      }
      if (problem.mMissing.size() == 1) {
        problem.mId = _LangMissingElement;
      } else if (!problem.mMissing.isEmpty()) {
        problem.mId = _LangMissingElements;
      }
    }
  }
  return list;
}

// A caller that passes problem gets the message there, empty on success, and nothing is reported;
// with null the message goes to ReportProblem.
std::unique_ptr<TTextList> TClassXmlIdStrings::ReadXmlLanguageFile(const QString& fileName, QString* problem) const {
  TLanguageProblem found;
  auto list = ReadXmlLanguageFile(fileName, found);
  QString message;
  if (!found.IsEmpty()) {
    TClassLanguage* store = GetLanguageObject();
    // Asking the store may load the English file, but that runs through the other overload, which
    // does no formatting, so the two cannot call each other endlessly.
    message = FormatLanguageProblem(found, [store](TStringID id) {
      return store != nullptr ? store->ReportText(id, _ENGLISH) : BuiltInReportText(id);
    });
  }
  if (problem) {
    *problem = message;
  } else if (!message.isEmpty()) {
    ReportProblem(message);
  }
  return list;
}

// --- TClassLanguage ---

TClassLanguage::TClassLanguage() : mXmlIdStrings(std::make_unique<TClassXmlIdStrings>()) {}

TClassLanguage::~TClassLanguage() {
  for (int l = 0; l < kLanguageCount; ++l) TextListOf(static_cast<TProgrammSprache>(l)).reset();
  mXmlIdStrings.reset();
}

// Hands out the slot itself so that GetIDString can fill it. A value outside the enumeration would
// end at the traditional Chinese slot, so the range has to be checked before the call.
std::unique_ptr<TTextList>& TClassLanguage::TextListOf(TProgrammSprache language) {
  switch (language) {
    case _ENGLISH: return mStringListEnglish;
    case _FRENCH: return mStringListFrench;
    case _GERMAN: return mStringListGerman;
    case _PORTUGESE: return mStringListPortugese;
    case _SPANISH: return mStringListSpanish;
    case _JAPANESE: return mStringListJapanese;
    case _CHINESE_SIMP: return mStringListChineseSimp;
    case _CHINESE_TRAD: break;
  }
  return mStringListChineseTrad;
}

QString TClassLanguage::GetLanguageFolder() {
  QString folder = ResolveLocalhostPath(GetProgramPath() + kLangFolderName);
  AddTrailingBackslash(folder);
  return folder;
}

QString TClassLanguage::GetLanguageFilePath(TProgrammSprache language) {
  return GetLanguageFolder() + LanguageFileName(language);
}

// Answers "?" for a language or ID out of range, and the placeholder for a text the file lacks.
QString TClassLanguage::GetIDString(TStringID id, TProgrammSprache language) {
  const int l = static_cast<int>(language);
  if (l < 0 || l >= kLanguageCount) return QStringLiteral("?");

  std::unique_ptr<TTextList>& list = TextListOf(language);
  TLanguageProblem problem;
  // Each language has its own flag: threads asking for the same one wait until its list is filled,
  // others are not held up. A file that failed to load is not tried again.
  std::call_once(mReadOnce[l],
                 [&] { list = mXmlIdStrings->ReadXmlLanguageFile(GetLanguageFilePath(language), problem); });
  // Reported once, by the thread that read the file, after the list is out:
  // the handler may show a box whose buttons ask for texts themselves, and
  // the report's own words are looked up here.
  if (!problem.IsEmpty()) {
    // ReportText comes back into GetIDString for the same language, which works only because its
    // call_once has finished. If that language lacks the words, English may be loaded here and its
    // own problem reported first.
    ReportProblem(FormatLanguageProblem(problem, [this, language](TStringID t) { return ReportText(t, language); }));
  }

  const int i = static_cast<int>(id);
  if (i < 0 || i >= kStringIDCount) return QStringLiteral("?");
  return list->at(i);
}

QString TClassLanguage::ReportText(TStringID id, TProgrammSprache language) {
  // "?" and the placeholder both count as no text. When language is already English the second
  // round repeats the lookup in the loaded list and changes nothing.
  for (const TProgrammSprache l : {language, _ENGLISH}) {
    const QString text = GetIDString(id, l);
    if (text != kMissingText && text != QLatin1String("?")) return text;
  }
  return BuiltInReportText(id);
}

TClassLanguage* GetLanguageObject() { return gLanguageObject.load(std::memory_order_acquire); }

void SetLanguageObject(TClassLanguage* language) { gLanguageObject.store(language, std::memory_order_release); }
