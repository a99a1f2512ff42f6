// Captions, fonts and the controls that depend on the body, the observing
// place and whether the input is valid.

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>

#include "settings/config.h"
#include "astro/config_ephem.h"
#include "astro/ephemeris_engine.h"
#include "astro/map_types.h"
#include "astro/planet_constants.h"
#include "base/string_id.h"
#include "base/edit_mask.h"
#include "base/text_format.h"
#include "ephemwin/ui/ephemeris_window.h"
#include "ephemwin/value_format.h"
#include "platform/format_settings.h"

// Sets the texts, fonts and input masks of the ephemeris window and decides which controls are
// shown for the current body. SetCaptionsAndFonts runs the setters in turn and then loads the
// saved choices into the radio groups and the left edge edit. UpdateControlVisibility takes the
// validity of the input, shows or hides the result pages' contents and then narrows them down by
// mPlanet, leaving the info panels to LayoutInfoPanels. The methods share the configuration, the
// settings data and the widgets, which must have been created beforehand.
void TDialogEphemeriden::SetCaptionsAndFonts() {
  // The factor has to be computed before it is read on the next line.
  mConfig->ComputeGuiScaleFactor();
  mDpiScale = mConfig->GetScaleFactor();
  // The minimum size scales with the factor and is rounded: at 1.25 it becomes 500 by 375 pixels.
  const int minW = int(std::lround(400 * mDpiScale)), minH = int(std::lround(300 * mDpiScale));
  setMinimumSize(minW, minH);
  SetFonts();
  SetTexts();
  SetPictureTexts();
  SetEditMasks();
  const TEphemData& d = Settings().mData;
  ShowLaengeKLinks(d.mTexturLaengeLinks);
  // Saved values serve directly as button indexes. A value that matches no button would clear the
  // selection instead of picking a default.
  BildOrieGruppe.SetItemIndex(d.mOrientierung);
  ProjektionsartGruppe.SetItemIndex(d.mTexturProjektion);
  BreitenartGruppe.SetItemIndex(d.mTexturBreitenwerte);
  KartenorientierungsGruppe.SetItemIndex(d.mTexturOrientierung);
}

// Gives the date, time, place and left edge edits their masks from the configuration, translated
// into Qt's form, while keeping what they contain.
void TDialogEphemeriden::SetEditMasks() {
  const TClassConfig& c = *mConfig;
  // The backslash makes the platform's decimal separator a literal character of the mask, so the
  // user types digits around it, whether it is a point or a comma.
  const QString leftEdge = QStringLiteral("!#999\\") + platform::DecimalSeparator() + QStringLiteral("9;1; ");
  const std::pair<QLineEdit*, QString> masks[] = {{DateUTMaskEdit, c.GetDateMask()},
                                                  {DateLTMaskEdit, c.GetDateMask()},
                                                  {UTMaskEdit, c.GetUTMask()},
                                                  {LTMaskEdit, c.GetUTMask()},
                                                  {GLMaskEdit, c.GetGeographicLongitudeMask()},
                                                  {GBMaskEdit, c.GetGeographicLatitudeMask()},
                                                  {LaengeKLinks, leftEdge}};
  // A new mask rewrites the edit's text: the texts are put back, and no
  // change of an edit recomputes meanwhile.
  const bool recalculate = mRecalculateEphem;
  mRecalculateEphem = false;
  for (const auto& [edit, mask] : masks) {
    // The text must be read before setInputMask, which reformats the content. setText then fits
    // the saved text into the new mask.
    const QString text = edit->text();
    edit->setInputMask(TranslateEditMask(mask).mQtMask);
    edit->setText(text);
  }
  mRecalculateEphem = recalculate;
}

