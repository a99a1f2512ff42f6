/*
 * Shows the product's version, contact lines and library credits in a dialog with a drawn banner,
 * a read-only memo and a close button. The constructor places the parts in fixed pixels, lets the
 * configuration scale them, then fills in fonts, texts and colours. InfoLines builds the memo's
 * text from translated strings, the maker's addresses and the fixed credits. Afterwards
 * resizeEvent fits memo and button to the window's height, and showEvent returns the text to its
 * top. The configuration may be null; the dialog then appears without its texts.
 */
#include "app/ui/about_box.h"

#include "settings/config.h"
#include "app/maker_addresses.h"
#include "base/menu_images.h"
#include "base/paths.h"
#include "base/text_format.h"

#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>

namespace {

// Serves as window colour and as memo background, so that the memo blends into the dialog.
const QColor kInfoColour(242, 233, 192);

// The credits of the libraries the program is built on, in English.
const char* const kCredits[] = {
    "Taliskor is written in C++ with the Qt 6 toolkit (https://www.qt.io),",
    "used under the GNU Lesser General Public License version 3 (LGPLv3).",
    "",
    "This program uses the FreeImage open source image library (https://freeimage.sourceforge.io), "
    "used under the FreeImage Public License (FIPL) version 1.0 or the GNU General Public License (GPL).",
    "",
    "Videos are read with the FFmpeg libraries libavformat, libavcodec, libswscale and libavutil "
    "(https://ffmpeg.org), used under the GNU Lesser General Public License (LGPL).",
    "",
    "ZIP archives are written with libzip (https://libzip.org), used under the 3-clause BSD licence.",
    "",
    "Planet and moon texture maps from Stellarium 0.22.2 (stellarium-data) and xplanet-images; "
    "the full list is in _textures/CREDITS.md and THIRD-PARTY.md:",
    "Sun: images provided by NASA. Moon: USGS Astrogeology Research Program and Celestia "
    "(Clementine data), public domain. Dione, Enceladus: NASA (CICLOPS team), colored by RVS, public domain.",
    "Mercury, Venus, Saturn, Uranus, Neptune, Deimos, Io, Europa, Ganymede, Mimas, Tethys, Hyperion: "
    "processed by Oleg Pluton a.k.a Helleformer; Rhea: FarGetaNik; Titan: Magenta Meteorite; "
    "Miranda, Ariel, Oberon: Snowfall; Umbriel, Titania: Kexitt (each postprocessed by Oleg Pluton), CC BY 4.0.",
    "Mars, Phobos: courtesy NASA/JPL-Caltech. Jupiter: James Hastings-Trew from Cassini data "
    "(texture courtesy of Björn Jónsson).",
    "Callisto: John van Vliet from PDS data, modified by RVS, CC BY-SA. Iapetus: Dr. Fridger Schrempp "
    "(Celestia), GPL-2.0-or-later. Triton: NASA/JPL-Caltech, modified by Chris Laurel and Grant Hutchison "
    "(Celestia), GPL-2.0-or-later.",
    "Saturn's ring profile is synthetic, made for Taliskor.",
    "",
    "Taliskor is distributed under the GNU General Public License, version 3 or later.",
};

QPixmap Banner(int width, int height) {
  QPixmap pixmap(width, height);
  QPainter p(&pixmap);
  QLinearGradient g(0, 0, width, height);
  g.setColorAt(0, QColor(20, 24, 48));
  g.setColorAt(1, QColor(96, 64, 32));
  // A new QPixmap has undefined content, so the gradient must cover the whole area before the text
  // is drawn.
  p.fillRect(pixmap.rect(), g);
  p.setPen(QColor(242, 233, 192));
  QFont f = p.font();
  // Half the banner's height in whole pixels: 97 gives letters of 48.
  f.setPixelSize(height / 2);
  f.setBold(true);
  p.setFont(f);
  p.drawText(pixmap.rect(), Qt::AlignCenter, kProductName);
  return pixmap;
}

// The maker's addresses as the Help menu offers them: only what has been entered.
QStringList ContactLines(const TClassConfig& c) {
  // Both ways through this function return three entries, with empty ones standing in for an
  // address that was not entered, so the lines after them keep their place. Trimming makes an
  // entry of blanks count as empty.
  const TClassConfigMakerAddresses& a = MakerAddresses();
  const QString mail = a.mMakerMail_WIDE.trimmed();
  const QString web = a.mMakerWebPage_WIDE.trimmed();
  QStringList lines{c.GetIDString(_CopyRightTelStr)};
  if (mail.isEmpty() && web.isEmpty()) {
    lines << FormatText(c.GetIDString(_AboutNoAddresses), {c.GetIDStringWithoutUnderline(_DlgProgramSettings34)})
          << QString();
    return lines;
  }
  lines << (mail.isEmpty() ? QString() : FormatText(c.GetIDString(_CopyRightEMailStr), {mail}));
  lines << (web.isEmpty() ? QString() : FormatText(c.GetIDString(_CopyRightWebStr), {web}));
  return lines;
}

}  // namespace

