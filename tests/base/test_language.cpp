/*
 * Checks the text store from the ID table up to the shipped language files. FileSpec and
 * MakeLanguageXml build a complete language file with chosen deviations; LanguageFileTest reads it
 * directly through TClassXmlIdStrings, and LanguageStoreTest puts it under a temporary program
 * folder and asks TClassLanguage. Problems are reported as text, either into a string given by the
 * caller or through the process-wide message handler that MessageCatcher takes over. The last test
 * reads the real files in resources and expects a text for every ID.
 */
#include <gtest/gtest.h>

#include "base/language.h"
#include "platform/process_info.h"
#include "test_util.h"

#include <QDir>
#include <QFileInfo>
#include <QMutex>
#include <QMutexLocker>
#include <QRegularExpression>
#include <QStringEncoder>

#include <atomic>
#include <map>
#include <thread>
#include <vector>

namespace {

// Collects what the store reports instead of printing it.
class MessageCatcher {
 public:
  // The handler keeps a pointer to this object, so the destructor has to remove it again. The lock
  // is needed because texts may be asked for, and problems reported, on several threads.
  MessageCatcher() {
    SetLanguageMessageHandler([this](const QString& text) {
      QMutexLocker lock(&mMutex);
      mMessages.append(text);
    });
  }
  // Sets no handler at all and does not bring back an earlier one, so catchers must not be nested.
  ~MessageCatcher() { SetLanguageMessageHandler(nullptr); }
  QStringList messages() const {
    QMutexLocker lock(&mMutex);
    return mMessages;
  }

 private:
  mutable QMutex mMutex;
  QStringList mMessages;
};

// toHtmlEscaped covers the markup characters and the double quote. A raw line break inside an
// attribute would be read back as a space, so it is written as a character reference.
QString XmlEscape(const QString& s) {
  QString r = s.toHtmlEscaped();
  r.replace(QLatin1Char('\n'), QStringLiteral("&#10;"));
  return r;
}

// A language file with one entry per text ID ("text <i>"), shuffled so that
// file order and ID order differ. overrides replaces entries by text ID: a
// null text drops the "text" attribute; drop removes the entry.
struct FileSpec {
  std::map<int, QString> texts;
  // Wins over texts: an ID listed here gets no entry, even if a text is given for it.
  std::vector<int> drop;
  QString root = QStringLiteral("Taliskor");
  // Raw XML placed after the generated entries. It is not escaped, so a test can add any element
  // it likes.
  QString extraEntries;
};

QString MakeLanguageXml(const FileSpec& spec) {
  QString body;
  for (int k = 0; k < kStringIDCount; ++k) {
    // With a count of 2981, k = 0, 1, 2, 3 gives 0, 1009, 2018 and 46. Every ID comes up exactly
    // once as long as the count is not a multiple of 1009, so a count that is one would break the
    // files made here.
    const int i = (k * 1009) % kStringIDCount;  // 1009 is prime to the ID count: a permutation
    if (std::find(spec.drop.begin(), spec.drop.end(), i) != spec.drop.end()) continue;
    const auto it = spec.texts.find(i);
    const QString id = QString::fromLatin1(StringIDName(i));
    // A null text and an empty one differ: null leaves the attribute out, while an empty text that
    // is not null gives text="".
    if (it != spec.texts.end() && it->second.isNull()) {
      body += QStringLiteral("<String id=\"%1\"/>\n").arg(id);
    } else {
      const QString text = it != spec.texts.end() ? it->second : QStringLiteral("text %1").arg(i);
      body += QStringLiteral("<String id=\"%1\" text=\"%2\"/>\n").arg(id, XmlEscape(text));
    }
  }
  // All values go into one arg() call. Chained calls would also replace a "%2" or "%3" that
  // happened to stand in one of the texts.
  return QStringLiteral(
             "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<%1>\n<Language name=\"x\">\n"
             "<Strings>\n<!-- texts -->\n%2%3</Strings>\n</Language>\n</%1>\n")
      .arg(spec.root, body, spec.extraEntries);
}

// The mark is needed for UTF-8: a file without one is read as Windows-1252, whatever its
// declaration says.
QByteArray Utf8Bom(const QString& xml) { return QByteArray("\xEF\xBB\xBF") + xml.toUtf8(); }

class LanguageFileTest : public ::testing::Test {
 protected:
  // Reads bytes written to a file and returns the list; the report goes to mProblem.
  std::unique_ptr<TTextList> Read(const QByteArray& bytes) {
    // The name is the same each time, so a second Read in one test replaces the first file. Path()
    // has to give this same name, because the reports quote it.
    mFolder.write(QStringLiteral("lang.xml"), bytes);
    return mIds.ReadXmlLanguageFile(mFolder.file(QStringLiteral("lang.xml")), &mProblem);
  }
  QString Path() const { return mFolder.file(QStringLiteral("lang.xml")); }

