/*
 * Edits a private copy of the configuration and turns the active measured images into a map.
 * TransferSettings moves values between controls and settings, and CheckInput decides whether a
 * run may start. CompileMapClick leads to RunMap, which gives an engine on a worker a second copy
 * of the configuration, then saves and shows the map. Grid edits pass through TGridDelegate into
 * the model, while ShowCurrentCellEditor and the all-rows mode decide which editor is open.
 * mDlgInitialisierung keeps controls being filled from writing back. Outside macro mode the
 * destructor returns the settings to the global configuration.
 */
#include "maps/ui/dialog_map_computation.h"

#include "base/ui/form_helpers.h"
#include "base/ui/window_growth.h"
#include "base/menu_images.h"
#include "base/mru_list.h"
#include "base/paths.h"
#include "base/system_helpers.h"
#include "base/text_format.h"
#include "base/ui/child_window_host.h"
#include "base/ui/file_dialog.h"
#include "base/ui/grid_fitting.h"
#include "base/ui/message_box.h"
#include "base/ui/mru_menu.h"
#include "base/ui/progress_runner.h"
#include "astro/config_ephem.h"
#include "drifts/ui/drift_pick.h"
#include "ephemwin/ui/ephemeris_window.h"
#include "imaging/image_t.h"
#include "maps/map_engine.h"
#include "maps/map_list.h"
#include "maps/map_outputs.h"
#include "imaging/ui/file_dialogs_with_preview.h"
#include "maps/quiet_image_services.h"
#include "maps/ui/dialog_map_drift_correction.h"
#include "maps/ui/dialog_map_page_layout.h"
#include "maps/ui/map_image_grid.h"
#include "maps/ui/map_settings_dialogs.h"
#include "records/drift_clipboard.h"
#include "records/single_drift.h"
#include "imaging/freeimage_support.h"
#include "imaging/image_io.h"
#include "settings/config.h"
#include "settings/config_map_computation.h"
#include "viewer/graphic_transformation.h"
#include "viewer/ui/image_view.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QEventLoop>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QProgressBar>
#include <QRegularExpression>
#include <QPushButton>
#include <QRadioButton>
#include <QSpacerItem>
#include <QSpinBox>
#include <QStyle>
#include <QStyleOptionSpinBox>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <limits>
#include <utility>

// Both hooks are tested before use. Without the first, CommandOpenClick still copies the
// measurement into the global configuration but opens no window; without the second, AddImageClick
// falls back to the ordinary file dialog.
std::function<void(TClassConfig&, const QString&, QWidget*)> TDialogMapComputation::sOpenImageMeasurement;
std::function<QStringList(QWidget*, const TClassConfig&, const QString&)> TDialogMapComputation::sChooseImsFiles;

namespace {

// The spin editor of the brightness, contrast, gamma and limb-measure cells:
// each step goes straight into the entries (all of them in all-rows mode).
class TGridStepEditor : public QAbstractSpinBox {
 public:
  TGridStepEditor(QWidget* parent, std::function<void(bool up)> step)
      : QAbstractSpinBox(parent), mStep(std::move(step)) {
    // The text is for display: typing is refused, so a value changes through the arrows, whose
    // steps go to mStep and from there to the model.
    setReadOnly(true);
    setButtonSymbols(QAbstractSpinBox::UpDownArrows);
    // Clicked with the mouse; the grid keeps the keyboard (its Shift+arrows step too).
    setFocusPolicy(Qt::NoFocus);
    // As wide as its arrows: the value (or the column's title) stays readable beside it.
    QStyleOptionSpinBox opt;
    initStyleOption(&opt);
    // The arrows' width is measured in a trial rectangle 100 wide: if the up arrow starts at 80,
    // the editor becomes 100 - 80 + 2 = 22 wide. The clamp holds the result between 12 and 40
    // whatever the style reports.
    opt.rect = QRect(0, 0, 100, 20);
    const QRect up = style()->subControlRect(QStyle::CC_SpinBox, &opt, QStyle::SC_SpinBoxUp, this);
    resize(std::clamp(opt.rect.width() - up.left() + 2, 12, 40), height());
  }
  // A step of several units arrives as that many single calls, so 10 becomes ten calls with the
  // direction as their flag. Zero steps make no call.
  void stepBy(int steps) override {
    for (int i = 0; i < std::abs(steps); ++i) mStep(steps > 0);
  }
  void SetText(const QString& text) { lineEdit()->setText(text); }

 protected:
  // A read-only spin box offers no steps by itself, so both arrows are switched on here. This
  // class knows no limits; bounds on the value are left to the step function.
  StepEnabled stepEnabled() const override { return StepUpEnabled | StepDownEnabled; }

 private:
  std::function<void(bool up)> mStep;
};

// The map width: the arrows stay within the bounds, but a typed width beyond
// them stays in the field, so that the input check can name the bounds
// instead of the field cutting the number or taking the previous one back.
class TMapWidthSpinBox : public QSpinBox {
 public:
  static constexpr int kLowest = 10, kHighest = 16000;
  // The wide range is what lets 5 or 20000 stay in the field as typed. The map's bounds are
  // applied elsewhere: InBounds tells CheckInput and TransferSettings about them, and stepBy keeps
  // the arrows within them.
  explicit TMapWidthSpinBox(QWidget* parent) : QSpinBox(parent) { setRange(0, std::numeric_limits<int>::max()); }
  static bool InBounds(int width) { return width >= kLowest && width <= kHighest; }
  // The sum is made in 64 bits, because a typed number near the largest int plus a step would
  // overflow. The clamp also brings a value outside back to the nearest bound: one step down from
  // 20000 gives 16000, one step up from 5 gives 10.
  void stepBy(int steps) override {
    const int64_t wanted = std::clamp<int64_t>(int64_t(value()) + int64_t(steps) * singleStep(), kLowest, kHighest);
    setValue(int(wanted));
    selectAll();
  }
  // As wide as the bounds' numbers need, not the typing range's.
  QSize sizeHint() const override { return Narrowed(QSpinBox::sizeHint()); }
  QSize minimumSizeHint() const override { return Narrowed(QSpinBox::minimumSizeHint()); }

 protected:
  // A value above the upper bound keeps its down arrow and one below the lower bound its up arrow,
  // so the way back into the bounds stays open.
  StepEnabled stepEnabled() const override {
    StepEnabled e = StepNone;
    if (value() < kHighest) e |= StepUpEnabled;
    if (value() > kLowest) e |= StepDownEnabled;
    return e;
  }

 private:
  // The base hint makes room for the ten digits of the largest int. The difference between that
  // text's width and the width of 16000 is taken off, so frame and arrows keep their share; the
  // lower limit of 0 stops the hint from growing.
  QSize Narrowed(QSize s) const {
    const QFontMetrics fm(font());
    const int extra = fm.horizontalAdvance(textFromValue(maximum())) - fm.horizontalAdvance(textFromValue(kHighest));
    return QSize(s.width() - std::max(0, extra), s.height());
  }
};

// The grid's cell editors. Values never go through an editor's text: a
// drop-down choice and a spin step call the model's setters at once, a typed
// range is checked before it is taken and a refused one stays in the editor,
// selected. The editor of a column set for all rows lies over the column's
// header cell and stays there; it is a child of the grid itself, because the
// grid's viewport, the usual home of editors, ends below the header.
class TGridDelegate : public QStyledItemDelegate {
 public:
  // The all-rows column is passed as a pointer and read afresh whenever it is needed, so the
  // delegate follows the window's mAllRowsColumn without being told. The value -1 matches no
  // column and means that the mode is off. The pointer must stay valid as long as editors can be
  // made.
  TGridDelegate(TMapImageGridModel* model, QTableView* view, const int* allRowsColumn, QObject* parent)
      : QStyledItemDelegate(parent), mModel(model), mView(view), mAllRowsColumn(allRowsColumn) {}

  // An item chosen in a drop-down of column (for the current row, or for all
  // rows while the column is set for all of them).
  std::function<void(int column, int item)> mChoose;
  // Esc in the text editor of an all-rows mode, or its value taken.
  std::function<void()> mEndAllRows;
  // The text of a range editor changed while typing.
  std::function<void()> mTyping;

  // Chooses the editor by column: a drop-down, a step editor or the base class's line edit for
  // ranges. The host is chosen here as well, so mAllRowsColumn has to be set before the view is
  // asked to open an editor for all rows; set later, the editor would be a child of the viewport
  // and could not reach the header.
  QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    const int column = index.column();
    const bool allRows = *mAllRowsColumn == column;
    QWidget* host = allRows ? static_cast<QWidget*>(mView) : parent;
    // This method is const, but the handlers below outlive the call and emit closeEditor, which
    // needs a delegate that is not const.
    auto* self = const_cast<TGridDelegate*>(this);
    QWidget* editor = nullptr;
    if (TMapImageGridModel::IsChoiceColumn(column)) {
      auto* box = new QComboBox(host);
      box->addItems(column == TMapImageGridModel::kChannel ? mModel->ChannelTexts() : mModel->YesNoTexts());
      QObject::connect(box, &QComboBox::activated, box, [self, box, column](int item) {
        // The property is read when an item is chosen, because it is set further down, after this
        // handler is connected. It is also read before mChoose runs, since that callback ends the
        // all-rows mode and closes the editor. A single cell's box then reports its own closing.
        const bool persistent = box->property("allRows").toBool();
        if (self->mChoose) self->mChoose(column, item);
        if (!persistent) emit self->closeEditor(box, QAbstractItemDelegate::NoHint);
      });
      editor = box;
    } else if (TMapImageGridModel::IsSpinColumn(column)) {
      const int row = index.row();
      // Row and column are fixed when the editor is made, but whether the step goes to one row or
      // to all of them is asked at the moment of the step.
      auto* step = new TGridStepEditor(host, [this, row, column](bool up) {
        mModel->ChangeSpinCell(row, column, up, false, *mAllRowsColumn == column);
      });
      // The editor shows the cell as it changes.
      QObject::connect(mModel, &QAbstractItemModel::dataChanged, step,
                       [this, step, row, column] { step->SetText(mModel->index(row, column).data().toString()); });
      step->SetText(index.data().toString());
      editor = step;
    } else {
      editor = QStyledItemDelegate::createEditor(host, option, index);
      if (auto* edit = qobject_cast<QLineEdit*>(editor)) {
        // This mark lets CheckInput find range editors among the line edits inside the grid. A
        // step editor contains a line edit too, and its text must not be read as a longitude or
        // latitude.
        edit->setProperty(kRangeEditor, true);
        QObject::connect(edit, &QLineEdit::textEdited, edit, [self] {
          if (self->mTyping) self->mTyping();
        });
      }
    }
    if (editor) {
      // The two properties travel with the editor. The first tells geometry, key handling and
      // storing in which mode the editor was opened, even after mAllRowsColumn has changed. The
      // second is a persistent index, which follows its cell when the model moves rows and turns
      // invalid when the row is dropped.
      editor->setProperty("allRows", allRows);
      editor->setProperty("cell", QVariant::fromValue(QPersistentModelIndex(index)));
    }
    return editor;
  }

