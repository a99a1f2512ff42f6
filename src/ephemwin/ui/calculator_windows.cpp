/*
 * Implements two small calculator windows on a common base: one converts between planetocentric
 * and planetographic latitude, the other gives the distance between two points on the body. The
 * base works on its own copy of the configuration and takes over language and fonts from the
 * global one in Repaint. Each derived constructor creates widgets and layout, calls
 * SetTextsAndScale, sets starting values and connects the signals last. From then on every edit
 * recomputes the result through textChanged. The windows delete themselves when closed.
 */
#include "ephemwin/ui/calculator_windows.h"

#include "astro/ephemeris_parameter.h"
#include "astro/planet_constants.h"
#include "base/menu_images.h"
#include "base/ui/child_window_host.h"
#include "ephemwin/calculators.h"
#include "ephemwin/value_format.h"
#include "settings/config.h"

#include <QApplication>
#include <QClipboard>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QRadioButton>
#include <QPainter>
#include <QPixmap>
#include <QVBoxLayout>

#include <cmath>

// ----- the shell

TCalculatorWindow::TCalculatorWindow(TClassConfig& globalConfig)
    : QWidget(nullptr), mGlobalConfig(&globalConfig), mConfig(std::make_unique<TClassConfig>(false, true)) {
  // The scale factor and the planet below are read from this copy, so it has to be filled first.
  // The window also keeps a pointer to globalConfig for Repaint and the Escape key; that object
  // must outlive the window.
  mConfig->CopyData(globalConfig);
  mDpiScale = mConfig->GetScaleFactor();
  setAttribute(Qt::WA_DeleteOnClose);
  setWindowIcon(PlanetIcon(int(Planet())));
}

// Defined here because destroying the unique_ptr needs the complete type TClassConfig.
TCalculatorWindow::~TCalculatorWindow() = default;

TPlanet TCalculatorWindow::Planet() const { return mConfig->mGlobalData.mApplicationPlanet; }

QString TCalculatorWindow::Text(TStringID id) const { return mConfig->GetIDString(id); }

QString TCalculatorWindow::TextWithoutAmpersands(TStringID id) const {
  return mConfig->GetIDStringWithoutUnderline(id);
}

void TCalculatorWindow::ShowAsChild(TCalculatorWindow* window) {
  QMdiArea* area = FindChildWindowArea();
  // Without a child area the calculator becomes an ordinary top-level window; otherwise the area
  // wraps it in a frame, which becomes its parent.
  if (area == nullptr) {
    window->move(0, 0);
    window->show();
    return;
  }
  QMdiSubWindow* sub = area->addSubWindow(window);
  // Closing the frame deletes it, and the calculator goes with it as its child.
  sub->setAttribute(Qt::WA_DeleteOnClose);
  sub->setWindowIcon(window->windowIcon());
  sub->adjustSize();
  sub->move(0, 0);
  sub->show();
}

// Calls SetTexts and NumberWidgets of the derived class and uses ButtonClose, so it may run only
// after the derived constructor has created its widgets. The base constructor must not call it.
void TCalculatorWindow::SetTextsAndScale() {
  mDpiScale = mConfig->GetScaleFactor();
  QFont dialog = font();
  mConfig->mDialogFont.CopyToFont(dialog);
  setFont(dialog);
  QFont numbers = dialog;
  mConfig->mNumberFont.CopyToFont(numbers);
  for (QWidget* w : NumberWidgets()) {
    QFont f = numbers;
    // The number font replaces the widget's whole font, so bold is carried over; the distance
    // result would lose its emphasis otherwise.
    f.setBold(w->font().bold());
    w->setFont(f);
  }
  ButtonClose->setText(Text(_DlgListOfObservers07));
  // Comes before the sizes are set, because minimumSizeHint depends on the texts and fonts.
  SetTexts();
  // As small as the texts allow; the frame follows in the child area.
  setMinimumSize(minimumSizeHint());
  if (QWidget* frame = parentWidget()) {
    // A maximised or minimised window keeps its size and state.
    if (!frame->isMaximized() && !frame->isMinimized()) frame->adjustSize();
  } else if (!isMaximized() && !isMinimized()) {
    adjustSize();
  }
}

