// The ephemeris window's observing places: the popup of the places button,
// storing the current site under a name and the management dialog.

#include "ephemwin/ui/ephemeris_window.h"

#include "ephemwin/ui/observing_places_popup.h"
#include "settings/config.h"

#include <QPushButton>

TObservingPlacesLinks TDialogEphemeriden::ObservingPlacesLinks() {
  TObservingPlacesLinks links;
  links.currentSite = [this](double& longitude, double& latitude) {
    return GetGeographicPosition(longitude, latitude);
  };
  links.pick = [this](double longitude, double latitude) { SetGeographicPosition(longitude, latitude, true); };
  links.questions = mPlaceNameQuestions;
  return links;
}

void TDialogEphemeriden::ButtonObservingPlacesClick() {
  ShowObservingPlacesPopup(mPopupMenuObservingPlaces, this, ButtonObservingPlaces, *mConfig, ObservingPlacesLinks());
}

void TDialogEphemeriden::ObservingPlaceItemClick(int index) { PickObservingPlace(index, ObservingPlacesLinks()); }

void TDialogEphemeriden::CommandSaveObservingPlaceClick() {
  SaveCurrentObservingPlace(ButtonObservingPlaces, *mConfig, ObservingPlacesLinks());
}

void TDialogEphemeriden::CommandLoadObservingPlaceClick() { ManageObservingPlaces(this, *mConfig); }
