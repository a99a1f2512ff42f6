// The image-stamp page of the ephemeris window: the stamp definition edited
// as rich text with its formatting bar, placeholders inserted from a popup,
// and the stamp with the current values copied with its formatting.

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QFontDialog>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QMenu>
#include <QMimeData>
#include <QPushButton>
#include <QTextCursor>
#include <QTextEdit>
#include <QTextList>
#include <QToolBar>
#include <QVBoxLayout>

#include "ephemwin/ui/ephemeris_window.h"
#include "ephemwin/ui/rich_text_bridge.h"
#include "base/ui/string_input_query.h"
#include "ephemwin/ui/place_and_stamp_dialogs.h"
#include "settings/config.h"
#include "settings/image_stamps.h"

namespace {
// The placeholders in the order of the insert popup; the stamp list fills them in.
const char* const kStampPlaceholders[] = {
    "<CentralMeridian1 [Degree]>",
    "<CentralMeridian2 [Degree]>",
    "<CentralMeridian3 [Degree]>",
    "<DateUT [yyyy-mm-dd]>",
    "<DateUT [yyyy Month dd]>",
    "<TimeUT [hh:mm.m]>",
    "<TimeUT [hh:mm:ss]>",
    "<Altitude [Degree]>",
    "<DiameterEquatorial [Seconds]>",
    "<DiameterEquatorial [Minutes/Seconds]>",
    "<IlluminatedFraction>",
    "<IlluminatedFraction [Percent]>",
    "<PhaseAngle [Degree]>",
    "<ElongationFromSun [Degree]>",
    "<MagnitudeVisual [Mag]>",
    "<LongitudeOfSun [Degree]>",
    "<DeclinationOfSun [Degree]>",
    "<DeclinationOfEarth [Degree]>",
    "<PositionAngleEquatorial [Degree]>",
    "<CarringtonRotationNumber>",
    "<JulianDate>",
    "<GeographicLongitude [Degree/Minutes]>",
    "<GeographicLatitude [Degree/Minutes]>",
};
}  // namespace

QStringList TDialogEphemeriden::StampPlaceholders() {
  QStringList list;
  for (const char* p : kStampPlaceholders) list << QString::fromLatin1(p);
  return list;
}