void TCalculatorWindow::Repaint() {
  // Only language and fonts are taken over. The planet stays as it was, so an open calculator
  // keeps its body and its entries keep their meaning. The copy must be finished before
  // SetTextsAndScale reads it.
  mConfig->mGlobalData.mSprache = mGlobalConfig->mGlobalData.mSprache;
  mConfig->CopyFonts(*mGlobalConfig);
  update();
  SetTextsAndScale();
}

void TCalculatorWindow::keyPressEvent(QKeyEvent* event) {
  // Escape with a modifier, or with the setting switched off, goes on to the base class. The
  // setting is read from the global configuration, so a change applies to windows that are already
  // open.
  if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
    if (mGlobalConfig->EscapeClosesWindows()) {
      event->accept();
      if (QWidget* frame = qobject_cast<QMdiSubWindow*>(parentWidget())) {
        frame->close();
      } else {
        close();
      }
      return;
    }
  }
  QWidget::keyPressEvent(event);
}

namespace {

// Two overlapping sheets: the usual picture of "copy".
QIcon CopyIcon() {
  QPixmap pixmap(32, 32);
  pixmap.fill(Qt::transparent);
  QPainter p(&pixmap);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QPen(QColor(60, 60, 60), 2));
  p.setBrush(QColor(235, 235, 235));
  p.drawRect(4, 4, 16, 19);
  // Drawn second, this sheet covers part of the first, from x = 12 to 20 and y = 10 to 23.
  p.drawRect(12, 10, 16, 19);
  return QIcon(pixmap);
}

QPushButton* CopyButton(QWidget* parent) {
  auto* b = new QPushButton(parent);
  b->setIcon(CopyIcon());
  return b;
}

void PutOnClipboard(const QString& text) {
  QClipboard* clipboard = QApplication::clipboard();
  clipboard->clear();
  clipboard->setText(text);
}

// In the child area the frame has to be closed, so that frame and calculator disappear together.
// The deletion is deferred to the event loop, so the button whose click led here still exists when
// this returns.
void CloseFrame(QWidget* w) {
  if (auto* frame = qobject_cast<QMdiSubWindow*>(w->parentWidget())) {
    frame->close();
  } else {
    w->close();
  }
}

}  // namespace

// ----- latitude calculator

TDialogLatitudeCalculator::TDialogLatitudeCalculator(TClassConfig& globalConfig) : TCalculatorWindow(globalConfig) {
  LabPlanetocentricLatitude = new QLabel(this);
  LabPlanetographicLatitude = new QLabel(this);
  EditPlanetocentricLatitude = new QLineEdit(this);
  EditPlanetographicLatitude = new QLineEdit(this);
  LabPCMeas = new QLabel(this);
  LabPGMeas = new QLabel(this);
  BtnCopyPCLat = CopyButton(this);
  BtnCopyPGLat = CopyButton(this);
  ButtonClose = new QPushButton(this);
  auto* grid = new QGridLayout;
  grid->addWidget(LabPlanetocentricLatitude, 0, 0);
  grid->addWidget(EditPlanetocentricLatitude, 0, 1);
  grid->addWidget(LabPCMeas, 0, 2);
  grid->addWidget(BtnCopyPCLat, 0, 3);
  grid->addWidget(LabPlanetographicLatitude, 1, 0);
  grid->addWidget(EditPlanetographicLatitude, 1, 1);
  grid->addWidget(LabPGMeas, 1, 2);
  grid->addWidget(BtnCopyPGLat, 1, 3);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(ButtonClose);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(grid);
  layout->addStretch();
  layout->addLayout(buttons);

  // Bold marks the kind of latitude that is usual for the body; SetTexts adds the word to the same
  // label.
  const bool graphic = HasPlanetographicLatitudes(int(Planet()));
  QFont bold = font();
  bold.setBold(true);
  (graphic ? LabPlanetographicLatitude : LabPlanetocentricLatitude)->setFont(bold);

  SetTextsAndScale();
  // The handlers are not connected yet. With both flags raised they would also return at once if
  // the connections were made earlier.
  mPlanetocentricLatitudeIsChanged = true;
  mPlanetographicLatitudeIsChanged = true;
  // Both fields can take the same text without a conversion, since the two kinds of latitude agree
  // at the equator.
  const QString zero = FormatLatitude(0.0, int(Planet()), false).trimmed();
  EditPlanetocentricLatitude->setText(zero);
  EditPlanetographicLatitude->setText(zero);
  mPlanetocentricLatitudeIsChanged = false;
  mPlanetographicLatitudeIsChanged = false;

  connect(EditPlanetocentricLatitude, &QLineEdit::textChanged, this, [this] { EditPlanetocentricLatitudeChange(); });
  connect(EditPlanetographicLatitude, &QLineEdit::textChanged, this, [this] { EditPlanetographicLatitudeChange(); });
  connect(BtnCopyPCLat, &QPushButton::clicked, this, [this] { PutOnClipboard(EditPlanetocentricLatitude->text()); });
  connect(BtnCopyPGLat, &QPushButton::clicked, this, [this] { PutOnClipboard(EditPlanetographicLatitude->text()); });
  connect(ButtonClose, &QPushButton::clicked, this, [this] { CloseFrame(this); });
}