  testutil::TempFolder mFolder;
  TClassXmlIdStrings mIds;
  // Tests that read several files compare this as a whole, so each reading has to replace the
  // former report and not add to it.
  QString mProblem;
};

}  // namespace

TEST(TextIdTable, NamesAndNumbers) {
  TClassXmlIdStrings ids;
  EXPECT_EQ(ids.GetXmlIdString(_ApplicationName), QStringLiteral("_ApplicationName"));
  EXPECT_EQ(ids.GetXmlIdString(_DlgTextView_SaveFile), QStringLiteral("_DlgTextView_SaveFile"));
  // Pins the number as well as the name. A text inserted in the middle of the table would shift
  // this value and be noticed here.
  EXPECT_EQ(static_cast<int>(_DlgTextView_SaveFile), 2980);
  // New texts join at the end: the numbers of the existing ones never change.
  EXPECT_GE(static_cast<int>(_LastElement), 2981);
  EXPECT_EQ(static_cast<int>(_LastElement), kStringIDCount);
  // _LastElement marks the end of the table and is not a text, so it has neither a name nor an
  // index.
  EXPECT_TRUE(ids.GetXmlIdString(_LastElement).isEmpty());

  // Case is ignored, but the rest of the name must match: the trailing blank in "_Yes " makes it
  // unknown. An unknown name gives -1.
  const struct {
    const char* name;
    int index;
  } cases[] = {{"_Yes", 63},          {"_yes", 63},          {"_YES", 63},
               {"_DlgTest_10", 1431}, {"_DlgEphem100", 371}, {"_dlgephem100", 371},
               {"_Tuesdey", 10},      {"_NoSuchText", -1},   {"", -1},
               {"_Yes ", -1},         {"_LastElement", -1}};
  for (const auto& c : cases) {
    EXPECT_EQ(ids.IndexOfXmlIdString(QString::fromLatin1(c.name)), c.index) << c.name;
  }
  EXPECT_EQ(static_cast<int>(_Yes), 63);
  EXPECT_EQ(static_cast<int>(_DlgTest_10), 1431);
  EXPECT_EQ(static_cast<int>(_DlgEphem100), 371);
}

TEST_F(LanguageFileTest, CompleteFileInAnyOrderGivesEveryTextWithoutReport) {
  FileSpec spec;
  // Holds the characters that need escaping and a line break, to show that they survive the way
  // through an attribute.
  spec.texts[_Yes] = QStringLiteral("Yes & <no> \"quotes\"\nsecond line");
  auto list = Read(Utf8Bom(MakeLanguageXml(spec)));
  ASSERT_EQ(list->size(), kStringIDCount);
  EXPECT_TRUE(mProblem.isEmpty()) << mProblem.toStdString();
  EXPECT_EQ(list->at(0), QStringLiteral("text 0"));
  EXPECT_EQ(list->at(2980), QStringLiteral("text 2980"));
  EXPECT_EQ(list->at(_Yes), QStringLiteral("Yes & <no> \"quotes\"\nsecond line"));
}

