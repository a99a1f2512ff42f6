// The small pieces the windows share: the overwrite question, a PDF printed
// through a temporary file, Escape in a dialog and the ticked keys of radio
// groups.

#include <gtest/gtest.h>

#include "base/dialog_environment.h"
#include "base/ui/form_helpers.h"
#include "base/ui/message_box.h"
#include "base/ui/printer_choice.h"
#include "test_util.h"

#include <QButtonGroup>
#include <QDialog>
#include <QDir>
#include <QFileInfo>
#include <QFont>
#include <QKeyEvent>
#include <QPainter>
#include <QPrinter>
#include <QRadioButton>

namespace {

// Texts that show where the question's parts begin and end.
class MarkedTexts : public TDialogEnvironment {
 public:
  QString DialogText(TStringID id) const override {
    // The two texts frame the file name, so the brackets show exactly what was put between them.
    // Any other text id gives a bare ?, which would make the comparison fail.
    if (id == _DlgMapComputation05) return QStringLiteral("replace[");
    if (id == _DlgMapComputation10a) return QStringLiteral("]?");
    return QStringLiteral("?");
  }
  double GuiScaleFactor() const override { return 1; }
  void ApplyDialogFont(QFont&) const override {}
  void ApplyListFont(QFont&) const override {}
  TPlanet DialogPlanet() const override { return _Jupiter; }
  bool EscapeClosesWindows() const override { return true; }
};

}  // namespace

TEST(OverwriteQuestion, NamesTheFileWithItsAmpersandsShownAsTheyStand) {
  const MarkedTexts texts;
  // Qt can take a single & in a text as a shortcut mark and a doubled one as the character itself.
  // Each & therefore becomes two: the && in the third name turns into four.
  const struct {
    const char* name;
    const char* question;
  } cases[] = {
      {"/data/Jupiter.png", "replace[/data/Jupiter.png]?"},
      {"/data/Sun & Moon.png", "replace[/data/Sun && Moon.png]?"},
      {"/a&&b/&.png", "replace[/a&&&&b/&&.png]?"},
      {"", "replace[]?"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(OverwriteQuestion(&texts, QString::fromUtf8(c.name)), QString::fromUtf8(c.question)) << c.name;
}

// A PDF replaces the chosen file only when the printout was made; a failed
// or stopped one leaves the old file whole and no temporary file behind.
TEST(PrintThroughTemporaryPdf, ReplacesTheFileOnlyWhenThePrintoutWasMade) {
  for (const bool made : {true, false}) {
    testutil::TempFolder folder;
    ASSERT_TRUE(folder.write(QStringLiteral("out.pdf"), "old contents"));
    const QString target = folder.file(QStringLiteral("out.pdf"));
    QPrinter printer;
    printer.setOutputFormat(QPrinter::PdfFormat);
    QString printedTo;
    // Starts as the opposite of what is expected, so the function has to set it itself.
    bool replaceFailed = true;
    const bool printed = PrintThroughTemporaryPdf(
        printer, target,
        [&] {
          // During the callback the printer already carries the temporary name; it is kept here
          // for the checks after the call.
          printedTo = printer.outputFileName();
          QPainter painter;
          if (!painter.begin(&printer)) return false;
          painter.drawText(100, 100, QStringLiteral("Jupiter"));
          // The painter is ended before made is looked at, so in the failing case a finished
          // temporary file exists and still has to be thrown away.
          return painter.end() && made;
        },
        replaceFailed);
    EXPECT_EQ(printed, made);
    EXPECT_FALSE(replaceFailed);
    EXPECT_NE(printedTo, target) << "the printout grows under another name";
    // A file can take another's place by renaming only within one file system, which the same
    // folder ensures.
    EXPECT_EQ(QFileInfo(printedTo).absolutePath(), QFileInfo(target).absolutePath());
    const QByteArray bytes = folder.read(QStringLiteral("out.pdf"));
    if (made) {
      EXPECT_TRUE(bytes.startsWith("%PDF"));
    } else
      EXPECT_EQ(bytes, QByteArray("old contents"));
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files), QStringList{QStringLiteral("out.pdf")});
    // The printer gets its chosen name back, whether or not the printout was made.
    EXPECT_EQ(printer.outputFileName(), target);
  }
}

TEST(PrintThroughTemporaryPdf, TellsAPrintoutThatCouldNotTakeTheFilesPlace) {
  testutil::TempFolder folder;
  // A folder of that name cannot be replaced by a file.
  ASSERT_TRUE(QDir(folder.path()).mkdir(QStringLiteral("out.pdf")));
  const QString target = folder.file(QStringLiteral("out.pdf"));
  QPrinter printer;
  printer.setOutputFormat(QPrinter::PdfFormat);
  bool replaceFailed = false;
  const bool printed = PrintThroughTemporaryPdf(
      printer, target,
      [&] {
        QPainter painter;
        // The printout itself succeeds here and only the last step fails. That is what
        // replaceFailed tells the caller: a printout that failed or was stopped leaves it false.
        return painter.begin(&printer) && painter.end();
      },
      replaceFailed);
  EXPECT_FALSE(printed);
  EXPECT_TRUE(replaceFailed);
  EXPECT_TRUE(QFileInfo(target).isDir());
  EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files), QStringList());
}

TEST(HandleEscapeKey, ClosesOnlyWhereTheSettingsAllowAndUsesEscapeEitherWay) {
  // The second row is the special one: Escape is used although nothing closes. Left unused it
  // would reach QDialog, which closes on Escape by itself.
  const struct {
    int key;
    bool escapeCloses;
    bool used;
    bool closed;
  } cases[] = {
      {Qt::Key_Escape, true, true, true},
      {Qt::Key_Escape, false, true, false},
      {Qt::Key_Return, true, false, false},
      {Qt::Key_F1, true, false, false},
  };
  for (const auto& c : cases) {
    QDialog dialog;
    bool closed = false;
    // The dialog is not shown, so closing is seen from its rejected signal.
    QObject::connect(&dialog, &QDialog::rejected, [&] { closed = true; });
    QKeyEvent event(QEvent::KeyPress, c.key, Qt::NoModifier);
    // A new event starts out accepted. Without this, an untouched key would look as if it had been
    // used.
    event.ignore();
    EXPECT_EQ(HandleEscapeKey(&dialog, &event, c.escapeCloses), c.used) << c.key;
    EXPECT_EQ(event.isAccepted(), c.used) << c.key;
    EXPECT_EQ(closed, c.closed) << c.key;
  }
}

TEST(TakeCheckedIds, AGroupWithoutATickedButtonKeepsItsValue) {
  QWidget owner;
  // The groups and buttons belong to owner, which deletes them at the end of the test.
  std::array<QButtonGroup*, 2> groups{new QButtonGroup(&owner), new QButtonGroup(&owner)};
  for (QButtonGroup* g : groups)
    for (int id : {3, 5}) g->addButton(new QRadioButton(&owner), id);
  groups[0]->button(5)->setChecked(true);
  int first = 1, second = 2;
  // Groups and targets are paired by position. The second group has no ticked button, for which Qt
  // reports the id -1, and that must not overwrite the 2.
  TakeCheckedIds(groups, std::array<int*, 2>{&first, &second});
  EXPECT_EQ(first, 5);
  EXPECT_EQ(second, 2);
}
