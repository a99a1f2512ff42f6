// The image's context menu and the small view settings of the measurement
// window: grey levels of frame, cross and stored positions, the cross size,
// the observer that moves the site to the spacecraft, and the image
// information (a FITS file's header, else the picture's size).

#include "settings/config.h"
#include "base/text_format.h"
#include "astro/ephemeris_engine.h"
#include "base/paths.h"
#include "measurement/auto_outline.h"
#include "imaging/image_file_names.h"
#include "measurement/ui/image_canvas.h"
#include "measurement/ui/image_measurement_window.h"
#include "measurement/ui/measurement_interaction.h"
#include "records/config_image_measurement.h"
#include "viewer/ui/image_view_openers.h"

#include <QAction>
#include <QActionGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QToolButton>
#include <QVBoxLayout>

#include <cmath>

namespace {

// Supplies the measurement window's small view settings and its image context menu.
// BuildViewSettings creates the swatch bars and the cross size field, whose handlers write
// straight into the settings and ask the canvas to repaint. The context menu is built anew at each
// request, so its check marks and enabled states show the settings, page and image of that moment.
// On the positions page with a described position it offers that record's commands, otherwise the
// image and frame commands. Most image entries work through the window's own controls, which keeps
// menu and controls in step.
constexpr int kLevels[] = {0, 32, 64, 96, 128, 160, 192, 224, 255};

// A row of grey swatches; withInvert adds the inverting choice (-1).
QWidget* LevelBar(QWidget* parent, const char* name, bool withInvert, const std::function<void(int)>& pick) {
  auto* bar = new QWidget(parent);
  bar->setObjectName(QLatin1String(name));
  auto* row = new QHBoxLayout(bar);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(1);
  std::vector<int> levels(std::begin(kLevels), std::end(kLevels));
  // The choice comes last, so the inverting swatch has index 9 after the nine grey levels, and
  // pick receives -1 for it.
  if (withInvert) levels.push_back(-1);
  for (size_t i = 0; i < levels.size(); ++i) {
    auto* b = new QToolButton(bar);
    b->setObjectName(QStringLiteral("%1_%2").arg(QLatin1String(name)).arg(i));
    const int v = levels[i];
    // The sign selects the look: level 128 gives the plain colour #808080, while -1 is drawn as a
    // black to white gradient.
    const QString colour = v < 0 ? QStringLiteral("qlineargradient(x1:0, y1:0, x2:1, y2:1, stop:0 black, stop:1 white)")
                                 : QColor(v, v, v).name();
    b->setStyleSheet(QStringLiteral("QToolButton { background: %1; min-width: 14px; min-height: 14px; }").arg(colour));
    // The callback and the level are captured by value, because both locals are gone by the time a
    // swatch is clicked.
    QObject::connect(b, &QToolButton::clicked, bar, [pick, v] { pick(v); });
    row->addWidget(b);
  }
  row->addStretch();
  return bar;
}

void InsertInto(QWidget* window, const char* pageName, int index, QWidget* w) {
  // If the page is missing or has no vertical box layout, nothing is inserted and the widget keeps
  // the parent it was made with. Otherwise the layout moves it to the page.
  if (QWidget* page = window->findChild<QWidget*>(QLatin1String(pageName))) {
    if (auto* column = qobject_cast<QVBoxLayout*>(page->layout())) column->insertWidget(index, w);
  }
}

}  // namespace

