#pragma once
// The window shown at start while no body has been chosen: the user picks the
// body to work on (Sun to Neptune), or the program ends.

#include "base/planet.h"

#include <QDialog>

class QButtonGroup;
class QLabel;
class QPushButton;
class TClassConfig;

class TDialogProgrammparameter : public QDialog {
  Q_OBJECT

 public:
  TDialogProgrammparameter(QWidget* owner, const TClassConfig* config);

  QButtonGroup* Planetenwahl() const { return mPlanetenwahl; }
  QPushButton* OkButton() const { return OK; }

  // Read by the creator: the chosen body, valid once mPlanetGueltig is set.
  TPlanet mPlanet = _Jupiter;
  bool mPlanetGueltig = false;

 protected:
  void keyPressEvent(QKeyEvent* event) override;

 private:
  const TClassConfig* mConfig;
  QButtonGroup* mPlanetenwahl = nullptr;
  QLabel* Hints = nullptr;
  QPushButton* OK = nullptr;
};

// Shows the window modally when the configuration holds no current body and
// sets the chosen one; false when the user chose none (the program then ends
// with exit code 1 and asks again at the next start).
bool ChooseFirstBody(TClassConfig& config);
