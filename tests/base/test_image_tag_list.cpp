/*
 * Checks TClassImageTagList, an ordered list of key and value pairs in which keys may repeat. The
 * setters append pairs, while the queries for the image kind and the maximum polarisation value
 * look at the first pair with their key. The same list is written as XML and read back, and the
 * tests pin the exact text, the order of the pairs and what is left in the list when reading
 * fails.
 */
#include <gtest/gtest.h>

#include "base/image_tag_list.h"
#include "platform/format_settings.h"

namespace {

TEST(ImageTagList, KindTagsReadTheFirstImageTypePair) {
  TClassImageTagList tags;
  EXPECT_FALSE(tags.isPolarisationImage());
  tags.setTagForPolarisationAngleImage();
  tags.setTagForPolarisationImage();  // appended after the first: does not count
  EXPECT_TRUE(tags.isPolarisationAngleImage());
  EXPECT_FALSE(tags.isPolarisationImage());
  EXPECT_FALSE(tags.isPolarisationStandardDeviationImage());

  TClassImageTagList std;
  std.setTagForPolarisationStandardDeviationImage();
  QString key, value;
  ASSERT_TRUE(std.GetKeyValueFromIndex(0, key, value));
  // The queries compare stored text, so the key and value strings are pinned here as well.
  EXPECT_EQ(key, "TK_ITYPE");
  EXPECT_EQ(value, "POLARIZATION STDDEV IMAGE");
  EXPECT_TRUE(std.isPolarisationStandardDeviationImage());
}

TEST(ImageTagList, MaximumPolarisationValue) {
  struct Case {
    QString text;
    double expected;
  };
  // Values above 0 and up to 1 are taken as they are, also in exponent form. Anything else gives
  // 1.0: 1.5 is too large, 0 and -0.2 are not positive, and "0,25" is not a number with a point.
  const Case cases[] = {
      {"0.25", 0.25}, {"0.250000", 0.25}, {"1", 1.0}, {"1.000000", 1.0}, {"1.5", 1.0},    {"0", 1.0},
      {"-0.2", 1.0},  {"abc", 1.0},       {"", 1.0},  {"0,25", 1.0},     {"1e-3", 0.001}, {"nan", 1.0},
  };
  for (const auto& c : cases) {
    TClassImageTagList tags;
    tags.AddKeyValuePair("TK_MAXPV", c.text);
    // A first pair that cannot be used gives 1.0 and not this 0.5, so there is no falling back to
    // a later pair.
    tags.AddKeyValuePair("TK_MAXPV", "0.5");  // only the first pair counts
    EXPECT_DOUBLE_EQ(tags.getMaximumPolarisationValue(), c.expected) << c.text.toStdString();
  }
  TClassImageTagList none;
  EXPECT_EQ(none.getMaximumPolarisationValue(), 1.0);
}

TEST(ImageTagList, MaximumValueIsWrittenWithAPointWhateverTheLocale) {
  platform::SetDecimalSeparator(QChar(u','));
  TClassImageTagList tags;
  tags.setTagForMaximumPolarisationValue(0.25);
  tags.setTagForMaximumPolarisationValue(0.1234567);
  // The separator is process-wide. It is put back before the first ASSERT, which could leave the
  // test early and pass the comma on to later tests.
  platform::SetDecimalSeparator(QChar());
  QString key, value;
  ASSERT_TRUE(tags.GetKeyValueFromIndex(0, key, value));
  EXPECT_EQ(key, "TK_MAXPV");
  EXPECT_EQ(value, "0.250000");
  ASSERT_TRUE(tags.GetKeyValueFromIndex(1, key, value));
  // Six decimals are written, so 0.1234567 is rounded to 0.123457.
  EXPECT_EQ(value, "0.123457");
  EXPECT_DOUBLE_EQ(tags.getMaximumPolarisationValue(), 0.25);
}

TEST(ImageTagList, XmlForm) {
  TClassImageTagList tags;
  tags.setTagForPolarisationAngleImage();
  tags.setTagForMaximumPolarisationValue(0.25);
  EXPECT_EQ(tags.getXMLString(),
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
            "<Taliskor>\n"
            "    <ImageTagList Version=\"1\">\n"
            "        <TK_ITYPE>POLARIZATION ANGLE IMAGE</TK_ITYPE>\n"
            "        <TK_MAXPV>0.250000</TK_MAXPV>\n"
            "    </ImageTagList>\n"
            "</Taliskor>\n");
}

TEST(ImageTagList, XmlRoundTripKeepsPairsAndOrder) {
  TClassImageTagList tags;
  tags.setTagForPolarisationImage();
  tags.AddKeyValuePair("Observer", "Ana & <Bo> \"quoted\" caf\u00e9 \u6728\u661f \U0001F319");
  tags.AddKeyValuePair("TK_ITYPE", "second");  // keys may repeat
  tags.AddKeyValuePair("Empty", "");
  tags.AddKeyValuePair("Spaced", "  two  spaces  ");
  tags.Add(nullptr);  // empty entries are not written
  tags.setTagForMaximumPolarisationValue(0.75);

  const QString xml = tags.getXMLString();
  ASSERT_FALSE(xml.isEmpty());

  TClassImageTagList back;
  back.AddKeyValuePair("stale", "pair");  // reading empties the list first
  ASSERT_TRUE(back.setFromXMLString(xml));
  // The null entry counts in tags but is not written: 7 entries go in and 6 pairs come back.
  ASSERT_EQ(back.Count(), tags.Count() - 1);
  int j = 0;
  // i runs over all entries, j over the pairs read back. GetKeyValueFromIndex fails for the null
  // entry, so i moves on there and j does not.
  for (int i = 0; i < tags.Count(); ++i) {
    QString k1, v1, k2, v2;
    if (!tags.GetKeyValueFromIndex(i, k1, v1)) continue;
    ASSERT_TRUE(back.GetKeyValueFromIndex(j++, k2, v2));
    EXPECT_EQ(k2, k1);
    EXPECT_EQ(v2, v1);
  }
  EXPECT_TRUE(back.isPolarisationImage());
  EXPECT_DOUBLE_EQ(back.getMaximumPolarisationValue(), 0.75);
}

TEST(ImageTagList, XmlThatCannotBeBuiltGivesAnEmptyText) {
  // A key becomes an element name, and none of these can be used as one. A single bad key empties
  // the whole text, although the pair before it is good.
  for (const QString& key : {QString("TK ITYPE"), QString("1TK"), QString(""), QString("a:b"), QString("x<y")}) {
    TClassImageTagList tags;
    tags.setTagForPolarisationImage();
    tags.AddKeyValuePair(key, "v");
    EXPECT_TRUE(tags.getXMLString().isEmpty()) << key.toStdString();
  }
  TClassImageTagList control;
  // The character with code 7 is not allowed in XML 1.0, not even in escaped form.
  control.AddKeyValuePair("K", QString("bell") + QChar(7));
  EXPECT_TRUE(control.getXMLString().isEmpty());

  TClassImageTagList empty;
  TClassImageTagList back;
  EXPECT_FALSE(back.setFromXMLString(empty.getXMLString()));  // valid, but no pair
}

TEST(ImageTagList, ReadingRejectsForeignOrBrokenXml) {
  struct Case {
    const char* name;
    QString xml;
    bool result;
    int pairs;
  };
  // The result is true when the document was read to its end and gave at least one pair. The old
  // content is dropped in every case, but pairs read before an error stay: the truncated text
  // fails and still leaves A and B. A caller has to go by the result, not by Count().
  const Case cases[] = {
      {"other document element",
       "<?xml version=\"1.0\"?><Other><ImageTagList Version=\"1\"><A>1</A></ImageTagList></Other>", false, 0},
      {"document element differs in case", "<taliskor><ImageTagList><A>1</A></ImageTagList></taliskor>", false, 0},
      {"empty tag list", "<Taliskor><ImageTagList Version=\"1\"/></Taliskor>", false, 0},
      {"no tag list", "<Taliskor><Other><A>1</A></Other></Taliskor>", false, 0},
      {"version not checked", "<Taliskor><ImageTagList Version=\"7\"><A>1</A></ImageTagList></Taliskor>", true, 1},
      {"other children ignored",
       "<Taliskor><X><A>0</A></X><ImageTagList><A>1</A><B>2</B></ImageTagList><Y/></Taliskor>", true, 2},
      {"broken after the first pair", "<Taliskor><ImageTagList><A>1</A><B>2</C></ImageTagList></Taliskor>", false, 1},
      {"truncated", "<Taliskor><ImageTagList><A>1</A><B>2</B>", false, 2},
      {"not XML", "TK_ITYPE=POLARIZATION IMAGE", false, 0},
      {"empty text", "", false, 0},
  };
  for (const auto& c : cases) {
    TClassImageTagList tags;
    tags.AddKeyValuePair("stale", "pair");
    EXPECT_EQ(tags.setFromXMLString(c.xml), c.result) << c.name;
    EXPECT_EQ(tags.Count(), c.pairs) << c.name;
  }
  TClassImageTagList tags;
  ASSERT_TRUE(tags.setFromXMLString("<Taliskor><ImageTagList><A>1</A><B>x<i>y</i>z</B></ImageTagList></Taliskor>"));
  QString value;
  ASSERT_TRUE(tags.GetValueFromKey("B", value));
  EXPECT_EQ(value, "xyz");  // an element's text includes its children's
}

}  // namespace
