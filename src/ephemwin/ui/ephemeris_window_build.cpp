// The controls of the ephemeris window and their connections.

#include <QButtonGroup>
#include <QCalendarWidget>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTabWidget>
#include <QTextEdit>
#include <QTimer>
#include <QVBoxLayout>

#include "settings/config.h"
#include "astro/config_ephem.h"
#include "base/ui/form_helpers.h"
#include "base/ui/key_preview.h"
#include "ephemwin/ui/ephemeris_window.h"

// Builds the widgets of the ephemeris window and wires their signals to the window's handlers.
// BuildControls stacks the time and place block above the tab pages and keeps the widgets in
// members. Connect attaches the handlers through those members, so it must run after
// BuildControls. Many captions start blank and get their text later from SetTexts and
// SetPictureTexts. The edits for date, time and place share the flag mRecalculateEphem, which
// decides whether a change of text leads to a conversion and a new computation. TRadioGroup ties a
// group box to a button group and selects by index.
void TRadioGroup::SetItems(const QStringList& items) {
  const int keep = ItemIndex();
  const QList<QAbstractButton*> buttons = group->buttons();
  for (int i = 0; i < items.size(); ++i) {
    // Existing buttons are reused, so a later call changes captions without losing the selection
    // or the signal connections. The buttons come back in the order they were added, which matches
    // their ids.
    QRadioButton* b = i < buttons.size() ? static_cast<QRadioButton*>(buttons[i]) : nullptr;
    if (!b) {
      b = new QRadioButton(box);
      // The explicit id makes checkedId() equal the row. Without it QButtonGroup would hand out
      // negative ids and the indexes stored in the settings would find no button.
      group->addButton(b, i);
      box->layout()->addWidget(b);
    }
    b->setText(items[i]);
  }
  SetItemIndex(keep);
}

// Gives the zero-based row of the checked button, or -1 when none is checked.
int TRadioGroup::ItemIndex() const { return group->checkedId(); }

// Checks the button with this id. An index without a button, such as -1, clears the selection
// instead.
void TRadioGroup::SetItemIndex(int index) {
  if (QAbstractButton* b = group->button(index)) {
    b->setChecked(true);
  } else if (QAbstractButton* checked = group->checkedButton()) {
    // An exclusive group refuses to uncheck its checked button, so exclusivity is lifted for the
    // one call and restored straight after.
    group->setExclusive(false);
    checked->setChecked(false);
    group->setExclusive(true);
  }
}

namespace {

// Makes the box with blank buttons, which fixes the ids 0 to items - 1 before the captions are
// known. The box owns its layout, the button group and the buttons, so deleting it frees them too.
TRadioGroup MakeRadioGroup(QWidget* parent, int items) {
  TRadioGroup g;
  g.box = new QGroupBox(parent);
  // The layout has to exist before SetItems runs, because that adds new buttons to box->layout().
  g.box->setLayout(new QVBoxLayout);
  g.group = new QButtonGroup(g.box);
  QStringList blank;
  for (int i = 0; i < items; ++i) blank << QString();
  g.SetItems(blank);
  return g;
}

QLabel* Panel(QWidget* parent) {
  auto* l = new QLabel(parent);
  l->setFrameShape(QFrame::Panel);
  l->setFrameShadow(QFrame::Sunken);
  l->setMinimumWidth(90);
  return l;
}

// A label for multi-line results: the text starts at the top left, and it can be selected with the
// mouse for copying.
QLabel* TextLabel(QWidget* parent) {
  auto* l = new QLabel(parent);
  l->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  l->setTextInteractionFlags(Qt::TextSelectableByMouse);
  return l;
}

}  // namespace

