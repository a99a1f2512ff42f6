/*
 * Turns picture files, animated GIFs and ready bitmaps into viewer windows, and connects other
 * parts of the program to them through registered callbacks. The non-modal openers follow one
 * path: load or take the picture, create the view, show it as a child window, then fit it to the
 * main window. RegisterImageViewers leads outside requests into that path, while text goes to a
 * registered shower or a plain window.
 */
#include "viewer/ui/image_view_openers.h"

#include <QApplication>
#include <QDialog>
#include <QPlainTextEdit>
#include <QVBoxLayout>

#include "imaging/gif_image.h"
#include "imaging/image_io.h"
#include "imaging/image_loading.h"
#include "imaging/ui/file_dialogs_with_preview.h"
#include "imaging/ui/imaging_ui_services.h"
#include "viewer/ui/image_view.h"

namespace {
// Holds an empty function until SetViewerTextShower is called; ShowViewerText tests for that.
TViewerTextShower& TextShower() {
  static TViewerTextShower shower;
  return shower;
}
}  // namespace

TDialogImageView* OpenImageFileInViewer(const QString& fileName) {
  QString name = fileName;
  FreeImagePtr bitmap;
  bool mono = false, is8Bit = false, cancel = false;
  if (!LoadImageFileToFreeBitmap(WindowImageFileServices(), name, QString(), false, bitmap, nullptr, mono, is8Bit,
                                 cancel))
    return nullptr;
  auto* view = TDialogImageView::Create16(std::move(bitmap), name, true, false, _Farbbild);
  imaging_ui::ShowAsChildWindow(view);
  view->FitToMainWindow();
  return view;
}

TDialogImageView* OpenAnimatedGifInViewer(const QString& fileName) {
  std::unique_ptr<TGIFImage> gif;
  // A GIF that loads but has no frames also counts as a failure. The pointer is tested before
  // FrameCount is read.
  if (!LoadGIFImage(WindowImageFileServices(), fileName, gif) || !gif || gif->FrameCount() == 0) return nullptr;
  auto* view = TDialogImageView::CreateAnimatedGIF(std::move(gif), fileName);
  imaging_ui::ShowAsChildWindow(view);
  view->FitToMainWindow();
  return view;
}

TDialogImageView* ShowBitmapInViewer(const QImage& bitmap, const QString& caption) {
  auto* view = TDialogImageView::Create(bitmap, caption, false, false, _Farbbild);
  imaging_ui::ShowAsChildWindow(view);
  view->FitToMainWindow();
  return view;
}

void ShowBitmapInViewerModal(QWidget* parent, const QImage& bitmap, const QString& caption) {
  QDialog frame(parent);
  frame.setObjectName(QStringLiteral("ModalImageView"));
  frame.setWindowTitle(caption);
  TDialogImageView* view = TDialogImageView::Create(bitmap, caption, false, true, _Farbbild);
  auto* layout = new QVBoxLayout(&frame);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(view);  // the frame owns the viewer from here
  // expandedTo takes the larger value per direction: a view of 200 by 600 gives a frame of 320 by
  // 600.
  frame.resize(view->size().expandedTo(QSize(320, 240)));
  frame.exec();
}

void RegisterImageViewers() {
  // The analysis core may draw from a worker: the window is made on the thread of the windows.
  SetImageViewOpener([](const QImage& bitmap, const QString& caption) {
    // With AutoConnection the call runs at once on the application's thread and is queued from
    // another one. Bitmap and caption are captured by value because a queued call may run after
    // the caller's arguments are gone.
    QMetaObject::invokeMethod(
        qApp, [bitmap, caption] { ShowBitmapInViewer(bitmap, caption); }, Qt::AutoConnection);
  });
  TOpenDialogWithPreview::SetPictureViewer(
      [](const QImage& picture, const QString& caption) { ShowBitmapInViewer(picture, caption); });
}

void SetViewerTextShower(TViewerTextShower shower) { TextShower() = std::move(shower); }

void ShowViewerText(const QString& title, const QString& text) {
  if (TextShower()) {
    TextShower()(title, text);
    return;
  }
  auto* edit = new QPlainTextEdit();
  edit->setReadOnly(true);
  edit->setPlainText(text);
  edit->setWindowTitle(title);
  edit->resize(640, 480);
  imaging_ui::ShowAsChildWindow(edit);
}
