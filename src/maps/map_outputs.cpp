#include "maps/map_outputs.h"

#include "base/paths.h"
#include "base/safe_file.h"
#include "base/string_id.h"
#include "base/text_format.h"
#include "imaging/freeimage_support.h"
#include "imaging/image_io.h"
#include "imaging/image_t.h"
#include "viewer/graphic_transformation.h"

#include <QFile>
#include <QFileInfo>
#include <QImage>

#include <vector>

namespace {

struct TPendingFile {
  QString temporary;
  QString target;
};

void RemoveAll(const std::vector<TPendingFile>& files) {
  for (const TPendingFile& f : files) QFile::remove(f.temporary);
}

}  // namespace

QString MapTransformationFileName(const QString& mapFile) {
  return TClassGraphicTransformation::GetTransRefFilename(mapFile);
}

QString MapXmlFileName(const QString& mapFile) {
  const QFileInfo info(mapFile);
  const QString name = info.fileName();
  const int dot = name.lastIndexOf('.');
  const QString base = dot < 0 ? name : name.left(dot);
  return ExtractFilePath(mapFile) + base + ".xml";
}

bool SaveMapOutputs(const TImageFileServices* services, const ImageT& map,
                    const TClassGraphicTransformation& transformation, const QString& mapFile,
                    const TMapOutputOptions& options, QString& error) {
  const QString failed = FormatText(services->GetIDString(_DlgMapComputationOutputsNotWritten), {mapFile});
  error.clear();
  const TTransformationData3& d3 = transformation.mData3;
  const double refJD = (d3.mIsMapWithDriftCorrection || options.mCreateXmlFile) ? d3.mMapReferenceJD : -1.0;
  std::vector<TPendingFile> pending;

  // The image, in the format its extension names (the temporary name keeps it).
  TPendingFile image{UniqueSiblingName(mapFile, ".map~"), mapFile};
  bool saved = false;
  FreeImagePtr bitmap(map.CreateRGBA16Bitmap());
  if (bitmap) {
    if (options.mSaveAs8BitImage) {
      QImage picture;
      saved = FreeBitmapToBitmap(bitmap.get(), picture) &&
              SaveBitmapToImageFile(services, image.temporary, picture, nullptr, false, true, refJD);
    } else {
      saved = SaveImage48ToImageFile(services, image.temporary, bitmap.get(), nullptr, false, true, refJD);
    }
  }
  pending.push_back(image);
  if (!saved) {
    RemoveAll(pending);
    error = failed;
    return false;
  }

  // The transformation file is what makes the map readable: without it the map is not kept.
  const QString gtsName = MapTransformationFileName(mapFile);
  TPendingFile gts{UniqueSiblingName(gtsName, ".map~"), gtsName};
  pending.push_back(gts);
  if (gtsName.isEmpty() || !transformation.SaveData(gts.temporary)) {
    RemoveAll(pending);
    error = failed;
    return false;
  }

  // A description of an earlier map that the new one has none for goes with
  // it, once the new set is in place.
  QString staleXml;
  if (options.mCreateXmlFile) {
    const QString xmlName = MapXmlFileName(mapFile);
    TPendingFile xml{UniqueSiblingName(xmlName, ".map~"), xmlName};
    // Only one-image equirectangular maps have such a description; otherwise none is written.
    if (transformation.SaveAsXMLFile(xml.temporary, mapFile))
      pending.push_back(xml);
    else if (QFileInfo::exists(xmlName))
      staleXml = xmlName;
  }

  // Every earlier file is kept as a copy until all new ones are in place, so a
  // failed rename puts the earlier set back whole.
  std::vector<QString> backups(pending.size());
  for (size_t i = 0; i < pending.size(); ++i) {
    if (!QFileInfo::exists(pending[i].target)) continue;
    backups[i] = UniqueSiblingName(pending[i].target, ".old~");
    if (!MakeBackupCopy(pending[i].target, backups[i])) {
      for (const QString& b : backups)
        if (!b.isEmpty()) QFile::remove(b);
      RemoveAll(pending);
      error = failed;
      return false;
    }
  }
  for (size_t i = 0; i < pending.size(); ++i) {
    if (RenameFileOver(pending[i].temporary, pending[i].target)) continue;
    std::vector<TEarlierFileAside> aside;
    for (size_t k = 0; k < i; ++k) {
      if (backups[k].isEmpty()) {
        QFile::remove(pending[k].target);
      } else if (!RenameFileOver(backups[k], pending[k].target)) {
        // The copy is then the only earlier file left: it stays, and the user learns where.
        aside.push_back({pending[k].target, backups[k]});
        backups[k].clear();
      }
    }
    for (const QString& b : backups)
      if (!b.isEmpty()) QFile::remove(b);
    RemoveAll(pending);
    error = failed;
    for (const QString& line : EarlierFilesAsideMessages(aside, services->GetIDString(_FileEarlierKeptAside)))
      error += QLatin1Char('\n') + line;
    return false;
  }
  for (const QString& b : backups)
    if (!b.isEmpty()) QFile::remove(b);
  if (!staleXml.isEmpty()) QFile::remove(staleXml);
  return true;
}