// Creates the controls and the animation timer. The handlers and the text and font methods use the
// members set here without testing them for null, so this has to come first.
void TDialogEphemeriden::BuildControls() {
  // The controls scroll when the window is smaller than they need (a large
  // font or scale on a small screen).
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  auto* scroll = new QScrollArea(this);
  // Lets the content widget grow with the window. Scroll bars appear once the view is smaller than
  // the content's minimum size.
  scroll->setWidgetResizable(true);
  scroll->setFrameShape(QFrame::NoFrame);
  mContent = new QWidget(scroll);
  scroll->setWidget(mContent);
  outer->addWidget(scroll);
  auto* top = new QVBoxLayout(mContent);
  top->addWidget(BuildTimeAndPlace());
  PageControl = new QTabWidget(this);
  // The pages are made without a parent and addTab takes ownership of them. Tab captions stay
  // empty here; SetTexts finds the tabs by page pointer, so their order can change without
  // touching it.
  Ephemeriden = BuildEphemerisPage();
  PageControl->addTab(Ephemeriden, QString());
  Mondkoordinaten = new QWidget;
  MondkoordinatenText = TextLabel(Mondkoordinaten);
  (new QVBoxLayout(Mondkoordinaten))->addWidget(MondkoordinatenText);
  PageControl->addTab(Mondkoordinaten, QString());
  Mondephemeriden = new QWidget;
  MondephemeridenText = TextLabel(Mondephemeriden);
  (new QVBoxLayout(Mondephemeriden))->addWidget(MondephemeridenText);
  PageControl->addTab(Mondephemeriden, QString());
  Graphik = BuildGraphicPage();
  PageControl->addTab(Graphik, QString());
  Optionen = BuildOptionsPage();
  PageControl->addTab(Optionen, QString());
  ImageStamp = BuildImageStampPage();
  PageControl->addTab(ImageStamp, QString());
  // The stretch of 1 gives spare height to the tabs and leaves the time block at its natural
  // height.
  top->addWidget(PageControl, 1);
  // Help and Close stay in view below the scrolling controls, whatever page
  // is shown and however tall it grows.
  auto* bottom = new QHBoxLayout;
  // The outer layout has no margins, so the button row borrows those of the inner layout. This
  // lines Help and Close up with the edges of the controls above.
  bottom->setContentsMargins(top->contentsMargins().left(), 0, top->contentsMargins().right(),
                             top->contentsMargins().bottom());
  ContextHelp = new QPushButton(this);
  ButtonClose = new QPushButton(this);
  bottom->addWidget(ContextHelp);
  bottom->addStretch();
  bottom->addWidget(ButtonClose);
  outer->addLayout(bottom);
  AniTimer = new QTimer(this);
}

