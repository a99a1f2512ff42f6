#pragma once
// What the shared dialogs need of the program's configuration: texts by ID,
// scaling, fonts, the body of the window icon and the Escape-key rule. The
// global configuration provides it; the dialogs work with defaults without one.

#include "base/planet.h"
#include "base/string_id.h"

#include <QString>

class QFont;

class TDialogEnvironment {
 public:
  virtual ~TDialogEnvironment() = default;

  virtual QString DialogText(TStringID id) const = 0;
  // Windows are designed at 96 dots per inch and scaled by this factor.
  virtual double GuiScaleFactor() const = 0;
  virtual void ApplyDialogFont(QFont& font) const = 0;
  virtual void ApplyListFont(QFont& font) const = 0;
  // The body whose icon the dialogs show; none while no body is chosen.
  virtual TPlanet DialogPlanet() const = 0;
  virtual bool EscapeClosesWindows() const = 0;

  // The environment dialogs use when given none (null while none exists).
  static const TDialogEnvironment* Global();
  static void SetGlobal(const TDialogEnvironment* environment);
};