// Derives three fonts: the dialog font for the window, the number font for inputs and results, and
// a bold dialog font for some buttons.
void TDialogEphemeriden::SetFonts() {
  QFont dialog = font();
  mConfig->mDialogFont.CopyToFont(dialog);
  // Child widgets inherit the window's font, so the loops below list just the exceptions.
  setFont(dialog);
  // Starting from the dialog font means that whatever CopyToFont does not set is taken over from
  // there.
  QFont numbers = dialog;
  mConfig->mNumberFont.CopyToFont(numbers);
  for (QWidget* w : std::initializer_list<QWidget*>{DateUTMaskEdit,
                                                    DateLTMaskEdit,
                                                    DateUTMaskEditDsc,
                                                    DateLTMaskEditDsc,
                                                    UTMaskEdit,
                                                    LTMaskEdit,
                                                    UTMaskEditDsc,
                                                    LTMaskEditDsc,
                                                    GLMaskEdit,
                                                    GLMaskEditDsc,
                                                    GBMaskEdit,
                                                    GBMaskEditDsc,
                                                    Results_ZM,
                                                    Results_ZM2,
                                                    ZM_Liste,
                                                    MondphasenText,
                                                    Koordinaten,
                                                    PhysischeEphemeriden,
                                                    MondkoordinatenText,
                                                    MondephemeridenText,
                                                    InfoZM1,
                                                    InfoL1,
                                                    InfoZM2,
                                                    InfoL2,
                                                    InfoZM3,
                                                    InfoL3,
                                                    InfoZB,
                                                    InfoB,
                                                    InfoX,
                                                    InfoY,
                                                    InfoOrie,
                                                    InfoRot,
                                                    LaengeKLinks}) {
    w->setFont(numbers);
  }
  QFont bold = dialog;
  bold.setBold(true);
  for (QWidget* w : std::initializer_list<QWidget*>{MinDec10, MinDec1, SetRealtime, MinInc1, MinInc10, AniRealtime}) {
    w->setFont(bold);
  }
}

