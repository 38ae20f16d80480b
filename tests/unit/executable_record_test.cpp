#include "executable/executable_record.h"

#include <gtest/gtest.h>

#include "executable/cached_listings.h"
#include "executable/memory_file_system.h"

namespace pinwright {
namespace {

ExecutableFacts facts_with_links() {
  ExecutableFacts facts;
  facts.gui = false;
  facts.links = ExecutableLinks{{"mscoree.dll"}, {}, {"mscorlib", "gtk-sharp"}};
  return facts;
}

// The links are read only when asked for, and once, through whichever file
// system the records read.
TEST(ExecutableRecord, ReadsTheLinksOnceWhenAskedFor) {
  InMemoryFileSystem disk;
  disk.add_file("/apps/Viewer/viewer.exe", 4096, facts_with_links());
  disk.add_file("/apps/Viewer/unknown.exe", 4096);
  CachedListings cached(disk);
  for (FileSystem* fs : {static_cast<FileSystem*>(&disk), static_cast<FileSystem*>(&cached)}) {
    const std::size_t reads_before = disk.dear_reads();
    ExecutableRecords records(*fs);
    ExecutableRecord& record = records.of("/apps/Viewer/viewer.exe");
    EXPECT_FALSE(record.headers().links);
    record.metadata();
    EXPECT_EQ(disk.dear_reads(), reads_before);
    EXPECT_EQ(record.links().links, facts_with_links().links);
    EXPECT_EQ(record.links().links, facts_with_links().links);
    EXPECT_EQ(disk.dear_reads(), reads_before + 1);
    // A file whose links cannot be read has none, and is not read again.
    ExecutableRecord& unknown = records.of("/apps/Viewer/unknown.exe");
    EXPECT_FALSE(unknown.links().links);
    EXPECT_FALSE(unknown.links().links);
    EXPECT_EQ(disk.dear_reads(), reads_before + 2);
  }
}

}  // namespace
}  // namespace pinwright