// Lays out a grid: headings in row 0, dates and geographic longitude in row 1, times and latitude
// in row 2, the step buttons in row 3. Columns 0 to 3 serve UT, 4 and 5 local time, 6 to 9 the
// place.
QWidget* TDialogEphemeriden::BuildTimeAndPlace() {
  auto* w = new QWidget(this);
  auto* g = new QGridLayout(w);
  g->setContentsMargins(0, 0, 0, 0);
  auto edit = [w] {
    auto* e = new QLineEdit(w);
    e->setMaximumWidth(130);
    return e;
  };
  auto label = [w] { return new QLabel(w); };
  LabelDateUTDescr = label(), DateUTMaskEdit = edit(), DateUTMaskEditDsc = label(), WeekDayUT = label();
  LabelUTDescr = label(), UTMaskEdit = edit(), UTMaskEditDsc = label(), LabelUT = label();
  LabelDateLTDescr = label(), DateLTMaskEdit = edit(), DateLTMaskEditDsc = label(), WeekDayLT = label();
  LabelLTDescr = label(), LTMaskEdit = edit(), LTMaskEditDsc = label(), LabelLT = label();
  Label5 = label(), GLMaskEdit = edit(), GLMaskEditDsc = label();
  Label6 = label(), GBMaskEdit = edit(), GBMaskEditDsc = label();
  ButtonObservingPlaces = new QPushButton(QStringLiteral("..."), w);
  // In a QDialog, Enter can click an auto-default button. Switching this off keeps Enter in an
  // edit from opening the list of places.
  ButtonObservingPlaces->setAutoDefault(false);
  ButtonSelectDateUTByCalendar = new QPushButton(QStringLiteral("▾"), w);
  ButtonSelectDateLTByCalendar = new QPushButton(QStringLiteral("▾"), w);
  for (QPushButton* b : {ButtonSelectDateUTByCalendar, ButtonSelectDateLTByCalendar}) {
    b->setAutoDefault(false);
    b->setFixedWidth(28);
  }
  EphemMonthCalendar = new QCalendarWidget(this);
  // The popup flag turns the calendar into a window of its own that closes on a click outside it.
  // One calendar serves both dates; the argument of CalendarButtonClick tells which of them is
  // being chosen.
  EphemMonthCalendar->setWindowFlags(Qt::Popup);
  EphemMonthCalendar->hide();
  // A buddy receives the focus when the user presses the shortcut letter marked in its label.
  LabelDateUTDescr->setBuddy(DateUTMaskEdit), LabelUTDescr->setBuddy(UTMaskEdit);
  LabelDateLTDescr->setBuddy(DateLTMaskEdit), LabelLTDescr->setBuddy(LTMaskEdit);
  Label5->setBuddy(GLMaskEdit), Label6->setBuddy(GBMaskEdit);
  int row = 0;
  g->addWidget(LabelUT, row, 1), g->addWidget(LabelLT, row, 4);
  ++row;
  auto withButton = [w](QWidget* edit, QWidget* button) {
    auto* box = new QHBoxLayout;
    box->setSpacing(2);
    box->addWidget(edit);
    box->addWidget(button);
    return box;
  };
  g->addWidget(LabelDateUTDescr, row, 0),
      g->addLayout(withButton(DateUTMaskEdit, ButtonSelectDateUTByCalendar), row, 1);
  g->addWidget(WeekDayUT, row, 2), g->addWidget(DateUTMaskEditDsc, row, 3);
  g->addLayout(withButton(DateLTMaskEdit, ButtonSelectDateLTByCalendar), row, 4), g->addWidget(WeekDayLT, row, 5);
  g->addWidget(Label5, row, 6), g->addWidget(GLMaskEdit, row, 7), g->addWidget(GLMaskEditDsc, row, 8);
  ++row;
  g->addWidget(LabelUTDescr, row, 0), g->addWidget(UTMaskEdit, row, 1), g->addWidget(UTMaskEditDsc, row, 3);
  // The local time's label goes to the right of its edit, in column 5, since column 0 already
  // holds the UT label for this row.
  g->addWidget(LTMaskEdit, row, 4), g->addWidget(LabelLTDescr, row, 5);
  g->addWidget(Label6, row, 6), g->addWidget(GBMaskEdit, row, 7), g->addWidget(GBMaskEditDsc, row, 8);
  g->addWidget(ButtonObservingPlaces, row, 9);
  // One row label serves the date in both time zones.
  LabelDateLTDescr->hide();
  // None of the three hidden labels has a place in the grid, so if shown they would lie over the
  // controls at the top left corner. They still have to exist because SetTexts writes to them.
  DateLTMaskEditDsc->hide();
  LTMaskEditDsc->hide();
  ++row;
  g->addLayout(BuildStepButtons(w), row, 0, 1, 10);
  // Column 10 is empty and takes the spare width, which keeps the edits close together at the
  // left.
  g->setColumnStretch(10, 1);
  return w;
}

// Makes one row with the step buttons on the left and the animation buttons on the right. The two
// buttons created with an empty text get their captions in SetTexts.
QHBoxLayout* TDialogEphemeriden::BuildStepButtons(QWidget* w) {
  auto* steps = new QHBoxLayout;
  auto button = [w](const char* text) {
    auto* b = new QPushButton(QString::fromUtf8(text), w);
    b->setAutoDefault(false);
    b->setMinimumWidth(36);
    return b;
  };
  Label9 = new QLabel(w), Label10 = new QLabel(w), Label11 = new QLabel(w);
  MinDec10 = button("<<"), MinDec1 = button("<"), SetRealtime = button(""), MinInc1 = button(">");
  MinInc10 = button(">>");
  AniBackHigh = button("◀◀"), AniBackLo = button("◀"), AniStop = button("■"), AniForwardLo = button("▶");
  AniForwardHigh = button("▶▶"), AniRealtime = button("");
  // The order of this list is the order on screen, and the index used for the gap below counts on
  // it.
  for (QWidget* c :
       std::initializer_list<QWidget*>{Label9, MinDec10, MinDec1, SetRealtime, MinInc1, MinInc10, Label10, Label11,
                                       AniBackHigh, AniBackLo, AniStop, AniForwardLo, AniForwardHigh, AniRealtime}) {
    steps->addWidget(c);
  }
  // Index 7 is Label11, the eighth widget, so the gap falls between Label10 and the animation
  // group. Adding a widget in front of it means raising this number.
  steps->insertSpacing(7, 24);
  steps->addStretch();
  return steps;
}

