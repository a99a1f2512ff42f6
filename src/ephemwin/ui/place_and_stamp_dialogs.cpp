/*
 * Shows a list of entries in a dialog where they can be deleted, and where the whole list can be
 * saved to or loaded from a file. The base class owns the controls and the flow of each action;
 * the two derived classes supply the item texts and the removal of one entry. Row numbers double
 * as entry indices, so FillList runs after a deletion or a load to bring both back in step. The
 * caller's list and the configuration are held by reference and pointer, so both must outlive the
 * dialog. Without a configuration the font, scaling and icon steps are skipped.
 */
#include "ephemwin/ui/place_and_stamp_dialogs.h"

#include "base/menu_images.h"
#include "base/paths.h"
#include "base/text_format.h"
#include "base/ui/file_dialog.h"
#include "base/ui/message_box.h"
#include "settings/config.h"
#include "settings/image_stamps.h"
#include "settings/observing_places.h"

#include <QFileInfo>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <functional>

namespace {

constexpr int kDesignedWidth = 420;
constexpr int kDesignedHeight = 300;

}  // namespace

TDialogNamedList::TDialogNamedList(QWidget* owner, const TClassConfig* config, TClassSerializeableAbstract& list,
                                   const TTexts& texts)
    : QDialog(owner), mConfig(config), mListObject(list), mTexts(texts) {
  mDpiScale = mConfig ? mConfig->GetScaleFactor() : 1.0;
  BuildControls();
  setMinimumSize(kDesignedWidth, kDesignedHeight);
  if (mConfig) mConfig->ScaleDialog(this);
  // The minimum size is read back after ScaleDialog, so a change made to it there also sets the
  // opening size; resizing earlier would miss it.
  resize(minimumSize());
  setWindowTitle(Text(mTexts.caption));
  CloseBtn->setText(Text(_DlgInfo01));
  DeleteBtn->setText(Text(_DlgGraphicHelpLines18));
  LoadBtn->setText(Text(_DlgProgramSettings02));
  SaveBtn->setText(Text(_DlgProgramSettings03));
  if (mConfig) setWindowIcon(PlanetIcon(mConfig->DialogPlanet()));
}

QString TDialogNamedList::Text(TStringID id) const { return TextOf(mConfig, id); }

void TDialogNamedList::BuildControls() {
  mList = new QListWidget(this);
  mList->setSelectionMode(QAbstractItemView::ExtendedSelection);
  mList->setUniformItemSizes(true);
  mList->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  CloseBtn = new QPushButton(this), DeleteBtn = new QPushButton(this);
  SaveBtn = new QPushButton(this), LoadBtn = new QPushButton(this);
  // Push buttons in a QDialog are auto-default unless told otherwise, and Enter pressed in the
  // list would then click one of them.
  for (QPushButton* b : {CloseBtn, DeleteBtn, SaveBtn, LoadBtn}) b->setAutoDefault(false);
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(DeleteBtn), buttons->addWidget(SaveBtn), buttons->addWidget(LoadBtn);
  buttons->addStretch();
  buttons->addWidget(CloseBtn);
  auto* outer = new QVBoxLayout(this);
  outer->addWidget(mList, 1);
  outer->addLayout(buttons);
  if (mConfig) {
    // A widget's font passes down to its children, so the dialog font goes first and the list then
    // gets its own, which FillList measures for the row sizes.
    QFont dialog = font();
    mConfig->ApplyDialogFont(dialog);
    setFont(dialog);
    QFont numbers = mList->font();
    mConfig->ApplyListFont(numbers);
    mList->setFont(numbers);
  }
  connect(mList, &QListWidget::itemSelectionChanged, this, [this] { UpdateDeleteButton(); });
  connect(CloseBtn, &QPushButton::clicked, this, &QDialog::accept);
  connect(DeleteBtn, &QPushButton::clicked, this, [this] { DeleteBtnClick(); });
  connect(SaveBtn, &QPushButton::clicked, this, [this] { SaveBtnClick(); });
  connect(LoadBtn, &QPushButton::clicked, this, [this] { LoadBtnClick(); });
}

