/*
 * Builds image tags as key/value pairs in the inherited list and converts that list to XML text
 * and back. The setters append pairs and the queries look them up by key; both use the same
 * constants, so an image kind is recognised only when the stored value matches exactly, case
 * included. getXMLString checks the pairs against XML's character rules before it writes anything.
 * setFromXMLString replaces the list's content with what it reads.
 */
#include "base/image_tag_list.h"

#include "base/system_helpers.h"

#include <QBuffer>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

// These texts end up inside image files, so changing one stops images already written from being
// recognised.
const QString TClassImageTagList::kTagImageType = QStringLiteral("TK_ITYPE");
const QString TClassImageTagList::kTagMaxPolValue = QStringLiteral("TK_MAXPV");
const QString TClassImageTagList::kPolarisationImage = QStringLiteral("POLARIZATION IMAGE");
const QString TClassImageTagList::kPolarisationStdDevImage = QStringLiteral("POLARIZATION STDDEV IMAGE");
const QString TClassImageTagList::kPolarisationAngleImage = QStringLiteral("POLARIZATION ANGLE IMAGE");

namespace {

const QString kDocumentElement = QStringLiteral("Taliskor");
const QString kListElement = QStringLiteral("ImageTagList");

// XML's own set of start characters also holds ':', which is refused here: a key such as "a:b"
// makes getXMLString return an empty text.
bool IsNameStartChar(char32_t c) {
  return (c >= 'A' && c <= 'Z') || c == '_' || (c >= 'a' && c <= 'z') || (c >= 0xC0 && c <= 0xD6) ||
         (c >= 0xD8 && c <= 0xF6) || (c >= 0xF8 && c <= 0x2FF) || (c >= 0x370 && c <= 0x37D) ||
         (c >= 0x37F && c <= 0x1FFF) || (c >= 0x200C && c <= 0x200D) || (c >= 0x2070 && c <= 0x218F) ||
         (c >= 0x2C00 && c <= 0x2FEF) || (c >= 0x3001 && c <= 0xD7FF) || (c >= 0xF900 && c <= 0xFDCF) ||
         (c >= 0xFDF0 && c <= 0xFFFD) || (c >= 0x10000 && c <= 0xEFFFF);
}

// Digits, '-' and '.' count only after the first character, so "TK_1" is a valid name and "1TK" is
// not.
bool IsNameChar(char32_t c) {
  return IsNameStartChar(c) || c == '-' || c == '.' || (c >= '0' && c <= '9') || c == 0xB7 ||
         (c >= 0x300 && c <= 0x36F) || (c >= 0x203F && c <= 0x2040);
}

// An element name without a namespace prefix, as XML 1.0 defines it.
bool IsXmlElementName(const QString& name) {
  if (name.isEmpty()) return false;
  for (qsizetype i = 0; i < name.size(); ++i) {
    const QChar ch = name[i];
    // A character above 0xFFFF takes two QChars. The pair is joined before the range test and i
    // steps over its second half; a lone half makes the name invalid.
    if (ch.isSurrogate()) {
      if (!(ch.isHighSurrogate() && i + 1 < name.size() && name[i + 1].isLowSurrogate())) return false;
      const char32_t c = QChar::surrogateToUcs4(ch, name[i + 1]);
      if (!(i == 0 ? IsNameStartChar(c) : IsNameChar(c))) return false;
      ++i;
      continue;
    }
    const char32_t c = ch.unicode();
    if (!(i == 0 ? IsNameStartChar(c) : IsNameChar(c))) return false;
  }
  return true;
}

// Characters an XML 1.0 document can carry.
bool IsXmlText(const QString& text) {
  for (qsizetype i = 0; i < text.size(); ++i) {
    const QChar ch = text[i];
    const char16_t c = ch.unicode();
    if (ch.isHighSurrogate()) {
      if (i + 1 >= text.size() || !text[i + 1].isLowSurrogate()) return false;
      ++i;
      continue;
    }
    if (ch.isLowSurrogate()) return false;
    // Tab, line feed and carriage return are the only characters below 0x20 that XML 1.0 allows.
    if (c < 0x20 && c != 0x9 && c != 0xA && c != 0xD) return false;
    if (c == 0xFFFE || c == 0xFFFF) return false;
  }
  return true;
}

}  // namespace

