// The controls of the measurement window, their texts and their wiring.

#include "settings/config.h"
#include "astro/planet_constants.h"
#include "base/ui/form_helpers.h"
#include "measurement/ui/image_canvas.h"
#include "measurement/ui/image_measurement_window.h"
#include "measurement/ui/measurement_interaction.h"
#include "base/edit_mask.h"
#include "base/ui/mask_edit.h"
#include "records/config_image_measurement.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QStyle>
#include <QTabBar>
#include <QScrollBar>
#include <QStatusBar>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// The name given here must match the one in the caption table and in the layout lookups, or the
// control stays without text or additions.
template <class T>
T* Named(T* widget, const char* name) {
  widget->setObjectName(QLatin1String(name));
  return widget;
}

// A caption label whose mnemonic moves the focus to its control.
QLabel* Caption(QWidget* parent, const char* name, QWidget* buddy) {
  // Starts without text; SetCaptions finds the label by its name and fills it in.
  auto* label = Named(new QLabel(parent), name);
  label->setBuddy(buddy);
  return label;
}

// A page that scrolls when the window is smaller than the page's controls.
QWidget* Scrollable(QWidget* page) {
  // Made without a parent, since the tab widget takes it over. FitControlPaneWidth counts on each
  // page being wrapped this way to reach its contents.
  auto* area = new QScrollArea();
  area->setWidget(page);
  // Lets the page grow with the area; otherwise it would keep its own size and leave the rest
  // empty.
  area->setWidgetResizable(true);
  area->setFrameShape(QFrame::NoFrame);
  return area;
}

// The narrow limit leaves room in the row for step buttons or a unit.
QLineEdit* NumberEdit(QWidget* parent, const char* name) {
  auto* e = Named(new QLineEdit(parent), name);
  e->setMaximumWidth(90);
  return e;
}

// An edit with its two step buttons.
QWidget* Stepper(QWidget* parent, QLineEdit* edit, QToolButton*& up, QToolButton*& down, const char* upName,
                 const char* downName) {
  // The layout moves the edit into this box, whatever parent it was created with.
  auto* box = new QWidget(parent);
  auto* row = new QHBoxLayout(box);
  row->setContentsMargins(0, 0, 0, 0);
  // The buttons go back through the references, so the window's own members point to them and
  // their signals can be connected later.
  up = Named(new QToolButton(box), upName);
  down = Named(new QToolButton(box), downName);
  up->setArrowType(Qt::UpArrow);
  down->setArrowType(Qt::DownArrow);
  row->addWidget(edit);
  row->addWidget(up);
  row->addWidget(down);
  // The stretch keeps edit and buttons together at the left when the row is wider than they need.
  row->addStretch();
  return box;
}

// An edit with its unit after it.
QWidget* WithUnit(QWidget* parent, QLineEdit* edit, const char* unitName) {
  // The unit label is named but empty, as its text depends on the language and comes from
  // SetCaptions.
  auto* box = new QWidget(parent);
  auto* row = new QHBoxLayout(box);
  row->setContentsMargins(0, 0, 0, 0);
  row->addWidget(edit);
  row->addWidget(Named(new QLabel(box), unitName));
  row->addStretch();
  return box;
}

}  // namespace