TEST_F(LanguageFileTest, ByteOrderMarkDecidesEncodingNotTheDeclaration) {
  FileSpec spec;
  spec.texts[_Yes] = QStringLiteral("Oui \u00e9 \u20ac");  // é and the euro sign
  // Every declaration lies about the encoding; only the mark counts.
  QString xml = MakeLanguageXml(spec);
  xml.replace(QStringLiteral("encoding=\"UTF-8\""), QStringLiteral("encoding=\"ISO-8859-5\""));
  // The encoders write no byte order mark by default, so the cases below put the marks in front by
  // hand.
  QStringEncoder le(QStringEncoder::Utf16LE), be(QStringEncoder::Utf16BE), cp(QStringConverter::Latin1);
  QString ansiXml = MakeLanguageXml(spec);               // says UTF-8, is Windows-1252
  ansiXml.replace(QStringLiteral("\u20ac"), QString());  // Latin-1 has no euro sign
  QByteArray ansi = cp(ansiXml);
  // The euro sign was removed above, which leaves "Oui", the accented letter and a blank. The byte
  // 0x80 is put after that blank, where Windows-1252 reading must turn it into the euro sign
  // again.
  ansi.replace("Oui \xE9 ", "Oui \xE9 \x80");  // 0x80 is the euro sign in Windows-1252

  const struct {
    const char* name;
    QByteArray bytes;
  } cases[] = {
      {"utf-8 mark", Utf8Bom(xml)},
      {"utf-16 le mark", QByteArray("\xFF\xFE") + QByteArray(le(xml))},
      {"utf-16 be mark", QByteArray("\xFE\xFF") + QByteArray(be(xml))},
      {"no mark: windows-1252", ansi},
  };
  for (const auto& c : cases) {
    auto list = Read(c.bytes);
    EXPECT_TRUE(mProblem.isEmpty()) << c.name << ": " << mProblem.toStdString();
    EXPECT_EQ(list->at(_Yes), QStringLiteral("Oui \u00e9 \u20ac")) << c.name;
    EXPECT_EQ(list->at(_No), QStringLiteral("text 64")) << c.name;
  }
}

TEST_F(LanguageFileTest, EntriesMatchIgnoringCaseAndOddEntriesAreSkipped) {
  FileSpec spec;
  // These two have no regular entry, so their texts can come only from the extra entries below.
  spec.drop = {_Yes, _DlgTest_10};
  spec.texts[_No] = QString();  // no text attribute: empty text, not missing
  // The name of the element does not matter, but its depth does: the Child inside Other must not
  // give _No the text "nested". An unknown ID and an entry without an ID are passed over without a
  // report.
  spec.extraEntries = QStringLiteral(
      "<String id=\"_yes\" text=\"lower-case id\"/>\n"
      "<Other id=\"_DLGTEST_10\" text=\"any element name\"><Child id=\"_No\" text=\"nested\"/></Other>\n"
      "<String id=\"_NoSuchText\" text=\"unknown\"/>\n"
      "<String text=\"no id\"/>\n");
  auto list = Read(Utf8Bom(MakeLanguageXml(spec)));
  EXPECT_TRUE(mProblem.isEmpty()) << mProblem.toStdString();
  EXPECT_EQ(list->at(_Yes), QStringLiteral("lower-case id"));
  EXPECT_EQ(list->at(_DlgTest_10), QStringLiteral("any element name"));
  EXPECT_TRUE(list->at(_No).isEmpty());
}