  void updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                            const QModelIndex& index) const override {
    const bool spin = TMapImageGridModel::IsSpinColumn(index.column());
    // The view places its editors again on every layout and scroll; the one
    // of an all-rows mode stays over its header cell.
    if (editor->property("allRows").toBool()) {
      PlaceEditorOverHeader(mView, editor, index.column(), spin);
      return;
    }
    if (spin) {
      // The spin button keeps its width at the cell's right edge; the value stays visible beside it.
      QRect r = option.rect;
      // QRect's right() is the last column inside the rectangle, hence the + 1. A cell from 100 to
      // 159 with an editor 20 wide gives a left edge of 160 - 20 = 140, so the editor covers 140
      // to 159. A cell narrower than the editor is filled completely.
      r.setLeft(r.right() + 1 - std::min(editor->width(), r.width()));
      editor->setGeometry(r);
      return;
    }
    QStyledItemDelegate::updateEditorGeometry(editor, option, index);
  }

  void setEditorData(QWidget* editor, const QModelIndex& index) const override {
    if (auto* box = dynamic_cast<QComboBox*>(editor)) {
      // In a choice column the edit role holds the number of the item, not its text.
      box->setCurrentIndex(index.data(Qt::EditRole).toInt());
      return;
    }
    // TGridStepEditor declares no Q_OBJECT, so qobject_cast could not tell it from other spin
    // boxes; dynamic_cast can.
    if (auto* spin = dynamic_cast<TGridStepEditor*>(editor)) {
      spin->SetText(index.data().toString());
      return;
    }
    if (auto* edit = dynamic_cast<QLineEdit*>(editor)) {
      // A refused text being corrected is not overwritten by the stored value.
      if (!edit->isModified()) edit->setText(index.data().toString());
      return;
    }
    QStyledItemDelegate::setEditorData(editor, index);
  }

  // A line edit has four outcomes here. An untouched text is left alone; an accepted one is stored
  // and, in the all-rows mode, ends the mode; a refused one in a single cell gives way to the
  // stored value; a refused one in the all-rows editor stays as typed.
  void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override {
    (void)model;
    // Drop-down choices and spin steps are stored as they are made.
    if (auto* edit = qobject_cast<QLineEdit*>(editor)) {
      // Leaving the editor takes the text like Enter. A refused text is not
      // stored, and the cell's own text comes back (the status line said why).
      if (!edit->isModified()) return;
      if (Take(edit, index)) {
        if (edit->property("allRows").toBool() && mEndAllRows) mEndAllRows();
      } else if (!edit->property("allRows").toBool()) {
        // The modified mark has to fall first: setEditorData leaves a modified text as it is, so
        // the stored value would not come back.
        edit->setModified(false);
        setEditorData(edit, index);
      }
    }
  }

  static constexpr const char* kRangeEditor = "mapGridRangeEditor";

 protected:
  void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override {
    QStyledItemDelegate::initStyleOption(option, index);
    // The model gives the selected row and the current cell their colours.
    option->state &= ~(QStyle::State_Selected | QStyle::State_HasFocus);
  }

  // The view installs the delegate as event filter of its editors, so keys arrive here before the
  // editor gets them. Returning true uses a key up, which also keeps Esc from travelling on to the
  // window, where it may mean closing.
  bool eventFilter(QObject* watched, QEvent* event) override {
    auto* editor = qobject_cast<QWidget*>(watched);
    if (!editor || event->type() != QEvent::KeyPress) return QStyledItemDelegate::eventFilter(watched, event);
    const int key = static_cast<QKeyEvent*>(event)->key();
    const bool allRows = editor->property("allRows").toBool();
    auto* edit = qobject_cast<QLineEdit*>(editor);
    if (edit && (key == Qt::Key_Return || key == Qt::Key_Enter)) {
      // The target is the cell the editor was opened for, not the grid's current cell, which may
      // be another one by the time Enter is pressed.
      const QModelIndex cell = edit->property("cell").value<QPersistentModelIndex>();
      if (!Take(edit, cell)) {
        // Refused: the text stays, selected, and so does the keyboard.
        edit->selectAll();
        return true;
      }
      // The all-rows editor is closed by EndAllRowsMode through the callback. A single cell's
      // editor reports closeEditor instead, which the window also listens to in order to check the
      // input again.
      if (allRows) {
        if (mEndAllRows) mEndAllRows();
      } else {
        emit closeEditor(edit, QAbstractItemDelegate::NoHint);
      }
      return true;
    }
    if (edit && key == Qt::Key_Escape && !allRows) {
      // The cell's text comes back; the keyboard goes back to the grid.
      edit->setModified(false);
      setEditorData(edit, edit->property("cell").value<QPersistentModelIndex>());
      // After the stored text has been put back, the hint tells the view that the edit was given
      // up, so nothing is taken from the editor.
      emit closeEditor(edit, QAbstractItemDelegate::RevertModelCache);
      return true;
    }
    // Esc in a latitude editor for all rows ends the mode. In a drop-down or step editor it first
    // gives the keyboard back to the grid; the next Esc then reaches GridKey, and EndCellEditing
    // closes the editor.
    if (allRows && key == Qt::Key_Escape) {
      if (edit) {
        if (mEndAllRows) mEndAllRows();
      } else {
        mView->setFocus();
      }
      return true;
    }
    return QStyledItemDelegate::eventFilter(watched, event);
  }

 private:
  // A typed range into the cell, or into every row for a latitude column set
  // for all rows; false when the text is refused.
  bool Take(QLineEdit* edit, const QModelIndex& cell) const {
    // An invalid cell means that its row has gone while the editor was still there; the text is
    // refused, as there is no place to put it.
    if (!cell.isValid()) return false;
    const int column = cell.column();
    const bool latitude = column == TMapImageGridModel::kLatitudeFrom || column == TMapImageGridModel::kLatitudeTo;
    // Of the range columns, the two latitude ones can be set for all rows. This way leaves the
    // modified mark standing, because both callers end the all-rows mode right after a success and
    // the editor goes with it.
    if (edit->property("allRows").toBool() && latitude) return mModel->SetAllRows(column, edit->text());
    const bool taken = mModel->setData(cell, edit->text(), Qt::EditRole);
    // With the mark cleared, the storing that follows when the editor loses the focus finds an
    // untouched text and does not take it a second time. A refused text stays marked, which
    // protects it from being overwritten by setEditorData.
    if (taken) edit->setModified(false);
    return taken;
  }

  TMapImageGridModel* mModel;
  QTableView* mView;
  const int* mAllRowsColumn;
};

}  // namespace

TDialogMapComputation::TDialogMapComputation(QWidget* parent, TClassConfig& globalConfig,
                                             TClassClipboard* globalClipboard, const TOptions& options)
    : QWidget(parent),
      mGlobalConfig(globalConfig),
      mGlobalClipboard(globalClipboard),
      mConfig(std::make_unique<TClassConfig>(false, true)),
      mMacroFile(options.mMacroFile),
      mOptions(options) {
  // The macro mode must be known before the next line: an ordinary window frees itself when
  // closed, while a macro window stays until its caller frees it, so that results such as mRetStr
  // can still be read.
  mMacroMode = NamesMacroFile(mMacroFile);
  setAttribute(Qt::WA_DeleteOnClose, !mMacroMode);
  // The copy is filled before the engine is built on it and before a control reads it. From here
  // on the window's own edits of the map settings go to this copy.
  mConfig->CopyData(mGlobalConfig);
  mMapComputation = std::make_unique<TClassMapComputation>(*mConfig, &mProgress);
  // The three callbacks ask for windowTitle() when they are called, so a box carries the title of
  // that moment, including the name of a settings file loaded later.
  mShowError = [this](const QString& text) { ShowErrorBox(mConfig.get(), windowTitle(), text); };
  mShowWarning = [this](const QString& text) { ShowWarningBox(mConfig.get(), windowTitle(), text); };
  mAskYesNo = [this](const QString& text, bool yesIsDefault) {
    return AskYesNo(mConfig.get(), windowTitle(), text, yesIsDefault ? tkbYes : tkbNo) == mrYes;
  };
  BuildControls();
  SetTexts();
  setWindowIcon(PlanetIcon(Planet()));
  mRunner = new TWindowProgressRunner(this, mProgress, ProgressBar);
  // The longitude system is applied to the settings before the controls and the grid are filled
  // from them. The flag falls before TransferSettings, which saves it, raises it while it fills
  // the controls and puts it back afterwards; from then on user input is taken.
  ChangeLongitudeSystem(Settings(), Settings().mData.mMapLongitudeSystem);
  mDlgInitialisierung = false;
  TransferSettings(true);
  CheckInput();
  DropLimitsWhileMinimised(this);
}

TDialogMapComputation::~TDialogMapComputation() {
  // TransferSettings below reaches ShowCurrentCellEditor by way of UpdateControls. This mark makes
  // that method return at once, so no editor is opened in a grid that is about to be deleted.
  mTakingDown = true;
  // The width field loses its focus as the widgets go: its handler must not
  // reach this window once it is only a QWidget.
  disconnect(MapWidthEdit, &QSpinBox::editingFinished, this, nullptr);
  // A run still going is stopped and waited for before anything is freed.
  delete mRunner;
  mRunner = nullptr;
  // TransferSettings(false) returns without storing anything while this flag is set, so it is
  // lowered to make sure that the last edits reach the settings.
  mDlgInitialisierung = false;
  TransferSettings(false);
  // The grid reads the settings of mConfig: it goes before they do.
  delete ImageMeasurementList;
  ImageMeasurementList = nullptr;
  // The view was deleted first, so it does not outlive the model it displays. Both pointers are
  // cleared because CheckInput, for one, tests the grid for null.
  delete mGridModel;
  mGridModel = nullptr;
  if (mMacroMode) return;  // a macro's settings never replace the program's
  const int body = Planet();
  if (!IsRealPlanet(body)) return;
  // Two remembered paths, the map settings and the custom colours go back to the global
  // configuration. Other changes made to the private copy vanish with it.
  TConfigData& from = mConfig->Data(body);
  TConfigData& to = mGlobalConfig.Data(body);
  to.mMapComputationSettingsFileNameRelativ_WIDE = from.mMapComputationSettingsFileNameRelativ_WIDE;
  to.mMapComputationMeasurementSettingsFileNameRelativ_WIDE =
      from.mMapComputationMeasurementSettingsFileNameRelativ_WIDE;
  to.mMapComputationConfig->CopyData(*from.mMapComputationConfig);
  mGlobalConfig.mCustomColors = mConfig->mCustomColors;
}

TDialogMapComputation* TDialogMapComputation::Open(TClassConfig& globalConfig, TClassClipboard* globalClipboard,
                                                   const TOptions& options) {
  auto* window = new TDialogMapComputation(nullptr, globalConfig, globalClipboard, options);
  OpenInChildArea(window, !window->IsMacroMode());
  // Inside the frame's child area the sub-window carries the title bar, so it needs the icon too.
  // A window that stands on its own has no such parent and the step is skipped.
  if (auto* sub = qobject_cast<QMdiSubWindow*>(window->parentWidget())) sub->setWindowIcon(window->windowIcon());
  return window;
}

// An empty list counts as having no active image, so CheckInput keeps the run button grey and
// RunMap returns before it makes an engine.
bool TDialogMapComputation::HasActiveImage() const {
  for (const auto& e : Settings().mImageMeasurementList)
    if (e->mData.mActive) return true;
  return false;
}

int TDialogMapComputation::Planet() const { return mConfig->mGlobalData.mApplicationPlanet; }

TClassConfigMapComputation& TDialogMapComputation::Settings() const {
  // The settings are looked up by body on each call, and the grid's model gets at them through a
  // callback to this same method. References taken from here should therefore be used at once and
  // not kept across a change of body.
  return *mConfig->Data(Planet()).mMapComputationConfig;
}

QString TDialogMapComputation::Text(TStringID id) const { return mConfig->GetIDString(id); }

QString TDialogMapComputation::StoredToAbsolute(const QString& stored) const {
  // A blank path stays empty instead of being resolved against the data folder, because callers
  // read an empty string as no file. AbsoluteToStored keeps the same rule in the other direction,
  // so no file survives the round trip.
  return stored.trimmed().isEmpty() ? QString() : ResolveStoredPathAgainst(mConfig->GetDataPath(), stored);
}

QString TDialogMapComputation::AbsoluteToStored(const QString& path) const {
  return path.trimmed().isEmpty() ? QString() : RelativePathAgainst(mConfig->GetDataPath(), path);
}

QString TDialogMapComputation::FileWithReason(TStringID before, const QString& file, TStringID after) const {
  return Text(before) + file + Text(after);
}

bool TDialogMapComputation::Ask(TStringID id, bool yesIsDefault) const { return mAskYesNo(Text(id), yesIsDefault); }

// ---------------------------------------------------------------- controls

void TDialogMapComputation::BuildControls() {
  // ConnectControls has to come last: it reads the grid, the list button and the buttons of the
  // bottom row, which the steps before it create. The options connect their own controls inside
  // BuildOptions.
  auto* top = new QVBoxLayout(this);
  BuildImageGrid(top);
  BuildPopupMenu();
  top->addWidget(BuildOptions());
  BuildBottomRow(top);
  ConnectControls();
}

// The measured images' grid with its editors and the list button.
void TDialogMapComputation::BuildImageGrid(QVBoxLayout* top) {
  auto* listGroup = new QGroupBox(this);
  auto* listLayout = new QVBoxLayout(listGroup);
  ImageMeasurementList = new TMapImageGridView(listGroup);
  mGridModel = new TMapImageGridModel(
      *mConfig, [this]() -> TClassConfigMapComputation& { return Settings(); }, this);
  // Edits accepted by the model come back here, so the status line and the run button follow the
  // grid as they follow the other controls.
  mGridModel->mOnEdited = [this] { CheckInput(); };
  ImageMeasurementList->setModel(mGridModel);
  auto* delegate = new TGridDelegate(mGridModel, ImageMeasurementList, &mAllRowsColumn, this);
  delegate->mChoose = [this](int column, int item) { ChooseInGrid(column, item); };
  delegate->mEndAllRows = [this] { EndAllRowsMode(); };
  // Typing and closing both lead to CheckInput. The connection for closing is queued, because the
  // editor is still in place while its signal is sent and would be counted once more if the check
  // ran at once.
  delegate->mTyping = [this] { CheckInput(); };
  // A closed text editor no longer counts in the input check.
  connect(
      delegate, &QAbstractItemDelegate::closeEditor, this, [this] { CheckInput(); }, Qt::QueuedConnection);
  ImageMeasurementList->setItemDelegate(delegate);
  ImageMeasurementList->setSelectionBehavior(QAbstractItemView::SelectRows);
  ImageMeasurementList->setSelectionMode(QAbstractItemView::SingleSelection);
  // The current cell's editor is always open (ShowCurrentCellEditor), so
  // no key or click of the grid opens one: F2 stays the window's.
  ImageMeasurementList->setEditTriggers(QAbstractItemView::NoEditTriggers);
  ImageMeasurementList->verticalHeader()->hide();
  SetGridColumnWidths();
  ImageMeasurementList->setContextMenuPolicy(Qt::CustomContextMenu);
  // The window sees the grid's events first. Its eventFilter handles the list keys there and tells
  // the model about changes of focus.
  ImageMeasurementList->installEventFilter(this);
  listLayout->addWidget(ImageMeasurementList, 1);
  auto* listButtons = new QHBoxLayout;
  ListEditBtn = new QPushButton(listGroup);
  listButtons->addWidget(ListEditBtn);
  listButtons->addStretch();
  listLayout->addLayout(listButtons);
  // Takes what is left below the grid when it is cut to whole rows.
  mBelowGrid = new QSpacerItem(0, 0, QSizePolicy::Minimum, QSizePolicy::Expanding);
  listLayout->addItem(mBelowGrid);
  top->addWidget(listGroup, 1);
  // Widgets on this list are disabled by UpdateControls for the length of a run. Disabling the
  // group box covers the grid, its editors and the list button together.
  mIdleControls << listGroup;
}

void TDialogMapComputation::BuildBottomRow(QVBoxLayout* top) {
  const TComputationButtonRow bottom = AddComputationButtonRow(this, top);
  Reset = bottom.reset;
  SaveSettings = bottom.save;
  LoadSettings = bottom.load;
  ProgressBar = bottom.progress;
  // The run button is left off the list of idle controls, since the same button stops a run;
  // CheckInput sets its state and its text.
  CompileMap = bottom.run;
  ButtonClose = bottom.close;
  ContextHelp = bottom.help;
  // Help stays at hand during a run.
  mIdleControls << bottom.settingsGroup << ButtonClose;
  StatusBar = NewStatusLine(this);
  top->addWidget(StatusBar);
}