// Arranges the results in three columns. The list ZM_Liste spans rows 2 and 3 at the left, beside
// two labels stacked in the middle, and Koordinaten spans the same rows at the right and takes the
// spare width.
QWidget* TDialogEphemeriden::BuildEphemerisPage() {
  auto* page = new QWidget;
  auto* g = new QGridLayout(page);
  auto memo = [page] {
    auto* m = new QPlainTextEdit(page);
    m->setReadOnly(true);
    // Without wrapping, each line of a table stays whole and its columns stay aligned; long lines
    // scroll sideways.
    m->setLineWrapMode(QPlainTextEdit::NoWrap);
    return m;
  };
  Results_ZM = memo(), Results_ZM2 = memo(), ZM_Liste = memo();
  Results_ZM->setFixedHeight(64), Results_ZM2->setFixedHeight(64);
  Results_ZM->setMinimumWidth(340), ZM_Liste->setMinimumWidth(340);
  PhysischeEphemeriden = TextLabel(page), Koordinaten = TextLabel(page), MondphasenText = TextLabel(page);
  UT_ZM_1 = new QPushButton(page), UT_ZM_2 = new QPushButton(page), UT_ZM_3 = new QPushButton(page);
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(UT_ZM_1), buttons->addWidget(UT_ZM_2), buttons->addWidget(UT_ZM_3);
  buttons->addStretch();
  g->addWidget(Results_ZM, 0, 0), g->addWidget(Results_ZM2, 0, 1);
  g->addLayout(buttons, 1, 0, 1, 2);
  g->addWidget(ZM_Liste, 2, 0, 2, 1);
  g->addWidget(PhysischeEphemeriden, 2, 1);
  g->addWidget(MondphasenText, 3, 1);
  g->addWidget(Koordinaten, 2, 2, 2, 1);
  g->setColumnStretch(2, 1);
  return page;
}

QWidget* TDialogEphemeriden::BuildGraphicPage() {
  auto* page = new QWidget;
  auto* v = new QVBoxLayout(page);
  auto* panels = new QGridLayout;
  // The arrays hold the addresses of the members, so the loop can both create the labels and store
  // them. Entries with the same index share a column: InfoZM1 stands above InfoL1, for example.
  QLabel** row1[] = {&InfoOrie, &InfoZM1, &InfoZB, &InfoZM2, &InfoZM3, &InfoX};
  QLabel** row2[] = {&InfoRot, &InfoL1, &InfoB, &InfoL2, &InfoL3, &InfoY};
  for (int i = 0; i < 6; ++i) {
    *row1[i] = Panel(page), *row2[i] = Panel(page);
    panels->addWidget(*row1[i], 0, i), panels->addWidget(*row2[i], 1, i);
  }
  // Panel set a minimum of 90 pixels; these two may be narrower. The change must follow the loop
  // that creates them.
  InfoOrie->setMinimumWidth(40), InfoRot->setMinimumWidth(40);
  v->addLayout(panels);
  auto* h = new QHBoxLayout;
  auto* pictureGrid = new QGridLayout;
  pictureGrid->setSpacing(0);
  PlanetenbildCanvas = new QWidget(page);
  PlanetenbildCanvas->setMinimumSize(200, 150);
  // With tracking on, mouse moves are reported even while no button is pressed.
  PlanetenbildCanvas->setMouseTracking(true);
  PlanetenbildCanvas->setCursor(Qt::CrossCursor);
  // The canvas is a plain QWidget without handlers of its own, so the window receives its events
  // through the filter.
  PlanetenbildCanvas->installEventFilter(this);
  ScrollBarHorizontal = new QScrollBar(Qt::Horizontal, page);
  ScrollBarVertical = new QScrollBar(Qt::Vertical, page);
  pictureGrid->addWidget(PlanetenbildCanvas, 0, 0);
  pictureGrid->addWidget(ScrollBarVertical, 0, 1);
  pictureGrid->addWidget(ScrollBarHorizontal, 1, 0);
  h->addLayout(pictureGrid, 1);
  auto* side = new QVBoxLayout;
  auto check = [page] { return new QCheckBox(page); };
  BezeichnungenAnzeigen = check(), TexturDarstellen = check(), Shading = check();
  TexturingOfUnilluminatedSurface = check(), GradnetzAnzeigen = check(), PolkappenAnzeigen = check();
  DrawZM = check();
  for (QWidget* c :
       std::initializer_list<QWidget*>{BezeichnungenAnzeigen, TexturDarstellen, Shading,
                                       TexturingOfUnilluminatedSurface, GradnetzAnzeigen, PolkappenAnzeigen, DrawZM}) {
    side->addWidget(c);
  }
  // Three buttons, matching the three captions that SetPictureTexts supplies. The counts should
  // stay in step.
  GroupOrientation = MakeRadioGroup(page, 3);
  side->addWidget(GroupOrientation.box);
  auto* zoom = new QGridLayout;
  auto tool = [page](const char* text) {
    auto* b = new QPushButton(QString::fromUtf8(text), page);
    b->setAutoDefault(false);
    b->setMaximumWidth(44);
    return b;
  };
  ZoomMin = tool("−−"), ZoomOut = tool("−"), ZoomNo = tool("1:1"), ZoomIn = tool("+"), ZoomMax = tool("++");
  QPushButton* zooms[] = {ZoomMin, ZoomOut, ZoomNo, ZoomIn, ZoomMax};
  for (int i = 0; i < 5; ++i) zoom->addWidget(zooms[i], 0, i);
  CenterPlanet = tool("0");
  zoom->addWidget(CenterPlanet, 1, 0);
  for (int k = 0; k < 8; ++k) {
    // The temporary byte array lives until the end of this statement, and tool() copies its text
    // into a QString before then.
    CenterMoon[k] = tool(QByteArray::number(k + 1).constData());
    // Continues the five-column grid after CenterPlanet, which holds the first place of row 1. For
    // k = 3 this gives row 1, column 4; k = 4 wraps to row 2, column 0; k = 7 ends at row 2,
    // column 3.
    zoom->addWidget(CenterMoon[k], 1 + (k + 1) / 5, (k + 1) % 5);
  }
  side->addLayout(zoom);
  side->addWidget(BuildOutputButtons(page));
  side->addStretch();
  h->addLayout(side);
  v->addLayout(h, 1);
  return page;
}