TEST_F(LanguageFileTest, MissingTextsGiveOneReportNamingThem) {
  {
    FileSpec spec;
    spec.drop = {_DlgEphem100};
    auto list = Read(Utf8Bom(MakeLanguageXml(spec)));
    EXPECT_EQ(mProblem, QStringLiteral("Missing XML element \"_DlgEphem100\" in \"%1\".").arg(Path()));
    EXPECT_EQ(list->at(_DlgEphem100), kMissingText);
    // The neighbour keeps its own text, so a gap in the file does not shift the entries after it.
    EXPECT_EQ(list->at(_DlgEphem100 + 1), QStringLiteral("text 372"));
  }
  {
    // A text that is exactly the placeholder counts as missing.
    FileSpec spec;
    spec.texts[_No] = kMissingText;
    Read(Utf8Bom(MakeLanguageXml(spec)));
    EXPECT_EQ(mProblem, QStringLiteral("Missing XML element \"_No\" in \"%1\".").arg(Path()));
  }
  {
    // Many missing: one text, the first few in ID order, then a count.
    FileSpec spec;
    // Drops the 30 IDs from 100 to 129. The report names ten of them, 100 to 109, and counts the
    // other 20.
    for (int i = 100; i < 130; ++i) spec.drop.push_back(i);
    Read(Utf8Bom(MakeLanguageXml(spec)));
    EXPECT_TRUE(mProblem.startsWith(QStringLiteral("30 XML elements missing in \"%1\": \"%2\", ")
                                        .arg(Path(), QString::fromLatin1(StringIDName(100)))))
        << mProblem.toStdString();
    EXPECT_TRUE(mProblem.contains(QString::fromLatin1(StringIDName(109))));
    // The quotes are part of the search, so that a longer name containing this one does not match.
    EXPECT_FALSE(mProblem.contains(QLatin1Char('"') + QString::fromLatin1(StringIDName(110)) + QLatin1Char('"')));
    EXPECT_TRUE(mProblem.endsWith(QStringLiteral(" and 20 more.")));
  }
}

TEST_F(LanguageFileTest, UnusableFilesLeaveEveryTextMissingWithOneReport) {
  FileSpec wrongRoot;
  wrongRoot.root = QStringLiteral("Other");
  FileSpec caseRoot;
  caseRoot.root = QStringLiteral("taliskor");
  QString broken = MakeLanguageXml(FileSpec());
  // The last 12 characters are the closing tag of the root and its line break, so the document
  // element stays open although every entry was there.
  broken.chop(12);  // cut inside the closing tags
  const struct {
    const char* name;
    QByteArray bytes;
    const char* expectedStart;
  } cases[] = {
      {"other root", Utf8Bom(MakeLanguageXml(wrongRoot)), "XML elements missing in"},
      {"root differs in case", Utf8Bom(MakeLanguageXml(caseRoot)), "XML elements missing in"},
      {"not well-formed", Utf8Bom(broken), "Language file \""},
      {"empty file", QByteArray(), "Language file \""},
  };
  for (const auto& c : cases) {
    auto list = Read(c.bytes);
    ASSERT_EQ(list->size(), kStringIDCount) << c.name;
    // Nothing read before an error is kept. The broken file contains all its entries, and still
    // every text is the placeholder.
    for (int i = 0; i < kStringIDCount; ++i) ASSERT_EQ(list->at(i), kMissingText) << c.name << " " << i;
    const QString expected = QString::fromLatin1(c.expectedStart).startsWith(QLatin1String("XML"))
                                 ? QStringLiteral("%1 %2").arg(kStringIDCount).arg(QLatin1String(c.expectedStart))
                                 : QString::fromLatin1(c.expectedStart);
    EXPECT_TRUE(mProblem.startsWith(expected)) << c.name << ": " << mProblem.toStdString();
    EXPECT_TRUE(mProblem.contains(Path())) << c.name;
    EXPECT_EQ(mProblem.count(QLatin1Char('\n')), 0) << c.name;
  }
  // mProblem still holds the report of the last case, the empty file.
  EXPECT_TRUE(mProblem.contains(QStringLiteral("not well-formed")));

  const QString none = mFolder.file(QStringLiteral("none.xml"));
  auto list = mIds.ReadXmlLanguageFile(none, &mProblem);
  EXPECT_EQ(list->at(_Yes), kMissingText);
  EXPECT_EQ(mProblem, QStringLiteral("Language file \"%1\" not found.").arg(none));
}

TEST_F(LanguageFileTest, WithoutProblemOutputTheHandlerGetsTheReport) {
  MessageCatcher catcher;
  FileSpec spec;
  spec.drop = {_Yes};
  mFolder.write(QStringLiteral("lang.xml"), Utf8Bom(MakeLanguageXml(spec)));
  // Without the second argument the report has no string to go to and reaches the handler instead.
  mIds.ReadXmlLanguageFile(Path());
  EXPECT_EQ(catcher.messages(), QStringList{QStringLiteral("Missing XML element \"_Yes\" in \"%1\".").arg(Path())});
}