void TDialogMapComputation::ConnectControls() {
  connect(ListEditBtn, &QPushButton::clicked, this,
          [this] { MeasurementsPopUp->popup(ListEditBtn->mapToGlobal(QPoint(0, ListEditBtn->height()))); });
  connect(ImageMeasurementList, &QWidget::customContextMenuRequested, this,
          [this](const QPoint& p) { MeasurementsPopUp->popup(ImageMeasurementList->viewport()->mapToGlobal(p)); });
  // A single click on a header goes through StartAllRowsMode, which either moves the current cell
  // into that column or, if it is there already, starts the mode.
  connect(ImageMeasurementList->horizontalHeader(), &QHeaderView::sectionClicked, this,
          [this](int column) { StartAllRowsMode(column); });
  connect(ImageMeasurementList->horizontalHeader(), &QHeaderView::sectionDoubleClicked, this, [this](int column) {
    if (mMapComputationInProgress) return;
    if (column == TMapImageGridModel::kNumber) AllOnOffClick();
    if (column == TMapImageGridModel::kName) SortToDateClick();
    if (column == TMapImageGridModel::kCentralMeridian) SortCMClick();
  });
  connect(ImageMeasurementList, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex& index) {
    if (index.column() == TMapImageGridModel::kNumber) DeactivateImageClick();
    if (index.column() == TMapImageGridModel::kName) CommandOpenClick();
  });
  // The selection model is created by setModel, so this connection can be made only after
  // BuildImageGrid.
  connect(ImageMeasurementList->selectionModel(), &QItemSelectionModel::currentChanged, this,
          [this](const QModelIndex& current) {
            // Selecting a cell ends every all-rows mode.
            EndAllRowsMode();
            mGridModel->SetCurrentCell(current.row(), current.column());
            // Esc closes the editor for the cell it was pressed in. Moving to another cell clears
            // the mark, so the next cell shows its editor again.
            mCellEditingEnded = false;
            ShowCurrentCellEditor();
          });
  // A click on the cell that is already current changes no index, so currentChanged stays silent.
  // This handler brings back an editor that Esc had closed.
  connect(ImageMeasurementList, &QAbstractItemView::clicked, this, [this](const QModelIndex& index) {
    if (index == ImageMeasurementList->currentIndex()) ResumeCellEditing();
  });
  connect(Reset, &QPushButton::clicked, this, &TDialogMapComputation::ResetClick);
  connect(SaveSettings, &QPushButton::clicked, this, &TDialogMapComputation::SaveSettingsClick);
  connect(LoadSettings, &QPushButton::clicked, this, &TDialogMapComputation::LoadSettingsClick);
  connect(CompileMap, &QPushButton::clicked, this, &TDialogMapComputation::CompileMapClick);
  connect(ContextHelp, &QPushButton::clicked, this,
          [this] { mConfig->CallHelpTopic(QStringLiteral("MapComputation")); });
  connect(ButtonClose, &QPushButton::clicked, this, [this] { CloseChildWindow(this); });
}

// The order of the calls matters: BuildDriftDataMenu connects ButtonPopUp, which the layout group
// creates, and ConnectOptions needs the controls of both groups.
QWidget* TDialogMapComputation::BuildOptions() {
  auto* box = new QWidget(this);
  auto* row = new QHBoxLayout(box);
  row->setContentsMargins(0, 0, 0, 0);
  BuildTextureGroup(box, row);
  BuildMapLayoutGroup(box, row);
  BuildDriftDataMenu();
  ConnectOptions();
  return box;
}

// Map file, projection, orientation and latitude kind.
void TDialogMapComputation::BuildTextureGroup(QWidget* box, QHBoxLayout* row) {
  auto* texture = new QGroupBox(box);
  // Groups and labels without a member variable are found again by object name in SetTexts. A name
  // changed here has to be changed there as well, otherwise the control is left without its text.
  texture->setObjectName(QStringLiteral("TexturGruppe"));
  auto* tl = new QGridLayout(texture);
  auto* fileLabel = new QLabel(texture);
  fileLabel->setObjectName(QStringLiteral("TexturFile_Dsc"));
  MapFile = new QLineEdit(texture);
  MapFile->setMinimumWidth(fontMetrics().averageCharWidth() * 40);
  TexturFileWaehlen = new QToolButton(texture);
  TexturFileWaehlen->setText(QStringLiteral("..."));
  ButtonDeleteMapFile = new QToolButton(texture);
  ButtonDeleteMapFile->setText(QStringLiteral("X"));
  BtnViewResultImage = new QToolButton(texture);
  BtnViewResultImage->setText(QStringLiteral("F4"));
  auto* fileRow = new QHBoxLayout;
  fileRow->addWidget(MapFile, 1);
  fileRow->addWidget(TexturFileWaehlen);
  fileRow->addWidget(ButtonDeleteMapFile);
  fileRow->addWidget(BtnViewResultImage);
  tl->addWidget(fileLabel, 0, 0, 1, 3);
  tl->addLayout(fileRow, 1, 0, 1, 3);

  // Makes one group box with n radio buttons, so that exclusiveness holds within that group. The
  // position of a button is its meaning: TransferSettings casts the index to the enum and back, so
  // the buttons must stay in the order of the enum's values.
  auto radioGroup = [&](const char* name, QRadioButton** buttons, int n) {
    auto* g = new QGroupBox(texture);
    g->setObjectName(QLatin1String(name));
    auto* l = new QVBoxLayout(g);
    for (int i = 0; i < n; ++i) {
      buttons[i] = new QRadioButton(g);
      l->addWidget(buttons[i]);
      connect(buttons[i], &QRadioButton::toggled, this, [this](bool on) {
        // A new choice sends toggled twice, once from the button going off and once from the one
        // coming on. Taking only the second stores the choice once, when the final state is in
        // place.
        if (!on || mDlgInitialisierung) return;
        TransferSettings(false);
        UpdateControls();
        CheckInput();
      });
    }
    l->addStretch();
    return g;
  };
  tl->addWidget(radioGroup("ProjektionsartGruppe", Projection, 4), 2, 0);
  tl->addWidget(radioGroup("KartenorientierungsGruppe", Orientation, 2), 2, 1);
  tl->addWidget(radioGroup("BreitenartGruppe", Latitudes, 2), 2, 2);
  row->addWidget(texture, 2);
  mIdleControls << texture;
}

// Width, left edge and system, corrections, page layout and drifts.
void TDialogMapComputation::BuildMapLayoutGroup(QWidget* box, QHBoxLayout* row) {
  auto* layout = new QGroupBox(box);
  layout->setObjectName(QStringLiteral("MapLayoutGroup"));
  auto* ll = new QGridLayout(layout);
  auto* widthLabel = new QLabel(layout);
  widthLabel->setObjectName(QStringLiteral("MapWidth_DSC"));
  MapWidthEdit = new TMapWidthSpinBox(layout);
  ButtonSetOptimumMapWidth = new QToolButton(layout);
  ButtonSetOptimumMapWidth->setText(QStringLiteral("<"));
  MapWidth_Postfix = new QLabel(layout);
  ll->addWidget(widthLabel, 0, 0);
  ll->addWidget(MapWidthEdit, 0, 1);
  ll->addWidget(ButtonSetOptimumMapWidth, 0, 2);
  ll->addWidget(MapWidth_Postfix, 0, 3, 1, 3);
  auto* leftLabel = new QLabel(layout);
  leftLabel->setObjectName(QStringLiteral("LL_DSC"));
  LaengeKLinks = new QLineEdit(layout);
  LaengeKLinks->setMaximumWidth(fontMetrics().averageCharWidth() * 10);
  auto* leftUnit = new QLabel(layout);
  leftUnit->setObjectName(QStringLiteral("LabelMapLLMeas"));
  System_DSC = new QLabel(layout);
  SpinEditSystem = new QSpinBox(layout);
  // Rotation systems are counted from 1. The upper limit depends on the body and is set by
  // TransferSettings before the value.
  SpinEditSystem->setMinimum(1);
  LabelModifiedRotationalSystem = new QLabel(layout);
  QFont bold = LabelModifiedRotationalSystem->font();
  bold.setBold(true);
  LabelModifiedRotationalSystem->setFont(bold);
  ButtonPopUp = new QToolButton(layout);
  ButtonPopUp->setText(QStringLiteral("..."));
  ll->addWidget(leftLabel, 1, 0);
  ll->addWidget(LaengeKLinks, 1, 1);
  ll->addWidget(leftUnit, 1, 2);
  ll->addWidget(System_DSC, 1, 3);
  ll->addWidget(SpinEditSystem, 1, 4);
  ll->addWidget(LabelModifiedRotationalSystem, 1, 5);
  ll->addWidget(ButtonPopUp, 1, 6);
  AutomaticBrightnessCorrection = new QCheckBox(layout);
  CheckPhotometricPlanarisation = new QCheckBox(layout);
  PolarProjectionWithRing = new QCheckBox(layout);
  ll->addWidget(AutomaticBrightnessCorrection, 2, 0, 1, 7);
  ll->addWidget(CheckPhotometricPlanarisation, 3, 0, 1, 7);
  ll->addWidget(PolarProjectionWithRing, 4, 0, 1, 7);
  ButtonPageLayout = new QPushButton(layout);
  ButtonDriftCorrection = new QPushButton(layout);
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(ButtonPageLayout);
  buttons->addWidget(ButtonDriftCorrection);
  buttons->addStretch();
  ll->addLayout(buttons, 5, 0, 1, 7);
  row->addWidget(layout, 3);
  mIdleControls << layout;
}

void TDialogMapComputation::BuildDriftDataMenu() {
  PopupMenuDriftData = new QMenu(this);
  // SetTexts addresses the two entries by position, paste as number 0 and reset as number 1, so
  // the order of the addAction calls must stay as it is.
  QAction* paste = PopupMenuDriftData->addAction(QString());
  paste->setObjectName(QStringLiteral("PopUpPasteDriftData"));
  QAction* reset = PopupMenuDriftData->addAction(QString());
  reset->setObjectName(QStringLiteral("PopUpResetDriftData"));
  connect(paste, &QAction::triggered, this, &TDialogMapComputation::PasteDriftData);
  // Paste offers only what the drift clipboard can give: a longitude drift of the body.
  connect(PopupMenuDriftData, &QMenu::aboutToShow, this, [this, paste] {
    // The state is worked out whenever the menu opens, because the clipboard may have changed
    // since the last time. Without a clipboard the entry stays grey.
    paste->setEnabled(mGlobalClipboard && mGlobalClipboard->GetNumberOfValidLongDriftEntries(TPlanet(Planet())) > 0);
  });
  connect(reset, &QAction::triggered, this, &TDialogMapComputation::ResetDriftData);
  connect(ButtonPopUp, &QToolButton::clicked, this,
          [this] { PopupMenuDriftData->popup(ButtonPopUp->mapToGlobal(QPoint(0, ButtonPopUp->height()))); });
}

void TDialogMapComputation::ConnectOptions() {
  connect(MapFile, &QLineEdit::textChanged, this, [this] {
    if (mDlgInitialisierung) return;
    // The text goes into the settings before the check, since CheckInput also asks the engine,
    // which was built on those settings. UpdateControls comes after it because the view and delete
    // buttons depend on the name.
    TransferSettings(false);
    CheckInput();
    UpdateControls();
  });
  connect(TexturFileWaehlen, &QToolButton::clicked, this, &TDialogMapComputation::ChooseMapFileClick);
  connect(ButtonDeleteMapFile, &QToolButton::clicked, this, &TDialogMapComputation::DeleteMapFileClick);
  connect(BtnViewResultImage, &QToolButton::clicked, this, &TDialogMapComputation::ViewResultImageClick);
  // This runs for widths outside the bounds too: the transfer then leaves the stored width alone,
  // and the check shows the message about the bounds.
  connect(MapWidthEdit, &QSpinBox::valueChanged, this, [this] {
    if (mDlgInitialisierung) return;
    TransferSettings(false);
    CheckInput();
  });
  // A width outside the bounds keeps the field, selected, as the left edge does.
  connect(MapWidthEdit, &QSpinBox::editingFinished, this, [this] {
    if (TMapWidthSpinBox::InBounds(MapWidthEdit->value())) return;
    MapWidthEdit->selectAll();
    MapWidthEdit->setFocus();
  });
  connect(ButtonSetOptimumMapWidth, &QToolButton::clicked, this, &TDialogMapComputation::SetOptimumMapWidthClick);
  connect(LaengeKLinks, &QLineEdit::textChanged, this, [this] {
    if (mDlgInitialisierung) return;
    CheckInput();
    TransferSettings(false);
  });
  connect(LaengeKLinks, &QLineEdit::editingFinished, this, [this] {
    double v = 0;
    // The number itself needs no storing here. The handler for textChanged has already stored a
    // readable longitude and has left the earlier one in place for an unreadable text; this one
    // only brings the keyboard back to the field.
    if (!ReadMapLongitude(LaengeKLinks->text(), Planet(), v)) {
      LaengeKLinks->selectAll();
      LaengeKLinks->setFocus();
    }
  });
  // An unchanged number needs no work. A new one goes through ChangeLongitudeSystemTo, because
  // TransferSettings would store the number without calling ChangeLongitudeSystem for the entries.
  connect(SpinEditSystem, &QSpinBox::valueChanged, this, [this](int system) {
    if (mDlgInitialisierung || system == Settings().mData.mMapLongitudeSystem) return;
    ChangeLongitudeSystemTo(system);
  });
  // The three check boxes write into the settings directly. TransferSettings(false) does not read
  // them, so without these handlers a tick would be lost.
  connect(AutomaticBrightnessCorrection, &QCheckBox::toggled, this, [this](bool on) {
    if (!mDlgInitialisierung) Settings().mWithAutomaticBrightnessCorrection = on;
  });
  connect(CheckPhotometricPlanarisation, &QCheckBox::toggled, this, [this](bool on) {
    if (!mDlgInitialisierung) Settings().mData3.mUsePhotometricPlanarisationForLimbDarkeningCorrection = on;
  });
  connect(PolarProjectionWithRing, &QCheckBox::toggled, this, [this](bool on) {
    if (!mDlgInitialisierung) Settings().mData4.mPolarProjectionWithRing = on;
  });
  connect(ButtonPageLayout, &QPushButton::clicked, this, &TDialogMapComputation::PageLayoutClick);
  connect(ButtonDriftCorrection, &QPushButton::clicked, this, &TDialogMapComputation::DriftCorrectionClick);
}

