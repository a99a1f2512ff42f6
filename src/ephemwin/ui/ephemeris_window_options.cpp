// Drawing options, view and image orientation and the texture map of the
// ephemeris window.

#include <QButtonGroup>
#include <QCheckBox>
#include <QFileInfo>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <cmath>

#include "settings/config.h"
#include "astro/config_ephem.h"
#include "astro/ephemeris_engine.h"
#include "base/string_id.h"
#include "base/ui/message_box.h"
#include "ephemwin/planet_view_navigation.h"
#include "ephemwin/ui/ephemeris_window.h"
#include "ephemwin/value_format.h"
#include "imaging/image_io.h"
#include "imaging/ui/file_dialogs_with_preview.h"
#include "base/paths.h"
#include "imgproc/model_data.h"
#include "platform/format_settings.h"

// Connects the option controls of the window to the stored settings and starts a new drawing where
// a choice calls for one. The handlers write into Settings() and then call PlanetenbildPaint or
// Recompute, while the map's projection, latitude kind, orientation and longitude system are just
// stored. A chosen texture path goes through LoadTextureFile, which stores it after a successful
// load and empties mPlanetenkarte so that the next drawing fetches the map. The buttons are
// connected through clicked and idClicked, which Qt does not emit when code sets a button, so
// ButtonResetTexturFileClick can refill them without running these handlers.
void TDialogEphemeriden::ConnectOptions() {
  for (QCheckBox* c : {BezeichnungenAnzeigen, TexturDarstellen, Shading, TexturingOfUnilluminatedSurface,
                       GradnetzAnzeigen, PolkappenAnzeigen, DrawZM}) {
    connect(c, &QCheckBox::clicked, this, [this] { DrawingOptionClick(); });
  }
  connect(GroupOrientation.group, &QButtonGroup::idClicked, this, [this] { AequatrorialClick(); });
  connect(BildOrieGruppe.group, &QButtonGroup::idClicked, this, [this] { BildOrieGruppeClick(); });
  connect(ProjektionsartGruppe.group, &QButtonGroup::idClicked, this, [this] { ProjektionsartGruppeClick(); });
  // The button id is cast straight to the enum, so the ids in this group must equal the
  // TMapLatitudes values; the same holds for TMapOrientation below. No drawing starts here, but
  // both values are part of CurrentParameters, so PageControlChange notices the difference when
  // the picture page is opened again.
  connect(BreitenartGruppe.group, &QButtonGroup::idClicked, this,
          [this](int id) { Settings().mData.mTexturBreitenwerte = TMapLatitudes(id); });
  connect(KartenorientierungsGruppe.group, &QButtonGroup::idClicked, this,
          [this](int id) { Settings().mData.mTexturOrientierung = TMapOrientation(id); });
  const std::pair<QRadioButton*, int> systems[] = {{LLSystem1, 1}, {LLSystem2, 2}, {LLSystem3, 3}};
  for (auto [button, system] : systems) {
    connect(button, &QRadioButton::clicked, this,
            [this, system] { Settings().mData.mTexturLaengeLinksSystem = system; });
  }
  // Enter, or leaving the edit, takes what was typed.
  connect(LaengeKLinks, &QLineEdit::editingFinished, this, [this] { LaengeKLinksEnter(); });
  // editingFinished also comes when the focus merely leaves the edit, so an unchanged path must
  // not load the map again. After a failed load LoadTextureFile puts the stored path back, and the
  // next focus change finds nothing to do.
  connect(TexturFile, &QLineEdit::editingFinished, this, [this] {
    if (TexturFile->text() != Settings().mTexturBild_WIDE) LoadTextureFile(TexturFile->text());
  });
  connect(ButtonResetTexturFile, &QPushButton::clicked, this, [this] { ButtonResetTexturFileClick(); });
  connect(TexturFileWaehlen, &QPushButton::clicked, this, [this] { TexturFileWaehlenClick(); });
  // Held as a replaceable function, so the file choice can be supplied without this dialog. An
  // empty result means that nothing was chosen.
  mChooseTextureFile = [this](const QString& folder) {
    TOpenPictureDialogEx dialog(this);
    dialog.SetTitle(mConfig->GetIDString(_DlgEphemTexturFileOpenDlgTitle));
    dialog.SetFilter(mConfig->GetIDString(_DlgMeasurementOpenPictureDialogFilter) +
                     TClassConfig::GetImagesFilterListEx());
    dialog.SetInitialDir(folder);
    return dialog.Execute() ? dialog.FileName() : QString();
  };
}