namespace {

class LanguageStoreTest : public ::testing::Test {
 protected:
  // TClassLanguage finds its files through the program folder, so the folder must be set before a
  // test asks for a text. TearDown ends the override with an empty path, because it applies to the
  // whole process.
  void SetUp() override { platform::OverrideProgramFolder(mProgram.path()); }
  void TearDown() override { platform::OverrideProgramFolder(QString()); }
  void WriteLanguage(TProgrammSprache language, const FileSpec& spec) {
    mProgram.write(QStringLiteral("_lang/") + LanguageFileName(language), Utf8Bom(MakeLanguageXml(spec)));
  }
  testutil::TempFolder mProgram;
  MessageCatcher mCatcher;
};

}  // namespace

TEST_F(LanguageStoreTest, FileNamesAndFolder) {
  EXPECT_EQ(TClassLanguage::GetLanguageFolder(), mProgram.path() + QStringLiteral("_lang/"));
  const char* const names[] = {"Taliskor_English.xml",
                               "Taliskor_French.xml",
                               "Taliskor_German.xml",
                               "Taliskor_Portugese.xml",
                               "Taliskor_Spanish.xml",
                               "Taliskor_Japanese.xml",
                               "Taliskor_Chinese_simplified.xml",
                               "Taliskor_Chinese_traditional.xml"};
  for (int l = 0; l < kLanguageCount; ++l) {
    EXPECT_EQ(LanguageFileName(static_cast<TProgrammSprache>(l)), QString::fromLatin1(names[l]));
  }
  // 8 is the first value past the languages and gives an empty name.
  EXPECT_TRUE(LanguageFileName(static_cast<TProgrammSprache>(8)).isEmpty());
}

TEST_F(LanguageStoreTest, LookupsAndValuesOutsideTheTables) {
  FileSpec english;
  english.texts[_Yes] = QStringLiteral("Yes");
  WriteLanguage(_ENGLISH, english);
  FileSpec german;
  german.texts[_Yes] = QStringLiteral("Ja");
  WriteLanguage(_GERMAN, german);

  TClassLanguage language;
  // An unknown language or ID gives "?", which differs from the placeholder for a text that a file
  // lacks. None of these calls may cause a report.
  EXPECT_EQ(language.GetIDString(_Yes, static_cast<TProgrammSprache>(8)), QStringLiteral("?"));
  EXPECT_EQ(language.GetIDString(_Yes, static_cast<TProgrammSprache>(255)), QStringLiteral("?"));
  EXPECT_EQ(language.GetIDString(_Yes, _ENGLISH), QStringLiteral("Yes"));
  EXPECT_EQ(language.GetIDString(_Yes, _GERMAN), QStringLiteral("Ja"));
  EXPECT_EQ(language.GetIDString(_ApplicationName, _GERMAN), QStringLiteral("text 0"));
  EXPECT_EQ(language.GetIDString(_LastElement, _ENGLISH), QStringLiteral("?"));
  EXPECT_EQ(language.GetIDString(static_cast<TStringID>(60000), _ENGLISH), QStringLiteral("?"));
  // Six languages have no file here. No report comes for them, because no text of theirs was asked
  // for.
  EXPECT_TRUE(mCatcher.messages().isEmpty()) << mCatcher.messages().join('\n').toStdString();
}

TEST_F(LanguageStoreTest, EachFileIsReadAndReportedOncePerRun) {
  FileSpec english;
  english.texts[_LangFileNotFound] = QStringLiteral("No file \"%s\".");
  WriteLanguage(_ENGLISH, english);
  TClassLanguage language;
  // The first request finds the file absent and reports it. The second is answered from what is
  // remembered, so one message is left.
  EXPECT_EQ(language.GetIDString(_Yes, _FRENCH), kMissingText);
  EXPECT_EQ(language.GetIDString(_No, _FRENCH), kMissingText);
  ASSERT_EQ(mCatcher.messages().size(), 1);
  // Worded by the English file, the French one being absent.
  EXPECT_EQ(mCatcher.messages().front(),
            QStringLiteral("No file \"%1\".").arg(TClassLanguage::GetLanguageFilePath(_FRENCH)));

  // A file that appears later is not read before the next run.
  WriteLanguage(_FRENCH, FileSpec());
  EXPECT_EQ(language.GetIDString(_Yes, _ENGLISH), QStringLiteral("text 63"));
  EXPECT_EQ(language.GetIDString(_Yes, _FRENCH), kMissingText);
  EXPECT_EQ(mCatcher.messages().size(), 1);

  // What was read is kept per TClassLanguage, so a new object stands for a new run and finds the
  // French file.
  TClassLanguage nextRun;
  EXPECT_EQ(nextRun.GetIDString(_Yes, _FRENCH), QStringLiteral("text 63"));
}