void TMeasurementInteraction::BuildViewSettings() {
  TDialogImageMeasurements* w = mWindow;
  const auto repaint = [w] { w->ImageCanvas->update(); };
  auto* cross = new QGroupBox(w);
  cross->setObjectName(QStringLiteral("GroupCrossLevels"));
  auto* rows = new QVBoxLayout(cross);
  KreuzGroesse = new QSpinBox(cross);
  KreuzGroesse->setObjectName(QStringLiteral("KreuzGroesse"));
  // The same limits stand in RefreshViewSettings and must change together with these.
  KreuzGroesse->setRange(0, 10);
  rows->addWidget(KreuzGroesse);
  rows->addWidget(LevelBar(cross, "BarPosCrossColor", false, [w, repaint](int v) {
    w->Settings().mData.mKreuz_Grauwert = v;
    repaint();
  }));
  rows->addWidget(LevelBar(cross, "BarMeaPosColor", false, [w, repaint](int v) {
    w->Settings().mData5.mGemessenePositionen_Grauwert = v;
    repaint();
  }));
  InsertInto(w, "Objektpositionen", 1, cross);
  // Only the frame's bar offers the inverting choice, so mUmrandung_Grauwert can become -1 here
  // while the cross and stored position levels stay within 0 to 255.
  InsertInto(w, "Bildjustage", 1, LevelBar(w, "BarOutlineColor", true, [w, repaint](int v) {
               w->Settings().mData.mUmrandung_Grauwert = v;
               repaint();
             }));
  connect(KreuzGroesse, &QSpinBox::valueChanged, this, [w, repaint](int v) {
    w->Settings().mPositionsKreuzGroesse = v;
    repaint();
  });
  // textChanged also fires when the program sets the text, so the site rows and the ephemeris
  // follow a loaded observer as well as a typed one.
  connect(w->EditObserver, &QLineEdit::textChanged, this, [this] { EditObserverChange(); });
  // With this policy Qt sends the request signal instead of a context menu event. The signal's
  // point is in canvas coordinates and has to be mapped to the screen for popup.
  w->ImageCanvas->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(w->ImageCanvas, &QWidget::customContextMenuRequested, this,
          [this](const QPoint& p) { ImagePopupMenu()->popup(mWindow->ImageCanvas->mapToGlobal(p)); });
}

void TMeasurementInteraction::RefreshViewSettings() {
  // Blocks valueChanged, which would write the clamped value back and repaint. A stored size of 15
  // is shown as 10 but stays 15 until the user changes the field.
  const QSignalBlocker block(KreuzGroesse);
  KreuzGroesse->setValue(std::clamp(mWindow->Settings().mPositionsKreuzGroesse, 0, 10));
}

void TMeasurementInteraction::EditObserverChange() {
  TDialogImageMeasurements* w = mWindow;
  TClassConfigImageMeasurement& s = w->Settings();
  // The text is stored as typed; trimming serves only the comparison below.
  s.mBeobachter_WIDE = w->EditObserver->text();
  const QString name = s.mBeobachter_WIDE.trimmed();
  // Both spellings count in upper or lower case, but only for Jupiter: " new horizons " matches
  // there, while for another planet the same name leaves the site on Earth.
  const bool spacecraft =
      s.GetPlanet() == _Jupiter && (name.compare(QStringLiteral("NewHorizons"), Qt::CaseInsensitive) == 0 ||
                                    name.compare(QStringLiteral("New Horizons"), Qt::CaseInsensitive) == 0);
  const TObservingPlace place = spacecraft ? _SpaceCraftNewHorizons : _PlanetEarth;
  // The whole site rows go: their captions and the places button too.
  for (QWidget* c : std::initializer_list<QWidget*>{
           w->GLMaskEdit, w->GBMaskEdit, w->findChild<QLabel*>(QStringLiteral("Label5")),
           w->findChild<QLabel*>(QStringLiteral("Label6")), w->Label7, w->Label8, w->ButtonObservingPlaces}) {
    if (c) c->setHidden(spacecraft);
  }
  // This runs at each keystroke, so the ephemeris is recomputed only when the place really
  // changes, for example as the last letter of the name is typed or deleted.
  if (place != s.mData3.mObservingPlace) {
    s.mData3.mObservingPlace = place;
    w->RecomputeEphemeris();
    w->ImageCanvasPaint();
  }
  // Restarted even if the place is unchanged, but after the ephemeris has been brought up to date.
  w->RestartPositionScan();
}