void TDialogEphemeriden::TexturFileWaehlenClick() {
  const QString current = Settings().mTexturBild_WIDE;
  // The dialog starts beside the current map: for /maps/a.png that is /maps. Without a current map
  // it starts in the data folder.
  const QString folder = current.isEmpty() ? mConfig->GetDataPath() : QFileInfo(current).absolutePath();
  const QString file = mChooseTextureFile ? mChooseTextureFile(folder) : QString();
  if (!file.isEmpty()) LoadTextureFile(file);
}

// Takes over all seven boxes whichever one was clicked, so the settings always match the controls
// as a whole. The two shading options have a meaning only with a texture and are hidden without
// one.
void TDialogEphemeriden::DrawingOptionClick() {
  TEphemData& d = Settings().mData;
  d.mMondnamen_anzeigen = BezeichnungenAnzeigen->isChecked();
  d.mPlanetentextur_anzeigen = TexturDarstellen->isChecked();
  d.mShading_bei_Textur = Shading->isChecked();
  d.mTexturingOfUnilluminatedSurface = TexturingOfUnilluminatedSurface->isChecked();
  d.mGradnetz_anzeigen = GradnetzAnzeigen->isChecked();
  d.mPolkappen_anzeigen = PolkappenAnzeigen->isChecked();
  d.mZM_anzeigen = DrawZM->isChecked();
  Shading->setVisible(d.mPlanetentextur_anzeigen);
  TexturingOfUnilluminatedSurface->setVisible(d.mPlanetentextur_anzeigen);
  PlanetenbildPaint();
  // While the window is still being set up the focus stays where it is; ComputePlanetGraphic
  // refuses to draw in that phase too.
  if (!mDlgStart) DateUTMaskEdit->setFocus();
}

void TDialogEphemeriden::AequatrorialClick() {
  // A negative index, with no button chosen, counts as orientation 0. The value is handed over
  // with each drawing request, so a redraw is enough and nothing is recomputed.
  Settings().mData.mAusrichtung = std::max(0, GroupOrientation.ItemIndex());
  PlanetenbildPaint();
  if (!mDlgStart) DateUTMaskEdit->setFocus();
}

void TDialogEphemeriden::BildOrieGruppeClick() {
  const int index = BildOrieGruppe.ItemIndex();
  if (index < 0) return;
  Settings().mData.mOrientierung = TBildOrientierung(index);
  DrawOrientationImage();
  Recompute();
}

void TDialogEphemeriden::DrawOrientationImage() {
  // A disc with the north or south pole up and an arrow in the direction the
  // surface turns: the picture of each of the four image orientations.
  const int index = OrientationImageIndex(Settings().mData.mOrientierung, mPlanet);
  const int size = BildOrieImage->width();
  QImage image(size, size, QImage::Format_ARGB32);
  image.fill(Qt::transparent);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(palette().color(QPalette::WindowText));
  p.drawEllipse(QRectF(size * 0.2, size * 0.2, size * 0.6, size * 0.6));
  p.drawText(QRectF(0, 0, size, size * 0.2), Qt::AlignCenter, index >= 2 ? QStringLiteral("N") : QStringLiteral("S"));
  const bool left = index == 0 || index == 3;
  const double y = size * 0.9, x1 = size * 0.25, x2 = size * 0.75;
  p.drawLine(QPointF(x1, y), QPointF(x2, y));
  // With a size of 100 the line runs from x 25 to 75 at y 90. Pointing left, the tip is at 25 and
  // the barbs end at (31, 86) and (31, 94); pointing right, the tip is at 75 and they end at x 69.
  const double tip = left ? x1 : x2, back = left ? 6 : -6;
  p.drawLine(QPointF(tip, y), QPointF(tip + back, y - 4));
  p.drawLine(QPointF(tip, y), QPointF(tip + back, y + 4));
  // The painter must be finished with the image before it is converted to a pixmap.
  p.end();
  BildOrieImage->setPixmap(QPixmap::fromImage(image));
}

