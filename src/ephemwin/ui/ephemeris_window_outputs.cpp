// The ephemeris window's outputs: the planet picture printed, saved and
// rendered as an image sequence, and the date, UT and central meridians
// copied as one line of text.

#include <QApplication>
#include <QClipboard>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>

#include "astro/config_ephem.h"
#include "astro/ephemeris_engine.h"
#include "ephemwin/copied_texts.h"
#include "ephemwin/ui/dialog_printing_planet_image.h"
#include "ephemwin/ui/dialog_saving_planet_image.h"
#include "ephemwin/ui/dialog_saving_planet_video.h"
#include "ephemwin/ui/ephemeris_window.h"
#include "imaging/ui/imaging_ui_services.h"
#include "settings/config.h"

// Builds the print, save and image sequence buttons and the copy menus, and carries out their
// commands. Printing and saving open modal dialogs on the picture's current drawer, ephemeris and
// texture map, while the image sequence gets its own window after the typed place and time have
// been stored. The copy commands put either one label's text or a line made from the ephemeris on
// the clipboard. The edits and labels must exist before the buttons are built, and the buttons
// before SetOutputTexts fills them.
QWidget* TDialogEphemeriden::BuildOutputButtons(QWidget* page) {
  auto* box = new QWidget(page);
  auto* row = new QHBoxLayout(box);
  row->setContentsMargins(0, 0, 0, 0);
  auto button = [box](const QIcon& icon) {
    auto* b = new QPushButton(box);
    b->setIcon(icon);
    // Keeps Enter in an edit from pressing one of these buttons when they sit in a dialog.
    b->setAutoDefault(false);
    return b;
  };
  PrintGraphic = button(QIcon::fromTheme(QStringLiteral("document-print")));
  SaveGraphic = button(QIcon::fromTheme(QStringLiteral("document-save")));
  SaveVideo = button(QIcon::fromTheme(QStringLiteral("media-record")));
  for (QPushButton* b : {PrintGraphic, SaveGraphic, SaveVideo}) row->addWidget(b);
  row->addStretch();
  // A window opened modally makes no image sequence.
  SaveVideo->setVisible(!mModal);
  connect(PrintGraphic, &QPushButton::clicked, this, [this] { PrintGraphicClick(); });
  connect(SaveGraphic, &QPushButton::clicked, this, [this] { SaveGraphicClick(); });
  connect(SaveVideo, &QPushButton::clicked, this, [this] { SaveVideoClick(); });
  for (QWidget* w : std::initializer_list<QWidget*>{DateUTMaskEdit, UTMaskEdit, Results_ZM}) {
    // Replaces the edits' built-in context menu, since Qt then only emits the signal handled
    // below.
    w->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(w, &QWidget::customContextMenuRequested, this, [this, w](const QPoint& at) {
      QMenu menu(this);
      menu.addAction(mConfig->GetIDString(_DlgEphemCopyToClipboard), this, [this] { CopyToClipboardClick(); });
      menu.exec(w->mapToGlobal(at));
    });
  }
  for (QLabel* label : {MondphasenText, Koordinaten, PhysischeEphemeriden, MondephemeridenText, MondkoordinatenText}) {
    label->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(label, &QWidget::customContextMenuRequested, this, [this, label](const QPoint& at) {
      // The text is taken before the menu opens. A label refreshed while the menu is up does not
      // change what CmdCopyTextToClipboardClick copies.
      mCurrentClipboardText = label->text();
      QMenu menu(this);
      menu.addAction(mConfig->GetIDString(_DlgEphemCopyTextToClipboard), this,
                     [this] { CmdCopyTextToClipboardClick(); });
      menu.exec(label->mapToGlobal(at));
    });
  }
  return box;
}

void TDialogEphemeriden::CmdCopyTextToClipboardClick() {
  QClipboard* clipboard = QApplication::clipboard();
  clipboard->clear();
  clipboard->setText(mCurrentClipboardText);
}