// Fills captions and tips from the string table. Some depend on mPlanet, so they go stale if the
// body changes without a new call.
void TDialogEphemeriden::SetTexts() {
  const TClassConfig& c = *mConfig;
  auto t = [&c](TStringID id) { return c.GetIDString(id); };
  CenterPlanet->setToolTip(FormatValues(t(_DlgEphemCenterPlanetStr), {c.PlanetName(mPlanet), 0}));
  // Moons count from 1 and the array from 0. All eight tips are set whatever the body;
  // UpdateControlVisibility hides the buttons that have no moon.
  for (int k = 1; k <= 8; ++k) {
    CenterMoon[k - 1]->setToolTip(FormatValues(t(_DlgEphemCenterMoonStr), {c.MondName(mPlanet, k), k}));
  }
  setWindowTitle(FormatText(t(_DlgEphem85), {c.PlanetName(mPlanet)}));
  LabelDateUTDescr->setText(t(_DlgEphemLabel1)), LabelDateLTDescr->setText(t(_DlgEphemLabel1));
  LabelUTDescr->setText(t(_DlgEphemLabelUTDescr)), LabelLTDescr->setText(t(_DlgEphemLabelLTDescr));
  LabelUT->setText(t(_DlgEphemLabelUT)), LabelLT->setText(t(_DlgEphemLabelLT));
  Label5->setText(t(_DlgEphemLabel5)), Label6->setText(t(_DlgEphemLabel6));
  GLMaskEdit->setToolTip(t(_DlgEphemGLMaskEdit)), GBMaskEdit->setToolTip(t(_DlgEphemGBMaskEdit));
  Label9->setText(t(_DlgEphemLabel9)), Label10->setText(t(_DlgEphemLabel10)), Label11->setText(t(_DlgEphemLabel11));
  AniBackHigh->setToolTip(t(_DlgEphemAniBackHigh)), AniBackLo->setToolTip(t(_DlgEphemAniBackLo));
  AniForwardLo->setToolTip(t(_DlgEphemAniForwardLo)), AniForwardHigh->setToolTip(t(_DlgEphemAniForwardHigh));
  AniStop->setToolTip(t(_DlgEphemAniStop));
  DateUTMaskEdit->setToolTip(t(_DlgEphemDateMaskEdit)), UTMaskEdit->setToolTip(t(_DlgEphemUTMaskEdit));
  const QWidget* pages[] = {Ephemeriden, Mondkoordinaten, Mondephemeriden, Graphik, Optionen, ImageStamp};
  const TStringID pageTexts[] = {_DlgEphemEphemeriden, _DlgEphemMondkoordinaten, _DlgEphemMondephemeriden,
                                 _DlgEphemGraphik,     _DlgEphemOptionen,        _DlgEphemTabImageStamp};
  // pages and pageTexts are matched by position, so a new page needs an entry in both and a higher
  // loop limit. indexOf makes the result independent of the tab order.
  for (int i = 0; i < 6; ++i) PageControl->setTabText(PageControl->indexOf(pages[i]), t(pageTexts[i]));
  MinDec10->setToolTip(t(_DlgEphemMinDec10)), MinDec1->setToolTip(t(_DlgEphemMinDec1));
  MinInc1->setToolTip(t(_DlgEphemMinInc1)), MinInc10->setToolTip(t(_DlgEphemMinInc10));
  AniRealtime->setToolTip(t(_DlgEphemAniRealtimeHint)), AniRealtime->setText(t(_DlgEphemAniRealtime));
  SetRealtime->setToolTip(t(_DlgEphemSetRealtimeHint)), SetRealtime->setText(t(_DlgEphemSetRealtime));
  ButtonClose->setText(t(_DlgEphemCloseCaption)), ContextHelp->setText(t(_DlgEphemHelpCaption));
  // Bodies with more than one button get the caption 86a on the first one, others get 86. Venus
  // counts here although UpdateControlVisibility shows two buttons for it, not three.
  const bool threeButtons = mPlanet == _Venus || mPlanet == _Jupiter || mPlanet == _Saturn;
  UT_ZM_1->setText(t(threeButtons ? _DlgEphem86a : _DlgEphem86));
  UT_ZM_2->setText(t(_DlgEphem86b)), UT_ZM_3->setText(t(_DlgEphem86c));
  GroupBoxImageStampDefinition->setTitle(t(_DlgEphemTabImageStampDefinition));
  // The descriptions for local time are filled as well, although BuildTimeAndPlace hides them.
  DateUTMaskEditDsc->setText(c.GetDateMaskDescr()), DateLTMaskEditDsc->setText(c.GetDateMaskDescr());
  UTMaskEditDsc->setText(c.GetUTMaskDescr()), LTMaskEditDsc->setText(c.GetUTMaskDescr());
  GLMaskEditDsc->setText(c.GetGeographicLongitudeMaskDescr());
  GBMaskEditDsc->setText(c.GetGeographicLatitudeMaskDescr());
}