// Puts the picture orientation above the texture settings. The index of each radio group is the
// value kept in the settings, so the order of the buttons carries meaning.
QWidget* TDialogEphemeriden::BuildOptionsPage() {
  auto* page = new QWidget;
  auto* g = new QGridLayout(page);
  BildOrieGruppe = MakeRadioGroup(page, 4);
  BildOrieImage = new QLabel(page);
  BildOrieImage->setFixedSize(64, 64);
  auto* orientation = new QHBoxLayout;
  orientation->addWidget(BildOrieGruppe.box, 1);
  orientation->addWidget(BildOrieImage);
  g->addLayout(orientation, 0, 0);
  TexturGruppe = new QGroupBox(page);
  auto* t = new QGridLayout(TexturGruppe);
  TexturFile_Dsc = new QLabel(TexturGruppe);
  TexturFile = new QLineEdit(TexturGruppe);
  TexturFileWaehlen = new QPushButton(QStringLiteral("..."), TexturGruppe);
  ButtonResetTexturFile = new QPushButton(QStringLiteral("↺"), TexturGruppe);
  TexturFile_Dsc->setBuddy(TexturFile);
  t->addWidget(TexturFile_Dsc, 0, 0), t->addWidget(TexturFile, 0, 1, 1, 2);
  t->addWidget(TexturFileWaehlen, 0, 3), t->addWidget(ButtonResetTexturFile, 0, 4);
  ProjektionsartGruppe = MakeRadioGroup(TexturGruppe, 2);
  KartenorientierungsGruppe = MakeRadioGroup(TexturGruppe, 2);
  BreitenartGruppe = MakeRadioGroup(TexturGruppe, 2);
  t->addWidget(ProjektionsartGruppe.box, 1, 0, 1, 2);
  t->addWidget(KartenorientierungsGruppe.box, 1, 2, 1, 3);
  t->addWidget(BreitenartGruppe.box, 2, 0, 1, 2);
  LaengeLinksGruppe = new QGroupBox(TexturGruppe);
  auto* l = new QHBoxLayout(LaengeLinksGruppe);
  LaengeKLinks = new QLineEdit(LaengeLinksGruppe);
  LaengeKLinks->setMaximumWidth(80);
  LaengeLinksMeas = new QLabel(LaengeLinksGruppe);
  SystemDsc = new QLabel(LaengeLinksGruppe);
  // Radio buttons with the same parent exclude one another by default, so these three need no
  // button group. Giving one of them another parent would break that.
  LLSystem1 = new QRadioButton(QStringLiteral("I"), LaengeLinksGruppe);
  LLSystem2 = new QRadioButton(QStringLiteral("II"), LaengeLinksGruppe);
  LLSystem3 = new QRadioButton(QStringLiteral("III"), LaengeLinksGruppe);
  for (QWidget* c :
       std::initializer_list<QWidget*>{LaengeKLinks, LaengeLinksMeas, SystemDsc, LLSystem1, LLSystem2, LLSystem3}) {
    l->addWidget(c);
  }
  l->addStretch();
  t->addWidget(LaengeLinksGruppe, 2, 2, 1, 3);
  g->addWidget(TexturGruppe, 1, 0);
  // The empty row 2 and column 1 absorb spare space and hold the groups at the top left.
  g->setRowStretch(2, 1);
  g->setColumnStretch(1, 1);
  return page;
}

