// The viewer's popup menu, saving the shown picture with its reference file,
// the information about the shown file, and opening the records behind a
// chart point.

#include <QFileInfo>
#include <QMenu>

#include "settings/config.h"
#include "base/paths.h"
#include "imaging/image_file_names.h"
#include "imaging/image_io.h"
#include "imaging/ui/file_dialogs_with_preview.h"
#include "imaging/ui/imaging_ui_services.h"
#include "viewer/ui/image_view.h"
#include "viewer/ui/image_view_openers.h"
#include "viewer/ui/viewer_record_links.h"
#include "viewer/chart_record_access.h"
#include "records/config_image_measurement.h"

// The entries are made without captions: their text, check marks and visibility come from
// PreparePopupMenu before the menu shows. The pointers are kept for that purpose, and the order of
// the calls here is the order on screen.
void TDialogImageView::BuildPopupMenu() {
  mPopup = new QMenu(this);
  mPopup->setObjectName(QStringLiteral("ImagePopupMenu"));
  // The channel value is at once the loop counter, the index into PopUpChannel and, in
  // PreparePopupMenu, the index into kCaptions. A channel added or moved in the enumeration
  // therefore has to be matched in both arrays.
  for (int c = _Farbbild; c <= _Graubild; ++c) {
    PopUpChannel[c] = mPopup->addAction(QString());
    PopUpChannel[c]->setCheckable(true);
    // c is captured by value so that the entry keeps its own channel after the loop has moved on.
    connect(PopUpChannel[c], &QAction::triggered, this, [this, c] { SetChannel(TBildKanal(c)); });
  }
  mSepChannel = mPopup->addSeparator();
  PopUpFlipHorizontal = mPopup->addAction(QString(), this, &TDialogImageView::FlipHorizontal);
  PopUpFlipVertical = mPopup->addAction(QString(), this, &TDialogImageView::FlipVertical);
  PopUpFlipHorizontal->setCheckable(true);
  PopUpFlipVertical->setCheckable(true);
  mSepFlip = mPopup->addSeparator();
  // The numbers 5 to 7 carry out what 2 to 4 only test, so an entry is shown by the number three
  // below its own: 7 is offered when 4 answers true.
  PopUpOpenCurrentImageMeasurement = mPopup->addAction(QString(), this, [this] { CurrentObjectAction(7); });
  PopUpOpenCurrentImageMeasurementFile = mPopup->addAction(QString(), this, [this] { CurrentObjectAction(6); });
  PopUpOpenCurrentDataFile = mPopup->addAction(QString(), this, [this] { CurrentObjectAction(5); });
  mSepRecords = mPopup->addSeparator();
  PopUpHighQuality = mPopup->addAction(QString(), this, &TDialogImageView::ToggleHighQuality);
  PopUpHighQuality->setCheckable(true);
  mPopup->addSeparator();
  PopUpInfo = mPopup->addAction(QString(), this, &TDialogImageView::InfoClick);
  // Entries and captions follow the current object however the menu is opened.
  connect(mPopup, &QMenu::aboutToShow, this, &TDialogImageView::PreparePopupMenu);
}