// Sets the texts of the picture page and the options page. Changing radio captions through
// SetItems keeps the checked button.
void TDialogEphemeriden::SetPictureTexts() {
  const TClassConfig& c = *mConfig;
  auto t = [&c](TStringID id) { return c.GetIDString(id); };
  ZoomMin->setToolTip(t(_DlgEphemZoomMin)), ZoomOut->setToolTip(t(_DlgEphemZoomOut));
  SetOutputTexts();
  SetStampTexts();
  ZoomNo->setToolTip(t(_DlgEphemZoomNo)), ZoomIn->setToolTip(t(_DlgEphemZoomIn)),
      ZoomMax->setToolTip(t(_DlgEphemZoomMax));
  struct TCheck {
    QCheckBox* box;
    TStringID hint, caption;
  };
  // Each entry keeps a check box together with its tip and caption, so the three cannot drift
  // apart as parallel arrays might.
  for (const TCheck& k :
       {TCheck{BezeichnungenAnzeigen, _DlgEphemBezeichnungenAnzeigenHint, _DlgEphemBezeichnungenAnzeigen},
        TCheck{TexturDarstellen, _DlgEphemTexturDarstellenHint, _DlgEphemTexturDarstellen},
        TCheck{GradnetzAnzeigen, _DlgEphemGradnetzAnzeigenHint, _DlgEphemGradnetzAnzeigen},
        TCheck{PolkappenAnzeigen, _DlgEphemPolkappenAnzeigenHint, _DlgEphemPolkappenAnzeigen},
        TCheck{Shading, _DlgEphemShadingHint, _DlgEphemShading}, TCheck{DrawZM, _DlgEphemDrawZMHint, _DlgEphemDrawZM},
        TCheck{TexturingOfUnilluminatedSurface, _DlgEphemInterpolationHint,
               _DlgEphemTexturingOfUnilluminatedSurface}}) {
    k.box->setToolTip(t(k.hint));
    k.box->setText(t(k.caption));
  }
  QStringList orientations;
  // The id is computed by adding k to the first one, so the four orientation strings must have
  // consecutive ids in the enumeration, in the order of the buttons.
  for (int k = 0; k < 4; ++k) orientations << OrientationText(k) + t(TStringID(_DlgEphemBildOrieGruppeItems0 + k));
  BildOrieGruppe.box->setTitle(t(_DlgEphemBildOrieGruppe));
  BildOrieGruppe.SetItems(orientations);
  TexturGruppe->setTitle(t(_DlgEphemTexturGruppe)), TexturFile_Dsc->setText(t(_DlgEphemTexturFile_Dsc));
  ButtonResetTexturFile->setToolTip(t(_DlgEphemResetTexturFileHint));
  ProjektionsartGruppe.box->setTitle(t(_DlgEphemProjektionsartGruppe));
  ProjektionsartGruppe.SetItems({t(_DlgEphemProjektionsartGruppeItems0), t(_DlgEphemProjektionsartGruppeItems1)});
  KartenorientierungsGruppe.box->setTitle(t(_DlgEphemKartenorientierungsGruppe));
  KartenorientierungsGruppe.SetItems(
      {t(_DlgEphemKartenorientierungsGruppeItems0), t(_DlgEphemKartenorientierungsGruppeItems1)});
  LaengeLinksGruppe->setTitle(t(_DlgEphemLaengeLinksGruppe)), LaengeLinksMeas->setText(t(_DlgEphemLaengeLinksMask));
  SystemDsc->setText(t(_DlgEphemStaticText1));
  BreitenartGruppe.box->setTitle(t(_DlgEphemBreitenartGruppe));
  BreitenartGruppe.SetItems({t(_DlgEphemBreitenartGruppeItems0), t(_DlgEphemBreitenartGruppeItems1)});
  // The panel's central meridians are those of the lit disc; the tip says
  // why the measuring cross shows slightly different ones.
  const QString litDisc = QStringLiteral("\n") + t(_DlgEphemCMPhaseHint);
  InfoZM1->setToolTip(t(_DlgEphemInfoZM1) + litDisc), InfoZM2->setToolTip(t(_DlgEphemInfoZM2) + litDisc);
  InfoZM3->setToolTip(t(_DlgEphemInfoZM3) + litDisc), InfoZB->setToolTip(t(_DlgEphemInfoZB));
  InfoOrie->setToolTip(t(_DlgEphemInfoOrie)), InfoRot->setToolTip(t(_DlgEphemInfoRot));
  GroupOrientation.box->setTitle(t(_DlgEphemGroupOrienatation));
  GroupOrientation.SetItems({t(_DlgEphemPlanetary), t(_DlgEphemAequatrorial), t(_DlgEphemHorizontal)});
}

