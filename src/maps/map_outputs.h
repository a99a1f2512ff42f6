#pragma once
// Saving a computed map with the files that travel with it: the image (48
// bits, or 8 bits per channel), its transformation file (".GTS", what turns
// map pixels back into longitude, latitude and date) and, when asked, an XML
// projection description. All are written under temporary names beside the
// map and renamed over the earlier ones together, so a failure leaves the
// earlier set whole and a new map never sits beside a stale ".GTS".

#include <QString>

class ImageT;
class TClassGraphicTransformation;
class TImageFileServices;

struct TMapOutputOptions {
  bool mSaveAs8BitImage = false;
  bool mCreateXmlFile = false;
};

// The transformation file of a map file ("jup.png" -> "jup_png.GTS") and its
// XML description ("jup.xml").
QString MapTransformationFileName(const QString& mapFile);
QString MapXmlFileName(const QString& mapFile);

// Writes the map and its side files. The caller has settled whether existing
// files may be replaced. False with error set when anything could not be
// written; the earlier files are then unchanged and no temporary file stays,
// save an earlier file that could not be put back: it stays under the name of
// its copy, which error names.
bool SaveMapOutputs(const TImageFileServices* services, const ImageT& map,
                    const TClassGraphicTransformation& transformation, const QString& mapFile,
                    const TMapOutputOptions& options, QString& error);