namespace {

// The popup menu's hidden commands that set a column for all rows.
constexpr std::pair<const char*, int> kAllRowsCommands[] = {
    {"AllResetChannel", TMapImageGridModel::kChannel},         {"AllResetBigtness", TMapImageGridModel::kBrightness},
    {"AllResetContrast", TMapImageGridModel::kContrast},       {"AllResetGamma", TMapImageGridModel::kGamma},
    {"AllResetLC", TMapImageGridModel::kLimbCorrection},       {"AllResetLCValue", TMapImageGridModel::kLimbMeasure},
    {"AllSetFromLatValue", TMapImageGridModel::kLatitudeFrom}, {"AllSetToLatValue", TMapImageGridModel::kLatitudeTo}};

}  // namespace

void TDialogMapComputation::BuildPopupMenu() {
  MeasurementsPopUp = new QMenu(this);
  // The object name is the key by which SetTexts finds the action later; the action starts without
  // a text.
  auto add = [this](const char* name, void (TDialogMapComputation::*slot)(), const QKeySequence& key = {}) {
    QAction* a = MeasurementsPopUp->addAction(QString());
    a->setObjectName(QLatin1String(name));
    if (!key.isEmpty()) {
      a->setShortcut(key);
      // The widget context ties the shortcut to the menu itself. Insert and Delete pressed in the
      // grid go through eventFilter instead.
      a->setShortcutContext(Qt::WidgetShortcut);
    }
    connect(a, &QAction::triggered, this, slot);
    return a;
  };
  add("CommandOpen", &TDialogMapComputation::CommandOpenClick);
  add("CommandAdd", &TDialogMapComputation::AddImageClick, QKeySequence(Qt::Key_Insert));
  MRUMenu = MeasurementsPopUp->addMenu(QString());
  MRUMenu->setObjectName(QStringLiteral("CommandAddMRU"));
  add("CommandDelete", &TDialogMapComputation::DeleteImageClick, QKeySequence(Qt::Key_Delete));
  add("CommandActivate", &TDialogMapComputation::DeactivateImageClick);
  MeasurementsPopUp->addSeparator();
  add("CommandRefresh", &TDialogMapComputation::CommandRefreshClick);
  add("CommandRefreshAll", &TDialogMapComputation::RereadImageClick);
  MeasurementsPopUp->addSeparator();
  add("AllDelete", &TDialogMapComputation::AllDeleteClick);
  add("AllOnOff", &TDialogMapComputation::AllOnOffClick);
  MeasurementsPopUp->addSeparator();
  add("SortToDate", &TDialogMapComputation::SortToDateClick);
  add("SortCM", &TDialogMapComputation::SortCMClick);
  // Hidden commands behind the header clicks that set a column for all rows.
  MeasurementsPopUp->addSeparator()->setVisible(false);
  // The hidden actions take the same way as a click on the header, including the first call that
  // only moves the current cell. The capture column = column makes a variable of its own, because
  // a structured binding could not be captured directly before C++20.
  for (const auto& [name, column] : kAllRowsCommands) {
    QAction* a = MeasurementsPopUp->addAction(QString());
    a->setObjectName(QLatin1String(name));
    a->setVisible(false);
    connect(a, &QAction::triggered, this, [this, column = column] { StartAllRowsMode(column); });
  }
  MeasurementsPopUp->addSeparator();
  add("SetOptimalLongitudes", &TDialogMapComputation::SetOptimalLongitudesClick);
  MeasurementsPopUp->addSeparator();
  add("CommandEphem", &TDialogMapComputation::EphemeridenClick);
  connect(MeasurementsPopUp, &QMenu::aboutToShow, this, [this] {
    // The states are set afresh whenever the menu opens. With an empty list, adding a file and the
    // recent files stay available, and the other commands turn grey.
    const bool any = !Settings().mImageMeasurementList.empty();
    for (QAction* a : MeasurementsPopUp->actions()) {
      if (a->isSeparator() || a->objectName() == QLatin1String("CommandAdd") || a->menu() == MRUMenu) continue;
      a->setEnabled(any);
    }
    // The recent files belong to the global configuration, not to the window's copy, so a change
    // here counts at once and does not wait for the window to close.
    TClassMRUFileList* mru = mGlobalConfig.Data(Planet()).mImageMeasurementConfigMRUList.get();
    // The old entries go before the test for a missing list, so that nothing from an earlier
    // opening is left to choose.
    MRUMenu->clear();
    if (!mru) return;
    BuildMenu(
        *mru, MRUMenu, false,
        [this](QAction* a) {
          // Menu texts double an ampersand so that it is not taken for an access key mark. A file
          // stored as Io&Europa.ims is shown as Io&&Europa.ims and has to be turned back before it
          // is used as a path.
          QString stored = a->text();
          stored.replace(QStringLiteral("&&"), QStringLiteral("&"));
          const QString path = PlanetRelativeToAbsolutePath(stored, Planet());
          // An entry whose data is 1 opens the file choice at this path, if a chooser is
          // installed. The other entries are added directly, and a file that could not be read is
          // taken off the recent list.
          if (a->data().toInt() == 1) {
            if (sChooseImsFiles) AddImageMeasurements(sChooseImsFiles(this, *mConfig, path));
            return;
          }
          TClassMRUFileList* list = mGlobalConfig.Data(Planet()).mImageMeasurementConfigMRUList.get();
          if (AddImageMeasurement(path))
            list->Add(path);
          else
            list->Remove(path);
        },
        false);
  });
}

void TDialogMapComputation::SetTexts() {
  // Sets the text by the kind of control: buttons, group boxes and labels. A null pointer, as
  // findChild gives for an unknown name, fails each cast and changes nothing, so a wrong name
  // shows up as a missing text and not as a crash.
  auto set = [this](QWidget* w, TStringID id) {
    if (auto* b = qobject_cast<QAbstractButton*>(w))
      b->setText(Text(id));
    else if (auto* g = qobject_cast<QGroupBox*>(w))
      g->setTitle(Text(id));
    else if (auto* l = qobject_cast<QLabel*>(w))
      // A label without a field to jump to shows no access key mark.
      l->setText(l->buddy() ? Text(id) : mConfig->GetIDStringWithoutUnderline(id));
  };
  set(qobject_cast<QGroupBox*>(ImageMeasurementList->parentWidget()), _DlgMapComputation49);
  set(ListEditBtn, _DlgMapComputation49a);
  set(findChild<QGroupBox*>(QStringLiteral("SettingsGroup")), _DlgMapComputation58a);
  set(Reset, _DlgMapComputation52);
  set(SaveSettings, _DlgMapComputation57);
  set(LoadSettings, _DlgMapComputation58);
  set(ButtonClose, _DlgMapComputation77);
  set(ContextHelp, _DlgMapComputation76);
  set(findChild<QGroupBox*>(QStringLiteral("TexturGruppe")), _DlgMapComputation31);
  set(findChild<QLabel*>(QStringLiteral("TexturFile_Dsc")), _DlgMapComputation32);
  // These small buttons keep the fixed marks they got when they were built; the translated words
  // appear as tool tips.
  TexturFileWaehlen->setToolTip(Text(_DlgMapComputation33));
  ButtonDeleteMapFile->setToolTip(Text(_DlgMapComputation96a));
  BtnViewResultImage->setToolTip(Text(_DlgMapComputation97));
  set(findChild<QGroupBox*>(QStringLiteral("ProjektionsartGruppe")), _DlgMapComputation34);
  set(Projection[0], _DlgMapComputationCylindricalProjection);
  set(Projection[1], _DlgMapComputationSimpleCylindricalProjection);
  set(Projection[2], _DlgMapComputationPolarProjection);
  set(Projection[3], _DlgMapComputationSimplePolarProjection);
  set(findChild<QGroupBox*>(QStringLiteral("KartenorientierungsGruppe")), _DlgMapComputation35);
  set(Orientation[0], _DlgMapComputationNorthAtTop);
  set(Orientation[1], _DlgMapComputationSouthAtTop);
  set(findChild<QGroupBox*>(QStringLiteral("BreitenartGruppe")), _DlgMapComputation36);
  set(Latitudes[0], _DlgMapComputationPlanetocentric);
  set(Latitudes[1], _DlgMapComputationPlanetographic);
  set(findChild<QGroupBox*>(QStringLiteral("MapLayoutGroup")), _DlgMapComputation37);
  set(findChild<QLabel*>(QStringLiteral("MapWidth_DSC")), _DlgMapComputation45);
  ButtonSetOptimumMapWidth->setToolTip(Text(_DlgMapComputation98));
  set(findChild<QLabel*>(QStringLiteral("LL_DSC")), _DlgMapComputation48);
  set(findChild<QLabel*>(QStringLiteral("LabelMapLLMeas")), _DlgMapComputation47a);
  set(System_DSC, _DlgMapComputation47);
  ButtonPopUp->setToolTip(Text(_DlgSelection109));
  PopupMenuDriftData->actions()[0]->setText(Text(_DlgPlanning23));
  PopupMenuDriftData->actions()[1]->setText(Text(_DlgPrintReset_Button));
  set(AutomaticBrightnessCorrection, _DlgMapComputation78);
  set(CheckPhotometricPlanarisation, _DlgMapComputation100);
  set(PolarProjectionWithRing, _DlgMapComputation101);
  set(ButtonPageLayout, _DlgGraphic46);
  set(ButtonDriftCorrection, _DlgMapComputation102);
  // Pairs the object names given in BuildPopupMenu with their texts. A new command needs a line
  // here, otherwise it shows up blank; the submenu of recent files is a menu and gets its title
  // separately below.
  const std::pair<const char*, TStringID> menu[] = {{"CommandOpen", _DlgMapComputation51c},
                                                    {"CommandAdd", _DlgMapComputation50},
                                                    {"CommandDelete", _DlgMapComputation51},
                                                    {"CommandActivate", _DlgMapComputation51a},
                                                    {"CommandRefresh", _DlgMapComputation51b},
                                                    {"CommandRefreshAll", _DlgMapComputation51d},
                                                    {"AllDelete", _DlgMapComputation91},
                                                    {"AllOnOff", _DlgMapComputation81},
                                                    {"SortToDate", _DlgMapComputation79},
                                                    {"SortCM", _DlgMapComputation80},
                                                    {"SetOptimalLongitudes", _DlgMapComputation92},
                                                    {"CommandEphem", _DlgMapComputation69},
                                                    {"AllResetChannel", _DlgMapComputation82},
                                                    {"AllResetBigtness", _DlgMapComputation83},
                                                    {"AllResetContrast", _DlgMapComputation84},
                                                    {"AllResetGamma", _DlgMapComputation85},
                                                    {"AllResetLC", _DlgMapComputation86},
                                                    {"AllResetLCValue", _DlgMapComputation87},
                                                    {"AllSetFromLatValue", _DlgMapComputation87a},
                                                    {"AllSetToLatValue", _DlgMapComputation87b}};
  for (const auto& [name, id] : menu)
    for (QAction* a : MeasurementsPopUp->actions())
      if (a->objectName() == QLatin1String(name)) a->setText(Text(id));
  MRUMenu->setTitle(Text(_DlgMapComputation50a));
  // The line may hold a message in the earlier language. Both callers of this method run
  // CheckInput afterwards, which fills it again.
  StatusBar->clear();
  // Option texts are never cut: each keeps the width its text needs (the
  // window's minimum grows with a language's longer texts).
  for (QAbstractButton* b : std::initializer_list<QAbstractButton*>{
           Projection[0], Projection[1], Projection[2], Projection[3], Orientation[0], Orientation[1], Latitudes[0],
           Latitudes[1], AutomaticBrightnessCorrection, CheckPhotometricPlanarisation, PolarProjectionWithRing})
    b->setSizePolicy(QSizePolicy::Minimum, b->sizePolicy().verticalPolicy());
  // This comes after the size policies have been set, because it works with the minimum size that
  // the layout derives from them.
  ApplyMinimumSize();
  // Rows as high as the drop-down editor, so that it fits its cell.
  QComboBox probe;
  probe.setFont(ImageMeasurementList->font());
  ImageMeasurementList->verticalHeader()->setDefaultSectionSize(probe.sizeHint().height());
  // At least two rows in sight; the window opens with the grid's start rows
  // (its size hint), so the grid is cut to whole rows only once it is shown.
  ImageMeasurementList->setMinimumHeight(GridHeightForRows(ImageMeasurementList, 2));
  ImageMeasurementList->updateGeometry();
  if (ImageMeasurementList->isVisible()) FitGridToWholeRows(ImageMeasurementList, mBelowGrid);
}

void TDialogMapComputation::UpdateTitle() {
  QString title = Text(_DlgMapComputation01) + mConfig->PlanetName(Planet()) + Text(_DlgMapComputation02);
  const QString record = mConfig->Data(Planet()).mMapComputationSettingsFileNameRelativ_WIDE;
  // The name of the settings file is added without its folder, and the four characters of the
  // ending are cut off: Jupiter01.mcs appears as Jupiter01. With no file recorded the title ends
  // after the planet.
  if (!record.trimmed().isEmpty()) {
    QString name = ExtractFileName(StoredToAbsolute(record));
    if (name.endsWith(QLatin1String(".MCS"), Qt::CaseInsensitive)) name.chop(4);
    title += QStringLiteral("  ") + name + QLatin1Char(' ');
  }
  setWindowTitle(title);
}

