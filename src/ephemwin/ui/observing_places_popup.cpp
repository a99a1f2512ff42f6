/*
 * Builds the places menu below a window's button and carries out its commands. Each opening
 * refills the menu from the global list; a chosen item runs later and reaches the window through
 * the links, which supply its site or take a picked one. As the list can go in between, every
 * command tests it again.
 */
#include "ephemwin/ui/observing_places_popup.h"

#include "base/ui/string_input_query.h"
#include "ephemwin/ui/place_and_stamp_dialogs.h"
#include "settings/config.h"
#include "settings/observing_places.h"

#include <QMenu>
#include <QWidget>

void ShowObservingPlacesPopup(QMenu*& menu, QWidget* owner, QWidget* button, const TClassConfig& config,
                              const TObservingPlacesLinks& links) {
  // The caller's pointer is set here, so later calls reuse one menu; without clear() each opening
  // would add the items again.
  if (!menu) menu = new QMenu(owner);
  menu->clear();
  // popup() returns at once, so this runs after the function has ended: links is copied, but
  // config is held by reference and must outlive the item.
  menu->addAction(config.GetIDString(_DlgCommandSaveObservingPlace), owner,
                  [button, &config, links] { SaveCurrentObservingPlace(button, config, links); });
  menu->addAction(config.GetIDString(_DlgCommandLoadObservingPlace), owner,
                  [owner, &config] { ManageObservingPlaces(owner, config); });
  if (GlobalObservingPlaces && GlobalObservingPlaces->Count() > 0) {
    menu->addSeparator();
    for (int i = 0; i < GlobalObservingPlaces->Count(); ++i) {
      const TClassObservingPlacesData* p = GlobalObservingPlaces->Place(i);
      QString lon, lat;
      config.GetTextFromGeographicLongitude(p->mData.mGeoLongitudeDeg, lon);
      config.GetTextFromGeographicLatitude(p->mData.mGeoLatitudeDeg, lat);
      // The three-argument arg() replaces in one pass, so a place name containing "%2" stays as
      // typed. The item keeps the index, not p, which may be gone by the click.
      menu->addAction(QStringLiteral("%1 (%2 | %3)").arg(p->mObservingPlace_WIDE, lon, lat), owner,
                      [i, links] { PickObservingPlace(i, links); });
    }
  }
  menu->popup(BelowWidget(button));
}

void PickObservingPlace(int index, const TObservingPlacesLinks& links) {
  // The list may have changed since the popup was filled.
  if (!GlobalObservingPlaces || !links.pick) return;
  const TClassObservingPlacesData* p = GlobalObservingPlaces->Place(index);
  if (!p) return;
  links.pick(p->mData.mGeoLongitudeDeg, p->mData.mGeoLatitudeDeg);
}

void SaveCurrentObservingPlace(QWidget* button, const TClassConfig& config, const TObservingPlacesLinks& links) {
  double longitude = 0, latitude = 0;
  if (!GlobalObservingPlaces || !links.currentSite || !links.currentSite(longitude, latitude)) return;
  // askName alone decides: if set, the caller's whole set is used, otherwise the dialogs.
  const TSaveUnderANameQuestions questions =
      links.questions.askName
          ? links.questions
          : SaveUnderANameQuestions(&config, button, config.GetIDString(_DlgCommandSaveObservingPlace),
                                    config.GetIDString(_Name), config.GetIDString(_DlgObservingPlaces02));
  QString name;
  const int index =
      AskSaveUnderAName(GlobalObservingPlaces->Names(), config.mGlobalData.mSkipOverwriteQuestions, questions, name);
  // The list may have gone while the questions were open.
  if (index == kSaveUnderANameCancelled || !GlobalObservingPlaces) return;
  GlobalObservingPlaces->StorePlace(index, longitude, latitude, name);
}

void ManageObservingPlaces(QWidget* owner, const TClassConfig& config) {
  if (!GlobalObservingPlaces) return;
  TDialogObservationalPlaces dialog(owner, &config, *GlobalObservingPlaces);
  dialog.exec();
}