void TDialogImageMeasurements::BuildControls() {
  setObjectName(QStringLiteral("DialogImageMeasurements"));
  // The designed size; smaller screens (or large scale factors) may shrink
  // the window down to what its layout needs.
  resize(812, 715);
  auto* main = new QVBoxLayout(this);
  auto* body = new QHBoxLayout();
  // The order in which the tabs are added fixes the page numbers that the key commands,
  // kPageAdjust and the titles in SetCaptions use. A new page in between would shift them all.
  PageControl = Named(new QTabWidget(this), "PageControl");
  PageControl->addTab(Scrollable(BuildImagePage()), QString());
  PageControl->addTab(Scrollable(BuildAdjustmentPage()), QString());
  PageControl->addTab(Scrollable(BuildPositionsPage()), QString());
  PageControl->addTab(Scrollable(BuildMiscellaneousPage()), QString());
  PageControl->addTab(Scrollable(BuildOptionsPage()), QString());
  // A starting width; FitControlPaneWidth widens it once the texts are known.
  PageControl->setFixedWidth(360);
  body->addWidget(PageControl);
  auto* canvasGrid = new QGridLayout();
  canvasGrid->setSpacing(0);
  ImageCanvas = Named(new TMeasurementCanvas(this), "ImageCanvas");
  // The canvas keeps the address, so a new picture in mLastPainted needs a repaint but no second
  // call.
  ImageCanvas->SetPicture(&mLastPainted);
  ScrollBarHorizontal = Named(new QScrollBar(Qt::Horizontal, this), "ScrollBarHorizontal");
  ScrollBarVertical = Named(new QScrollBar(Qt::Vertical, this), "ScrollBarVertical");
  // There is nothing to scroll until an image is shown.
  ScrollBarHorizontal->setEnabled(false);
  ScrollBarVertical->setEnabled(false);
  canvasGrid->addWidget(ImageCanvas, 0, 0);
  canvasGrid->addWidget(ScrollBarVertical, 0, 1);
  canvasGrid->addWidget(ScrollBarHorizontal, 1, 0);
  // The stretch gives the canvas the width that the fixed control pane leaves over.
  body->addLayout(canvasGrid, 1);
  main->addLayout(body, 1);
  auto* bottom = new QHBoxLayout();
  StatusBar = Named(new QStatusBar(this), "StatusBar");
  StatusBar->setSizeGripEnabled(false);
  for (int i = 0; i < 3; ++i) {
    mStatusPanels[i] = new QLabel(StatusBar);
    // Only the middle panel stretches; it has to hold the image's path, which can be long.
    StatusBar->addWidget(mStatusPanels[i], i == 1 ? 1 : 0);
  }
  ButtonClose = Named(new QPushButton(this), "ButtonClose");
  bottom->addWidget(StatusBar, 1);
  bottom->addWidget(ButtonClose);
  main->addLayout(bottom);
  // Comes last because it looks for the groups on the pages by name and adds to their layouts.
  BuildCommandControls();
}

QWidget* TDialogImageMeasurements::BuildImagePage() {
  auto* page = Named(new QWidget(), "Bilddefinition");
  // Has to stay a form layout: the settings group is added to this page later through a lookup
  // that asks for that type and skips the group otherwise.
  auto* form = new QFormLayout(page);
  DateMaskEdit = Named(new QLineEdit(page), "DateMaskEdit");
  UTMaskEdit = Named(new QLineEdit(page), "UTMaskEdit");
  GLMaskEdit = Named(new QLineEdit(page), "GLMaskEdit");
  GBMaskEdit = Named(new QLineEdit(page), "GBMaskEdit");
  DateMaskEditDsc = Named(new QLabel(page), "DateMaskEditDsc");
  Label4 = Named(new QLabel(page), "Label4");
  Label7 = Named(new QLabel(page), "Label7");
  Label8 = Named(new QLabel(page), "Label8");
  // Runs parallel to the labels below: at i = 1, Label3 is the caption before UTMaskEdit and
  // Label4 the description after it.
  const std::pair<QLineEdit*, QLabel*> rows[] = {
      {DateMaskEdit, DateMaskEditDsc}, {UTMaskEdit, Label4}, {GLMaskEdit, Label7}, {GBMaskEdit, Label8}};
  const char* labels[] = {"Label1", "Label3", "Label5", "Label6"};
  for (size_t i = 0; i < 4; ++i) {
    auto* row = new QHBoxLayout();
    row->addWidget(rows[i].first);
    row->addWidget(rows[i].second);
    // The caption's buddy is the edit itself, not the row, so its mnemonic lands in the field.
    form->addRow(Caption(page, labels[i], rows[i].first), row);
  }
  EditObserver = Named(new QLineEdit(page), "EditObserver");
  ImageInfo = Named(new QLineEdit(page), "ImageInfo");
  form->addRow(Caption(page, "ObserverDsc", EditObserver), EditObserver);
  form->addRow(Caption(page, "InfoDsc", ImageInfo), ImageInfo);
  OpenImage = Named(new QPushButton(page), "OpenImage");
  AddImage = Named(new QPushButton(page), "AddImage");
  Ephemeriden = Named(new QPushButton(page), "Ephemeriden");
  form->addRow(OpenImage);
  form->addRow(AddImage);
  form->addRow(Ephemeriden);
  return page;
}