QWidget* TDialogEphemeriden::BuildImageStampPage() {
  auto* page = new QWidget;
  GroupBoxImageStampDefinition = new QGroupBox(page);
  ClipboarRTFText = new QTextEdit(GroupBoxImageStampDefinition);
  ClipboarRTFText->setAcceptRichText(true);
  (new QVBoxLayout(GroupBoxImageStampDefinition))->addWidget(ClipboarRTFText);
  auto* v = new QVBoxLayout(page);
  v->addWidget(GroupBoxImageStampDefinition, 1);
  // The layout is passed on after the editor's box has been added, so widgets appended to it land
  // below the editor.
  AddStampControls(page, v);
  return page;
}

// Connects the calendar, the place button and the animation controls. False stands for the UT date
// and true for the local one.
void TDialogEphemeriden::ConnectTime() {
  connect(ButtonSelectDateUTByCalendar, &QPushButton::clicked, this, [this] { CalendarButtonClick(false); });
  connect(ButtonSelectDateLTByCalendar, &QPushButton::clicked, this, [this] { CalendarButtonClick(true); });
  connect(EphemMonthCalendar, &QCalendarWidget::clicked, this, [this] { TakeCalendarDate(); });
  // Qt sends activated for Enter and for a double click, and clicked for a mouse click. Both are
  // connected so that keyboard users can take a date as well.
  connect(EphemMonthCalendar, &QCalendarWidget::activated, this, [this] { TakeCalendarDate(); });
  connect(SetRealtime, &QPushButton::clicked, this, [this] { SetRealtimeClick(); });
  connect(ButtonObservingPlaces, &QPushButton::clicked, this, [this] { ButtonObservingPlacesClick(); });
  connect(AniBackHigh, &QPushButton::clicked, this, [this] { StartAnimation(_BackHigh); });
  connect(AniBackLo, &QPushButton::clicked, this, [this] { StartAnimation(_BackLo); });
  connect(AniForwardLo, &QPushButton::clicked, this, [this] { StartAnimation(_ForwardLo); });
  connect(AniForwardHigh, &QPushButton::clicked, this, [this] { StartAnimation(_ForwardHigh); });
  connect(AniRealtime, &QPushButton::clicked, this, [this] { StartAnimation(_RealTime); });
  connect(AniStop, &QPushButton::clicked, this, [this] { AniStopClick(); });
  connect(AniTimer, &QTimer::timeout, this, [this] { AniTimerTimer(); });
}

