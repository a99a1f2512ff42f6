// Drawing options, view and image orientation and the texture map of the
// ephemeris window.

#include <QButtonGroup>
#include <QCheckBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QGroupBox>
#include <QImageReader>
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
#include "imgproc/model_data.h"
#include "platform/format_settings.h"

void TDialogEphemeriden::ConnectOptions() {
  for (QCheckBox* c : {BezeichnungenAnzeigen, TexturDarstellen, Shading, TexturingOfUnilluminatedSurface,
                       GradnetzAnzeigen, PolkappenAnzeigen, DrawZM}) {
    connect(c, &QCheckBox::clicked, this, [this] { DrawingOptionClick(); });
  }
  connect(GroupOrientation.group, &QButtonGroup::idClicked, this, [this] { AequatrorialClick(); });
  connect(BildOrieGruppe.group, &QButtonGroup::idClicked, this, [this] { BildOrieGruppeClick(); });
  connect(ProjektionsartGruppe.group, &QButtonGroup::idClicked, this, [this] { ProjektionsartGruppeClick(); });
  connect(BreitenartGruppe.group, &QButtonGroup::idClicked, this,
          [this](int id) { Settings().mData.mTexturBreitenwerte = TMapLatitudes(id); });
  connect(KartenorientierungsGruppe.group, &QButtonGroup::idClicked, this,
          [this](int id) { Settings().mData.mTexturOrientierung = TMapOrientation(id); });
  const std::pair<QRadioButton*, int> systems[] = {{LLSystem1, 1}, {LLSystem2, 2}, {LLSystem3, 3}};
  for (auto [button, system] : systems) {
    connect(button, &QRadioButton::clicked, this,
            [this, system] { Settings().mData.mTexturLaengeLinksSystem = system; });
  }
  connect(LaengeKLinks, &QLineEdit::returnPressed, this, [this] { LaengeKLinksEnter(); });
  connect(TexturFile, &QLineEdit::returnPressed, this, [this] { LoadTextureFile(TexturFile->text()); });
  connect(ButtonResetTexturFile, &QPushButton::clicked, this, [this] { ButtonResetTexturFileClick(); });
  connect(TexturFileWaehlen, &QPushButton::clicked, this, [this] {
    const QString current = Settings().mTexturBild_WIDE;
    const QString folder = current.isEmpty() ? mConfig->GetDataPath() : QFileInfo(current).absolutePath();
    const QString file =
        QFileDialog::getOpenFileName(this, mConfig->GetIDString(_DlgEphemTexturFileOpenDlgTitle), folder);
    if (!file.isEmpty()) LoadTextureFile(file);
  });
}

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
  if (!mDlgStart) DateUTMaskEdit->setFocus();
}

void TDialogEphemeriden::AequatrorialClick() {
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
  const double tip = left ? x1 : x2, back = left ? 6 : -6;
  p.drawLine(QPointF(tip, y), QPointF(tip + back, y - 4));
  p.drawLine(QPointF(tip, y), QPointF(tip + back, y + 4));
  p.end();
  BildOrieImage->setPixmap(QPixmap::fromImage(image));
}

void TDialogEphemeriden::ProjektionsartGruppeClick() {
  const int index = ProjektionsartGruppe.ItemIndex();
  if (index < 0) return;
  Settings().mData.mTexturProjektion = TMapProjection(index);
  BreitenartGruppe.box->setVisible(index == _MP_QuadratischePlattkarte);
}

void TDialogEphemeriden::LaengeKLinksEnter() {
  if (!LaengeKLinks->isEnabled()) return;
  QString text = LaengeKLinks->text().left(6).trimmed();
  text.replace(platform::DecimalSeparator(), QLatin1Char('.'));
  bool ok = false;
  const double v = text.toDouble(&ok);
  const bool moon = mPlanet == _Moon;
  if (!ok || !std::isfinite(v) || (moon ? (v < -180 || v > 180) : (v < 0 || v > 360))) {
    ShowErrorBox(mConfig.get(), QString(), mConfig->GetIDString(_DlgMapComputation24a));
    return;
  }
  Settings().mData.mTexturLaengeLinks = v;
}

bool TDialogEphemeriden::LoadTextureFile(const QString& fileName) {
  QImageReader reader(fileName);
  if (fileName.isEmpty() || !reader.canRead()) {
    TexturFile->setText(Settings().mTexturBild_WIDE);
    return false;
  }
  TexturFile->setText(fileName);
  Settings().mTexturBild_WIDE = fileName;
  // The renderer loads the new map at the next drawing.
  mPlanetenkarte = QImage();
  UpdateControlVisibility(true);
  Recompute();
  return true;
}

void TDialogEphemeriden::ButtonResetTexturFileClick() {
  TClassConfigEphem& s = Settings();
  s.ResetTexture();
  TexturFile->setText(s.mTexturBild_WIDE);
  ProjektionsartGruppe.SetItemIndex(s.mData.mTexturProjektion);
  BreitenartGruppe.SetItemIndex(s.mData.mTexturBreitenwerte);
  KartenorientierungsGruppe.SetItemIndex(s.mData.mTexturOrientierung);
  LaengeKLinks->setText(FormatValues(mConfig->GetIDString(_DlgEphemLaengeLinksFormat), {s.mData.mTexturLaengeLinks}));
  LLSystem1->setChecked(s.mData.mTexturLaengeLinksSystem == 1);
  LLSystem2->setChecked(s.mData.mTexturLaengeLinksSystem == 2);
  LLSystem3->setChecked(s.mData.mTexturLaengeLinksSystem == 3);
  mPlanetenkarte = QImage();
  UpdateControlVisibility(true);
  Recompute();
}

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
  const double d = pos.l - cm[pos.system];
  l1 = c1 + d, l2 = c2 + d, l3 = c3 + d;
  return true;
}