QWidget* TDialogImageMeasurements::BuildAdjustmentPage() {
  auto* page = Named(new QWidget(), "Bildjustage");
  auto* column = new QVBoxLayout(page);
  auto* frame = Named(new QGroupBox(page), "GroupOutlineFrame");
  // The button for the outline commands and the progress bar are added under these two controls
  // later, through a lookup that expects a vertical layout.
  auto* frameRows = new QVBoxLayout(frame);
  ShowUmrandung = Named(new QCheckBox(frame), "ShowUmrandung");
  ListOfAdditionalGraphics = Named(new QComboBox(frame), "ListOfAdditionalGraphics");
  frameRows->addWidget(ShowUmrandung);
  frameRows->addWidget(ListOfAdditionalGraphics);
  column->addWidget(frame);
  auto* image = Named(new QGroupBox(page), "GroupImage");
  auto* form = new QFormLayout(image);
  ZoomEdit = NumberEdit(image, "ZoomEdit");
  RotEdit = NumberEdit(image, "RotEdit");
  GammaEdit = NumberEdit(image, "GammaEdit");
  KontrastEdit = NumberEdit(image, "KontrastEdit");
  HelligkeitEdit = NumberEdit(image, "HelligkeitEdit");
  // Read-only, so the texts just display the settings and no typed value has to be checked. The
  // edits can still take the focus, which FocusRule uses for ZoomEdit.
  for (QLineEdit* e : {ZoomEdit, RotEdit, GammaEdit, KontrastEdit, HelligkeitEdit}) e->setReadOnly(true);
  // Each stepper fills in its pair of button members as a side effect of adding the row.
  form->addRow(Caption(image, "ZoomDsc", ZoomEdit), Stepper(image, ZoomEdit, ZoomUp, ZoomDown, "ZoomUp", "ZoomDown"));
  form->addRow(Caption(image, "RotDsc", RotEdit), Stepper(image, RotEdit, RotUp, RotDown, "RotUp", "RotDown"));
  form->addRow(Caption(image, "GammaDsc", GammaEdit),
               Stepper(image, GammaEdit, GammaUp, GammaDown, "GammaUp", "GammaDown"));
  form->addRow(Caption(image, "KontrastDsc", KontrastEdit),
               Stepper(image, KontrastEdit, KontrastUp, KontrastDown, "KontrastUp", "KontrastDown"));
  form->addRow(Caption(image, "HelligkeitDsc", HelligkeitEdit),
               Stepper(image, HelligkeitEdit, HelligkeitUp, HelligkeitDown, "HelligkeitUp", "HelligkeitDown"));
  // Left empty here; the entries depend on the language, so SetCaptions fills them.
  Farbwahl = Named(new QComboBox(image), "Farbwahl");
  form->addRow(Caption(image, "FarbwahlDsc", Farbwahl), Farbwahl);
  WithShadingCorrection = Named(new QCheckBox(image), "WithShadingCorrection");
  form->addRow(WithShadingCorrection);
  LDCorValEdit = NumberEdit(image, "LDCorValEdit");
  EditLCBCorrAng = NumberEdit(image, "EditLCBCorrAng");
  LDCorValEdit->setReadOnly(true);
  EditLCBCorrAng->setReadOnly(true);
  // Plain labels without a buddy: these two edits only show values, so there is no reason to jump
  // to them.
  form->addRow(Named(new QLabel(image), "LDCorValDscr"), LDCorValEdit);
  form->addRow(Named(new QLabel(image), "LabLCBCorrAng"), EditLCBCorrAng);
  column->addWidget(image);
  column->addStretch();
  return page;
}