// Attaches the handlers. It should run once per window, since a second run would connect the same
// signals again and each click would act twice.
void TDialogEphemeriden::Connect() {
  auto onEdit = [this](QLineEdit* e, bool utSide, bool lTSide) {
    connect(e, &QLineEdit::textChanged, this, [this, utSide, lTSide] {
      // textChanged also fires when the program sets a text. Code that fills edits clears this
      // flag first, as SetEditMasks does, or each setText would start a conversion and a
      // computation.
      if (!mRecalculateEphem) return;
      // The other time zone is brought up to date before Recompute, so both sets of edits agree by
      // then.
      if (utSide) UpdateLTFromUT();
      if (lTSide) UpdateUTFromLT();
      Recompute();
    });
    e->installEventFilter(this);
  };
  // The picture, step and page keys work from the date and time edits too.
  new TKeyPreview(this, [this](QWidget*, QKeyEvent* key) { return !mClosed && FormKeyDown(key); });
  onEdit(DateUTMaskEdit, true, false), onEdit(UTMaskEdit, true, false);
  onEdit(DateLTMaskEdit, false, true), onEdit(LTMaskEdit, false, true);
  // Longitude and latitude pass false twice: a change recomputes but converts neither time.
  onEdit(GLMaskEdit, false, false), onEdit(GBMaskEdit, false, false);
  for (QLineEdit* e : {DateUTMaskEdit, DateLTMaskEdit}) {
    connect(e, &QLineEdit::editingFinished, this, [this, e] {
      double jd = 0;
      // When editing ends, a date that can be read is rewritten in the configured form. Text that
      // cannot be parsed is left as typed, so the user can correct it.
      if (mConfig->GetJD_FromDatumStr(e->text(), jd, true, false)) e->setText(mConfig->GetDatumStr(jd));
    });
  }
  connect(MinDec10, &QPushButton::clicked, this, [this] { StepMinutes(-kStepTenMinutes); });
  connect(MinDec1, &QPushButton::clicked, this, [this] { StepMinutes(-kStepOneMinute); });
  connect(MinInc1, &QPushButton::clicked, this, [this] { StepMinutes(kStepOneMinute); });
  connect(MinInc10, &QPushButton::clicked, this, [this] { StepMinutes(kStepTenMinutes); });
  ConnectTime();
  connect(UT_ZM_1, &QPushButton::clicked, this, [this] { SelectUTForCentralMeridian(1); });
  connect(UT_ZM_2, &QPushButton::clicked, this, [this] { SelectUTForCentralMeridian(2); });
  connect(UT_ZM_3, &QPushButton::clicked, this, [this] { SelectUTForCentralMeridian(3); });
  // The window's own frame closes: a window opened above a dialog leaves its owner open.
  connect(ButtonClose, &QPushButton::clicked, this, [this] { FormFrame(this)->close(); });
  connect(ContextHelp, &QPushButton::clicked, this, [this] {
    const QWidget* p = PageControl->currentWidget();
    // The topic follows from the page pointer, not the tab index. The two moon pages share a
    // topic; the image stamp page yields null, and then no help is called.
    const char* topic = p == Ephemeriden                                 ? "EphemeridesEphem"
                        : (p == Mondkoordinaten || p == Mondephemeriden) ? "EphemeridesMoons"
                        : p == Graphik                                   ? "EphemeridesGraphs"
                        : p == Optionen                                  ? "EphemeridesOpt"
                                                                         : nullptr;
    if (topic) mConfig->CallHelpTopic(QLatin1String(topic));
  });
  // The tabs were added before this connection, so building them does not call PageControlChange.
  connect(PageControl, &QTabWidget::currentChanged, this, [this] { PageControlChange(); });
  connect(ZoomIn, &QPushButton::clicked, this, [this] { ZoomInClick(); });
  connect(ZoomOut, &QPushButton::clicked, this, [this] { ZoomOutClick(); });
  connect(ZoomMax, &QPushButton::clicked, this, [this] { ZoomMaxClick(); });
  connect(ZoomMin, &QPushButton::clicked, this, [this] { ZoomMinClick(); });
  connect(ZoomNo, &QPushButton::clicked, this, [this] { ZoomNoClick(); });
  connect(CenterPlanet, &QPushButton::clicked, this, [this] { CenterPlanetClick(); });
  for (int k = 0; k < 8; ++k)
    connect(CenterMoon[k], &QPushButton::clicked, this, [this, k] { CenterMoonClick(k + 1); });
  connect(ScrollBarHorizontal, &QScrollBar::valueChanged, this, [this] { ApplyScrollBarPositions(); });
  connect(ScrollBarVertical, &QScrollBar::valueChanged, this, [this] { ApplyScrollBarPositions(); });
  ConnectOptions();
}