// The tooltips are set in any case, but a caption appears on a button only where the icon theme
// supplied no icon; otherwise the button would be blank.
void TDialogEphemeriden::SetOutputTexts() {
  const TClassConfig& c = *mConfig;
  SaveVideo->setToolTip(c.GetIDStringWithoutUnderline(_DlgSaveMovie01));
  SaveGraphic->setToolTip(c.GetIDStringWithoutUnderline(_DlgSaveEphemGraphic01));
  PrintGraphic->setToolTip(c.GetIDStringWithoutUnderline(_DlgPrintCaption));
  PrintGraphic->setText(PrintGraphic->icon().isNull() ? c.GetIDStringWithoutUnderline(_DlgPrintCaption) : QString());
  SaveGraphic->setText(SaveGraphic->icon().isNull() ? c.GetIDStringWithoutUnderline(_DlgSaveEphemGraphic01)
                                                    : QString());
  SaveVideo->setText(SaveVideo->icon().isNull() ? c.GetIDStringWithoutUnderline(_DlgSaveMovie01) : QString());
}

TGraphicsOrientation TDialogEphemeriden::PictureOrientation() const {
  // Limits a stored value to the three orientations: -1 becomes 0 and 5 becomes 2.
  // ComputePlanetGraphic applies the same limits, so print and file have the orientation seen on
  // the screen.
  return TGraphicsOrientation(std::clamp(Settings().mData.mAusrichtung, 0, 2));
}

// The caller owns the returned dialog. Besides the drawer it receives the finished picture, which
// the save dialog does not get.
TDialogPrintingPlanetImage* TDialogEphemeriden::CreatePrintDialog() {
  return new TDialogPrintingPlanetImage(this, mPlanetenbild, mPlanetenGrafik, *mEphem, *mConfig, mPlanetenkarte,
                                        mPlanetenkarteIstGrau, PictureOrientation(),
                                        Settings().mData.mPlanetentextur_anzeigen, true);
}

TDialogSavingPlanetImage* TDialogEphemeriden::CreateSaveDialog() {
  return new TDialogSavingPlanetImage(this, mPlanetenGrafik, *mEphem, *mConfig, mPlanetenkarte, mPlanetenkarteIstGrau,
                                      PictureOrientation(), Settings().mData.mPlanetentextur_anzeigen);
}

void TDialogEphemeriden::PrintGraphicClick() {
  // The smart pointer deletes the dialog as soon as it is closed. Without it the dialog would live
  // on as a child of the window after each printing.
  std::unique_ptr<TDialogPrintingPlanetImage> dialog(CreatePrintDialog());
  dialog->exec();
}

void TDialogEphemeriden::SaveGraphicClick() {
  std::unique_ptr<TDialogSavingPlanetImage> dialog(CreateSaveDialog());
  dialog->exec();
}

// Returns the new window, or null when this window is modal or the position or the date and time
// cannot be read. The modal test stands first, so the edits are not even read in that case.
TDialogSavingPlanetVideo* TDialogEphemeriden::SaveVideoClick() {
  double l = 0, b = 0, jd = 0;
  if (mModal || !GetGeographicPosition(l, b) || !GetJDFromUTEdits(jd)) return nullptr;
  TClassConfigEphem& s = Settings();
  // The typed values must be in the settings before these are copied to the planet's global
  // configuration, which the sequence window is given. Otherwise it would start from the previous
  // place and time.
  s.mData.mGLongDeg = l;
  s.mData.mGLatDeg = b;
  s.mData.mJD = jd;
  mGlobalConfig->Data(mPlanet).mEphemConfig->CopyWithoutImageSequenceData(s);
  // Created without a parent and shown without waiting, unlike the two modal dialogs above.
  auto* window = new TDialogSavingPlanetVideo(nullptr, *mEphem, *mGlobalConfig, mPlanetenkarte, mPlanetenkarteIstGrau,
                                              PictureOrientation(), s.mData.mPlanetentextur_anzeigen, mCenterMoon);
  imaging_ui::ShowAsChildWindow(window);
  return window;
}

void TDialogEphemeriden::CopyToClipboardClick() {
  QClipboard* clipboard = QApplication::clipboard();
  // Emptied before the checks, so with an invalid ephemeris or an unreadable date the clipboard
  // holds nothing rather than an older text that could be taken for the new one.
  clipboard->clear();
  double jd = 0;
  if (!mEphem->mParameter->mPlanetenEphemeridenGueltig || !GetJDFromUTEdits(jd)) return;
  clipboard->setText(DateUTAndCentralMeridiansText(*mEphem->mParameter, jd));
}