void TDialogEphemeriden::AddStampControls(QWidget* page, QVBoxLayout* pageLayout) {
  ActionToolBarRTFormatings = new QToolBar(GroupBoxImageStampDefinition);
  auto format = [this](const QString& glyph, auto apply) {
    QAction* a = ActionToolBarRTFormatings->addAction(glyph);
    connect(a, &QAction::triggered, this, [this, apply] {
      QTextCursor c = ClipboarRTFText->textCursor();
      apply(c);
      ClipboarRTFText->setFocus();
    });
    return a;
  };
  auto charFormat = [](auto set) {
    return [set](QTextCursor& c) {
      QTextCharFormat f;
      set(f, c.charFormat());
      c.mergeCharFormat(f);
    };
  };
  format(QStringLiteral("B"), charFormat([](QTextCharFormat& f, const QTextCharFormat& now) {
           f.setFontWeight(now.fontWeight() > QFont::Normal ? QFont::Normal : QFont::Bold);
         }));
  format(QStringLiteral("I"),
         charFormat([](QTextCharFormat& f, const QTextCharFormat& now) { f.setFontItalic(!now.fontItalic()); }));
  format(QStringLiteral("U"),
         charFormat([](QTextCharFormat& f, const QTextCharFormat& now) { f.setFontUnderline(!now.fontUnderline()); }));
  format(QStringLiteral("S"),
         charFormat([](QTextCharFormat& f, const QTextCharFormat& now) { f.setFontStrikeOut(!now.fontStrikeOut()); }));
  format(QString::fromUtf8("•"), [](QTextCursor& c) {
    if (QTextList* list = c.currentList()) {
      QTextBlockFormat b = c.blockFormat();
      list->remove(c.block());
      b.setIndent(0);
      c.setBlockFormat(b);
    } else {
      c.createList(QTextListFormat::ListDisc);
    }
  });
  auto align = [](Qt::Alignment a) {
    return [a](QTextCursor& c) {
      QTextBlockFormat b;
      b.setAlignment(a);
      c.mergeBlockFormat(b);
    };
  };
  format(QString::fromUtf8("⇤"), align(Qt::AlignLeft));
  format(QString::fromUtf8("↔"), align(Qt::AlignHCenter));
  format(QString::fromUtf8("⇥"), align(Qt::AlignRight));
  FontEditRTFormating = ActionToolBarRTFormatings->addAction(QString());
  connect(FontEditRTFormating, &QAction::triggered, this, [this] { FontEditRTFormatingExecute(); });
  if (auto* groupLayout = qobject_cast<QVBoxLayout*>(GroupBoxImageStampDefinition->layout()))
    groupLayout->insertWidget(0, ActionToolBarRTFormatings);

  ClipboardRTFTextConverted = new QTextEdit(page);
  ClipboardRTFTextConverted->setReadOnly(true);
  pageLayout->addWidget(ClipboardRTFTextConverted, 1);
  auto* buttons = new QHBoxLayout;
  ButtonInsertValues = new QPushButton(page);
  ButtonImageStamps = new QPushButton(page);
  ButtonCopyStampToClipboard = new QPushButton(page);
  for (QPushButton* b : {ButtonInsertValues, ButtonImageStamps, ButtonCopyStampToClipboard}) {
    b->setAutoDefault(false);
    buttons->addWidget(b);
  }
  buttons->addStretch();
  pageLayout->addLayout(buttons);
  connect(ButtonInsertValues, &QPushButton::clicked, this, [this] { ButtonInsertValuesClick(); });
  connect(ButtonCopyStampToClipboard, &QPushButton::clicked, this, [this] { ButtonCopyStampToClipboardClick(); });
  connect(ButtonImageStamps, &QPushButton::clicked, this, [this] { ButtonImageStampsClick(); });
  connect(ClipboarRTFText, &QTextEdit::textChanged, this, [this] { ClipboarRTFTextChange(); });
}

void TDialogEphemeriden::SetStampTexts() {
  const TClassConfig& c = *mConfig;
  ButtonInsertValues->setText(c.GetIDString(_DlgEphemTabImageStampInsertValues));
  ButtonImageStamps->setText(c.GetIDString(_DlgEphemTabImageStampManager));
  ButtonCopyStampToClipboard->setText(c.GetIDString(_DlgEphemTabImageStampCopyToClipboard));
  FontEditRTFormating->setText(c.GetIDStringWithoutUnderline(_DlgPrintFont_Dsc));
}

void TDialogEphemeriden::FontEditRTFormatingExecute() {
  // The font of the selection is offered; the chosen one goes onto the selection.
  QTextCursor c = ClipboarRTFText->textCursor();
  bool ok = false;
  const QFont chosen = mChooseStampFont ? mChooseStampFont(c.charFormat().font(), ok)
                                        : QFontDialog::getFont(&ok, c.charFormat().font(), this);
  if (!ok) return;
  QTextCharFormat f;
  f.setFont(chosen);
  c.mergeCharFormat(f);
  ClipboarRTFText->setTextCursor(c);
}

void TDialogEphemeriden::ButtonInsertValuesClick() {
  QMenu menu(this);
  for (const QString& p : StampPlaceholders()) {
    // The caption is the placeholder exactly: no accelerator mark is taken from it.
    QString caption = p;
    QAction* a = menu.addAction(caption.replace(QLatin1Char('&'), QStringLiteral("&&")));
    connect(a, &QAction::triggered, this, [this, p] { InsertValueItemClick(p); });
  }
  menu.exec(ButtonInsertValues->mapToGlobal(QPoint(0, ButtonInsertValues->height())));
}