QWidget* TDialogImageMeasurements::BuildPositionsPage() {
  auto* page = Named(new QWidget(), "Objektpositionen");
  auto* column = new QVBoxLayout(page);
  auto* cross = Named(new QGroupBox(page), "GroupBox1");
  auto* crossRows = new QFormLayout(cross);
  ShowPos = Named(new QCheckBox(cross), "ShowPos");
  KreuzTypComboBox = Named(new QComboBox(cross), "KreuzTypComboBox");
  crossRows->addRow(ShowPos);
  crossRows->addRow(Caption(cross, "LabCursorType", KreuzTypComboBox), KreuzTypComboBox);
  column->addWidget(cross);
  auto* old = Named(new QGroupBox(page), "GroupBoxOldPositions");
  // Vertical for the same reason as in the outline group: the button that opens the measurement
  // file is added below the label later.
  auto* oldRows = new QVBoxLayout(old);
  CheckShowOldPositions = Named(new QCheckBox(old), "CheckShowOldPositions");
  CheckShowObjDescr = Named(new QCheckBox(old), "CheckShowObjDescr");
  CheckNoFutureMeasurements = Named(new QCheckBox(old), "CheckNoFutureMeasurements");
  LabelMeasFile = Named(new QLabel(old), "LabelMeasFile");
  // The list's type is spelled out because check boxes and a label have no common type that the
  // compiler would deduce from the braces.
  for (QWidget* w : std::initializer_list<QWidget*>{CheckShowOldPositions, CheckShowObjDescr, CheckNoFutureMeasurements,
                                                    LabelMeasFile}) {
    oldRows->addWidget(w);
  }
  column->addWidget(old);
  column->addStretch();
  return page;
}

QWidget* TDialogImageMeasurements::BuildMiscellaneousPage() {
  auto* page = Named(new QWidget(), "Measures");
  auto* column = new QVBoxLayout(page);
  // Both groups are created without contents here; the names let SetCaptions give them their
  // titles.
  column->addWidget(Named(new QGroupBox(page), "GroupDistance"));
  column->addWidget(Named(new QGroupBox(page), "GroupMapComputation"));
  column->addStretch();
  return page;
}

QWidget* TDialogImageMeasurements::BuildOptionsPage() {
  auto* page = Named(new QWidget(), "Optionen");
  auto* column = new QVBoxLayout(page);
  auto* orientation = Named(new QGroupBox(page), "BildOrieGruppe");
  auto* orientationRows = new QVBoxLayout(orientation);
  // Radio buttons with the same parent exclude one another, so each pair on this page needs a
  // group box of its own. In a shared parent, choosing a mount would clear the orientation.
  OrieNormal = Named(new QRadioButton(orientation), "BildOrieGruppe0");
  OrieMirrored = Named(new QRadioButton(orientation), "BildOrieGruppe1");
  orientationRows->addWidget(OrieNormal);
  orientationRows->addWidget(OrieMirrored);
  column->addWidget(orientation);
  // Added between orientation and global settings; the order of these calls is the order on the
  // page.
  column->addWidget(BuildSensorGroup(page));
  auto* global = Named(new QGroupBox(page), "GlobalSettingsGroup");
  auto* globalRows = new QVBoxLayout(global);
  QuickMove = Named(new QCheckBox(global), "QuickMove");
  HighQuality = Named(new QCheckBox(global), "HighQuality");
  globalRows->addWidget(QuickMove);
  globalRows->addWidget(HighQuality);
  column->addWidget(global);
  auto* telescope = Named(new QGroupBox(page), "GroupTelescope");
  auto* form = new QFormLayout(telescope);
  EditFocalLength = NumberEdit(telescope, "EditFocalLength");
  EditAperture = NumberEdit(telescope, "EditAperture");
  // Focal length and aperture have separate unit labels, although SetCaptions gives both the same
  // text.
  form->addRow(Caption(telescope, "LabelFocalLength", EditFocalLength),
               WithUnit(telescope, EditFocalLength, "LabelFocalLengthMeas"));
  form->addRow(Caption(telescope, "LabelAperture", EditAperture),
               WithUnit(telescope, EditAperture, "LabelApertureMeas"));
  // The telescope group is the parent of this pair, which keeps it apart from the orientation and
  // aspect buttons.
  RadioParallacticMount = Named(new QRadioButton(telescope), "RadioParallacticMount");
  RadioAltAzMount = Named(new QRadioButton(telescope), "RadioAltAzMount");
  form->addRow(RadioParallacticMount);
  form->addRow(RadioAltAzMount);
  column->addWidget(telescope);
  column->addStretch();
  return page;
}