QMenu* TMeasurementInteraction::ImagePopupMenu() {
  TDialogImageMeasurements* w = mWindow;
  auto* menu = new QMenu(w->ImageCanvas);
  menu->setObjectName(QStringLiteral("ImagePopupMenu"));
  menu->setAttribute(Qt::WA_DeleteOnClose);
  const bool image = HasImage();
  const auto t = [this](int id) { return Text(id); };
  // Both conditions are needed: mDescribedPosition is also the index into mStoredPositions below,
  // so a negative value must not get there.
  const bool recordMode = w->PageControl->currentIndex() == kPagePositions && mDescribedPosition >= 0;
  if (recordMode) {
    // A copy, which the two actions capture by value, so that they act on the record shown even if
    // the stored list changes while the menu is open.
    const TStoredPosition position = mStoredPositions[mDescribedPosition];
    const int number = position.mRecordNumber;
    // Record numbers count from 0 and are shown from 1, so record 0 appears as 1. The command
    // itself gets the position with its unshifted number.
    QAction* edit = menu->addAction(
        QString::asprintf(t(_DlgMeasurementPopUpEditRecord).toUtf8().constData(), number + 1), this, [this, position] {
          // The first argument tells the two commands apart: true edits the record, false deletes
          // it.
          if (mRecordCommand) mRecordCommand(true, position);
        });
    menu->setDefaultAction(edit);
    menu->addAction(QString::asprintf(t(_DlgMeasurementPopUpDeleteRecord).toUtf8().constData(), number + 1), this,
                    [this, position] {
                      if (mRecordCommand) mRecordCommand(false, position);
                    });
    menu->addSeparator();
  } else {
    AddImageItems(menu);
  }
  QAction* info = menu->addAction(t(_DlgSaveEphemGraphic07), this, [this] { PopUpImageInfoClick(); });
  info->setEnabled(image);
  return menu;
}

void TMeasurementInteraction::AddImageItems(QMenu* menu) {
  TDialogImageMeasurements* w = mWindow;
  const TClassConfigImageMeasurement& s = w->Settings();
  const bool image = HasImage();
  const auto t = [this](int id) { return Text(id); };
  // Adds a checkable entry that is disabled without an image. It returns the action so that
  // callers can tighten the enabled state; they must include the image test again, since
  // setEnabled replaces the earlier value.
  const auto check = [menu, image](const QString& text, bool on, const std::function<void()>& f) {
    QAction* a = menu->addAction(text, f);
    a->setCheckable(true);
    a->setChecked(on);
    a->setEnabled(image);
    return a;
  };
  // Clicking the real control runs its own handlers, so the menu needs no second copy of that
  // logic.
  check(w->QuickMove->text(), w->QuickMove->isChecked(), [w] { w->QuickMove->click(); });
  check(w->HighQuality->text(), w->HighQuality->isChecked(), [w] { w->HighQuality->click(); });
  menu->addSeparator();
  // The image and positions pages show the mirror entries with their state but don't let them be
  // changed.
  const bool mirrorAllowed =
      w->PageControl->currentIndex() != kPageImage && w->PageControl->currentIndex() != kPagePositions;
  check(t(_DlgMeasurementBildOrieNormalImage), !s.mData.mBildIstSeitenverkehrt, [w] {
    w->OrieNormal->setChecked(true);
  })->setEnabled(image && mirrorAllowed);
  check(t(_DlgMeasurementBildOrieMirroredImage), s.mData.mBildIstSeitenverkehrt, [w] {
    w->OrieMirrored->setChecked(true);
  })->setEnabled(image && mirrorAllowed);
  menu->addSeparator();
  check(t(_DlgMeasurementOriginalSize), std::fabs(s.mData.mZoomFaktor - 1) < 0.001, [w] { w->SetZoomFactor(1); });
  check(t(_DlgMeasurementOriginalRotation), std::fabs(s.mData.mRotationswinkelInRad) < 0.001 * 3.14159265 / 180,
        [w] { w->SetImageRotation(0); });
  menu->addSeparator();
  const int channels[] = {_DlgMeasurementFarbwahlColour, _DlgMeasurementFarbwahlRed, _DlgMeasurementFarbwahlGreen,
                          _DlgMeasurementFarbwahlBlue, _DlgMeasurementFarbwahlGrey};
  // The order of channels has to match both the values of mColorChannel and the rows of Farbwahl:
  // 0 is colour, 1 red, 2 green, 3 blue and 4 grey.
  for (int c = 0; c < 5; ++c) {
    check(t(channels[c]), s.mData.mColorChannel == c, [w, c] {
      if (w->Settings().mData.mColorChannel != c) w->Farbwahl->setCurrentIndex(c);
    });
  }
  menu->addSeparator();
  // toggle() works on a disabled check box too, unlike click(), so the entry must take over the
  // box's enabled state itself.
  check(t(_DlgMeasurementWithShadingCorrection), s.mData2.mWithShadingCorrection, [w] {
    w->WithShadingCorrection->toggle();
  })->setEnabled(image && w->WithShadingCorrection->isEnabled());
  menu->addSeparator();
  AddFrameItems(menu);
  menu->addSeparator();
}

