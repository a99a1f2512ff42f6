/*
 * Switches the whole application between its starting Qt style and three colour schemes drawn with
 * Fusion. TrySetStyle checks the name, has Apply install style, palette and style sheet in that
 * order, then records the choice and repaints the backgrounds of the MDI areas. A single state
 * object, held without a lock, keeps the starting style, the active name and the MDI background,
 * so all of this belongs on the GUI thread.
 */
#include "platform/ui/visual_style.h"

#include <QApplication>
#include <QColor>
#include <QMdiArea>
#include <QPalette>
#include <QStyle>
#include <QStyleFactory>

namespace platform {
namespace {

struct TStyleState {
  bool captured = false;
  QString systemStyleKey;  // the Qt style the application started with
  QString active = kStyleWindows;
  QBrush mdiBackground{QColor(0xa0, 0xa0, 0xa4)};  // Qt's own default
};

TStyleState& State() {
  static TStyleState state;
  // The starting style can be read only once the application exists, and must be read before the
  // first switch replaces it. TrySetStyle therefore calls State() before Apply; calls made without
  // an application get the defaults and leave the capture for later.
  if (!state.captured && qApp) {
    state.captured = true;
    state.systemStyleKey = QApplication::style() ? QApplication::style()->name() : QString();
  }
  return state;
}

// The schemes below fill this by position, so a new or moved colour must change in all three of
// them too.
struct TColours {
  QColor window, windowText, base, alternateBase, text, button, buttonText, highlight, highlightedText, link,
      disabledText, mdiBackground;
};

QPalette PaletteOf(const TColours& c) {
  QPalette p;
  p.setColor(QPalette::Window, c.window);
  p.setColor(QPalette::WindowText, c.windowText);
  p.setColor(QPalette::Base, c.base);
  p.setColor(QPalette::AlternateBase, c.alternateBase);
  p.setColor(QPalette::ToolTipBase, c.base);
  p.setColor(QPalette::ToolTipText, c.text);
  p.setColor(QPalette::PlaceholderText, c.disabledText);
  p.setColor(QPalette::Text, c.text);
  p.setColor(QPalette::Button, c.button);
  p.setColor(QPalette::ButtonText, c.buttonText);
  p.setColor(QPalette::BrightText, Qt::red);
  p.setColor(QPalette::Highlight, c.highlight);
  p.setColor(QPalette::HighlightedText, c.highlightedText);
  p.setColor(QPalette::Link, c.link);
  // The bevel shades follow from the button colour, so a scheme need not list them. In kDark the
  // button's brightest channel is 66, so Light comes to about 99 and Dark to about 44.
  p.setColor(QPalette::Light, c.button.lighter(150));
  p.setColor(QPalette::Midlight, c.button.lighter(120));
  p.setColor(QPalette::Mid, c.button.darker(120));
  p.setColor(QPalette::Dark, c.button.darker(150));
  p.setColor(QPalette::Shadow, Qt::black);
  // setColor without a group writes all groups, so the disabled colours must come after the
  // general ones or they would be overwritten.
  for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText}) {
    p.setColor(QPalette::Disabled, role, c.disabledText);
  }
  p.setColor(QPalette::Disabled, QPalette::HighlightedText, c.disabledText);
  return p;
}

const TColours kDark{QColor(0x2d, 0x2f, 0x33), QColor(0xe6, 0xe6, 0xe6), QColor(0x1f, 0x21, 0x24),
                     QColor(0x29, 0x2b, 0x2f), QColor(0xe6, 0xe6, 0xe6), QColor(0x3a, 0x3d, 0x42),
                     QColor(0xe6, 0xe6, 0xe6), QColor(0x3d, 0x7a, 0xc2), Qt::white,
                     QColor(0x6f, 0xa8, 0xef), QColor(0x80, 0x80, 0x80), QColor(0x24, 0x26, 0x29)};