void TClassImageTagList::setTagForPolarisationImage() { AddKeyValuePair(kTagImageType, kPolarisationImage); }

void TClassImageTagList::setTagForPolarisationStandardDeviationImage() {
  AddKeyValuePair(kTagImageType, kPolarisationStdDevImage);
}

void TClassImageTagList::setTagForPolarisationAngleImage() { AddKeyValuePair(kTagImageType, kPolarisationAngleImage); }

// The range is not checked here: a value outside (0, 1] is stored, but getMaximumPolarisationValue
// then answers 1.
void TClassImageTagList::setTagForMaximumPolarisationValue(double value) {
  AddKeyValuePair(kTagMaxPolValue, TrimToPointDecimal(FormatFixed(value, 0, 6)));
}

bool TClassImageTagList::hasImageType(const QString& type) const {
  QString value;
  return GetValueFromKey(kTagImageType, value) && value == type;
}

bool TClassImageTagList::isPolarisationImage() const { return hasImageType(kPolarisationImage); }

bool TClassImageTagList::isPolarisationStandardDeviationImage() const { return hasImageType(kPolarisationStdDevImage); }

bool TClassImageTagList::isPolarisationAngleImage() const { return hasImageType(kPolarisationAngleImage); }

double TClassImageTagList::getMaximumPolarisationValue() const {
  QString text;
  if (!GetValueFromKey(kTagMaxPolValue, text)) return 1.0;
  bool ok = false;
  // QString::toDouble always reads "." as the decimal point, whatever the locale.
  const double value = text.trimmed().toDouble(&ok);
  // The negated range also catches NaN, which fails both comparisons; 0 and 1.5 likewise end as 1.
  if (!ok || !(value > 0.0 && value <= 1.0)) return 1.0;
  return value;
}

QString TClassImageTagList::getXMLString() const {
  // One bad pair voids the whole text, so a tag is never dropped without the caller noticing.
  for (int i = 0; i < Count(); ++i) {
    const TKeyValuePair* pair = Items(i);
    if (pair && (!IsXmlElementName(pair->mKey) || !IsXmlText(pair->mValue))) return QString();
  }
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  QXmlStreamWriter writer(&buffer);
  writer.setAutoFormatting(true);
  writer.writeStartDocument(QStringLiteral("1.0"));
  writer.writeStartElement(kDocumentElement);
  writer.writeStartElement(kListElement);
  writer.writeAttribute(QStringLiteral("Version"), QString::number(1));
  for (int i = 0; i < Count(); ++i) {
    const TKeyValuePair* pair = Items(i);
    if (pair) writer.writeTextElement(pair->mKey, pair->mValue);
  }
  writer.writeEndElement();
  writer.writeEndElement();
  writer.writeEndDocument();
  if (writer.hasError()) return QString();
  return QString::fromUtf8(bytes);
}

bool TClassImageTagList::setFromXMLString(const QString& xml) {
  // Emptied before anything is parsed, so a text with the wrong document element leaves an empty
  // list, not the old one.
  DeleteListAndData();
  QXmlStreamReader reader(xml);
  // With namespace processing off, a name with an undeclared prefix is no parse error.
  reader.setNamespaceProcessing(false);

  // The document element.
  while (!reader.atEnd() && !reader.isStartElement()) reader.readNext();
  if (reader.hasError() || !reader.isStartElement() || reader.qualifiedName() != kDocumentElement) return false;

  bool listSeen = false;
  while (reader.readNextStartElement()) {
    // Skipping an element whole keeps the loop among the direct children of the document element;
    // a second ImageTagList is passed over as well.
    if (listSeen || reader.qualifiedName() != kListElement) {
      reader.skipCurrentElement();
      continue;
    }
    listSeen = true;
    while (reader.readNextStartElement()) {
      const QString key = reader.qualifiedName().toString();
      // IncludeChildElements adds the text of nested elements to the value, where the default
      // would raise an error. The call also consumes the end tag, so the inner loop goes on with
      // the next sibling.
      const QString value = reader.readElementText(QXmlStreamReader::IncludeChildElements);
      if (reader.hasError()) break;
      AddKeyValuePair(key, value);
    }
  }
  // The whole text must parse, up to the end of the document.
  while (!reader.atEnd()) reader.readNext();
  if (reader.hasError()) return false;
  return Count() > 0;
}