void TDialogEphemeriden::ProjektionsartGruppeClick() {
  const int index = ProjektionsartGruppe.ItemIndex();
  if (index < 0) return;
  Settings().mData.mTexturProjektion = TMapProjection(index);
  // The kind of latitude can be chosen for this one projection, so the box is hidden for the
  // others. The comparison relies on the button order matching TMapProjection.
  BreitenartGruppe.box->setVisible(index == _MP_QuadratischePlattkarte);
}

void TDialogEphemeriden::ShowLaengeKLinks(double longitude) {
  QString text = FormatValues(mConfig->GetIDString(_DlgEphemLaengeLinksFormat), {longitude});
  // The edit's mask takes a sign only in its first column: a blank-padded
  // " -90.0" would lose its sign, "- 90.0" keeps it.
  const qsizetype minus = text.indexOf(QLatin1Char('-'));
  // Moves the sign only when nothing but blanks stands before it, and keeps the length: "  -5.0"
  // becomes "-  5.0". ReadLaengeKLinks removes the inner blanks again.
  if (minus > 0 && text.left(minus).trimmed().isEmpty())
    text = QLatin1Char('-') + text.left(minus) + text.mid(minus + 1);
  LaengeKLinks->setText(text);
}

// Reads the first six characters, enough for "-123.4", and ignores the rest. Both limits of the
// range are allowed: -180 to 180 for the Moon, 0 to 360 for the other bodies. The longitude is
// overwritten even when the result is false, so callers may use it only after true.
bool TDialogEphemeriden::ReadLaengeKLinks(double& longitude) const {
  QString text = LaengeKLinks->text().left(6).trimmed();
  text.remove(QLatin1Char(' '));
  text.replace(platform::DecimalSeparator(), QLatin1Char('.'));
  bool ok = false;
  longitude = text.toDouble(&ok);
  const bool moon = mPlanet == _Moon;
  return ok && std::isfinite(longitude) &&
         (moon ? longitude >= -180 && longitude <= 180 : longitude >= 0 && longitude <= 360);
}

void TDialogEphemeriden::LaengeKLinksEnter() {
  if (!LaengeKLinks->isEnabled()) return;
  double v = 0;
  // A refused value leaves the stored longitude as it was, and the typed text stays in the edit
  // for correction.
  if (!ReadLaengeKLinks(v)) {
    ShowErrorBox(mConfig.get(), QString(), mConfig->GetIDString(_DlgMapComputation24a));
    return;
  }
  Settings().mData.mTexturLaengeLinks = v;
}

void TDialogEphemeriden::TakeTypedTextureSettings() {
  // Closing takes what was typed but not yet confirmed, without questions.
  double v = 0;
  if (LaengeKLinks->isEnabled() && ReadLaengeKLinks(v)) Settings().mData.mTexturLaengeLinks = v;
  const QString typed = TexturFile->text().trimmed();
  bool isGrey = false;
  // The cheap tests come first, so the file is decoded only when the path is new and exists. A
  // path that cannot be loaded is dropped silently and the stored one remains.
  if (typed != Settings().mTexturBild_WIDE && QFileInfo::exists(typed) &&
      !LoadImageFileAs24BitBitmap(typed, nullptr, isGrey).isNull()) {
    Settings().mTexturBild_WIDE = typed;
  }
}

// Returns true once the file has been read and its path stored. The picture decoded here only
// proves that the file is readable; the map used for drawing is loaded separately.
bool TDialogEphemeriden::LoadTextureFile(const QString& fileName) {
  // Read by the program's own loader, which knows every picture format the
  // program reads (FITS and PCX too) and asks for a file that is missing.
  QString name = fileName.trimmed();
  const TImageFileServices* services = mTextureFileServices ? mTextureFileServices : WindowImageFileServices();
  QImage texture;
  bool isGrey = false, cancel = false;
  // A map moved away is also looked for in the program's texture folder, as the drawing does.
  const QString textures = GetProgramPath() + kTexturesFolderName + QLatin1Char('/');
  // An empty name or a failed load changes no setting: the edit goes back to the stored path.
  if (name.isEmpty() || !LoadImageFileToBitmap(services, name, textures, true, texture, nullptr, isGrey, cancel)) {
    TexturFile->setText(Settings().mTexturBild_WIDE);
    return false;
  }
  TexturFile->setText(name);
  Settings().mTexturBild_WIDE = name;
  // The renderer loads the new map at the next drawing.
  mPlanetenkarte = QImage();
  UpdateControlVisibility(true);
  Recompute();
  return true;
}

