#include "maps/polarisation/polarisation_outputs.h"

#include "base/image_tag_list.h"
#include "base/paths.h"
#include "base/safe_file.h"
#include "imaging/freeimage_support.h"
#include "imaging/image_io.h"
#include "imaging/image_t.h"
#include "records/config_image_measurement.h"

#include <QFile>
#include <QFileInfo>

QString PolarisationResultImsName(const QString& imageFile) {
  const QFileInfo info(imageFile);
  const QString stem =
      info.suffix().isEmpty() ? imageFile : imageFile.left(imageFile.size() - info.suffix().size() - 1);
  return stem + QStringLiteral(".ims");
}

bool WritePolarisationResult(const TImageFileServices* services, const ImageT& image, TPolarisationFileNameType kind,
                             const QString& fileName, double maximumValue, double refJD,
                             TClassConfigImageMeasurement& result, const QString& imageInfo, int body,
                             std::vector<TEarlierFileAside>* earlierAside) {
  TClassImageTagList tags;
  switch (kind) {
    case _pfntPolarisation: tags.setTagForPolarisationImage(); break;
    case _pfntPolarisationStandardDeviation: tags.setTagForPolarisationStandardDeviationImage(); break;
    default: tags.setTagForPolarisationAngleImage(); break;
  }
  const bool grey = kind != _pfntPolarisationAngle;
  if (grey) tags.setTagForMaximumPolarisationValue(maximumValue);
  FreeImagePtr bitmap(image.CreateRGBA16Bitmap());
  if (!bitmap) return false;
  // A failed or broken-off write never leaves a half image under the result's name.
  const QString temporary = UniqueSiblingName(fileName, QStringLiteral(".polarisation-"));
  if (!SaveImage48ToImageFile(services, temporary, bitmap.get(), &tags, grey, true, refJD)) {
    QFile::remove(temporary);
    return false;
  }
  // The image counts only with its settings: the settings and their
  // description are written under names of their own and put in place
  // together with the image, so that a failure anywhere leaves the earlier
  // image, ".ims" and ".xml" as they were.
  result.mImageFileNameRelative_WIDE = AbsoluteToPlanetRelativePath(fileName, body);
  result.mBildInfo_WIDE = imageInfo;
  const QString ims = PolarisationResultImsName(fileName);
  const QString xml = ims + QStringLiteral(".xml");
  const QString newIms = UniqueSiblingName(ims, QStringLiteral(".polarisation-"));
  QString newXml = UniqueSiblingName(xml, QStringLiteral(".polarisation-"));
  const auto removeNew = [&] {
    QFile::remove(temporary);
    QFile::remove(newIms);
    QFile::remove(newXml);
  };
  if (!result.SaveData(newIms)) {
    removeNew();
    return false;
  }
  // The description is a by-product: an older one that cannot be replaced goes.
  if (!result.SaveAsXMLFile(newXml, true, 0, 0)) {
    QFile::remove(newXml);
    newXml.clear();
  }
  if (!ReplaceFileWithSideFiles(temporary, fileName, {{newIms, ims}, {newXml, xml}}, earlierAside)) {
    removeNew();
    return false;
  }
  return true;
}