// Runs on aboutToShow and is also called directly by CanvasMousePress before the popup, so it may
// run twice for one opening. It only derives the entries from the viewer's present state, which
// makes the repetition harmless.
void TDialogImageView::PreparePopupMenu() {
  static constexpr TStringID kCaptions[] = {_DlgMeasurementColourChannel, _DlgMeasurementRedChannel,
                                            _DlgMeasurementGreenChannel, _DlgMeasurementBlueChannel,
                                            _DlgMeasurementGrayChannel};
  const TGraphicViewType kind = ViewType();
  const bool imageOrMap = kind == _NormalImage || kind == _Map;
  for (int c = _Farbbild; c <= _Graubild; ++c) {
    PopUpChannel[c]->setText(Text(kCaptions[c]));
    // setChecked does not emit triggered, so showing the present channel does not call SetChannel
    // again.
    PopUpChannel[c]->setChecked(mPicture.Channel() == c);
    PopUpChannel[c]->setVisible(imageOrMap);
  }
  mSepChannel->setVisible(imageOrMap);
  PopUpFlipHorizontal->setText(Text(_DlgMeasurementFlipHorizontal));
  PopUpFlipVertical->setText(Text(_DlgMeasurementFlipVertical));
  PopUpFlipHorizontal->setChecked(mFlipHorizontal);
  PopUpFlipVertical->setChecked(mFlipVertical);
  PopUpFlipHorizontal->setVisible(kind == _NormalImage);
  PopUpFlipVertical->setVisible(kind == _NormalImage);
  mSepFlip->setVisible(kind == _NormalImage);
  PopUpHighQuality->setText(Text(_DlgMeasurementHighQualityCaption));
  PopUpHighQuality->setChecked(mHighImageQuality);
  PopUpInfo->setText(Text(_DlgSaveEphemGraphic07));
  const TViewerRecordLinks& links = ViewerRecordLinks();
  PopUpOpenCurrentImageMeasurement->setText(Text(_DlgViewMeasurements25));
  PopUpOpenCurrentImageMeasurementFile->setText(Text(_DlgImageView34));
  PopUpOpenCurrentDataFile->setText(Text(CurrentObjectAction(1) ? _DlgImageView36 : _DlgImageView35));
  // An entry needs both a registered link and a record that can be reached. Without a current
  // object CurrentObjectAction returns false and the three record entries stay hidden.
  PopUpOpenCurrentImageMeasurement->setVisible(links.mOpenImageMeasurement && CurrentObjectAction(4));
  PopUpOpenCurrentImageMeasurementFile->setVisible(links.mOpenMeasurementList && CurrentObjectAction(3));
  PopUpOpenCurrentDataFile->setVisible(links.mOpenPositionList && CurrentObjectAction(2));
  // QAction::isVisible reports the flag set just above, not whether the menu is on screen, so it
  // can be read before the menu opens.
  mSepRecords->setVisible(PopUpOpenCurrentImageMeasurement->isVisible() ||
                          PopUpOpenCurrentImageMeasurementFile->isVisible() || PopUpOpenCurrentDataFile->isVisible());
}

// ---------------------------------------------------------------- the records behind a chart point

TViewerRecordLinks& ViewerRecordLinks() {
  // Built at the first call and handed out as a modifiable reference, through which the links get
  // registered. A link left empty hides its menu entry and makes the matching action do nothing.
  static TViewerRecordLinks links;
  return links;
}

void TDialogImageView::SetCurrentObjectForTest(std::unique_ptr<TObjectPositionInfo> object) {
  mCurrentObjectPositionInfo = std::move(object);
}

// Modes 0 to 4 answer a question about the object under the pointer, 5 to 7 open something for it.
// The record is resolved afresh at each call, so the answer follows the current object and is not
// kept between the test and the action.
bool TDialogImageView::CurrentObjectAction(int mode) {
  if (!mCurrentObjectPositionInfo) return false;
  const TClassConfig& config = imaging_ui::Config();
  const TPlanet body = config.mGlobalData.mApplicationPlanet;
  const TChartRecordAccess a = ResolveChartRecord(*mCurrentObjectPositionInfo, *mTransformation, body);
  const TViewerRecordLinks& links = ViewerRecordLinks();
  switch (mode) {
    case 0: return a.mFromSelections;
    case 1: return a.mFromAverages;
    case 2: return a.mRecordFileValid;
    case 3: return a.mHasReference && QFileInfo::exists(a.mMeasurementFile);
    case 4: return a.mHasReference && QFileInfo::exists(a.mImageFile);
    case 5:
      // Modes 5 and 6 return false even when they have opened a list; only mode 7 passes on a
      // result from its link.
      if (a.mRecordFileValid && links.mOpenPositionList)
        links.mOpenPositionList(this, a.mRecordFile, a.mFromAverages, a.mRecordIndex);
      return false;
    case 6: {
      if (!a.mHasReference || !links.mOpenMeasurementList) return false;
      // The record is looked up in the measurement file by planet and Julian date. A negative
      // index means no match, and then no list opens.
      const int index = MeasurementIndexAt(a.mMeasurementFile, body, a.mJulianDate);
      if (index >= 0) links.mOpenMeasurementList(this, a.mMeasurementFile, index);
      return false;
    }
    case 7: {
      if (!a.mHasReference || !links.mOpenImageMeasurement || !IsRealPlanet(body)) return false;
      TConfigData& data = imaging_ui::Config().Data(body);
      // The link receives only the viewer, so the record's settings have to be in the planet's
      // configuration before the call. They replace the settings held there, and the name of the
      // settings file is cleared along with them.
      data.mImageMeasurementConfig->CopyData(*a.mSettings, false);
      data.mImageMeasurementSettingsFileNameRelativ_WIDE.clear();
      return links.mOpenImageMeasurement(this);
    }
    default: return false;
  }
}

