#pragma once
// Tags the program writes into the images it produces, so that its own tools
// recognise such an image when it is loaded again. The list travels inside
// image files as a small XML text (see getXMLString).

#include "base/owning_lists.h"

#include <QString>

class TClassImageTagList : public TKeyValueList {
 public:
  TClassImageTagList() = default;

  // The setters always append; a list that should carry one kind tag is filled once.
  void setTagForPolarisationImage();
  void setTagForPolarisationStandardDeviationImage();
  void setTagForPolarisationAngleImage();
  // Appends "TK_MAXPV" with six decimals and "." as decimal point.
  void setTagForMaximumPolarisationValue(double value);

  bool isPolarisationImage() const;
  bool isPolarisationStandardDeviationImage() const;
  bool isPolarisationAngleImage() const;
  // The first "TK_MAXPV" value when it reads as a number in (0, 1], else 1.
  double getMaximumPolarisationValue() const;

  // The XML form; an empty text when the document cannot be built (a key that
  // is no XML element name, a value with characters XML cannot hold).
  QString getXMLString() const;
  // Empties the list and fills it from the XML form. True when at least one
  // pair was read and the text parsed without error; pairs read before an
  // error stay in the list.
  bool setFromXMLString(const QString& xml);

  static const QString kTagImageType;             // "TK_ITYPE"
  static const QString kTagMaxPolValue;           // "TK_MAXPV"
  static const QString kPolarisationImage;        // "POLARIZATION IMAGE"
  static const QString kPolarisationStdDevImage;  // "POLARIZATION STDDEV IMAGE"
  static const QString kPolarisationAngleImage;   // "POLARIZATION ANGLE IMAGE"

 private:
  bool hasImageType(const QString& type) const;
};