const TColours kBlackNight{QColor(0x10, 0x11, 0x14), QColor(0xc8, 0xd2, 0xe0), QColor(0x05, 0x05, 0x07),
                           QColor(0x14, 0x16, 0x1a), QColor(0xc8, 0xd2, 0xe0), QColor(0x1b, 0x1e, 0x24),
                           QColor(0xc8, 0xd2, 0xe0), QColor(0x1e, 0x4f, 0x8c), Qt::white,
                           QColor(0x5b, 0x95, 0xe0), QColor(0x5a, 0x60, 0x6a), QColor(0x00, 0x00, 0x00)};

const TColours kLightSlate{QColor(0xe3, 0xe7, 0xec), QColor(0x1e, 0x26, 0x30), QColor(0xf7, 0xf8, 0xfa),
                           QColor(0xec, 0xef, 0xf3), QColor(0x1e, 0x26, 0x30), QColor(0xd3, 0xd9, 0xe1),
                           QColor(0x1e, 0x26, 0x30), QColor(0x5b, 0x78, 0x96), Qt::white,
                           QColor(0x2f, 0x5f, 0x8f), QColor(0x8a, 0x94, 0xa0), QColor(0x9a, 0xa5, 0xb1)};

QString StyleSheetOf(const TColours& c) {
  // Only what the palette cannot reach: the separators of menus.
  return QStringLiteral("QMenu::separator { height: 1px; background: %1; margin: 3px 6px; }")
      .arg(c.disabledText.name());
}

// A null palette means the standard palette of the style being installed.
void Apply(const QString& qtStyleKey, const QPalette* palette, const QString& styleSheet) {
  QStyle* style = QStyleFactory::create(qtStyleKey);
  // An unknown or empty key gives no style, and Fusion takes its place.
  if (!style) style = QStyleFactory::create(QStringLiteral("Fusion"));
  // The style sheet first: setting it re-polishes with the previous style otherwise.
  qApp->setStyleSheet(QString());
  if (style) QApplication::setStyle(style);  // the application takes ownership
  // Must follow setStyle: standardPalette() is asked of the style now in force, not of the one
  // just replaced.
  QApplication::setPalette(palette ? *palette : QApplication::style()->standardPalette());
  qApp->setStyleSheet(styleSheet);
}

}  // namespace

QStringList StyleNames() { return {kStyleWindows, kStyleAquaLightSlate, kStyleTaliskorDark, kStyleTaliskorBlackNight}; }

bool IsStyleAvailable(const QString& name) { return StyleNames().contains(name); }

bool TrySetStyle(const QString& name, QString* error) {
  TStyleState& state = State();
  // A refusal changes nothing but the error text; on success the error text is left untouched.
  if (!IsStyleAvailable(name) || !qApp) {
    if (error) *error = QStringLiteral("The style \"%1\" is not available.").arg(name);
    return false;
  }
  if (name == kStyleWindows) {
    Apply(state.systemStyleKey, nullptr, QString());
    // The same grey as the initial value in TStyleState; the two must stay equal for a return to
    // this style to restore the starting look.
    state.mdiBackground = QBrush(QColor(0xa0, 0xa0, 0xa4));
  } else {
    // The last branch takes whatever name remains, which is the black scheme only because the
    // names were checked above. A name added to StyleNames needs its own branch here.
    const TColours& colours = name == kStyleAquaLightSlate ? kLightSlate
                              : name == kStyleTaliskorDark ? kDark
                                                           : kBlackNight;
    const QPalette palette = PaletteOf(colours);
    Apply(QStringLiteral("Fusion"), &palette, StyleSheetOf(colours));
    state.mdiBackground = QBrush(colours.mdiBackground);
  }
  state.active = name;
  // This reaches only the areas that exist now; one created later has to take its brush from
  // MdiAreaBackground().
  for (QWidget* w : QApplication::allWidgets()) {
    if (auto* area = qobject_cast<QMdiArea*>(w)) area->setBackground(state.mdiBackground);
  }
  return true;
}

QString ActiveStyleName() { return State().active; }

bool IsCustomStyleActive() { return State().active != kStyleWindows; }

QBrush MdiAreaBackground() { return State().mdiBackground; }

}  // namespace platform