TEST_F(LanguageStoreTest, ReportsSpeakTheLanguageOfTheFileElseEnglishElseBuiltInWords) {
  FileSpec german;
  german.drop = {_Yes};
  german.texts[_LangMissingElement] = QStringLiteral("Es fehlt \"%s\" in \"%s\".");
  WriteLanguage(_GERMAN, german);
  FileSpec spanish;
  // Spanish lacks two texts, one of them the wording for several missing elements. Its report
  // therefore has to borrow that wording from English.
  spanish.drop = {_Yes, _LangMissingElements};
  WriteLanguage(_SPANISH, spanish);
  FileSpec english;
  english.texts[_LangMissingElements] = QStringLiteral("%s missing in \"%s\": %s.");
  WriteLanguage(_ENGLISH, english);
  TClassLanguage language;
  language.GetIDString(_Yes, _GERMAN);
  language.GetIDString(_Yes, _SPANISH);
  // There is no such file, so the English text for _LangFileNotFound is used. It is the generated
  // "text" and number without a "%s", and the report is just that.
  language.GetIDString(_Yes, _CHINESE_SIMP);
  const QString path = TClassLanguage::GetLanguageFolder();
  EXPECT_EQ(
      mCatcher.messages(),
      (QStringList{
          QStringLiteral("Es fehlt \"_Yes\" in \"%1Taliskor_German.xml\".").arg(path),
          QStringLiteral("2 missing in \"%1Taliskor_Spanish.xml\": \"_Yes\", \"_LangMissingElements\".").arg(path),
          QStringLiteral("text %1").arg(int(_LangFileNotFound))}));
  // Without any texts the store still says what is wrong.
  TLanguageProblem problem;
  problem.mId = _LangFileNotXml;
  problem.mFile = QStringLiteral("x.xml");
  problem.mLine = 3;
  problem.mColumn = 7;
  problem.mXmlError = QStringLiteral("bad");
  // An empty program folder has neither French nor English texts, which leaves the built-in
  // wording.
  testutil::TempFolder empty;
  platform::OverrideProgramFolder(empty.path());
  TClassLanguage noFiles;
  EXPECT_EQ(FormatLanguageProblem(problem, [&](TStringID id) { return noFiles.ReportText(id, _FRENCH); }),
            QStringLiteral("Language file \"x.xml\" is not well-formed XML (line 3, column 7: bad)."));
}

TEST_F(LanguageStoreTest, ThreadsAskingAtOnceShareOneReadingAndOneReport) {
  FileSpec spec;
  spec.drop = {_No};
  WriteLanguage(_SPANISH, spec);
  TClassLanguage language;
  // Holds the threads back until all of them exist, so that their first requests fall together
  // while the file is still unread.
  std::atomic<bool> go{false};
  std::atomic<int> wrong{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < 8; ++t) {
    threads.emplace_back([&, t] {
      while (!go.load()) std::this_thread::yield();
      for (int k = 0; k < 200; ++k) {
        // Spreads the threads over the table: thread 1 starts at 311 and goes on with 318 and 325.
        // Each wants other texts, but all from the same file.
        const int id = (t * 311 + k * 7) % kStringIDCount;
        const QString expected = id == _No ? kMissingText : QStringLiteral("text %1").arg(id);
        // Mismatches are counted and checked after the join, which keeps the assertions on the
        // main thread.
        if (language.GetIDString(static_cast<TStringID>(id), _SPANISH) != expected) ++wrong;
      }
    });
  }
  go = true;
  for (auto& th : threads) th.join();
  EXPECT_EQ(wrong.load(), 0);
  EXPECT_EQ(mCatcher.messages().size(), 1);
}