void TMeasurementInteraction::AddFrameItems(QMenu* menu) {
  TDialogImageMeasurements* w = mWindow;
  const bool image = HasImage();
  const int page = w->PageControl->currentIndex();
  const bool ephemOk = w->mEphem->mParameter->mPlanetenEphemeridenGueltig;
  const bool running = w->AutoUmrandungInProcess();
  // One command serves both states: while a fit runs, the entry has the other caption and shows
  // Escape instead of F11.
  QAction* fit =
      menu->addAction(Text(running ? _DlgMeasurementAutoUmrandungCaption2A : _DlgMeasurementAutoUmrandungCaption1A), w,
                      [w] { w->AutoUmrandungClick(); });
  fit->setShortcut(running ? QKeySequence(Qt::Key_Escape) : QKeySequence(Qt::Key_F11));
  fit->setShortcutContext(Qt::WidgetShortcut);  // shown in the menu; the window's key map acts on it
  fit->setEnabled(image && ephemOk && CanFitOutlineAutomatically(w->mPlanet));
  if (!CanFitOutlineAutomatically(w->mPlanet)) {
    fit->setToolTip(FormatText(Text(_DlgMeasurementNoAutoFit), {w->Config().PlanetName(w->mPlanet).trimmed()}));
    // QMenu hides the tooltips of its actions by default, so without this the reason for the
    // disabled entry would not be seen.
    menu->setToolTipsVisible(true);
  }
  // The view moves onto the frame; the image turns until the frame's equator lies horizontal.
  menu->addAction(Text(_DlgMeasurementCenterBorderWithImage), w, [w] { w->ButtonCenterBorderWithImageClick(); })
      ->setEnabled(image);
  menu->addAction(Text(_DlgMeasurementEquatorHorizontal), w, [w] { w->RotEditDblClick(); })->setEnabled(image);
  // The frame is reset only where it is being placed.
  menu->addAction(Text(_DlgMeasurementResetSettingsCaptionA), w, [w] { w->ResetOutlineFrame(true); })
      ->setEnabled(image && (page == 0 || page == 1));
}

void TMeasurementInteraction::PopUpImageInfoClick() {
  if (!HasImage()) return;
  const QString file = RelativeToAbsolutePath(mWindow->Settings().mImageFileNameRelative_WIDE);
  QString header;
  // A readable FITS header replaces the size message altogether; other files fall through to width
  // and height.
  if (GetFITSHeaderOfFile(file, header)) {
    ShowViewerText(file, header);
    return;
  }
  const QString text = QString::asprintf(Text(_DlgViewVideo_07).toUtf8().constData(), mWindow->mView.mBitmap.Width(),
                                         mWindow->mView.mBitmap.Height());
  if (mWindow->mShowInformation) mWindow->mShowInformation(QFileInfo(file).fileName(), text);
}