// The sensor: pixel aspect (unknown or typed) and pixel size.
QWidget* TDialogImageMeasurements::BuildSensorGroup(QWidget* page) {
  auto* sensor = Named(new QGroupBox(page), "Sensor");
  auto* rows = new QFormLayout(sensor);
  // Typing an aspect makes sense with the second button, so the edit follows directly below it.
  RadioAspectUnknown = Named(new QRadioButton(sensor), "RadioAspectUnknown");
  RadioAspectInput = Named(new QRadioButton(sensor), "RadioAspectInput");
  AspektEdit = NumberEdit(sensor, "AspektEdit");
  auto* aspectLabel = Caption(sensor, "Label16", AspektEdit);
  // Without wrapping, a long translation would raise the page's minimum width and with it the
  // width of the whole control pane.
  aspectLabel->setWordWrap(true);
  rows->addRow(RadioAspectUnknown);
  rows->addRow(RadioAspectInput);
  rows->addRow(aspectLabel, AspektEdit);
  EditSensorElementSize = NumberEdit(sensor, "EditSensorElementSize");
  rows->addRow(Caption(sensor, "LabelSensorElementSize", EditSensorElementSize),
               WithUnit(sensor, EditSensorElementSize, "LabelSensorElementSizeMeas"));
  return sensor;
}

// ------------------------------------------------------------ texts

namespace {

// Tries the kinds of widget in turn, because labels and buttons have a text and group boxes a
// title. The button case covers push buttons, check boxes and radio buttons alike. An unknown name
// gives null, which every cast passes on, so the call does nothing.
void SetText(QWidget* root, const char* name, const QString& text) {
  QWidget* w = root->findChild<QWidget*>(QLatin1String(name));
  if (auto* label = qobject_cast<QLabel*>(w))
    label->setText(text);
  else if (auto* button = qobject_cast<QAbstractButton*>(w))
    button->setText(text);
  else if (auto* group = qobject_cast<QGroupBox*>(w))
    group->setTitle(text);
}

void FillList(QComboBox* box, const QStringList& items) {
  // The choice is kept by position, since the texts change with the language.
  const int index = box->currentIndex();
  // Clearing and refilling would otherwise reach the box's handlers as choices made by the user.
  const QSignalBlocker block(box);
  box->clear();
  box->addItems(items);
  // Cut to the last entry when the list has shrunk: index 5 of six entries becomes 4 of five. An
  // index of -1 stays -1, which undoes the selection of the first entry that adding items to an
  // empty box makes.
  box->setCurrentIndex(std::min(index, int(items.size()) - 1));
}

}  // namespace

// Applies scale, fonts, masks and texts in that order, so it can be called again after the
// settings or the language have changed.
void TDialogImageMeasurements::RefreshCaptionsAndFonts() {
  // Computed first, because the next line reads the factor.
  mConfig->ComputeGuiScaleFactor();
  mDpiScale = mConfig->GetScaleFactor();
  mConfig->ScaleDialog(this);
  QFont dialogFont = font();
  mConfig->mDialogFont.CopyToFont(dialogFont);
  setFont(dialogFont);
  // Begins as a copy, so whatever CopyToFont leaves alone is taken from the dialog's font.
  QFont numberFont = dialogFont;
  mConfig->mNumberFont.CopyToFont(numberFont);
  for (QLineEdit* e :
       {DateMaskEdit, UTMaskEdit, GLMaskEdit, GBMaskEdit, ZoomEdit, RotEdit, GammaEdit, KontrastEdit, HelligkeitEdit,
        LDCorValEdit, EditLCBCorrAng, EditFocalLength, EditAperture, EditSensorElementSize, AspektEdit}) {
    // A font set on a widget itself wins over the one it would inherit, so these edits must be
    // given theirs again at each refresh.
    e->setFont(numberFont);
  }
  // Setting a mask rewrites the edit's text: the caller keeps the recomputation off.
  SetEditMask(GLMaskEdit, mConfig->GetGeographicLongitudeMask());
  Label7->setText(mConfig->GetGeographicLongitudeMaskDescr());
  SetEditMask(GBMaskEdit, mConfig->GetGeographicLatitudeMask());
  Label8->setText(mConfig->GetGeographicLatitudeMaskDescr());
  SetEditMask(UTMaskEdit, mConfig->GetUTMask());
  Label4->setText(mConfig->GetUTMaskDescr());
  // After the fonts, because the width of the control pane is measured from texts drawn in them.
  SetCaptions();
  // Built from the current dialog font each time; a bold font kept from before would not follow a
  // change of family or size.
  LabelMeasFile->setFont([&] {
    QFont bold = dialogFont;
    bold.setBold(true);
    return bold;
  }());
}