// ---------------------------------------------------------------- saving

bool TDialogImageView::SaveAs(QString fileName) {
  // The viewer's file name, status and texts change only after the picture has been written; a
  // failed save leaves them as they were. The result tells whether the picture was written.
  if (!mPicture.IsValid() || fileName.trimmed().isEmpty()) return false;
  const TGraphicViewType kind = ViewType();
  // Only a name without a suffix is completed: "chart" becomes "chart.gif" for the two drift chart
  // kinds and "chart.jpg" otherwise, while "chart.png" stays as it is.
  if (QFileInfo(fileName).suffix().isEmpty())
    fileName += kind == _DriftChart || kind == _LongitudeDriftChart ? QStringLiteral(".gif") : QStringLiteral(".jpg");
  // The picture as taken over (mirrored if flipped): gamma, channel and zoom
  // belong to the display only.
  if (!SaveImage48ToImageFile(WindowImageFileServices(), fileName, mPicture.Working(), nullptr, false, false, -1))
    return false;
  mFileName = fileName;
  // While mValid is false the status line carries the error about the step inputs, which the file
  // name must not cover.
  if (mValid) SetStatus(mFileName, false);
  if (kind == _DriftChart || kind == _Map) {
    // Reopening the saved picture gives the coordinate readout again.
    mTransformation->SaveData(TClassGraphicTransformation::GetTransRefFilename(fileName));
  }
  ApplyTextsAndLayout();
  return true;
}

void TDialogImageView::SaveAsClick() {
  const TClassConfig& config = imaging_ui::Config();
  const QString proposal = mFileName.isEmpty() ? QString() : RelativeToAbsolutePath(mFileName);
  TSavePictureDialogEx dialog(this, proposal);
  dialog.SetFilter(Text(_DlgMeasurementOpenPictureDialogFilter) + TClassConfig::GetImagesFilterListExForSaving());
  const TGraphicViewType kind = ViewType();
  // The comparison relies on the order of the view kinds: those up to and including _Map get a
  // title naming their kind, later ones keep the dialog's own.
  if (kind <= _Map) dialog.SetTitle(imaging_ui::FormatText(Text(_DlgImageView02), {CaptionKindText()}));
  // A picture with a file name is proposed under that name in its own folder; one without starts
  // in the data folder with no name filled in.
  if (proposal.isEmpty()) {
    dialog.SetInitialDir(config.GetDataPath());
  } else {
    dialog.SetInitialDir(QFileInfo(proposal).absolutePath());
    dialog.SetFileName(proposal);
  }
  if (dialog.Execute()) SaveAs(dialog.FileName());
}

// ---------------------------------------------------------------- information

void TDialogImageView::InfoClick() {
  // A file that yields a FITS header is described by that header; otherwise the box gives the
  // picture's width and height in pixels. The empty name is tested first, so no header is looked
  // for without a file.
  QString header;
  if (!mFileName.isEmpty() && GetFITSHeaderOfFile(mFileName, header)) {
    ShowViewerText(mFileName, header);
    return;
  }
  const QSize size = mPicture.Size();
  imaging_ui::ShowInformationBox(this, windowTitle(),
                                 imaging_ui::FormatText(Text(_DlgViewVideo_07), {size.width(), size.height()}));
}
