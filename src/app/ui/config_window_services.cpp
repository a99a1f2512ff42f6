// The configuration's services that act on windows: scaling a window for the
// user's fonts and screen, and opening the help.

#include "app/config.h"

#include "app/paths.h"
#include "app/ui/message_box.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QLayout>
#include <QUrl>
#include <QWidget>

#include <cmath>

namespace {

// Designed pixels per inch of a window; scaling records the new value here.
constexpr const char* kPixelsPerInchProperty = "pixelsPerInch";

int MulDiv(int value, int numerator, int denominator) {
  return int(std::nearbyint(double(value) * numerator / denominator));
}

void ScaleConstraints(QWidget* w, int n, int d) {
  if (w->minimumWidth() > 0) w->setMinimumWidth(MulDiv(w->minimumWidth(), n, d));
  if (w->minimumHeight() > 0) w->setMinimumHeight(MulDiv(w->minimumHeight(), n, d));
  if (w->maximumWidth() < QWIDGETSIZE_MAX) w->setMaximumWidth(MulDiv(w->maximumWidth(), n, d));
  if (w->maximumHeight() < QWIDGETSIZE_MAX) w->setMaximumHeight(MulDiv(w->maximumHeight(), n, d));
}

bool IsPlacedByLayout(const QWidget* w) {
  const QWidget* parent = w->parentWidget();
  return parent && parent->layout() && parent->layout()->indexOf(const_cast<QWidget*>(w)) >= 0;
}

}  // namespace

void TClassConfig::ScaleDialog(QWidget* form) const {
  if (!form) return;
  const QVariant stored = form->property(kPixelsPerInchProperty);
  const int designed = stored.isValid() && stored.toInt() > 0 ? stored.toInt() : 96;
  const int n = int(std::nearbyint(96.0 / designed * 96.0 * mGuiScaleFactor));
  if (n > 0 && n != 96) {
    // Children placed by hand move and grow with the window; those in a
    // layout follow their layout, which only needs their limits scaled.
    const QList<QWidget*> children = form->findChildren<QWidget*>();
    for (QWidget* child : children) {
      if (child->isWindow()) continue;
      const QRect g = child->geometry();
      ScaleConstraints(child, n, 96);
      if (!IsPlacedByLayout(child)) {
        child->setGeometry(MulDiv(g.x(), n, 96), MulDiv(g.y(), n, 96), MulDiv(g.width(), n, 96),
                           MulDiv(g.height(), n, 96));
      }
    }
    const QSize size(MulDiv(form->width(), n, 96), MulDiv(form->height(), n, 96));
    ScaleConstraints(form, n, 96);
    form->resize(size);
  }
  form->setProperty(kPixelsPerInchProperty, int(std::nearbyint(mGuiScaleFactor * 96.0)));
}

namespace {

void OpenHelp(const TClassConfig& config, const QString& topic) {
  const QString helpFile = GetProgramPath() + config.GetApplicationCHM_File();
  // Help may also lie unpacked beside the file: <name>/html/<topic>.htm.
  if (!topic.isEmpty()) {
    QString folder = helpFile;
    DeleteFileExt(folder);
    const QString page = folder + QStringLiteral("/html/") + topic + QStringLiteral(".htm");
    if (QFileInfo(page).isFile()) {
      QDesktopServices::openUrl(QUrl::fromLocalFile(page));
      return;
    }
  }
  if (QFileInfo(helpFile).isFile()) {
    QDesktopServices::openUrl(QUrl::fromLocalFile(helpFile));
    return;
  }
  ShowInformationBox(&config, QString(),
                     QStringLiteral("No help is installed: the help file \"%1\" was not found.").arg(helpFile));
}

}  // namespace

void TClassConfig::CallHelpTopic(const QString& helpTopic_CHM) const { OpenHelp(*this, helpTopic_CHM); }

void TClassConfig::CallHelpIndex() const { OpenHelp(*this, QString()); }