// The caller must not delete the returned window and may use the pointer only until the window is
// closed.
TDialogLatitudeCalculator* TDialogLatitudeCalculator::Show(TClassConfig& globalConfig) {
  auto* w = new TDialogLatitudeCalculator(globalConfig);
  ShowAsChild(w);
  return w;
}

void TDialogLatitudeCalculator::SetTexts() {
  setWindowTitle(TextWithoutAmpersands(_PDMainMenu06));
  const bool graphic = HasPlanetographicLatitudes(int(Planet()));
  // The body's usual kind of latitude is marked "(standard)".
  const QString defaultKind = QLatin1Char('\n') + TextWithoutAmpersands(_DlgGraphic120).trimmed();
  LabPlanetocentricLatitude->setText(Text(_DlgGraphic103) + (graphic ? QString() : defaultKind));
  LabPlanetographicLatitude->setText(Text(_DlgGraphic102) + (graphic ? defaultKind : QString()));
  LabPCMeas->setText(Text(_DlgUTfuerZMInputMask));
  LabPGMeas->setText(Text(_DlgUTfuerZMInputMask));
  BtnCopyPCLat->setToolTip(Text(_DlgLatitudeCalculator01));
  BtnCopyPGLat->setToolTip(Text(_DlgLatitudeCalculator01));
}

// Widgets listed here get the number font in SetTextsAndScale; the others inherit the dialog font
// of the window.
QList<QWidget*> TDialogLatitudeCalculator::NumberWidgets() const {
  return {EditPlanetocentricLatitude, EditPlanetographicLatitude, LabPCMeas, LabPGMeas};
}

void TDialogLatitudeCalculator::showEvent(QShowEvent* event) {
  TCalculatorWindow::showEvent(event);
  (HasPlanetographicLatitudes(int(Planet())) ? EditPlanetographicLatitude : EditPlanetocentricLatitude)->setFocus();
}

void TDialogLatitudeCalculator::EditPlanetocentricLatitudeChange() {
  // Set when the other handler is filling this field. Without this return, its rounded result
  // would be converted back and would overwrite what the user is typing.
  if (mPlanetographicLatitudeIsChanged) return;
  mPlanetocentricLatitudeIsChanged = true;
  double x = 0.0;
  // The limits -90 and 90 are accepted. An entry such as 91, or text that is no number, empties
  // the other field, so no result of an earlier entry remains.
  if (ReadCalculatorNumber(EditPlanetocentricLatitude->text(), x) && std::fabs(x) <= 90.0) {
    EditPlanetographicLatitude->setText(
        FormatLatitude(CentricToGraphicOnBody(Planet(), x), int(Planet()), false).trimmed());
  } else {
    EditPlanetographicLatitude->clear();
  }
  // Reached on both branches; if the flag stayed raised, edits in the planetographic field would
  // no longer have any effect.
  mPlanetocentricLatitudeIsChanged = false;
}

