#pragma once
// Opening the viewer window: on a picture file, on an animated GIF, on a
// bitmap that a tool shows; and the hooks through which the image loaders,
// the picture dialogs and the frame reach it.

#include <QImage>
#include <QString>
#include <functional>

class QWidget;
class TDialogImageView;

// A new viewer on the picture file, shown as a child of the main window; the
// loader's message and none when the file does not load.
TDialogImageView* OpenImageFileInViewer(const QString& fileName);
// A new viewer that plays the GIF file's frames; its message and none when
// the file is no readable GIF.
TDialogImageView* OpenAnimatedGifInViewer(const QString& fileName);
// A new viewer on a bitmap (not to be saved, colour) titled with caption.
TDialogImageView* ShowBitmapInViewer(const QImage& bitmap, const QString& caption);

// A viewer on a bitmap, shown modally over parent as a print preview titled
// caption (nothing to save, colour); returns when the user closes it.
void ShowBitmapInViewerModal(QWidget* parent, const QImage& bitmap, const QString& caption);

// The image loaders' and picture dialogs' "show this picture" go to the
// viewer from now on.
void RegisterImageViewers();

// The information command shows a FITS header in the program's text viewer
// once the frame registers it (else in a plain read-only window).
using TViewerTextShower = std::function<void(const QString& title, const QString& text)>;
void SetViewerTextShower(TViewerTextShower shower);
void ShowViewerText(const QString& title, const QString& text);