// ---------------------------------------------------------------- transfer and checks

QString TDialogMapComputation::MapFileName() const { return StoredToAbsolute(MapFile->text().trimmed()); }

// Carries values in either direction and then refreshes what depends on them: the controls'
// states, the note on the optimal width and the grid's header. While the controls are being
// filled, a call in the other direction returns at once, so half filled controls cannot overwrite
// the settings.
void TDialogMapComputation::TransferSettings(bool toControls) {
  TClassConfigMapComputation& s = Settings();
  if (toControls) {
    // The flag is saved and put back, not just lowered, so that a call made while it was already
    // raised leaves it raised for the caller.
    const bool wasInit = mDlgInitialisierung;
    mDlgInitialisierung = true;
    UpdateTitle();
    MapFile->setText(StoredToAbsolute(s.mMapFileNameRelativ_WIDE));
    // The clamps protect the button arrays from stored numbers outside the enum's range: a
    // projection stored as 7 checks the fourth button instead of reading beyond the array.
    Projection[std::clamp(int(s.mData.mMapProjectionType), 0, 3)]->setChecked(true);
    Orientation[std::clamp(int(s.mData.mMapOrientation), 0, 1)]->setChecked(true);
    Latitudes[std::clamp(int(s.mData.mMapLatitudes), 0, 1)]->setChecked(true);
    // A stored width outside the bounds is shown as the nearest bound. A stored 8 appears as 10,
    // and the next transfer back puts the 10 into the settings.
    MapWidthEdit->setValue(
        std::clamp(s.mData.mMapWidth, int32_t(TMapWidthSpinBox::kLowest), int32_t(TMapWidthSpinBox::kHighest)));
    // The way back compares the field with the same format of 12 digits to see whether the user
    // changed it. Both places must use the same format, otherwise an untouched field would count
    // as edited and a rounded value would replace the stored one.
    LaengeKLinks->setText(QString::number(s.mData.mMapLongitudeLeft, 'g', 12));
    AutomaticBrightnessCorrection->setChecked(s.mWithAutomaticBrightnessCorrection);
    CheckPhotometricPlanarisation->setChecked(s.mData3.mUsePhotometricPlanarisationForLimbDarkeningCorrection);
    PolarProjectionWithRing->setChecked(s.mData4.mPolarProjectionWithRing);
    // The maximum is set before the value, because a spin box cuts a value to the range it has at
    // that moment.
    SpinEditSystem->setMaximum(NumberOfRotationSystems(Planet()));
    SpinEditSystem->setValue(s.mData.mMapLongitudeSystem);
    LabelModifiedRotationalSystem->setText(s.IsModifiedRotationalSystem() ? QStringLiteral("*") : QString());
    // The row is noted before the model is reloaded, since the current index may not survive that.
    // Afterwards it is brought into the new range: row 4 in a list cut to three entries becomes
    // row 2, and -1 for no row becomes row 0.
    const int row = CurrentRow();
    mGridModel->Reload();
    if (mGridModel->rowCount() > 0) SetCurrentRow(std::clamp(row, 0, mGridModel->rowCount() - 1));
    mDlgInitialisierung = wasInit;
  } else {
    if (mDlgInitialisierung) return;
    // Only what the user changed is stored: an untouched value keeps its stored form.
    if (MapFile->text() != StoredToAbsolute(s.mMapFileNameRelativ_WIDE))
      s.mMapFileNameRelativ_WIDE = AbsoluteToStored(MapFile->text().trimmed());
    for (int i = 0; i < 4; ++i)
      if (Projection[i]->isChecked()) s.mData.mMapProjectionType = TMapProjection(i);
    for (int i = 0; i < 2; ++i) {
      if (Orientation[i]->isChecked()) s.mData.mMapOrientation = TMapOrientation(i);
      if (Latitudes[i]->isChecked()) s.mData.mMapLatitudes = TMapLatitudes(i);
    }
    // A width outside the bounds is not stored: the input check names it.
    if (TMapWidthSpinBox::InBounds(MapWidthEdit->value())) s.mData.mMapWidth = MapWidthEdit->value();
    double left = 0;
    if (LaengeKLinks->text() != QString::number(s.mData.mMapLongitudeLeft, 'g', 12) &&
        ReadMapLongitude(LaengeKLinks->text(), Planet(), left))
      s.mData.mMapLongitudeLeft = left;
    s.mData.mMapLongitudeSystem = SpinEditSystem->value();
  }
  UpdateControls();
  // The engine is asked for its optimal width. When it has one, width and map height are shown
  // together behind the field; otherwise the note is emptied, so that an outdated suggestion does
  // not stay.
  int32_t optimal = 0;
  if (mMapComputation->getOptimalMapWidth(optimal))
    MapWidth_Postfix->setText(
        FormatText(Text(_DlgMapComputation63),
                   {QString::number(optimal), QString::number(mMapComputation->getMapHeight(optimal))}));
  else
    MapWidth_Postfix->clear();
  mGridModel->headerDataChanged(Qt::Horizontal, 0, TMapImageGridModel::kColumnCount - 1);
}

void TDialogMapComputation::CheckInput() {
  // The tests below share this text, and a later one overwrites an earlier one. With both a bad
  // file name and a bad width, the status line therefore names the width. An empty text at the end
  // means that the input is valid.
  QString message;
  // The refusal names the extensions a map file may have.
  if (!IsMapFileNameValid(MapFile->text()))
    message = FormatText(Text(_DlgMapComputationMapFileExtension), {MapImageExtensionsText()});
  double left = 0;
  if (!ReadMapLongitude(LaengeKLinks->text(), Planet(), left))
    message = Text(Planet() == _Moon ? _DlgMapComputation24a : _DlgMapComputation24);
  // A range being typed into the grid counts as well.
  const QList<QLineEdit*> edits =
      ImageMeasurementList ? ImageMeasurementList->findChildren<QLineEdit*>() : QList<QLineEdit*>();
  for (const QLineEdit* edit : edits) {
    // Line edits without the mark, such as the one inside a step editor, are passed over. So are
    // hidden ones: a closed editor may still exist for a moment before it is deleted.
    if (!edit->property(TGridDelegate::kRangeEditor).toBool() || !edit->isVisible()) continue;
    const int column = edit->property("cell").value<QPersistentModelIndex>().column();
    double value = 0;
    if (column == TMapImageGridModel::kLongitudeFrom || column == TMapImageGridModel::kLongitudeTo) {
      if (!ReadMapLongitude(edit->text(), Planet(), value))
        message = Text(Planet() == _Moon ? _DlgMapComputation24a : _DlgMapComputation24);
    } else if (!ReadMapLatitude(edit->text(), value)) {
      message = Text(_DlgMapComputation25);
    }
  }
  if (!TMapWidthSpinBox::InBounds(MapWidthEdit->value())) message = Text(_DlgMapComputation90);
  mValid = message.isEmpty();
  // With valid input the status line is free for the engine's note on modified longitudes, which
  // may be empty.
  if (mValid) {
    QString modifications;
    mMapComputation->GetLongitudeModificationsString(modifications);
    mStatusMessage = modifications;
  } else {
    mStatusMessage = message;
  }
  StatusBar->setText(QLatin1Char(' ') + mStatusMessage);
  // Readable input alone is not enough: the engine has to agree and at least one image must be
  // active. During a run the button stays enabled whatever the input says, because it is the stop
  // button then.
  const bool canRun = mValid && mMapComputation->isValid() && HasActiveImage();
  CompileMap->setEnabled(canRun || mMapComputationInProgress);
  CompileMap->setText(Text(mMapComputationInProgress ? _DlgMapComputation64 : _DlgMapComputation46));
}

QString TDialogMapComputation::StatusText() const { return mStatusMessage; }

void TDialogMapComputation::UpdateControls() {
  // Everything below follows from the run state, the body and the map file name. The method may be
  // called as often as needed, since it sets each state anew and does not toggle it.
  const bool idle = !mMapComputationInProgress;
  for (QWidget* w : mIdleControls) w->setEnabled(idle);
  const int planet = Planet();
  CheckPhotometricPlanarisation->setVisible(planet != _Moon);
  // Projection[2] is the button for the polar projection. The box comes and goes with that choice,
  // which is one reason why the radio buttons call this method.
  PolarProjectionWithRing->setVisible(planet == _Saturn && Projection[2]->isChecked());
  ButtonDriftCorrection->setVisible(planet == _Jupiter || planet == _Saturn);
  System_DSC->setVisible(NumberOfRotationSystems(planet) > 1);
  const QString file = MapFileName();
  // Viewing needs a file that exists, while clearing the field needs just a name in it.
  BtnViewResultImage->setEnabled(idle && !file.isEmpty() && QFileInfo(file).isFile());
  ButtonDeleteMapFile->setEnabled(idle && !file.isEmpty());
  int32_t optimal = 0;
  ButtonSetOptimumMapWidth->setEnabled(idle && mMapComputation->getOptimalMapWidth(optimal));
  ProgressBar->setVisible(!idle);
  mGridModel->SetRunning(!idle);
  // A starting run first closes the editor for all rows. The next call then closes the current
  // cell's editor as well, because none is wanted during a run, and opens it again once the window
  // is idle.
  if (!idle) EndAllRowsMode();
  ShowCurrentCellEditor();
}

// Gives -1 when no cell is current. Callers either test for it or lift it to 0 to mean the first
// image.
int TDialogMapComputation::CurrentRow() const {
  const QModelIndex i = ImageMeasurementList->currentIndex();
  return i.isValid() ? i.row() : -1;
}

void TDialogMapComputation::SetCurrentRow(int row) {
  // The column stays where it was. An invalid index reports column -1, which is lifted to 0, so a
  // first selection lands in the first column.
  const int column = std::max(0, ImageMeasurementList->currentIndex().column());
  ImageMeasurementList->setCurrentIndex(mGridModel->index(row, column));
}

QString TDialogMapComputation::GetAutomaticMapFileName(const QString& extension) const {
  return ::GetAutomaticMapFileName(Settings(), mConfig->GetDataPath(), extension);
}

// ---------------------------------------------------------------- the run

void TDialogMapComputation::CompileMapClick() {
  // A second press during a run means stop. The request is only raised here; RunMap is still
  // waiting for its worker further up the call stack and clears up when that wait ends.
  if (mMapComputationInProgress) {
    mCancel.Raise();
    mProgress.RequestStop();
    return;
  }
  CheckInput();
  if (!mValid) {
    // No box is shown, since the status line already names the problem. The text is kept for a
    // caller that reads the result, such as a macro.
    mRetStr = Text(_DlgGraphic89);
    return;
  }
  TransferSettings(false);
  RunMap();
}

// Asks before an earlier map of this name is replaced; a refusal leaves its
// reason in mRetStr. In a macro, No skips the entry and says so, Cancel ends
// the macro.
bool TDialogMapComputation::MayReplaceMap(const QString& name, bool overwrite) {
  // The map and its transformation file count together: if either of them exists, the question is
  // asked. A granted overwrite or the global setting to skip such questions answers it beforehand.
  const bool exists = QFileInfo::exists(name) || QFileInfo::exists(MapTransformationFileName(name));
  if (!exists || overwrite || mConfig->mGlobalData.mSkipOverwriteQuestions) return true;
  const QString question = OverwriteQuestion(mConfig.get(), name);
  // The window asks yes or no, with No as the default. A macro also offers Cancel and has Yes as
  // the default, because its answer can mean three things: replace, skip this entry or end the
  // macro.
  const int answer = !mMacroMode ? (mAskYesNo(question, false) ? mrYes : mrNo)
                                 : AskYesNoCancel(mConfig.get(), windowTitle(), question, tkbYes);
  if (answer == mrYes) return true;
  // After No in a macro, mOutputKept is true and the text names the file that was kept. After
  // Cancel it is false, the general text is used and mCancel is raised. In the window a refusal
  // counts as not written.
  const bool skipped = mMacroMode && answer == mrNo;
  mOutputKept = skipped;
  mRetStr = skipped ? FormatText(Text(_MacroOutputKeptEntrySkipped), {name}) : Text(_DlgMapComputationMapNotWritten);
  if (mMacroMode && answer == mrCancel) mCancel.Raise();
  return false;
}