// PictureDone queues this call through the event loop, so the window may have been closed or the
// settings changed before it runs.
void TDialogEphemeriden::AskForMissingTexture(const QString& fileName) {
  // Only while that map is still the one wanted and still not loaded.
  if (mClosed || !mPlanetenkarte.isNull() || Settings().mTexturBild_WIDE != fileName ||
      !Settings().mData.mPlanetentextur_anzeigen) {
    return;
  }
  LoadTextureFile(fileName);
}

void TDialogEphemeriden::ButtonResetTexturFileClick() {
  TClassConfigEphem& s = Settings();
  // Must come first, since the lines below copy the reset values from the settings into the
  // controls.
  s.ResetTexture();
  TexturFile->setText(s.mTexturBild_WIDE);
  ProjektionsartGruppe.SetItemIndex(s.mData.mTexturProjektion);
  BreitenartGruppe.SetItemIndex(s.mData.mTexturBreitenwerte);
  KartenorientierungsGruppe.SetItemIndex(s.mData.mTexturOrientierung);
  ShowLaengeKLinks(s.mData.mTexturLaengeLinks);
  LLSystem1->setChecked(s.mData.mTexturLaengeLinksSystem == 1);
  LLSystem2->setChecked(s.mData.mTexturLaengeLinksSystem == 2);
  LLSystem3->setChecked(s.mData.mTexturLaengeLinksSystem == 3);
  mPlanetenkarte = QImage();
  UpdateControlVisibility(true);
  Recompute();
}

// Gives the longitude of the map's left edge and its system. The stored values are set first and
// stay in force unless every condition for the automatic value holds: Jupiter, the option switched
// on, Jupiter's default texture and a position from the model data.
void TDialogEphemeriden::GetTexturLaengeLinks(double& longitude, int& system, bool& automatic) {
  const TClassConfigEphem& s = Settings();
  longitude = s.mData.mTexturLaengeLinks;
  system = s.mData.mTexturLaengeLinksSystem;
  automatic = false;
  if (mPlanet != _Jupiter || !s.mData5.mAutoTexturLaengeLinks) return;
  if (s.mTexturBild_WIDE.compare(TClassConfigEphem::GetDefaultPlanetTexture(_Jupiter), Qt::CaseInsensitive) != 0) {
    return;
  }
  double l1 = 0, l2 = 0, l3 = 0;
  if (!GetModelObjectLongitudes(s.mData.mJD, l1, l2, l3)) return;
  longitude = l2;
  system = 2;
  automatic = true;
}

// Finds a single object in the model data for the given time and expresses its longitude in all
// three systems of Jupiter. Returns false without model data, without a match, for a position in
// another system or when the central meridians cannot be computed.
bool TDialogEphemeriden::GetModelObjectLongitudes(double jd, double& l1, double& l2, double& l3) {
  if (!mModelldaten) return false;
  const ModellDatenListT* first = nullptr;
  BandRegionT region = _RegionUnbekannt;
  ModellPositionT pos;
  if (!mModelldaten->ObjektInModelldaten(first, _Einzelobjekt, _HelligkeitUnbekannt, _C, _RS, region, jd, 0, 0, 0, pos,
                                         true)) {
    return false;
  }
  if (pos.system != _Sy1 && pos.system != _Sy2 && pos.system != _Sy3) return false;
  // A separate engine: the window's own keeps the ephemeris it shows.
  auto engine = TClassEphem::CreateNew(_Jupiter, mEphem->mParameter->mObservingPlace);
  double c1 = 0, c2 = 0, c3 = 0, phase = 0;
  if (!engine->plae_pha(_Jupiter, jd, c1, c2, c3, phase, mEphem->mParameter->mObservingPlace)) return false;
  const double cm[] = {c1, c2, c3};
  // The distance from the central meridian is the same in each system. With meridians 200, 80 and
  // 300 and an object at 100 in system 2, d is 20 and the results are 220, 100 and 320. The enum
  // value is the array index, so _Sy1 to _Sy3 must be 0 to 2. The sums are not brought back into 0
  // to 360.
  const double d = pos.l - cm[pos.system];
  l1 = c1 + d, l2 = c2 + d, l3 = c3 + d;
  return true;
}