QStringList TDialogInfo::InfoLines(const TClassConfig& c) {
  const int planet = c.mGlobalData.mApplicationPlanet;
  QStringList lines;
  lines << kProductName + c.GetMainCaptionStr(planet);
  lines << FormatText(c.GetIDString(_CopyRightVersionStr),
                      {TClassConfig::GetApplicationVersionString(), QString(), QStringLiteral("64-bit")});
  lines << QStringLiteral(" ") << QStringLiteral(" ");
  lines << c.GetIDString(_CopyRightAuthorStr) + QStringLiteral(", ") + TClassConfig::GetDevYears(planet);
  lines << c.GetIDString(_CopyRightAddressStr);
  lines << QString();
  lines << ContactLines(c);
  lines << QString();
  lines << c.GetIDString(_CopyRightTranslationStr);
  lines << QString();
  // The credits hold accented letters and are decoded as UTF-8. Neighbouring literals without a
  // comma between them join into one entry, so an entry is one line here, which the memo wraps to
  // its width.
  for (const char* credit : kCredits) lines << QString::fromUtf8(credit);
  return lines;
}

// The order matters: the child widgets and size limits must exist before ScaleDialog, and the
// final size is read back from the limits after it. The children belong to the dialog, which
// deletes them.
TDialogInfo::TDialogInfo(QWidget* owner, QWidget* /*parent*/, const TClassConfig* config)
    : QDialog(owner, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint),
      mConfig(config) {
  resize(593, 324);
  auto* banner = new QLabel(this);
  banner->setGeometry(0, 0, 596, 97);
  banner->setPixmap(Banner(596, 97));
  // Lets the picture stretch with the label if scaling changes the label's size.
  banner->setScaledContents(true);
  mInfoText = new QPlainTextEdit(this);
  mInfoText->setGeometry(8, 107, 577, 177);
  mInfoText->setReadOnly(true);
  mInfoText->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  CloseBtn = new QPushButton(this);
  CloseBtn->setGeometry(246, 292, 100, 25);
  CloseBtn->setDefault(true);
  connect(CloseBtn, &QPushButton::clicked, this, &QDialog::accept);
  // The memo follows the window's height; the width is fixed.
  setMinimumSize(593, 324);
  setMaximumSize(593, 511);

  if (mConfig) mConfig->ScaleDialog(this);
  // Takes the width from the limits as they stand after scaling, and the next line opens the
  // dialog at its smallest height. Using 593 and 324 again here would undo a scaling.
  setFixedWidth(minimumWidth());
  resize(minimumSize());

  if (mConfig) {
    // CopyToFont changes the font it is given, so it starts from the widget's present font and the
    // result is then set.
    QFont f = font();
    mConfig->mDialogFont.CopyToFont(f);
    setFont(f);
    QFont listFont = mInfoText->font();
    mConfig->mListFont.CopyToFont(listFont);
    mInfoText->setFont(listFont);
    setWindowTitle(FormatText(mConfig->GetIDString(_DlgInfo02), {kProductName}));
    CloseBtn->setText(mConfig->GetIDString(_DlgInfo01));
    mInfoText->setPlainText(InfoLines(*mConfig).join(QLatin1Char('\n')));
    setWindowIcon(PlanetIcon(mConfig->mGlobalData.mApplicationPlanet));
  }
  QPalette pal = palette();
  pal.setColor(QPalette::Window, kInfoColour);
  pal.setColor(QPalette::Base, kInfoColour);
  setPalette(pal);
  // The memo gets the palette explicitly, as its background uses the Base role while the dialog's
  // uses Window.
  mInfoText->setPalette(pal);
  setAutoFillBackground(true);
}

// The gap is the button's height, 8 pixels above it and 7 below. Unscaled, a height of 324 gives
// 324 - 107 - 40 = 177 for the memo and puts the button at 107 + 177 + 8 = 292, the constructor's
// own layout; at 511 the memo has 364 and the button is at 479. Qt holds back the resize event of
// a hidden window until it is shown, so the constructor's first resize does not get here before
// the button exists.
void TDialogInfo::resizeEvent(QResizeEvent* event) {
  QDialog::resizeEvent(event);
  const int gap = CloseBtn->height() + 15;
  mInfoText->resize(mInfoText->width(), std::max(40, height() - mInfoText->y() - gap));
  CloseBtn->move(CloseBtn->x(), mInfoText->y() + mInfoText->height() + 8);
}

// Runs at each showing, so a dialog opened again starts at the top even if it was scrolled before.
// Focus goes to the button, so that keys act on it and not on the memo.
void TDialogInfo::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  mInfoText->moveCursor(QTextCursor::Start);
  mInfoText->verticalScrollBar()->setValue(0);
  CloseBtn->setFocus();
}

// Escape is handled here and not passed on, because QDialog would close on it regardless of the
// setting. With the setting off the key has no effect; without a configuration it closes the
// dialog. It ends in accept, as the button does. Other keys go to QDialog, where Enter presses the
// default button.
void TDialogInfo::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Escape) {
    if (mConfig == nullptr || mConfig->mGlobalData9.mCloseWindowWithESCKey) accept();
    return;
  }
  QDialog::keyPressEvent(event);
}