void TDialogMapComputation::RunMap() {
  // Both results are emptied first, so that a return on the way does not leave the text or the
  // file name of an earlier run.
  mRetStr.clear();
  mLastMapFile.clear();
  if (!HasActiveImage()) {
    // Without an active image there is no map to write.
    mRetStr = Text(_DlgMapComputationMapNotWritten);
    return;
  }
  // A stop from the last run would end the new one at once, so the window's own mark is lowered.
  // In a macro it is left alone, because a cancel there holds beyond the single map.
  if (!mMacroMode) mCancel.LowerOwn();
  // The engine works on a copy: the window's settings stay as they are
  // while it runs, and what it finds comes back afterwards.
  auto runConfig = std::make_shared<TClassConfig>(false, false);
  // This second copy is filled from the window's copy after CompileMapClick has moved the controls
  // into it, so the engine works with what the user sees.
  runConfig->CopyData(*mConfig);
  auto engine = std::make_shared<TClassMapComputation>(*runConfig, &mProgress);
  auto map = std::make_shared<ImageT>();
  auto result = std::make_shared<bool>(false);
  auto text = std::make_shared<QString>();
  const bool macro = mMacroMode;
  // The option to overwrite without asking counts in macro mode alone. In the window it is ignored
  // and the user is asked.
  const bool overwrite = mMacroMode && mOptions.mOverwriteOutputFilesInMacroMode;
  // The mark is set before the two refreshes: UpdateControls then locks the controls and shows the
  // progress bar, and CheckInput turns the run button into the stop button.
  mMapComputationInProgress = true;
  UpdateControls();
  CheckInput();
  if (mMacroMode && !mOptions.mDoNotMinimizeAndCloseInMacroMode && isVisible()) showMinimized();
  const auto work = [engine, map, result, text, macro, overwrite] {
    *result = engine->getImage(*map, macro, overwrite, *text);
  };
  // The window stays responsive (Stop, Esc) while the engine works.
  if (!RunOnWorkerAndWait(*mRunner, mProgress, mCancel, work)) {
    // The wait ended without a finished run. The result is not looked at and nothing is written or
    // shown; just the controls are released.
    mMapComputationInProgress = false;
    UpdateControls();
    CheckInput();
    return;
  }
  mMapComputationInProgress = false;
  // A failed worker is dealt with before its result is read, since map and flag say nothing useful
  // in that case.
  if (mRunner->Failure()) {
    mRetStr = Text(_DlgMapComputation99);
    mShowError(mRetStr);
    UpdateControls();
    CheckInput();
    return;
  }
  // Image paths the engine found beside the ".ims" files are kept.
  auto& mine = Settings().mImageMeasurementList;
  auto& theirs = runConfig->Data(Planet()).mMapComputationConfig->mImageMeasurementList;
  // Entries are paired by position, and the loop ends with the shorter of the two lists. Just the
  // image path is taken over; the other values of the window's entries stay as they were.
  for (size_t i = 0; i < mine.size() && i < theirs.size(); ++i)
    mine[i]->mImageMeasurementConfig.mImageFileNameRelative_WIDE =
        theirs[i]->mImageMeasurementConfig.mImageFileNameRelative_WIDE;
  // The engine's own text is preferred, and the general one stands in when it gave none. If the
  // run was stopped during a macro, the stop is passed on as a cancel.
  if (!*result) {
    mRetStr = text->isEmpty() ? Text(_DlgMapComputationMapNotWritten) : *text;
    if (mProgress.Stopped() && mMacroMode) mCancel.Raise();
  } else {
    const QString name = MapFileName();
    // This name goes to the viewer. It starts as the chosen file and is replaced by an automatic
    // .png name when nothing was saved, be it for want of a name, after a refusal or after a
    // failed write. The computed map is still shown in those cases.
    QString shown = name;
    bool saved = false;
    if (!name.isEmpty()) {
      if (MayReplaceMap(name, overwrite)) {
        // The question about overwriting was settled by MayReplaceMap, so saving uses services
        // that ask nothing. With no list given their notes are dropped; the reason for a failure
        // comes back in error.
        TQuietImageServices services(*mConfig, nullptr);
        TMapOutputOptions options;
        options.mSaveAs8BitImage = mOptions.mSaveAs8BitImage;
        options.mCreateXmlFile = mOptions.mCreateXmlFile;
        QString error;
        saved = SaveMapOutputs(&services, *map, *engine->mTransformation, name, options, error);
        if (!saved) {
          mRetStr = error;
          if (!mMacroMode) mShowError(error);
        }
      }
    } else {
      // Without a name the map is only shown: say so, so that nobody takes
      // the viewer's proposed name for a written file.
      mRetStr = Text(_DlgMapComputationMapNotWritten);
      if (!mMacroMode) mShowWarning(Text(_DlgMapComputationNoMapFileName));
    }
    // mLastMapFile is filled only after a successful save, so a non-empty value stands for a map
    // written by this run.
    if (saved) mLastMapFile = name;
    if (!saved) shown = GetAutomaticMapFileName(QStringLiteral(".png"));
    // A macro gets neither the notes nor a viewer; its outcome is in mRetStr and mLastMapFile.
    if (!mMacroMode) {
      if (!engine->Notes().isEmpty())
        mShowWarning(Text(_DlgMapComputationRunNotes) + QLatin1Char('\n') + engine->Notes().join(QLatin1Char('\n')));
      // With a callback installed, the map is not turned into a bitmap here: the callback receives
      // the name alone.
      if (mShowMap) {
        mShowMap(shown);
      } else {
        FreeImagePtr bitmap(map->CreateRGBA16Bitmap());
        if (TDialogImageView* view =
                TDialogImageView::CreateGraphic16(std::move(bitmap), shown, true, *engine->mTransformation, this)) {
          // The viewer has taken over the bitmap by the move above. It is placed in the child area
          // first and fitted afterwards, when its surroundings are known; without a view nothing
          // is opened.
          OpenInChildArea(view);
          view->FitToMainWindow();
        }
      }
    }
  }
  UpdateControls();
  CheckInput();
}

void TDialogMapComputation::ExecuteMacro(bool* cancel) {
  // Outside macro mode the call does nothing, so an ordinary window cannot have its settings
  // replaced this way.
  if (!mMacroMode) return;
  const int body = Planet();
  if (IsRealPlanet(body) && Settings().LoadData(mMacroFile)) {
    // The macro file is recorded as the current settings file before the transfer, which builds
    // the title from it.
    mConfig->Data(body).mMapComputationSettingsFileNameRelativ_WIDE = AbsoluteToStored(mMacroFile);
    ChangeLongitudeSystem(Settings(), Settings().mData.mMapLongitudeSystem);
    TransferSettings(true);
    CheckInput();
    // CompileMapClick returns after the run has ended, because RunMap waits for the worker. The
    // caller's flag therefore has to be watched for just this call.
    mCancel.WatchWhile(cancel, [this] { CompileMapClick(); });
    mMapComputationInProgress = false;
  } else {
    mRetStr = MacroSettingsNotLoadedText(*mConfig, mMacroFile);
  }
  // The caller owns the window: it is hidden here, never freed.
  if (!mOptions.mDoNotMinimizeAndCloseInMacroMode) hide();
}

// Makes an ordinary window of a macro window. It frees itself when closed, together with the
// sub-window around it, and because the mark is down, the destructor now also returns the settings
// to the global configuration.
void TDialogMapComputation::LeaveMacroMode() {
  mMacroMode = false;
  setAttribute(Qt::WA_DeleteOnClose, true);
  if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget())) sub->setAttribute(Qt::WA_DeleteOnClose, true);
}

void TDialogMapComputation::Repaint() {
  if (mMapComputationInProgress) return;
  // The stored name is set aside and put back after the transfer, so that a mere repaint cannot
  // change the form in which the path is stored. The other controls are taken over, because they
  // are refilled from the settings further down.
  const QString kept = Settings().mMapFileNameRelativ_WIDE;
  TransferSettings(false);
  Settings().mMapFileNameRelativ_WIDE = kept;
  // Fonts and language were copied when the window opened, so the private copy has to fetch them
  // again before the texts are set from it.
  mConfig->CopyFonts(mGlobalConfig);
  mConfig->mGlobalData.mSprache = mGlobalConfig.mGlobalData.mSprache;
  SetTexts();
  mGridModel->SetTexts();
  SetGridColumnWidths();
  TransferSettings(true);
  CheckInput();
  // The window was sized for the earlier words: longer ones would be cut.
  GrowWindowToContents(this);
}

// ---------------------------------------------------------------- the image list

void TDialogMapComputation::ReportUnreadable(const QString& file, bool isSettings) const {
  (void)isSettings;
  const TClassConfigImageMeasurement probe{static_cast<TPlanet>(Planet())};
  // The message needs an object of the kind that failed to load; an empty measurement for the same
  // body serves for that.
  mShowError(FileNotLoadedText(*mConfig, probe, file, Planet()));
}

bool TDialogMapComputation::AddImageMeasurement(const QString& imsFile) {
  const TPlanet body = TPlanet(Planet());
  // The entry is filled aside and joins the list after its file has been read. An unreadable file
  // therefore leaves list, count and remembered path untouched.
  auto entry = std::make_unique<TConfigMapComputationImageMeasurementSettings>(body);
  if (!entry->mImageMeasurementConfig.LoadData(imsFile)) {
    ReportUnreadable(imsFile, false);
    return false;
  }
  if (TClassMRUFileList* mru = mGlobalConfig.Data(body).mImageMeasurementConfigMRUList.get()) mru->Add(imsFile);
  entry->mImageMeasurementSettingsFileNameRelativ_WIDE = AbsoluteToStored(imsFile);
  entry->TakeImageMeasurementValues();
  // A new entry takes over the map's longitude system and its drift values. Otherwise it would be
  // reckoned differently from the settings it joins until the system was changed the next time.
  entry->mData.mSystem = Settings().mData.mMapLongitudeSystem;
  entry->mData3.mModLongNull = Settings().mData7.mModLongNull;
  entry->mData3.mModDriftDegPerDay = Settings().mData7.mModDriftDegPerDay;
  entry->mData3.mModJDNull = Settings().mData7.mModJDNull;
  Settings().mImageMeasurementList.push_back(std::move(entry));
  // The count is stored beside the list and has to follow each change of its length, as it also
  // does after deleting.
  Settings().mData.mNumberOfImageMeasurements = int32_t(Settings().mImageMeasurementList.size());
  // The path is remembered so that the next AddImageClick starts in the same folder.
  mConfig->Data(body).mMapComputationMeasurementSettingsFileNameRelativ_WIDE = AbsoluteToStored(imsFile);
  TransferSettings(true);
  CheckInput();
  return true;
}

