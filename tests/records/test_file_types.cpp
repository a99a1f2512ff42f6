/*
 * Checks the mapping between file extensions and file kinds in both directions. The first test
 * goes from names to kinds, the second from kinds to extensions and then back again through the
 * first mapping.
 */
#include "records/file_types.h"

#include <gtest/gtest.h>

// Case does not matter and only the last extension counts, so "x.mea.bak" is unknown. A dot in a
// folder name is no extension, with either path separator.
TEST(FileTypeRegistry, KindsByExtension) {
  struct Case {
    const char* name;
    int type;
  } cases[] = {
      {"C:\\data\\Jupiter.MEA", _ftTaliskorMea},
      {"x.mea.bak", _ftUnknown},
      {"noext", _ftUnknown},
      {"a.b\\noext", _ftUnknown},
      {"dir.x/file", _ftUnknown},
      {"A.Sme", _ftPcDOLTAMes},
      {"chart.gpd", 13},
      {"chart.GPS", 14},
      {"s.pes", _ftTaliskorPes},
      {"d.dgs", _ftTaliskorDgs},
      {"v.drs", _ftTaliskorDrs},
      {"p.pcs", _ftTaliskorPcs},
      {"i.icm", _ftTaliskorIcm},
      {"c.clb", 36},
      {"x.tks", 39},
      {".wse", _ftTaliskorWse},
  };
  for (const Case& c : cases) EXPECT_EQ(int(GetFileTypeFromFileName(QString::fromLatin1(c.name))), c.type) << c.name;
}

TEST(FileTypeRegistry, ExtensionsOfKinds) {
  EXPECT_EQ(GetExtensionFromFileType(_ftTaliskorGrs), QStringLiteral("grs"));
  EXPECT_EQ(GetExtensionFromFileType(TTaliskorFileType(30)), QStringLiteral("ded"));
  EXPECT_TRUE(GetExtensionFromFileType(_ftUnknown).isEmpty());
  EXPECT_TRUE(GetExtensionFromFileType(TTaliskorFileType(42)).isEmpty());  // list of observers
  for (int t = 0; t <= kLastTaliskorFileType; ++t) {
    const QString ext = GetExtensionFromFileType(TTaliskorFileType(t));
    // Kinds without an extension cannot make the round trip. For the others it fails if two kinds
    // share one extension.
    if (!ext.isEmpty()) {
      EXPECT_EQ(int(GetFileTypeFromFileName(QStringLiteral("a.") + ext)), t) << t;
    }
  }
}
