#pragma once
// The store of the user-interface texts: one XML file per language in "_lang"
// beside the program, read the first time a text of that language is asked for
// and kept for the rest of the run. Texts are looked up by their numeric text ID.

#include "base/string_id.h"

#include <QHash>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>

enum TProgrammSprache : uint8_t {
  _ENGLISH = 0,
  _FRENCH = 1,
  _GERMAN = 2,
  _PORTUGESE = 3,
  _SPANISH = 4,
  _JAPANESE = 5,
  _CHINESE_SIMP = 6,
  _CHINESE_TRAD = 7
};

constexpr int kLanguageCount = 8;

// The text of an ID that its language file does not give.
inline const QString kMissingText = QStringLiteral("-<?>-");

// The file name of a language ("Taliskor_English.xml"); empty outside 0..7.
QString LanguageFileName(TProgrammSprache language);

// Problems found in a language file are handed to this handler as one text per
// file (caption "Taliskor", an error). It may be called on any thread that
// happens to read the file, never while a lock of the store is held, so it may
// itself ask for texts. Without a handler (or after setting nullptr) the text
// goes to stderr.
using TLanguageMessageHandler = std::function<void(const QString& text)>;
void SetLanguageMessageHandler(TLanguageMessageHandler handler);

// What went wrong with a language file; mId is _LastElement when nothing did.
struct TLanguageProblem {
  TStringID mId = _LastElement;  // _LangFileNotFound, _LangFileUnreadable, _LangFileNotXml, _LangMissingElement(s)
  QString mFile;
  QStringList mMissing;  // the symbolic IDs the file lacks
  qint64 mLine = 0, mColumn = 0;
  QString mXmlError;
  bool IsEmpty() const { return mId == _LastElement; }
};

// text (the template of id) with values in place of its "%s". Where no
// language file gave the text (kMissingText, or "?" without a store), the
// symbolic ID and the values instead, so a report still says what is wrong.
QString FormatTextOrId(const QString& text, TStringID id, const QStringList& values);

// The report of a problem in words; text gives the template of a text ID.
QString FormatLanguageProblem(const TLanguageProblem& problem, const std::function<QString(TStringID)>& text);

// Entry i is the text of text ID i in one language; always kStringIDCount entries.
using TTextList = QStringList;

// The table of symbolic text IDs and the reader of one language file.
class TClassXmlIdStrings {
 public:
  TClassXmlIdStrings();
  ~TClassXmlIdStrings();
  TClassXmlIdStrings(const TClassXmlIdStrings&) = delete;
  TClassXmlIdStrings& operator=(const TClassXmlIdStrings&) = delete;

  // The symbolic ID of a text ID; empty for a value outside the table.
  QString GetXmlIdString(TStringID index) const;
  // The text ID whose symbolic ID equals id ignoring case, or -1.
  int IndexOfXmlIdString(const QString& id) const;

  // Reads one language file into a complete text list. Whatever goes wrong is
  // summed up in one text: stored in *problem when given (empty when the file
  // was complete), else handed to the message handler.
  // The report's words come from the English texts of the language object
  // when one exists.
  std::unique_ptr<TTextList> ReadXmlLanguageFile(const QString& fileName, QString* problem = nullptr) const;
  // The same, with what went wrong left for the caller to word.
  std::unique_ptr<TTextList> ReadXmlLanguageFile(const QString& fileName, TLanguageProblem& problem) const;

 private:
  QStringList m_XML_ID_StringList;
  // Case-folded symbolic ID -> text ID, so a file's entries match in O(1).
  QHash<QString, int> mIndexByFoldedId;
};

class TClassLanguage {
 public:
  TClassLanguage();
  ~TClassLanguage();
  TClassLanguage(const TClassLanguage&) = delete;
  TClassLanguage& operator=(const TClassLanguage&) = delete;

  // The text of id in language, reading that language's file on first use.
  // "?" for a language outside 0..7 or an ID outside the table. Safe to call
  // from any thread: a file is read once per run, and a thread that asks while
  // another reads it waits for the complete list.
  QString GetIDString(TStringID id, TProgrammSprache language);

  const TClassXmlIdStrings& XmlIdStrings() const { return *mXmlIdStrings; }

  // The text of a report about a language file: in language when its file
  // gives it, else in English, else in words built into the store (which
  // cannot count on any file to word its own failure).
  QString ReportText(TStringID id, TProgrammSprache language);

  // "<program folder>/_lang/" and the full name of a language's file.
  static QString GetLanguageFolder();
  static QString GetLanguageFilePath(TProgrammSprache language);

 private:
  std::unique_ptr<TTextList>& TextListOf(TProgrammSprache language);

  std::unique_ptr<TClassXmlIdStrings> mXmlIdStrings;
  std::unique_ptr<TTextList> mStringListEnglish;
  std::unique_ptr<TTextList> mStringListFrench;
  std::unique_ptr<TTextList> mStringListGerman;
  std::unique_ptr<TTextList> mStringListPortugese;
  std::unique_ptr<TTextList> mStringListSpanish;
  std::unique_ptr<TTextList> mStringListJapanese;
  std::unique_ptr<TTextList> mStringListChineseSimp;
  std::unique_ptr<TTextList> mStringListChineseTrad;
  // One per language: the file is read inside call_once, which makes every
  // other caller wait and publishes the finished list to all threads.
  std::once_flag mReadOnce[kLanguageCount];
};

// The process-wide language object; null until the main window creates it.
TClassLanguage* GetLanguageObject();
void SetLanguageObject(TClassLanguage* language);