// The list comes by value, so it can be sorted without touching the caller's. Upper and lower case
// count the same: a2.ims comes before B1.ims, while a plain comparison would put the capital
// first.
void TDialogMapComputation::AddImageMeasurements(QStringList imsFiles) {
  std::sort(imsFiles.begin(), imsFiles.end(),
            [](const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
  // An unreadable file is named; the others are still added.
  for (const QString& f : imsFiles) AddImageMeasurement(f);
}

void TDialogMapComputation::AddImageClick() {
  if (mMapComputationInProgress) return;
  const QString start =
      StoredToAbsolute(mConfig->Data(Planet()).mMapComputationMeasurementSettingsFileNameRelativ_WIDE);
  QStringList files;
  if (sChooseImsFiles) {
    files = sChooseImsFiles(this, *mConfig, start);
  } else {
    // If the dialog is given up, the list of files stays empty and adding it changes nothing.
    TFileDialogRequest request;
    request.mMode = TFileDialogRequest::OpenFiles;
    request.mTitle = Text(_DlgMapComputation03a);
    request.mFilter = Text(_DlgMeasurementOpenDialogSettingsFilter);
    request.mDefaultExtension = Text(_DlgMeasurementOpenDialogSettingsDefaultExt);
    request.mInitialFolder = start.isEmpty() ? mConfig->GetDataPath() : ExtractFilePath(start);
    request.mFileMustExist = true;
    if (RunFileDialog(this, request)) files = request.mFiles;
  }
  AddImageMeasurements(files);
}

void TDialogMapComputation::DeleteImageClick() {
  const int row = CurrentRow();
  auto& list = Settings().mImageMeasurementList;
  if (mMapComputationInProgress || row < 0 || row >= int(list.size())) return;
  if (!Ask(_DlgMapComputation23, false)) return;
  // The grid is reloaded by TransferSettings, which keeps the row number. Deleting row 2 of five
  // makes the entry after it current, and deleting the last one moves to the new last.
  list.erase(list.begin() + row);
  Settings().mData.mNumberOfImageMeasurements = int32_t(list.size());
  TransferSettings(true);
  CheckInput();
}

void TDialogMapComputation::DeactivateImageClick() {
  if (mMapComputationInProgress || Settings().mImageMeasurementList.empty()) return;
  // With no current cell the first image is switched. The empty list was excluded before, so row 0
  // exists.
  mGridModel->ToggleActive(std::max(0, CurrentRow()));
  CheckInput();
  UpdateControls();
}

bool TDialogMapComputation::RereadImageMeasurement(int row) {
  auto& list = Settings().mImageMeasurementList;
  if (row < 0 || row >= int(list.size())) return false;
  // The entry is renewed in place through its stored path. TakeImageMeasurementValues follows the
  // loading because the entry holds values of its own beside the measurement, just as for an added
  // file.
  TConfigMapComputationImageMeasurementSettings& entry = *list[size_t(row)];
  const bool ok =
      entry.mImageMeasurementConfig.LoadData(StoredToAbsolute(entry.mImageMeasurementSettingsFileNameRelativ_WIDE));
  entry.TakeImageMeasurementValues();
  return ok;
}

void TDialogMapComputation::CommandRefreshClick() {
  const int row = CurrentRow();
  if (mMapComputationInProgress || row < 0) return;
  if (!Ask(_DlgMapComputation23b, false)) return;
  if (!RereadImageMeasurement(row))
    mShowError(
        Text(_DlgMeasurement05) +
        StoredToAbsolute(Settings().mImageMeasurementList[size_t(row)]->mImageMeasurementSettingsFileNameRelativ_WIDE) +
        Text(_DlgMeasurement06));
  TransferSettings(true);
  CheckInput();
}

void TDialogMapComputation::RereadImageClick() {
  if (mMapComputationInProgress || !Ask(_DlgMapComputation23a, false)) return;
  auto& list = Settings().mImageMeasurementList;
  // A file that cannot be read is named and the loop goes on, so one missing file does not hold up
  // the others.
  for (int i = 0; i < int(list.size()); ++i)
    if (!RereadImageMeasurement(i))
      mShowError(Text(_DlgMeasurement05) +
                 StoredToAbsolute(list[size_t(i)]->mImageMeasurementSettingsFileNameRelativ_WIDE) +
                 Text(_DlgMeasurement06));
  TransferSettings(true);
  CheckInput();
}

void TDialogMapComputation::AllDeleteClick() {
  if (mMapComputationInProgress || !Ask(_DlgMapComputation93, false)) return;
  Settings().mImageMeasurementList.clear();
  Settings().mData.mNumberOfImageMeasurements = 0;
  TransferSettings(true);
  CheckInput();
}

void TDialogMapComputation::AllOnOffClick() {
  auto& list = Settings().mImageMeasurementList;
  if (mMapComputationInProgress || list.empty()) return;
  // The first entry decides for the whole list: on, off, on becomes off throughout, and off, on,
  // on becomes on throughout. A mixed list is therefore uniform after one press.
  const bool on = !list.front()->mData.mActive;
  for (auto& e : list) e->mData.mActive = on;
  TransferSettings(true);
  CheckInput();
}

void TDialogMapComputation::SortToDateClick() {
  if (mMapComputationInProgress) return;
  // Sorting changes neither what was typed nor which images are active, so the grid is refilled
  // but the input is not checked again.
  SortByDate(Settings());
  TransferSettings(true);
}

void TDialogMapComputation::SortCMClick() {
  if (mMapComputationInProgress) return;
  SortByCentralMeridian(Settings());
  TransferSettings(true);
}

void TDialogMapComputation::SetOptimalLongitudesClick() {
  if (mMapComputationInProgress) return;
  SetOptimalLongitudes(Settings());
  TransferSettings(true);
  CheckInput();
}

void TDialogMapComputation::CommandOpenClick() {
  const int row = CurrentRow();
  auto& list = Settings().mImageMeasurementList;
  if (row < 0 || row >= int(list.size())) return;
  const TConfigMapComputationImageMeasurementSettings& entry = *list[size_t(row)];
  const int body = Planet();
  const QString ims = StoredToAbsolute(entry.mImageMeasurementSettingsFileNameRelativ_WIDE);
  // The measurement window shows the image as the map uses it.
  TConfigData& global = mGlobalConfig.Data(body);
  // This writes into the global configuration at once, because the hook is given that one and not
  // the private copy. The entry's own values are put in after the copy; in the other order the
  // copy would wipe them out.
  global.mImageMeasurementConfig->CopyData(entry.mImageMeasurementConfig, false);
  global.mImageMeasurementSettingsFileNameRelativ_WIDE = entry.mImageMeasurementSettingsFileNameRelativ_WIDE;
  entry.PutImageMeasurementValues(*global.mImageMeasurementConfig);
  if (TClassMRUFileList* mru = global.mImageMeasurementConfigMRUList.get()) mru->Add(ims);
  if (sOpenImageMeasurement) sOpenImageMeasurement(mGlobalConfig, ims, this);
}

void TDialogMapComputation::EphemeridenClick() {
  // With no current cell the first image is taken. For an empty list the test below compares 0
  // with 0 and returns.
  const int row = std::max(0, CurrentRow());
  auto& list = Settings().mImageMeasurementList;
  if (mMapComputationInProgress || row >= int(list.size())) return;
  const TClassConfigImageMeasurement& ims = list[size_t(row)]->mImageMeasurementConfig;
  // Date, place and orientation of the image are written into the global ephemeris settings, and
  // the ephemeris window is then opened on them.
  TEphemData& e = mGlobalConfig.Data(Planet()).mEphemConfig->mData;
  e.mJD = ims.mData.mJD;
  e.mGLongDeg = ims.mData.mGLongDeg;
  e.mGLatDeg = ims.mData.mGLatDeg;
  e.mOrientierung = MapEntryOrientation(ims);
  TDialogEphemeriden::ShowForBody(mGlobalConfig, static_cast<TPlanet>(Planet()), ims.mData3.mObservingPlace);
}

void TDialogMapComputation::StartAllRowsMode(int column) {
  // An empty list has no cell an editor could be opened for, and during a run the settings must
  // stay as they are.
  if (mMapComputationInProgress || Settings().mImageMeasurementList.empty()) return;
  const bool editable = TMapImageGridModel::IsSpinColumn(column) || TMapImageGridModel::IsChoiceColumn(column) ||
                        column == TMapImageGridModel::kLatitudeFrom || column == TMapImageGridModel::kLatitudeTo;
  if (!editable) return;
  // The mode takes two steps. From a cell in another column the first click moves the current cell
  // over in the same row; the second finds it there and opens the editor above the column.
  const QModelIndex current = ImageMeasurementList->currentIndex();
  if (!current.isValid() || current.column() != column) {
    // The first click only moves the current cell into the column.
    ImageMeasurementList->setCurrentIndex(mGridModel->index(std::max(0, current.row()), column));
    return;
  }
  EndAllRowsMode();
  // The cell's own editor gives way to the column's editor.
  mAllRowsColumn = column;
  // With mAllRowsColumn set, this call closes the cell's own editor. mAllRowsCell is assigned
  // after it, because ShowCurrentCellEditor spares that cell and would leave the old editor open;
  // the view would then make no new one over the header.
  ShowCurrentCellEditor();
  mAllRowsCell = current;
  ImageMeasurementList->openPersistentEditor(current);
  if (QWidget* editor = ImageMeasurementList->indexWidget(current))
    PlaceEditorOverHeader(ImageMeasurementList, editor, column, TMapImageGridModel::IsSpinColumn(column));
}

void TDialogMapComputation::EndAllRowsMode() {
  mAllRowsColumn = -1;
  // The cell is copied and both marks are cleared before the editor is closed. Closing can move
  // the focus and lead back here, and a second call then finds nothing more to end.
  const QPersistentModelIndex cell = mAllRowsCell;
  mAllRowsCell = QPersistentModelIndex();
  if (!cell.isValid() || !ImageMeasurementList->isPersistentEditorOpen(cell)) return;
  QWidget* editor = ImageMeasurementList->indexWidget(cell);
  // The focus is asked for before the editor is closed, as it could not be traced to the editor
  // afterwards. If the editor had it, the grid gets it back and keeps receiving keys.
  const bool hadFocus = editor && editor->isAncestorOf(QApplication::focusWidget());
  // Closing moves the keyboard away, and leaving an editor would take its
  // text: after Esc nothing is taken any more.
  if (editor) editor->removeEventFilter(ImageMeasurementList->itemDelegate());
  ImageMeasurementList->closePersistentEditor(cell);
  if (hadFocus || (editor && editor->hasFocus())) ImageMeasurementList->setFocus();
  // The current cell's own editor comes back, unless a run or an earlier Esc stands against it.
  ShowCurrentCellEditor();
}

void TDialogMapComputation::ShowCurrentCellEditor() {
  if (mTakingDown) return;
  const QModelIndex current = ImageMeasurementList->currentIndex();
  // An editor belongs to the current cell if no run is going on, no column is set for all rows,
  // Esc has not closed it, the column can be edited and the image is active. The rest of the
  // method brings the grid into line with this answer.
  const bool wanted = current.isValid() && !mMapComputationInProgress && mAllRowsColumn < 0 && !mCellEditingEnded &&
                      TMapImageGridModel::IsEditable(current.column()) && mGridModel->IsImageActive(current.row());
  // The earlier editor goes if the cell has changed or no editor is wanted. The one over the
  // header is left out, since EndAllRowsMode is responsible for it.
  if (mCellEditor.isValid() && (mCellEditor != current || !wanted) && mCellEditor != mAllRowsCell &&
      ImageMeasurementList->isPersistentEditorOpen(mCellEditor)) {
    QWidget* editor = ImageMeasurementList->indexWidget(mCellEditor);
    const bool hadFocus = editor && editor->isAncestorOf(QApplication::focusWidget());
    // A text left half typed is not taken by moving on.
    if (editor) editor->removeEventFilter(ImageMeasurementList->itemDelegate());
    ImageMeasurementList->closePersistentEditor(mCellEditor);
    if (hadFocus) ImageMeasurementList->setFocus();
  }
  // The record is emptied here and set again at the end, so an invalid index means that no cell
  // editor is kept open.
  mCellEditor = QPersistentModelIndex();
  if (!wanted) return;
  // An editor already open is left as it is, together with a text being typed. That matters
  // because UpdateControls comes through here at each refresh.
  if (!ImageMeasurementList->isPersistentEditorOpen(current)) {
    ImageMeasurementList->openPersistentEditor(current);
    // The view selects a new text editor's text; the grid keeps the keyboard, so nothing is selected yet.
    if (auto* edit = qobject_cast<QLineEdit*>(ImageMeasurementList->indexWidget(current))) edit->deselect();
  }
  mCellEditor = current;
}

// The answer tells GridKey whether Esc was used up. The first Esc closes the editor and gives
// true; with nothing left to close the second gives false and travels on to the window, which may
// close.
bool TDialogMapComputation::EndCellEditing() {
  const bool editing =
      mAllRowsColumn >= 0 || (mCellEditor.isValid() && ImageMeasurementList->isPersistentEditorOpen(mCellEditor));
  if (!editing) return false;
  // Steps and choices were taken as they were made and stay; only the editor goes.
  mCellEditingEnded = true;
  // The mark has to stand before this call, which would otherwise open the current cell's editor
  // again. Without an all-rows mode it returns early, and the next line closes the cell's editor.
  EndAllRowsMode();
  ShowCurrentCellEditor();
  return true;
}

// Used by a click, by Enter and by typing into a range cell. Without an earlier Esc it does
// nothing, so these callers need not ask first.
void TDialogMapComputation::ResumeCellEditing() {
  if (!mCellEditingEnded) return;
  mCellEditingEnded = false;
  ShowCurrentCellEditor();
}

QWidget* TDialogMapComputation::AllRowsEditor() const {
  return mAllRowsCell.isValid() ? ImageMeasurementList->indexWidget(mAllRowsCell) : nullptr;
}

void TDialogMapComputation::ChooseInGrid(int column, int item) {
  const QModelIndex current = ImageMeasurementList->currentIndex();
  if (mAllRowsColumn == column)
    mGridModel->SetAllRows(column, item);
  else if (current.isValid())
    mGridModel->setData(mGridModel->index(current.row(), column), item, Qt::EditRole);
  // The mode ends after the value has been taken, because mAllRowsColumn decides above whether one
  // row or all of them get it.
  EndAllRowsMode();
  ImageMeasurementList->setFocus();
  CheckInput();
}

void TDialogMapComputation::SetGridColumnWidths() {
  SetMapGridColumnWidths(ImageMeasurementList, mConfig->GuiScaleFactor(),
                         ImageMeasurementList->style()->pixelMetric(QStyle::PM_ScrollBarExtent));
}

// ---------------------------------------------------------------- settings files

bool TDialogMapComputation::LoadSettingsFile(const QString& fileName) {
  const int body = Planet();
  if (!Settings().LoadData(fileName)) {
    // The controls are refilled after a failure too, so that they show what the settings hold now,
    // and the recorded file name stays the earlier one.
    mShowError(FileNotLoadedText(*mConfig, Settings(), fileName, body));
    TransferSettings(true);
    CheckInput();
    return false;
  }
  // The name is recorded before the transfer, which writes it into the window title. The system is
  // applied before the transfer as well, so the grid shows the adapted entries.
  mConfig->Data(body).mMapComputationSettingsFileNameRelativ_WIDE = AbsoluteToStored(fileName);
  ChangeLongitudeSystem(Settings(), Settings().mData.mMapLongitudeSystem);
  TransferSettings(true);
  CheckInput();
  return true;
}

void TDialogMapComputation::LoadSettingsClick() {
  if (mMapComputationInProgress) return;
  const QString record = StoredToAbsolute(mConfig->Data(Planet()).mMapComputationSettingsFileNameRelativ_WIDE);
  TDialogOpenMapComputationSettings dialog(this, *mConfig, record);
  PrepareSettingsOpenDialog(dialog, *mConfig, record, QStringLiteral("MCS"),
                            Text(_DlgMapComputationOpenDialogSettingsFilter));
  if (dialog.Execute()) LoadSettingsFile(dialog.FileName());
}

bool TDialogMapComputation::SaveSettingsFile(const QString& fileName) {
  // The controls go into the settings first, so the file holds what is on the screen. The recorded
  // name and the title change only after the file has been written.
  TransferSettings(false);
  if (!Settings().SaveData(fileName)) {
    mShowError(FileWithReason(_DlgMapComputation09, fileName, _DlgMapComputation10));
    return false;
  }
  mConfig->Data(Planet()).mMapComputationSettingsFileNameRelativ_WIDE = AbsoluteToStored(fileName);
  UpdateTitle();
  return true;
}

void TDialogMapComputation::SaveSettingsClick() {
  if (mMapComputationInProgress) return;
  CheckInput();
  TransferSettings(false);
  const QString ext = Text(_DlgMapComputationSaveDialogSettingsDefaultExt);
  const QString record = StoredToAbsolute(mConfig->Data(Planet()).mMapComputationSettingsFileNameRelativ_WIDE);
  const QString mapName = QFileInfo(StoredToAbsolute(Settings().mMapFileNameRelativ_WIDE)).completeBaseName();
  // The proposal comes from the map's name, else from the last settings file, else from the
  // automatic name. With maps/old.MCS recorded, Jup1.png as the map file and MCS as the ending, it
  // is maps/Jup1.MCS. A map name without a recorded file goes into the data folder.
  QString proposal;
  if (!mapName.trimmed().isEmpty())
    proposal = (record.isEmpty() ? mConfig->GetDataPath() : ExtractFilePath(record)) + mapName + QLatin1Char('.') + ext;
  else if (!record.isEmpty())
    proposal = record;
  else
    proposal = GetAutomaticMapFileName(QLatin1Char('.') + ext);
  TDialogSaveMapComputationSettings dialog(this, *mConfig, proposal);
  dialog.SetFilter(Text(_DlgMapComputationSaveDialogSettingsFilter));
  dialog.SetDefaultExt(ext);
  dialog.SetInitialDir(proposal.isEmpty() ? mConfig->GetDataPath() : QFileInfo(proposal).absolutePath());
  dialog.SetFileName(proposal.isEmpty() ? QString() : QFileInfo(proposal).fileName());
  dialog.SetTitle(Text(_DlgMapComputation07));
  // The name is used only if the choice below succeeds. A file in the way is asked about with Yes
  // as the default, unless the global setting skips such questions.
  QString name;
  if (ChooseFileToSave(
          dialog, mGlobalConfig.mGlobalData.mSkipOverwriteQuestions, ext,
          [this](const QString& file) { return mAskYesNo(OverwriteQuestion(mConfig.get(), file), true); }, name))
    SaveSettingsFile(name);
}

void TDialogMapComputation::ResetClick() {
  if (mMapComputationInProgress || !Ask(_DlgMapComputation65, false)) return;
  TConfigData& d = mConfig->Data(Planet());
  // Both remembered paths go with the settings: the title loses the file name, and the next choice
  // of measured images starts in the data folder.
  d.mMapComputationSettingsFileNameRelativ_WIDE.clear();
  d.mMapComputationMeasurementSettingsFileNameRelativ_WIDE.clear();
  Settings().ResetData();
  TransferSettings(true);
  CheckInput();
}

// ---------------------------------------------------------------- output file and options

void TDialogMapComputation::SetChosenMapFile(const QString& fileName) {
  // Setting the text is enough: the handler of the field stores the name, checks it and updates
  // the buttons.
  MapFile->setText(WithMapImageExtension(fileName));
}

void TDialogMapComputation::ChooseMapFileClick() {
  QString start = StoredToAbsolute(Settings().mMapFileNameRelativ_WIDE);
  // Without a stored name the dialog proposes the automatic one, so that the user can accept it or
  // change a part of it.
  if (start.isEmpty()) start = GetAutomaticMapFileName(QStringLiteral(".png"));
  TFileDialogRequest request;
  request.mMode = TFileDialogRequest::SaveFile;
  request.mTitle = Text(_DlgMapComputation33);
  request.mFilter = Text(_DlgMeasurementOpenPictureDialogFilter);
  request.mInitialFolder = start.isEmpty() ? mConfig->GetDataPath() : ExtractFilePath(start);
  request.mFileName = start.isEmpty() ? QString() : ExtractFileName(start);
  if (RunFileDialog(this, request) && !request.mFiles.isEmpty()) SetChosenMapFile(request.mFiles.front());
}

void TDialogMapComputation::DeleteMapFileClick() {
  // This empties the field, and its handler clears the stored name. The map on the disk is not
  // touched.
  if (Ask(_DlgMapComputation96, false)) MapFile->clear();
}

void TDialogMapComputation::ViewResultImageClick() {
  const QString name = MapFileName();
  // The same conditions as for the button are tested again, because F4 comes here without passing
  // the button and its disabled state.
  if (mMapComputationInProgress || name.isEmpty() || !QFileInfo(name).isFile()) return;
  if (mShowMap) {
    mShowMap(name);
    return;
  }
  // A map that does not load says why.
  QString file = name;
  FreeImagePtr bitmap;
  bool mono = false, is8 = false, cancel = false;
  if (!LoadImageFileToFreeBitmap(WindowImageFileServices(), file, QString(), false, bitmap, nullptr, mono, is8,
                                 cancel)) {
    return;
  }
  if (TDialogImageView* view = TDialogImageView::Create16(std::move(bitmap), file, true, false, _Farbbild))
    OpenInChildArea(view);
}

void TDialogMapComputation::SetOptimumMapWidthClick() {
  int32_t width = 0;
  // Setting the field stores and checks the width through its handler. If the engine has no
  // optimum, the width stays as it is.
  if (mMapComputation->getOptimalMapWidth(width)) MapWidthEdit->setValue(width);
}

void TDialogMapComputation::ChangeLongitudeSystemTo(int system) {
  // The number is stored first, the entries follow, and the controls are filled last. The spin box
  // then receives a number that is already in the settings, so no second change starts from it.
  Settings().mData.mMapLongitudeSystem = system;
  ChangeLongitudeSystem(Settings(), system);
  TransferSettings(true);
  CheckInput();
}

void TDialogMapComputation::PasteDriftData() {
  // The controls are taken over first, because ChangeLongitudeSystemTo refills them from the
  // settings at the end.
  TransferSettings(false);
  TDriftPick pick = PickDriftFromClipboard(this, {_OnlyLongitudes, false});
  if (pick.drift) {
    QString object, region;
    double jd0 = 0.0, jdMin = 0.0, jdMax = 0.0, l0 = 0.0, drift = 0.0;
    // The start value lies outside the valid systems. A drift that names no system of this body
    // leaves the map's system as it is, while its longitude, rate and date are still taken.
    int system = -1;
    if (pick.drift->getLongDrift(object, region, jd0, jdMin, jdMax, l0, drift, system)) {
      TMapComputationSettings7& m = Settings().mData7;
      m.mModLongNull = l0;
      m.mModDriftDegPerDay = drift;
      m.mModJDNull = jd0;
      if (system >= 1 && system <= NumberOfRotationSystems(Planet())) Settings().mData.mMapLongitudeSystem = system;
    }
  }
  // This also runs when nothing was picked; system and drift values are then the ones from before.
  ChangeLongitudeSystemTo(Settings().mData.mMapLongitudeSystem);
}

void TDialogMapComputation::ResetDriftData() {
  TransferSettings(false);
  Settings().mData7.mModLongNull = 0;
  Settings().mData7.mModDriftDegPerDay = 0;
  // Through this call the entries follow the values just set to zero, and the grid and the mark
  // beside the system are refreshed.
  ChangeLongitudeSystemTo(Settings().mData.mMapLongitudeSystem);
}

void TDialogMapComputation::PageLayoutClick() {
  if (mMapComputationInProgress) return;
  TransferSettings(false);
  // The dialog works on the window's private configuration itself. The controls are therefore
  // stored before it opens and filled again afterwards, whichever way it was closed.
  TDialogMapComputationPageLayout dialog(this, *mConfig, *mMapComputation);
  dialog.exec();
  TransferSettings(true);
  CheckInput();
}

void TDialogMapComputation::DriftCorrectionClick() {
  if (mMapComputationInProgress) return;
  TransferSettings(false);
  TDialogMapComputationDriftCorrection dialog(this, *mConfig, *mMapComputation);
  dialog.exec();
  TransferSettings(true);
  CheckInput();
}

// ---------------------------------------------------------------- keys and closing

void TDialogMapComputation::GridKey(QKeyEvent* event, bool& handled) {
  // The flag tells eventFilter whether the key is used up. If it stays false, the table view
  // treats the key in its usual way, such as moving with the plain arrows.
  handled = false;
  const QModelIndex current = ImageMeasurementList->currentIndex();
  if (!current.isValid()) return;
  const int row = current.row(), column = current.column();
  // Shift, Ctrl and Alt count, and other flags are masked out. Digits from the number pad carry a
  // keypad flag of their own and would otherwise fail the tests for no modifier.
  const Qt::KeyboardModifiers mods = event->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
  // Esc ends the editing of the cell before it may close the window.
  if (event->key() == Qt::Key_Escape && mods == Qt::NoModifier) {
    handled = EndCellEditing();
    return;
  }
  if (event->key() == Qt::Key_Space && mods == Qt::NoModifier) {
    DeactivateImageClick();
    handled = true;
    return;
  }
  // Shift, Ctrl or both make a step out of an arrow key; together with Alt the key is left alone.
  const bool shifted = mods != Qt::NoModifier && !(mods & Qt::AltModifier);
  const bool up = event->key() == Qt::Key_Up || event->key() == Qt::Key_Right;
  const bool down = event->key() == Qt::Key_Down || event->key() == Qt::Key_Left;
  if (shifted && (up || down)) {
    handled = true;  // an inactive row takes no step
    if (!mGridModel->IsImageActive(row)) return;
    if (TMapImageGridModel::IsSpinColumn(column)) {
      mGridModel->ChangeSpinCell(row, column, up, false, mAllRowsColumn == column);
    } else if (TMapImageGridModel::IsChoiceColumn(column)) {
      const int n = column == TMapImageGridModel::kChannel ? int(mGridModel->ChannelTexts().size()) : 2;
      // Adding n - 1 goes one item back without a negative number. With three channels, up from
      // item 0 gives (0 + 2) % 3 = 2, and down from item 2 gives (2 + 1) % 3 = 0, so the choice
      // runs round in both directions.
      const int i = (mGridModel->data(current, Qt::EditRole).toInt() + (down ? 1 : n - 1)) % n;
      if (mAllRowsColumn == column)
        mGridModel->SetAllRows(column, i);
      else
        mGridModel->setData(current, i, Qt::EditRole);
      mAllRowsColumn = -1;
    } else {
      // Columns with neither steps nor choices give the key back to the table view.
      handled = false;
    }
    return;
  }
  if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && mGridModel->IsImageActive(row)) {
    if (column == TMapImageGridModel::kNumber || column == TMapImageGridModel::kName) {
      CommandOpenClick();
      handled = true;
    } else if (TMapImageGridModel::IsRangeColumn(column)) {
      // Esc may have closed the editor of this cell. It is opened again first, so that the lookup
      // below finds a line edit to give the keyboard to.
      ResumeCellEditing();
      if (auto* edit = qobject_cast<QLineEdit*>(ImageMeasurementList->indexWidget(current))) {
        edit->setFocus();
        edit->selectAll();
      }
      handled = true;
    }
    return;
  }
  // Typing into a range cell goes into its editor.
  const QString typed = event->text();
  if (TMapImageGridModel::IsRangeColumn(column) && mods == Qt::NoModifier && typed.size() == 1 &&
      QStringLiteral("0123456789-+.,").contains(typed)) {
    ResumeCellEditing();
    if (auto* edit = qobject_cast<QLineEdit*>(ImageMeasurementList->indexWidget(current))) {
      edit->setFocus();
      edit->selectAll();
      // The key that led here went to the grid, so a copy is sent to the editor. With the old text
      // selected the character replaces it: typing 5 over 120 leaves 5, and further keys go to the
      // editor directly.
      QKeyEvent copy(QEvent::KeyPress, event->key(), event->modifiers(), typed);
      QApplication::sendEvent(edit, &copy);
      handled = true;
    }
  }
}

bool TDialogMapComputation::eventFilter(QObject* watched, QEvent* event) {
  if (watched == ImageMeasurementList && (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut))
    mGridModel->SetGridFocused(event->type() == QEvent::FocusIn);
  // During a run the grid's own keys are passed over, so the list cannot change under the engine.
  // Insert and Delete are tried before the keys that act on a single cell.
  if (watched == ImageMeasurementList && event->type() == QEvent::KeyPress && !mMapComputationInProgress) {
    auto* key = static_cast<QKeyEvent*>(event);
    if (HandleImageListKey(
            key, [this] { AddImageClick(); }, [this] { DeleteImageClick(); }))
      return true;
    bool handled = false;
    GridKey(key, handled);
    if (handled) return true;
  }
  return QWidget::eventFilter(watched, event);
}

void TDialogMapComputation::ApplyMinimumSize() {
  // The design's minimum grown with the configuration's scale, or what the
  // controls need when that is more (an explicit minimum would otherwise let
  // the layout squeeze their texts).
  if (FormFrame(this)->isMinimized()) return;
  const double scale = mConfig->GuiScaleFactor();
  // The base size of 850 by 533 grows with the scale: at 1.25 it is 1063 by 666. Width and height
  // are then each raised to what the layout needs, if that is more.
  const QSize wanted = QSize(qRound(850 * scale), qRound(533 * scale)).expandedTo(layout()->totalMinimumSize());
  // Setting a minimum can cause another layout request, which comes back here through event().
  // Stopping at an unchanged size ends that circle.
  if (minimumSize() == wanted) return;
  setMinimumSize(wanted);
  // Longer words settle only now: the frame makes room for them.
  if (isVisible()) GrowWindowToContents(this);
}

bool TDialogMapComputation::event(QEvent* event) {
  const bool result = QWidget::event(event);
  // Fonts and texts settle when the window is polished and shown.
  if (event->type() == QEvent::LayoutRequest && layout()) ApplyMinimumSize();
  return result;
}

void TDialogMapComputation::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  // The height left for the grid changes with the window, so the cut to whole rows is made again
  // and mBelowGrid takes the remainder.
  FitGridToWholeRows(ImageMeasurementList, mBelowGrid);
}