// Shows what fits the observing place, the input and the body. The order matters: the broad pass
// over the pages makes children visible, and the lines after it hide those that do not apply.
void TDialogEphemeriden::UpdateControlVisibility(bool inputValid) {
  // The edits for geographic longitude and latitude and the place button make sense just for an
  // observer on Earth.
  const bool earth = mEphem->mParameter->mObservingPlace == _PlanetEarth;
  for (QWidget* w : std::initializer_list<QWidget*>{Label5, Label6, GLMaskEditDsc, GBMaskEditDsc, GLMaskEdit,
                                                    GBMaskEdit, ButtonObservingPlaces}) {
    w->setVisible(earth);
  }
  const QWidget* resultPages[] = {Ephemeriden, Mondkoordinaten, Mondephemeriden, Graphik};
  for (const QWidget* page : resultPages) {
    // Direct children are enough, since hiding a widget hides what lies inside it. Going deeper
    // would also override the state of nested widgets. The options and image stamp pages are not
    // in the list and stay usable with invalid input.
    for (QWidget* child : page->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) child->setVisible(inputValid);
  }
  // With invalid input the result pages are now empty, and the choices by body below would show
  // some of their controls again.
  if (!inputValid) return;
  double longitude = 0;
  int system = 1;
  bool automatic = false;
  GetTexturLaengeLinks(longitude, system, automatic);
  const int b = mPlanet;
  // Number of moons that have a button. Jupiter gives 4, so CenterMoon[0] to CenterMoon[3] are
  // shown and the other four hidden. Bodies not named give 0, which also hides both moon tabs.
  const int moons = b == _Mars ? 2 : b == _Jupiter ? 4 : b == _Saturn ? 8 : b == _Uranus ? 5 : b == _Neptune ? 1 : 0;
  for (int k = 0; k < 8; ++k) CenterMoon[k]->setVisible(k < moons);
  PageControl->setTabVisible(PageControl->indexOf(Mondkoordinaten), moons > 0);
  PageControl->setTabVisible(PageControl->indexOf(Mondephemeriden), moons > 0);
  PolkappenAnzeigen->setVisible(b == _Mars);
  // Jupiter and Saturn use three longitude systems here. Venus is added separately where two are
  // needed, so it gets UT_ZM_2 but not UT_ZM_3.
  const bool three = b == _Jupiter || b == _Saturn;
  UT_ZM_1->setVisible(b != _Moon);
  UT_ZM_2->setVisible(three || b == _Venus);
  UT_ZM_3->setVisible(three);
  for (QWidget* w : std::initializer_list<QWidget*>{SystemDsc, LLSystem1, LLSystem2})
    w->setVisible(three || b == _Venus);
  LLSystem3->setVisible(three);
  // These two options affect the texture, so they are offered while drawing the texture is
  // switched on.
  Shading->setVisible(TexturDarstellen->isChecked());
  TexturingOfUnilluminatedSurface->setVisible(TexturDarstellen->isChecked());
  MondphasenText->setVisible(b == _Moon);
  ZM_Liste->setVisible(b == _Sun || b == _Venus || b == _Mars || three);
  // Has to follow the pass over the pages, which has just made the info panels visible.
  LayoutInfoPanels();
  for (QWidget* w :
       std::initializer_list<QWidget*>{LaengeKLinks, LaengeLinksMeas, SystemDsc, LLSystem1, LLSystem2, LLSystem3}) {
    // A left edge determined automatically is shown but cannot be edited.
    w->setEnabled(!automatic);
  }
  TEphemData& d = Settings().mData;
  // Automatic values replace the stored ones, so they remain in the settings when the automatic
  // choice no longer applies.
  if (automatic) d.mTexturLaengeLinks = longitude, d.mTexturLaengeLinksSystem = system;
  ShowLaengeKLinks(d.mTexturLaengeLinks);
  const int shown = automatic ? system : d.mTexturLaengeLinksSystem;
  // The three buttons exclude one another, and Qt ignores unchecking the checked one. The switch
  // happens when the chosen button is checked; a value outside 1 to 3 therefore leaves the
  // previous choice standing.
  LLSystem1->setChecked(shown == 1), LLSystem2->setChecked(shown == 2), LLSystem3->setChecked(shown == 3);
}

// Shows the second and third pair of panels as the number of longitude systems requires. With two
// systems the second pair appears and the third stays hidden. Mars gets both pairs regardless of
// its count. Upper and lower panel of a pair switch together, so no column is left half filled.
void TDialogEphemeriden::LayoutInfoPanels() {
  const int systems = NumberOfLongitudeSystems(mPlanet);
  const bool mars = mPlanet == _Mars;
  InfoZM2->setVisible(systems >= 2 || mars);
  InfoL2->setVisible(systems >= 2 || mars);
  InfoZM3->setVisible(systems >= 3 || mars);
  InfoL3->setVisible(systems >= 3 || mars);
}
