#pragma once
// What the text viewer asks of the program's configuration beyond what every
// shared dialog needs: its two fonts and the place of the last viewer, which it
// writes back so the next viewer opens the same way, and the overwrite rule.

#include "base/dialog_environment.h"
#include "base/text_info.h"

#include <QRect>

class QFont;

class TTextViewHost : public TDialogEnvironment {
 public:
  // The proportional or the monospaced viewer font; the viewer stores its choice here.
  virtual TClassTextInfo& TextViewFont(bool proportional) = 0;
  // The last viewer's frame; a coordinate or side below 1 was never stored.
  virtual QRect TextViewGeometry() const = 0;
  virtual void SetTextViewGeometry(const QRect& frame) = 0;
  // True when files are overwritten without asking.
  virtual bool SkipOverwriteQuestions() const = 0;
  // Gives a chosen font the character set the language's texts need.
  virtual void SetCanvasFontCharSet(QFont& font) const = 0;
};
