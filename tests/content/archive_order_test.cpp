// The built archives sort as the exchange sort would sort them: the order of
// the game's own entries, equal names among them, is the one every reader
// of these archives has always seen.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "tests/content/texture_archive.h"
#include "tests/datafiles/exchange_sort.h"

namespace {

template <class Directory>
void expectExchangeOrder(const char* name) {
    SCOPED_TRACE(name);
    auto directory = std::make_unique<Directory>();
    std::string error;
    ASSERT_TRUE(scanArchiveFile(gameFile(name).c_str(), *directory, &error)) << error;
    ASSERT_GT(directory->count, 10);
    exchange_sort::restoreFileOrder(*directory);
    const std::vector<uint32_t> expected = exchange_sort::exchangeSortedStarts(*directory);
    sortArchiveDirectory(*directory);
    EXPECT_EQ(exchange_sort::startsOf(*directory), expected);
}

TEST(ContentArchives, SortInTheExchangeSortOrder) {
    expectExchangeOrder<ArchiveDirectory>("DATA\\Textures.dat");
    expectExchangeOrder<ArchiveDirectory>("DATA\\Objects.dat");
    expectExchangeOrder<SoundDirectory>("DATA\\Sounds.dat");
}

}  // namespace
