// Reference repair of the synchronisation settings after files moved inside
// the data folder.

#include "settings/config_synchronisation.h"

#include "component_settings_test_util.h"

namespace {
class SynchronisationRepair : public comptest::DataFolderTest {};
}  // namespace

// A moved file is looked up by its name below the data folder. b.ses exists once and is taken
// without a question, while c.ses exists in both x and y, so mQuestions ends at 1.
TEST_F(SynchronisationRepair, DestinationsThenTemplate) {
  File("ses/2024/b.ses");
  File("ses/t.ses");
  File("x/c.ses");
  File("y/c.ses");
  TClassConfigSynchronisation s(_Jupiter);
  s.mDestinationFilesListRelativ_WIDE = {QStringLiteral("b.ses"), QStringLiteral("z\\c.ses")};
  s.mTemplateFileNameRelativ_WIDE = QStringLiteral("t.ses");
  mAnswer = 1;  // the tie between x\c.ses and y\c.ses is put to the user
  EXPECT_TRUE(s.RepairReferences(Abs("s.sys"), false, mBreak));
  EXPECT_EQ(mQuestions, 1);
  EXPECT_EQ(s.mDestinationFilesListRelativ_WIDE.at(0), QStringLiteral("ses\\2024\\b.ses"));
  EXPECT_TRUE(s.mDestinationFilesListRelativ_WIDE.at(1).endsWith(QStringLiteral("\\c.ses")));
  EXPECT_EQ(s.mTemplateFileNameRelativ_WIDE, QStringLiteral("ses\\t.ses"));

  TClassConfigSynchronisation cancelled(_Jupiter);
  cancelled.mDestinationFilesListRelativ_WIDE = {QStringLiteral("z\\c.ses")};
  cancelled.mTemplateFileNameRelativ_WIDE = QStringLiteral("t.ses");
  // The answer -1 cancels the repair at the destination's tie. Destinations are handled before the
  // template, so t.ses keeps its old reference although ses/t.ses exists.
  mAnswer = -1;
  EXPECT_FALSE(cancelled.RepairReferences(Abs("s.sys"), false, mBreak));
  EXPECT_TRUE(mBreak);
  EXPECT_EQ(cancelled.mTemplateFileNameRelativ_WIDE, QStringLiteral("t.ses"));
}