TEST_F(LanguageStoreTest, HandlerMayAskForTextsOfTheLanguageItReports) {
  FileSpec spec;
  spec.drop = {_Yes};
  spec.texts[_MessageBoxOK] = QStringLiteral("OK");
  WriteLanguage(_JAPANESE, spec);
  TClassLanguage language;
  QString buttonCaption;
  // Asks for a text of the very language being reported, from inside the report. The store must
  // have the list ready by then and must not wait for itself. This handler replaces that of
  // mCatcher, whose destructor later clears it.
  SetLanguageMessageHandler([&](const QString&) { buttonCaption = language.GetIDString(_MessageBoxOK, _JAPANESE); });
  EXPECT_EQ(language.GetIDString(_Yes, _JAPANESE), kMissingText);
  EXPECT_EQ(buttonCaption, QStringLiteral("OK"));
}

TEST(LanguageObject, TextsWithValuesOrTheIdWhereNoFileGaveTheText) {
  // The values fill the "%s" places in order. A text that is the placeholder or "?" has no such
  // places, so the name of the ID and the values are shown instead and nothing is lost.
  const struct {
    QString text;
    QString expected;
  } cases[] = {
      {QStringLiteral("Saved \"%s\" (%s)."), QStringLiteral("Saved \"a.ini\" (65).")},
      {kMissingText, QStringLiteral("_ConfigSaveFailed: a.ini, 65")},
      {QStringLiteral("?"), QStringLiteral("_ConfigSaveFailed: a.ini, 65")},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(FormatTextOrId(c.text, _ConfigSaveFailed, {QStringLiteral("a.ini"), QStringLiteral("65")}), c.expected);
  }
}

TEST(LanguageObject, ProcessWideVariable) {
  EXPECT_EQ(GetLanguageObject(), nullptr);
  TClassLanguage language;
  SetLanguageObject(&language);
  EXPECT_EQ(GetLanguageObject(), &language);
  // The variable holds a plain pointer to a local object, so it has to be cleared before that
  // object goes.
  SetLanguageObject(nullptr);
}

TEST(ShippedLanguageFiles, EveryFileParsesAndGivesEveryTextId) {
  // tests/data need not exist: resolve the source root by name.
  const QString root = QDir::cleanPath(testutil::TestDataDir() + QStringLiteral("../..")) + QLatin1Char('/');
  // Comes before the override on purpose: an ASSERT that fails leaves the test at once, and the
  // program folder would stay changed.
  ASSERT_TRUE(QFileInfo::exists(root + QStringLiteral("resources/_lang/Taliskor_English.xml")));
  platform::OverrideProgramFolder(root + QStringLiteral("resources"));
  for (int l = 0; l < kLanguageCount; ++l) {
    const auto lang = static_cast<TProgrammSprache>(l);
    SCOPED_TRACE(LanguageFileName(lang).toStdString());
    // A new catcher and a new store for each language keep one file's reports from being counted
    // against the next.
    MessageCatcher catcher;
    TClassLanguage language;
    QStringList missing;
    for (int i = 0; i < kStringIDCount; ++i) {
      const QString text = language.GetIDString(static_cast<TStringID>(i), lang);
      // A text of blanks counts as missing here, although the store itself would accept it.
      if (text.trimmed().isEmpty() || text == kMissingText)
        missing.append(QStringLiteral("%1 %2").arg(i).arg(QString::fromLatin1(StringIDName(i))));
    }
    EXPECT_TRUE(missing.isEmpty()) << missing.size() << " without a text, first: "
                                   << missing.mid(0, 20).join(QStringLiteral(", ")).toStdString();
    EXPECT_TRUE(catcher.messages().isEmpty()) << catcher.messages().join('\n').toStdString();
  }
  platform::OverrideProgramFolder(QString());
}
