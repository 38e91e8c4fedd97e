// Accelerator tables kept in memory: their entries read back, refusals, destruction.
#include "platform/accelerators.h"

#include <gtest/gtest.h>

#include "platform/hresult.h"
#include "platform/last_error.h"

TEST(Accelerators, TablesKeepTheirEntriesWithoutTheLastEntryFlag) {
  // Counts are compared with this starting value, so tables left by other tests don't matter.
  const size_t before = platform::liveAcceleratorTables();
  const ACCEL entries[] = {{FVIRTKEY | FALT, 'X', 7}, {FVIRTKEY | QV_ACCEL_LAST_ENTRY, 'Y', 8}};
  HACCEL t = CreateAcceleratorTableW(entries, 2);
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(CopyAcceleratorTableW(t, nullptr, 0), 2);
  // The zeroed third slot and the untouched cmd of out[1] show that copying one entry writes no
  // further.
  ACCEL out[3] = {};
  EXPECT_EQ(CopyAcceleratorTableW(t, out, 1), 1);  // no more than asked for
  EXPECT_EQ(out[1].cmd, 0);
  EXPECT_EQ(CopyAcceleratorTableW(t, out, 3), 2);
  EXPECT_EQ(out[0].fVirt, FVIRTKEY | FALT);
  // The second entry was given with the last-entry flag, and the table hands it back without it.
  EXPECT_EQ(out[1].fVirt, FVIRTKEY);
  EXPECT_EQ(out[1].key, 'Y');
  EXPECT_EQ(out[1].cmd, 8);
  EXPECT_EQ(platform::liveAcceleratorTables(), before + 1);
  EXPECT_TRUE(DestroyAcceleratorTable(t));
  // The handle is dead after the first destruction, so a second one is refused.
  EXPECT_FALSE(DestroyAcceleratorTable(t));
  EXPECT_EQ(CopyAcceleratorTableW(t, nullptr, 0), 0);
  SetLastError(0);
  EXPECT_EQ(CreateAcceleratorTableW(entries, 0), nullptr);
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_INVALID_PARAMETER);
  EXPECT_EQ(CreateAcceleratorTableW(nullptr, 1), nullptr);
  EXPECT_EQ(platform::liveAcceleratorTables(), before);
}

TEST(Accelerators, ResourceEntriesEndAtTheFlagOrTheResourcesEnd) {
  // Each entry takes 8 bytes. The second starts with 0x81, the end flag 0x80 plus 1, so 24 bytes
  // still give two entries. A partial entry is dropped: 15 bytes give one, 7 give none.
  const BYTE data[] = {1, 0, 'A', 0, 1, 0, 0, 0, 0x81, 0, 'B', 0, 2, 0, 0, 0, 1, 0, 'C', 0, 3, 0, 0, 0};
  const struct {
    DWORD size;
    size_t count;
  } cases[] = {{24, 2}, {16, 2}, {15, 1}, {8, 1}, {7, 0}, {0, 0}};
  for (const auto& c : cases) EXPECT_EQ(platform::acceleratorEntries(data, c.size).size(), c.count) << c.size;
  EXPECT_TRUE(platform::acceleratorEntries(nullptr, 24).empty());
}