void TDialogMapComputation::keyPressEvent(QKeyEvent* event) {
  // The window only describes its keys here, and HandleComputationWindowKey decides which of them
  // applies. A key it does not take goes to the base class.
  TComputationWindowKeys keys;
  keys.running = mMapComputationInProgress;
  keys.closeWithEscape = mConfig->mGlobalData9.mCloseWindowWithESCKey;
  keys.stop = [this] { CompileMapClick(); };
  // Closing goes through the button, whose click() has no effect while it is disabled. As the
  // button is on the list of idle controls, this way cannot close the window during a run.
  keys.close = [this] { ButtonClose->click(); };
  keys.functionKeys = {{Qt::Key_F1, [this] { ContextHelp->click(); }},
                       {Qt::Key_F2, [this] { SaveSettingsClick(); }},
                       {Qt::Key_F3, [this] { LoadSettingsClick(); }},
                       {Qt::Key_F4, [this] { ViewResultImageClick(); }},
                       {Qt::Key_F8, [this] { EphemeridenClick(); }},
                       {Qt::Key_F10, [this] { AllOnOffClick(); }},
                       // Like the run button: starts a run, or stops the one going on.
                       {Qt::Key_F12, [this] { CompileMapClick(); }}};
  keys.whileRunning = {Qt::Key_F12};
  if (!HandleComputationWindowKey(event, keys)) QWidget::keyPressEvent(event);
}

void TDialogMapComputation::closeEvent(QCloseEvent* event) {
  // A close during a run is refused, because RunMap is still waiting inside this window and uses
  // its members when the wait ends.
  if (!IgnoreCloseDuringRun(event, mMapComputationInProgress)) QWidget::closeEvent(event);
}
