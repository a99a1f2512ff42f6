#pragma once
// The popup of a window's places button, shared by every window that types a
// site: the site shown stored under a name, the places dialog, and one item
// per stored place that hands its position back to the window.

#include "base/ui/save_under_a_name.h"

#include <functional>

class QMenu;
class QWidget;
class TClassConfig;

struct TObservingPlacesLinks {
  // The site the window shows; false where its fields do not read.
  std::function<bool(double& longitude, double& latitude)> currentSite;
  // A place picked from the popup.
  std::function<void(double longitude, double latitude)> pick;
  // The name questions; empty ones are asked below the button.
  TSaveUnderANameQuestions questions;
};

// Fills the menu (made on first use as a child of owner) and pops it up
// below the button.
void ShowObservingPlacesPopup(QMenu*& menu, QWidget* owner, QWidget* button, const TClassConfig& config,
                              const TObservingPlacesLinks& links);
// The popup's commands; each does nothing while the program keeps no list.
void PickObservingPlace(int index, const TObservingPlacesLinks& links);
void SaveCurrentObservingPlace(QWidget* button, const TClassConfig& config, const TObservingPlacesLinks& links);
void ManageObservingPlaces(QWidget* owner, const TClassConfig& config);