void TDialogNamedList::FillList() {
  mList->clear();
  const QFontMetrics metrics(mList->font());
  // Font height plus a scaled margin: a height of 16 at scale 1.5 gives 16 + 15 = 31 pixels.
  const int height = int(std::lround(metrics.height() + 10 * mDpiScale));
  for (const QString& text : ItemTexts()) {
    // Constructed with mList as parent, the item appends itself and belongs to the list, so the
    // rows keep the order of ItemTexts.
    auto* item = new QListWidgetItem(text, mList);
    item->setSizeHint(QSize(metrics.horizontalAdvance(text) + 8, height));
  }
  // The new items start unselected, so this leaves Delete disabled until the user selects again.
  UpdateDeleteButton();
}

void TDialogNamedList::UpdateDeleteButton() {
  DeleteBtn->setEnabled(mList->count() > 0 && !mList->selectedItems().isEmpty());
}

void TDialogNamedList::DeleteBtnClick() {
  // Rows are collected first and deleted from the highest down, because each removal shifts the
  // entries behind it. With rows 1 and 3 selected, removing 1 first would move entry 3 to index 2,
  // and the next call would hit the wrong entry.
  QList<int> rows;
  for (const QListWidgetItem* item : mList->selectedItems()) rows << mList->row(item);
  std::sort(rows.begin(), rows.end(), std::greater<int>());
  for (int row : rows) DeleteEntry(row);
  FillList();
}

void TDialogNamedList::SaveBtnClick() {
  TFileDialogRequest request;
  request.mMode = TFileDialogRequest::SaveFile;
  request.mTitle = Text(mTexts.saveTitle);
  request.mFilter = Text(mTexts.filter);
  request.mDefaultExtension = Text(mTexts.extension);
  request.mInitialFolder = GetDefaultDataPath();
  const QString extension = request.mDefaultExtension;
  QString name;
  const bool skip = mConfig && mConfig->SkipOverwriteQuestions();
  if (!ChooseNameToWrite(
          this, request, mConfig, skip,
          [&extension](const QString& chosen) {
            // The name arrives as const and AddDefaultFileExt changes its argument in place, hence
            // the copy.
            QString n = chosen;
            AddDefaultFileExt(extension, n);
            return n;
          },
          name))
    return;
  SaveToFile(name);
}

void TDialogNamedList::LoadBtnClick() {
  TFileDialogRequest request;
  request.mMode = TFileDialogRequest::OpenFile;
  request.mTitle = Text(mTexts.loadTitle);
  request.mFilter = Text(mTexts.filter);
  request.mDefaultExtension = Text(mTexts.extension);
  request.mInitialFolder = GetDefaultDataPath();
  request.mFileMustExist = true;
  // A cancelled dialog leaves the list as it is.
  if (!RunFileDialog(this, request) || request.mFiles.isEmpty()) return;
  LoadFromFile(request.mFiles.front());
}

bool TDialogNamedList::SaveToFile(const QString& fileName) {
  if (mListObject.SaveData(fileName)) return true;
  ShowErrorBox(mConfig, Text(mTexts.saveTitle),
               FormatText(Text(_ListFileNotSaved), {fileName, Text(_ListFileReasonNotWritten)}));
  return false;
}

bool TDialogNamedList::LoadFromFile(const QString& fileName) {
  // Loads straight into the caller's list; there is no temporary copy to fall back on.
  const bool loaded = mListObject.LoadData(fileName);
  if (!loaded) {
    // Checked only after a failure, to choose the reason: a readable regular file must have had
    // the wrong contents, anything else counts as unreadable.
    const bool readable = QFileInfo(fileName).isFile() && QFileInfo(fileName).isReadable();
    ShowErrorBox(mConfig, Text(mTexts.loadTitle),
                 FormatText(Text(_ListFileNotLoaded),
                            {fileName, Text(readable ? _ListFileReasonWrongContents : _ListFileReasonUnreadable)}));
  }
  // Refilled after a failure too, so the rows show what the list object holds now, whatever the
  // attempt left in it.
  FillList();
  return loaded;
}

