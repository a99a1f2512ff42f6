// The ephemeris window's observing places: the popup of the places button,
// storing the current site under a name and the management dialog.

#include "ephemwin/ui/ephemeris_window.h"

#include "base/ui/string_input_query.h"
#include "ephemwin/ui/place_and_stamp_dialogs.h"
#include "settings/config.h"
#include "settings/observing_places.h"

#include <QMenu>
#include <QPushButton>

void TDialogEphemeriden::ButtonObservingPlacesClick() {
  if (!mPopupMenuObservingPlaces) mPopupMenuObservingPlaces = new QMenu(this);
  QMenu* menu = mPopupMenuObservingPlaces;
  menu->clear();
  menu->addAction(mConfig->GetIDString(_DlgCommandSaveObservingPlace), this,
                  [this] { CommandSaveObservingPlaceClick(); });
  menu->addAction(mConfig->GetIDString(_DlgCommandLoadObservingPlace), this,
                  [this] { CommandLoadObservingPlaceClick(); });
  if (GlobalObservingPlaces && GlobalObservingPlaces->Count() > 0) {
    menu->addSeparator();
    for (int i = 0; i < GlobalObservingPlaces->Count(); ++i) {
      const TClassObservingPlacesData* p = GlobalObservingPlaces->Place(i);
      QString lon, lat;
      mConfig->GetTextFromGeographicLongitude(p->mData.mGeoLongitudeDeg, lon);
      mConfig->GetTextFromGeographicLatitude(p->mData.mGeoLatitudeDeg, lat);
      QAction* item = menu->addAction(QStringLiteral("%1 (%2 | %3)").arg(p->mObservingPlace_WIDE, lon, lat));
      connect(item, &QAction::triggered, this, [this, i] { ObservingPlaceItemClick(i); });
    }
  }
  menu->popup(BelowWidget(ButtonObservingPlaces));
}

void TDialogEphemeriden::ObservingPlaceItemClick(int index) {
  // The list may have changed since the popup was filled.
  if (!GlobalObservingPlaces) return;
  const TClassObservingPlacesData* p = GlobalObservingPlaces->Place(index);
  if (!p) return;
  SetGeographicPosition(p->mData.mGeoLongitudeDeg, p->mData.mGeoLatitudeDeg, true);
}

void TDialogEphemeriden::CommandSaveObservingPlaceClick() {
  double longitude = 0, latitude = 0;
  if (!GlobalObservingPlaces || !GetGeographicPosition(longitude, latitude)) return;
  const QString caption = mConfig->GetIDString(_DlgCommandSaveObservingPlace);
  const TSaveUnderANameQuestions questions =
      mPlaceNameQuestions.askName ? mPlaceNameQuestions
                                  : SaveUnderANameQuestions(mConfig.get(), ButtonObservingPlaces, caption,
                                                            mConfig->GetIDString(_Name),
                                                            mConfig->GetIDString(_DlgObservingPlaces02));
  QString name;
  const int index = AskSaveUnderAName(GlobalObservingPlaces->Names(), mConfig->mGlobalData.mSkipOverwriteQuestions,
                                      questions, name);
  // The list may have gone while the questions were open.
  if (index == kSaveUnderANameCancelled || !GlobalObservingPlaces) return;
  GlobalObservingPlaces->StorePlace(index, longitude, latitude, name);
}

void TDialogEphemeriden::CommandLoadObservingPlaceClick() {
  if (!GlobalObservingPlaces) return;
  TDialogObservationalPlaces dialog(this, mConfig.get(), *GlobalObservingPlaces);
  dialog.exec();
}