void TDialogLatitudeCalculator::EditPlanetographicLatitudeChange() {
  if (mPlanetocentricLatitudeIsChanged) return;
  // The same guard with the roles exchanged: filling the planetocentric field emits its
  // textChanged, and that handler returns because of this flag.
  mPlanetographicLatitudeIsChanged = true;
  double x = 0.0;
  if (ReadCalculatorNumber(EditPlanetographicLatitude->text(), x) && std::fabs(x) <= 90.0) {
    EditPlanetocentricLatitude->setText(
        FormatLatitude(GraphicToCentricOnBody(Planet(), x), int(Planet()), false).trimmed());
  } else {
    EditPlanetocentricLatitude->clear();
  }
  mPlanetographicLatitudeIsChanged = false;
}

// ----- distance calculator

TDialogDistanceCalculator::TDialogDistanceCalculator(TClassConfig& globalConfig) : TCalculatorWindow(globalConfig) {
  LabLatitude1 = new QLabel(this);
  LabLongitude1 = new QLabel(this);
  LabLatitude2 = new QLabel(this);
  LabLongitude2 = new QLabel(this);
  LabLat1Meas = new QLabel(this);
  LabLat2Meas = new QLabel(this);
  LabLong1Meas = new QLabel(this);
  LabLong2Meas = new QLabel(this);
  EditLatitude1 = new QLineEdit(this);
  EditLongitude1 = new QLineEdit(this);
  EditLatitude2 = new QLineEdit(this);
  EditLongitude2 = new QLineEdit(this);
  RadioLatCentric = new QRadioButton(this);
  RadioLatGraphic = new QRadioButton(this);
  LabelDistance = new QLabel(this);
  BtnCopyResult = CopyButton(this);
  ButtonClose = new QPushButton(this);
  QFont bold = LabelDistance->font();
  bold.setBold(true);
  LabelDistance->setFont(bold);
  // Reserves the width of 22 digits, so the layout has room for a result while the label is still
  // empty.
  LabelDistance->setMinimumWidth(LabelDistance->fontMetrics().horizontalAdvance(QString(22, QLatin1Char('0'))));

  auto* grid = new QGridLayout;
  // The order here is the order of the rows on the screen. Qt's tab order follows the creation of
  // the widgets above instead.
  const struct {
    QLabel* label;
    QLineEdit* edit;
    QLabel* unit;
  } rows[] = {{LabLongitude1, EditLongitude1, LabLong1Meas},
              {LabLatitude1, EditLatitude1, LabLat1Meas},
              {LabLongitude2, EditLongitude2, LabLong2Meas},
              {LabLatitude2, EditLatitude2, LabLat2Meas}};
  int row = 0;
  for (const auto& r : rows) {
    grid->addWidget(r.label, row, 0);
    grid->addWidget(r.edit, row, 1);
    grid->addWidget(r.unit, row, 2);
    ++row;
  }
  auto* kinds = new QHBoxLayout;
  kinds->addWidget(RadioLatCentric);
  kinds->addWidget(RadioLatGraphic);
  kinds->addStretch();
  auto* result = new QHBoxLayout;
  result->addWidget(LabelDistance, 1);
  result->addWidget(BtnCopyResult);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(ButtonClose);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(grid);
  layout->addLayout(kinds);
  layout->addLayout(result);
  layout->addStretch();
  layout->addLayout(buttons);

  SetTextsAndScale();
  // Holds ComputeDistance back until all four fields and the kind of latitude are set. The call
  // below then computes once, and later changes arrive through the signals.
  mDoNotComputeDistance = true;
  const QString zeroLat = FormatLatitude(0.0, int(Planet()), false).trimmed();
  const QString zeroLon = FormatLongitude(0.0, int(Planet()), false, true).trimmed();
  EditLatitude1->setText(zeroLat);
  EditLatitude2->setText(zeroLat);
  EditLongitude1->setText(zeroLon);
  EditLongitude2->setText(zeroLon);
  (HasPlanetographicLatitudes(int(Planet())) ? RadioLatGraphic : RadioLatCentric)->setChecked(true);
  mDoNotComputeDistance = false;
  ComputeDistance();

  for (QLineEdit* e : {EditLatitude1, EditLatitude2, EditLongitude1, EditLongitude2}) {
    connect(e, &QLineEdit::textChanged, this, [this] { ComputeDistance(); });
  }
  // The two radio buttons share a parent and exclude each other, so this one toggles on a change
  // in either direction. Connecting both would compute twice.
  connect(RadioLatCentric, &QRadioButton::toggled, this, [this] { ComputeDistance(); });
  // Copies only the rounded number, without the wording of the label: 1234.6 is copied as 1235.
  connect(BtnCopyResult, &QPushButton::clicked, this,
          [this] { PutOnClipboard(QString::number(qint64(std::lround(mDistanceKM)))); });
  connect(ButtonClose, &QPushButton::clicked, this, [this] { CloseFrame(this); });
}

