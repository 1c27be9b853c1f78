// The clock icon holds every size Windows asks for between 100 and 200 %
// ("Icons (Design basics)", "LoadIconMetric"): the small icon of the tray and
// the caption at 16, 20, 24 and 32 pixels, the large one of Alt+Tab and the
// taskbar at 32, 40, 48 and 64, and 256 for Explorer, each drawn in 32-bit
// colour rather than scaled from another.
#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <iterator>
#include <set>
#include <string>

namespace {

TEST(ClockIcon, HasEverySizeOfEveryDensityFrom100To200Percent) {
  std::ifstream file(std::string(DESTOLO_SOURCE_DIR) + "/app/res/clock.ico", std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  ASSERT_GE(bytes.size(), 6u);
  auto byte = [&](size_t at) { return static_cast<uint8_t>(bytes[at]); };
  auto word = [&](size_t at) { return byte(at) | byte(at + 1) << 8; };
  ASSERT_EQ(word(2), 1) << "an icon file";
  std::set<int> sizes;
  for (int i = 0; i < word(4); ++i) {
    const size_t entry = 6 + 16 * i;
    ASSERT_LE(entry + 16, bytes.size());
    EXPECT_EQ(word(entry + 6), 32) << "bits per pixel of entry " << i;
    sizes.insert(byte(entry) == 0 ? 256 : byte(entry));  // 0 stands for 256
  }
  for (int size : {16, 20, 24, 32, 40, 48, 64, 256}) EXPECT_TRUE(sizes.count(size)) << size;
}

}  // namespace