void TDialogNamedList::keyPressEvent(QKeyEvent* event) {
  // Only Shift, Ctrl and Alt count, so other modifier bits, such as the keypad's, do not block a
  // shortcut. Shift+F2 matches no branch and goes to QDialog.
  const auto mods = event->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
  if (event->key() == Qt::Key_F2 && mods == Qt::NoModifier) {
    SaveBtnClick();
  } else if (event->key() == Qt::Key_F3 && mods == Qt::NoModifier) {
    LoadBtnClick();
  } else if (event->key() == Qt::Key_A && mods == Qt::ControlModifier) {
    mList->selectAll();
  } else if (event->key() == Qt::Key_Escape) {
    // With the setting off, Escape is still accepted below and does nothing; passed on to QDialog
    // it would close the dialog. Closing by reject undoes nothing, since deletions and loads have
    // already changed the caller's list.
    if (mConfig == nullptr || mConfig->mGlobalData9.mCloseWindowWithESCKey) reject();
  } else {
    QDialog::keyPressEvent(event);
    return;
  }
  event->accept();
}

// ---------------------------------------------------------------- the twins

TDialogObservationalPlaces::TDialogObservationalPlaces(QWidget* owner, const TClassConfig* config,
                                                       TClassObservingPlaces& observingPlaces)
    : TDialogNamedList(
          owner, config, observingPlaces,
          {_DlgObservingPlaces01, _DlgObservingPlacesSaveObservingPlaces, _DlgObservingPlacesLoadObservingPlaces,
           _DlgObservingPlacesFileFilter, _DlgObservingPlacesObservingPlacesFileExt}),
      mObservingPlaces(observingPlaces) {
  // Must run here and not in the base constructor: FillList calls ItemTexts, which is pure virtual
  // there and needs mObservingPlaces to be bound.
  FillList();
}

QStringList TDialogObservationalPlaces::ItemTexts() const {
  QStringList texts;
  for (int i = 0; i < mObservingPlaces.Count(); ++i) {
    const TClassObservingPlacesData* p = mObservingPlaces.Place(i);
    QString lon, lat;
    if (mConfig) {
      mConfig->GetTextFromGeographicLongitude(p->mData.mGeoLongitudeDeg, lon);
      mConfig->GetTextFromGeographicLatitude(p->mData.mGeoLatitudeDeg, lat);
    }
    // The three-argument arg() fills all places in one pass, so a "%2" inside a place name stays
    // as text. Without a configuration both coordinates are empty and the row reads "Name (, )".
    texts << QStringLiteral("%1 (%2, %3)").arg(p->mObservingPlace_WIDE, lon, lat);
  }
  return texts;
}

void TDialogObservationalPlaces::DeleteEntry(int index) {
  mObservingPlaces.mObservingPlacesList.DeleteElementAndData(index);
  // The count in mData is a field of its own and has to follow the list after each removal.
  mObservingPlaces.mData.mObservingPlacesListCount = mObservingPlaces.Count();
}

TDialogImageStamps::TDialogImageStamps(QWidget* owner, const TClassConfig* config, TClassImageStamps& imageStamps)
    : TDialogNamedList(owner, config, imageStamps,
                       {_DlgImageStamps01, _DlgCommandSaveImageStamps, _DlgCommandLoadImageStamps,
                        _DlgImageStampsFileFilter, _DlgImageStampsFileExt}),
      mImageStamps(imageStamps) {
  FillList();
}

// Names() has to follow the order of mImageStampsList, because DeleteEntry uses the row number as
// an index into it.
QStringList TDialogImageStamps::ItemTexts() const { return mImageStamps.Names(); }

void TDialogImageStamps::DeleteEntry(int index) {
  mImageStamps.mImageStampsList.DeleteElementAndData(index);
  mImageStamps.mData.mImageStampsListCount = mImageStamps.Count();
}
