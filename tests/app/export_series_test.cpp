// The time-series export: exact bytes, and the file written whole or not at all.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <string>
#include <vector>

#include "TempFolder.h"
#include "core/ExportSeries.h"
#include "core/UserFile.h"

using namespace brisko;

// Bytes as "%d,%f" writes them (values hand-rounded from their float values:
// 0.1f = 0.100000001490116, 12345.678f = 12345.677734375).
TEST(ExportSeries, DailyBytes) {
  const std::vector<float> v{1.5f, -0.25f, 0.1f, 12345.678f, 0.0f, -2.5e-7f};
  EXPECT_EQ(ExportSeriesText(false, "Actual  Evapotranspiration (AET)", v),
            "!TimeStep(day),Actual  Evapotranspiration (AET)\n"
            "1,1.500000\n"
            "2,-0.250000\n"
            "3,0.100000\n"
            "4,12345.677734\n"
            "5,0.000000\n"
            "6,-0.000000\n");
}

TEST(ExportSeries, MonthlyBytes) {
  const std::vector<float> v{0.75f, 1.0f};
  EXPECT_EQ(ExportSeriesText(true, "Reduction fraction mineralisation (RothC)", v),
            "!TimeStep(month),Reduction fraction mineralisation (RothC)\n"
            "1,0.750000\n"
            "2,1.000000\n");
}

// One line per value after the header: 1095 lines for three years.
TEST(ExportSeries, LineCount) {
  const std::vector<float> v(1095, 2.0f);
  const std::string text = ExportSeriesText(false, "Energy Input", v);
  EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 1096);
  EXPECT_NE(text.find("\n1095,2.000000\n"), std::string::npos);
  EXPECT_EQ(ExportSeriesText(false, "Energy Input", {}), "!TimeStep(day),Energy Input\n");
}

TEST(ExportSeries, WriteFileSafely) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString name = dir.filePath("series.txt");
  // a new file
  EXPECT_EQ(WriteFileSafely(name, "abc\n"), WriteStatus::Ok);
  EXPECT_EQ(read_bytes(name.toStdString()), "abc\n");
  // an existing file is replaced
  EXPECT_EQ(WriteFileSafely(name, "xyz\n"), WriteStatus::Ok);
  EXPECT_EQ(read_bytes(name.toStdString()), "xyz\n");
  // a folder that does not exist: nothing is created
  const QString bad = dir.filePath("nofolder/series.txt");
  EXPECT_EQ(WriteFileSafely(bad, "abc\n"), WriteStatus::CannotOpen);
  EXPECT_FALSE(QFile::exists(bad));
  // no temporary files are left behind
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"series.txt"});
}

// Replacing a file keeps what the user set up: its permissions, and a link
// stays a link to the replaced file.
TEST(ExportSeries, ReplacedFileKeepsPermissionsAndLinks) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString name = dir.filePath("data.txt");
  ASSERT_EQ(WriteFileSafely(name, "old\n"), WriteStatus::Ok);
  const auto perms = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup;
  ASSERT_TRUE(QFile::setPermissions(name, perms));
  EXPECT_EQ(WriteFileSafely(name, "new\n"), WriteStatus::Ok);
  EXPECT_EQ(QFile::permissions(name) & 0x7077, perms & 0x7077);  // owner, group, other
  const QString link = dir.filePath("link.txt");
  ASSERT_TRUE(QFile::link(name, link));
  EXPECT_EQ(WriteFileSafely(link, "via link\n"), WriteStatus::Ok);
  EXPECT_EQ(QFileInfo(link).isSymLink(), true);
  EXPECT_EQ(read_bytes(name.toStdString()), "via link\n");
}
