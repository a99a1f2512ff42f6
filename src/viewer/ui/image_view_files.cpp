// The viewer's popup menu, saving the shown picture with its reference file,
// and the information about the shown file.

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

void TDialogImageView::BuildPopupMenu() {
  mPopup = new QMenu(this);
  mPopup->setObjectName(QStringLiteral("ImagePopupMenu"));
  for (int c = _Farbbild; c <= _Graubild; ++c) {
    PopUpChannel[c] = mPopup->addAction(QString());
    PopUpChannel[c]->setCheckable(true);
    connect(PopUpChannel[c], &QAction::triggered, this, [this, c] { SetChannel(TBildKanal(c)); });
  }
  mSepChannel = mPopup->addSeparator();
  PopUpFlipHorizontal = mPopup->addAction(QString(), this, &TDialogImageView::FlipHorizontal);
  PopUpFlipVertical = mPopup->addAction(QString(), this, &TDialogImageView::FlipVertical);
  PopUpFlipHorizontal->setCheckable(true);
  PopUpFlipVertical->setCheckable(true);
  mSepFlip = mPopup->addSeparator();
  // The entries that open the records behind a chart point wait for the
  // record list and measurement windows.
  PopUpHighQuality = mPopup->addAction(QString(), this, &TDialogImageView::ToggleHighQuality);
  PopUpHighQuality->setCheckable(true);
  mPopup->addSeparator();
  PopUpInfo = mPopup->addAction(QString(), this, &TDialogImageView::InfoClick);
}

void TDialogImageView::PreparePopupMenu() {
  static constexpr TStringID kCaptions[] = {_DlgMeasurementColourChannel, _DlgMeasurementRedChannel,
                                            _DlgMeasurementGreenChannel, _DlgMeasurementBlueChannel,
                                            _DlgMeasurementGrayChannel};
  const TGraphicViewType kind = ViewType();
  const bool imageOrMap = kind == _NormalImage || kind == _Map;
  for (int c = _Farbbild; c <= _Graubild; ++c) {
    PopUpChannel[c]->setText(Text(kCaptions[c]));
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
}

// ---------------------------------------------------------------- saving

bool TDialogImageView::SaveAs(QString fileName) {
  if (!mPicture.IsValid() || fileName.trimmed().isEmpty()) return false;
  const TGraphicViewType kind = ViewType();
  if (QFileInfo(fileName).suffix().isEmpty())
    fileName += kind == _DriftChart || kind == _LongitudeDriftChart ? QStringLiteral(".gif") : QStringLiteral(".jpg");
  // The picture as taken over (mirrored if flipped): gamma, channel and zoom
  // belong to the display only.
  if (!SaveImage48ToImageFile(WindowImageFileServices(), fileName, mPicture.Working(), nullptr, false, false, -1))
    return false;
  mFileName = fileName;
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
  if (kind <= _Map) dialog.SetTitle(imaging_ui::FormatText(Text(_DlgImageView02), {CaptionKindText()}));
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
  QString header;
  if (!mFileName.isEmpty() && GetFITSHeaderOfFile(mFileName, header)) {
    ShowViewerText(mFileName, header);
    return;
  }
  const QSize size = mPicture.Size();
  imaging_ui::ShowInformationBox(this, windowTitle(),
                                 imaging_ui::FormatText(Text(_DlgViewVideo_07), {size.width(), size.height()}));
}