void TDialogImageMeasurements::FitControlPaneWidth() {
  // Wide enough for every tab title and every page's controls in the
  // language shown, never below the designed width; the picture takes the rest.
  int need = PageControl->tabBar()->sizeHint().width();
  for (int i = 0; i < PageControl->count(); ++i) {
    if (auto* area = qobject_cast<QScrollArea*>(PageControl->widget(i)); area != nullptr && area->widget() != nullptr) {
      // The scroll bar's width is included, so that a page too high for the window can show its
      // vertical bar without also needing a horizontal one.
      need = qMax(need,
                  area->widget()->minimumSizeHint().width() + area->style()->pixelMetric(QStyle::PM_ScrollBarExtent));
    }
  }
  // The tab pane's frame on both sides plus a small margin.
  const int frame = 2 * PageControl->style()->pixelMetric(QStyle::PM_DefaultFrameWidth) + 8;
  // With a frame width of 2 the addition is 12: a need of 410 gives 422, while a need of 300 gives
  // 312 and is raised to 360.
  PageControl->setFixedWidth(qMax(360, need + frame));
}

void TDialogImageMeasurements::SetCaptions() {
  const auto t = [this](TStringID id) { return mConfig->GetIDString(id); };
  // Ties the object names given while building to the language's texts. A new control with a fixed
  // caption needs its name here, spelled exactly as in its Named or Caption call.
  const std::pair<const char*, TStringID> captions[] = {
      {"Label1", _DlgMeasurementLabel1Caption},
      {"Label3", _DlgMeasurementLabel3Caption},
      {"Label5", _DlgMeasurementLabel5Caption},
      {"Label6", _DlgMeasurementLabel6Caption},
      {"OpenImage", _DlgMeasurementOpenImageCaption},
      {"AddImage", _DlgMeasurementAddImageCaption},
      {"ObserverDsc", _DlgMeasurementObserverDscCaption},
      {"InfoDsc", _DlgMeasurementInfoDscCaption},
      {"GroupImage", _DlgMeasurementBildCaption},
      {"ZoomDsc", _DlgMeasurementZoomDscCaption},
      {"RotDsc", _DlgMeasurementRotDscCaption},
      {"GammaDsc", _DlgMeasurementGammaDscCaption},
      {"HelligkeitDsc", _DlgMeasurementHelligkeitDscCaption},
      {"KontrastDsc", _DlgMeasurementKontrastDscCaption},
      {"FarbwahlDsc", _DlgMeasurementFarbwahlDscCaption},
      {"GroupOutlineFrame", _DlgMeasurementUmrandungCaption},
      {"ShowUmrandung", _DlgMeasurementShowUmrandungCaption},
      {"Ephemeriden", _DlgMeasurementEphemeridenCaption},
      {"GroupBox1", _DlgMeasurementGroupBox1Caption},
      {"ShowPos", _DlgMeasurementShowPosCaption},
      {"LabCursorType", _DlgMeasurementCursorTypeCaption},
      {"GroupBoxOldPositions", _DlgMeasurementGroupBoxOldPositions},
      {"CheckShowOldPositions", _DlgMeasurementShowOldPositions},
      {"CheckShowObjDescr", _DlgMeasurementCheckShowObjDescr},
      {"CheckNoFutureMeasurements", _DlgMeasurementCheckNoFutureMeasurements},
      {"GroupDistance", _DlgMeasurementGroupDistanceCaption},
      {"GroupMapComputation", _DlgMeasurementGroupMapComputationCaption},
      {"BildOrieGruppe", _DlgMeasurementBildOrieGruppeCaption},
      {"BildOrieGruppe0", _DlgMeasurementBildOrieNormalImage},
      {"BildOrieGruppe1", _DlgMeasurementBildOrieMirroredImage},
      {"GlobalSettingsGroup", _DlgMeasurementGlobalSettingsGroup},
      {"QuickMove", _DlgMeasurementMaximizeMemUsageCaption},
      {"HighQuality", _DlgMeasurementHighQualityCaption},
      {"GroupTelescope", _DlgTelescopeParameter06},
      {"LabelFocalLength", _DlgTelescopeParameter02},
      {"LabelAperture", _DlgTelescopeParameter07},
      {"LabelSensorElementSize", _DlgTelescopeParameter04},
      {"RadioParallacticMount", _DlgTelescopeParameter08},
      {"RadioAltAzMount", _DlgTelescopeParameter09},
      {"LabelFocalLengthMeas", _DlgTelescopeParameter03},
      {"LabelApertureMeas", _DlgTelescopeParameter03},
      {"LabelSensorElementSizeMeas", _DlgTelescopeParameter05},
      {"Sensor", _DlgMeasurementSensorCaption},
      {"RadioAspectUnknown", _DlgMeasurement12},
      {"RadioAspectInput", _DlgMeasurement12a},
      {"Label16", _DlgMeasurementLabel16Caption},
      {"ButtonClose", _DlgMeasurementCloseCaption},
      {"WithShadingCorrection", _DlgMeasurementWithShadingCorrectionCaption},
      {"LDCorValDscr", _DlgMeasurementShadingCorrectionValueCaption},
      {"LabLCBCorrAng", _DlgMeasurementShadingCorrectionBCAngleCaption},
  };
  // Each name is searched through the whole window, so it must be unique among the children or the
  // wrong widget may get the text.
  for (const auto& [name, id] : captions) SetText(this, name, t(id));
  // In the order in which BuildControls adds the tabs, as titles are assigned by index.
  const TStringID pages[] = {_DlgMeasurementBilddefinitionCaption, _DlgMeasurementBildjustageCaption,
                             _DlgMeasurementObjektpositionenCaption, _DlgMeasurementMiscellaneousCaption,
                             _DlgMeasurementOptionenCaption};
  for (int i = 0; i < 5; ++i) PageControl->setTabText(i, t(pages[i]));
  // The tab titles and captions are in place by now, and the width is derived from them.
  FitControlPaneWidth();
  GLMaskEdit->setToolTip(t(_DlgMeasurementGLMaskEditHint));
  GBMaskEdit->setToolTip(t(_DlgMeasurementGBMaskEditHint));
  DateMaskEdit->setToolTip(t(_DlgMeasurementDateMaskEditHint));
  UTMaskEdit->setToolTip(t(_DlgMeasurementUTMaskEditHint));
  // The position is the value that counts, as the channel keys step through the index: 0 is
  // colour, 1 red, 2 green, 3 blue and 4 grey.
  FillList(Farbwahl, {t(_DlgMeasurementFarbwahlColour), t(_DlgMeasurementFarbwahlRed), t(_DlgMeasurementFarbwahlGreen),
                      t(_DlgMeasurementFarbwahlBlue), t(_DlgMeasurementFarbwahlGrey)});
  // Entries are told apart by position here too, so translations may change but the order has to
  // stay.
  FillList(KreuzTypComboBox,
           {t(_DlgMeasurementCrossWireLarge), t(_DlgMeasurementCrossWireSmall),
            t(_DlgMeasurementCrossWireLargeWithOutline), t(_DlgMeasurementCrossWireSmallWithOutline)});
  // Region outlines are Mars's drawing, but Jupiter's belt edges.
  const TStringID regions =
      mPlanet == _Jupiter ? _DlgMeasurementAdditionalGraphicBelts : _DlgMeasurementAdditionalGraphic1;
  // Jupiter changes only the text of entry 1, so an index means the same place in the list for
  // every body.
  QStringList graphics = {t(_DlgMeasurementNoAdditionalGraphic), t(regions), t(_DlgMeasurementAdditionalGraphic2),
                          t(_DlgMeasurementAdditionalGraphic3), t(_DlgMeasurementAdditionalGraphic4)};
  // Being last, this entry can be left out for the Sun without moving the others; a selection on
  // it then falls back to the entry before it.
  if (mPlanet != _Sun) graphics << t(_DlgMeasurementAdditionalGraphic5);  // the sub-solar point
  FillList(ListOfAdditionalGraphics, graphics);
  // The command controls have their own texts, and the call relies on BuildCommandControls having
  // created them.
  SetCommandCaptions();
  // The captions may be set before the interaction object exists; its own texts are then left for
  // a later call.
  if (mInteraction) {
    mInteraction->SetCaptions();
    mInteraction->UpdatePositionPanels(100);  // the body's longitude fields, none marked
  }
}
