#pragma once
// The picture of a measurement-settings file (".ims") for the file dialogs:
// the image the settings name, with the outline frame of the disc drawn over
// it in red. Looking at a file never writes it.

#include "base/planet.h"

#include <QImage>
#include <QString>

class TImageFileServices;

// bitmap becomes the picture; false (bitmap untouched) when the file is no
// readable settings file of planet or its image cannot be found or read. An
// image missing at its stored path is looked for beside the ".ims" file.
bool DrawImsPreview(const QString& imsFileName, TPlanet planet, const TImageFileServices* services, QImage& bitmap);

// The same, or else the file itself as a picture.
bool DrawImageOrImsPreview(const QString& fileName, TPlanet planet, const TImageFileServices* services, QImage& bitmap);