TDialogDistanceCalculator* TDialogDistanceCalculator::Show(TClassConfig& globalConfig) {
  auto* w = new TDialogDistanceCalculator(globalConfig);
  ShowAsChild(w);
  return w;
}

void TDialogDistanceCalculator::SetTexts() {
  setWindowTitle(TextWithoutAmpersands(_PDMainMenu08));
  for (QLabel* l : {LabLat1Meas, LabLat2Meas, LabLong1Meas, LabLong2Meas}) l->setText(Text(_DlgUTfuerZMInputMask));
  BtnCopyResult->setToolTip(Text(_DlgImageView25));
  LabLatitude1->setText(Text(_DlgSelection72));
  LabLatitude2->setText(Text(_DlgSelection73));
  LabLongitude1->setText(Text(_DlgSelection70));
  LabLongitude2->setText(Text(_DlgSelection71));
  RadioLatCentric->setText(Text(_DlgMapComputationPlanetocentric));
  RadioLatGraphic->setText(Text(_DlgMapComputationPlanetographic));
  // The label is empty when the constructor comes through here, before any distance exists. After
  // a change of language, the stored distance is put into the new text without computing it again.
  if (!LabelDistance->text().isEmpty()) {
    LabelDistance->setText(FormatValues(Text(_DlgImageView24), {qint64(std::lround(mDistanceKM))}));
  }
}

QList<QWidget*> TDialogDistanceCalculator::NumberWidgets() const {
  return {EditLatitude1, EditLatitude2, EditLongitude1, EditLongitude2, LabLat1Meas,
          LabLat2Meas,   LabLong1Meas,  LabLong2Meas,   LabelDistance};
}

void TDialogDistanceCalculator::showEvent(QShowEvent* event) {
  TCalculatorWindow::showEvent(event);
  EditLatitude1->setFocus();
}

void TDialogDistanceCalculator::ComputeDistance() {
  if (mDoNotComputeDistance) return;
  // Cleared first, so that each early return below leaves the result empty. Latitudes may run from
  // -90 to 90 and longitudes from -360 to 360, limits included.
  LabelDistance->clear();
  double lat1 = 0, lat2 = 0, lon1 = 0, lon2 = 0;
  if (!ReadCalculatorNumber(EditLatitude1->text(), lat1) || std::fabs(lat1) > 90.0) return;
  if (!ReadCalculatorNumber(EditLatitude2->text(), lat2) || std::fabs(lat2) > 90.0) return;
  if (!ReadCalculatorNumber(EditLongitude1->text(), lon1) || std::fabs(lon1) > 360.0) return;
  if (!ReadCalculatorNumber(EditLongitude2->text(), lon2) || std::fabs(lon2) > 360.0) return;
  // The path length is computed from planetographic latitudes, so planetocentric entries are
  // converted first. Only the local values change; the fields keep what was typed.
  if (RadioLatCentric->isChecked()) {
    lat1 = CentricToGraphicOnBody(Planet(), lat1);
    lat2 = CentricToGraphicOnBody(Planet(), lat2);
  }
  // Each point is passed as longitude, then latitude. All four are doubles, so the compiler would
  // not notice an exchange.
  mDistanceKM = PathLengthOnPlanet(Planet(), lon1, lat1, lon2, lat2);
  LabelDistance->setText(FormatValues(Text(_DlgImageView24), {qint64(std::lround(mDistanceKM))}));
}