void TDialogEphemeriden::InsertValueItemClick(const QString& placeholder) {
  // The placeholder goes through the clipboard, which keeps it afterwards.
  QClipboard* clipboard = QApplication::clipboard();
  clipboard->clear();
  clipboard->setText(placeholder);
  ClipboarRTFText->paste();
  ClipboarRTFText->setFocus();
}

void TDialogEphemeriden::ButtonCopyStampToClipboardClick() {
  auto* data = new QMimeData;
  data->setData(QStringLiteral("text/rtf"), GetRichEditRTF(ClipboardRTFTextConverted).toLatin1());
  data->setHtml(ClipboardRTFTextConverted->toHtml());
  data->setText(ClipboardRTFTextConverted->toPlainText());
  QApplication::clipboard()->setMimeData(data);
}

void TDialogEphemeriden::ClipboarRTFTextChange() {
  if (!ClipboardRTFTextConverted || !mEphem) return;
  // The placeholders filled from the current ephemeris (empty while it is not valid).
  SetRichEditRTF(ClipboardRTFTextConverted,
                 TClassImageStamps::GetReplacedRTFString(GetRichEditRTF(ClipboarRTFText), *mEphem, *mConfig));
}

void TDialogEphemeriden::ButtonImageStampsClick() {
  if (!mPopupMenuImageStamps) mPopupMenuImageStamps = new QMenu(this);
  QMenu* menu = mPopupMenuImageStamps;
  menu->clear();
  menu->addAction(mConfig->GetIDString(_DlgCommandSaveImageStamp), this, [this] { CommandSaveImageStampClick(); });
  menu->addAction(mConfig->GetIDString(_DlgCommandManageImageStamps), this, [this] { CommandLoadImageStampClick(); });
  if (GlobalImageStamps && GlobalImageStamps->Count() > 0) {
    menu->addSeparator();
    for (int i = 0; i < GlobalImageStamps->Count(); ++i) {
      QString caption = GlobalImageStamps->Stamp(i)->mImageStampName_WIDE;
      menu->addAction(caption.replace(QLatin1Char('&'), QStringLiteral("&&")), this,
                      [this, i] { ImageStampItemClick(i); });
    }
  }
  menu->popup(BelowWidget(ButtonImageStamps));
}

void TDialogEphemeriden::ImageStampItemClick(int index) {
  // The list may have changed since the popup was filled.
  if (!GlobalImageStamps) return;
  const TClassImageStampData* stamp = GlobalImageStamps->Stamp(index);
  if (!stamp) return;
  SetRichEditRTF(ClipboarRTFText, stamp->mImageStampRichTextFormatString_WIDE);
}

void TDialogEphemeriden::CommandSaveImageStampClick() {
  if (!GlobalImageStamps) return;
  const TSaveUnderANameQuestions questions =
      mStampNameQuestions.askName
          ? mStampNameQuestions
          : SaveUnderANameQuestions(mConfig.get(), ButtonImageStamps, mConfig->GetIDString(_DlgCommandSaveImageStamp),
                                    mConfig->GetIDString(_Name), mConfig->GetIDString(_DlgImageStamps02));
  QString name;
  const int index =
      AskSaveUnderAName(GlobalImageStamps->Names(), mConfig->mGlobalData.mSkipOverwriteQuestions, questions, name);
  // The list may have gone while the questions were open.
  if (index == kSaveUnderANameCancelled || !GlobalImageStamps) return;
  GlobalImageStamps->StoreStamp(index, name, GetRichEditRTF(ClipboarRTFText));
}

void TDialogEphemeriden::CommandLoadImageStampClick() {
  if (!GlobalImageStamps) return;
  TDialogImageStamps dialog(this, mConfig.get(), *GlobalImageStamps);
  dialog.exec();
}
