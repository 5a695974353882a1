#pragma once
// The archive directory's name order by its definition: the quadratic
// exchange sort, kept to check the directory sort against. Entries are told
// apart by their entry start, so equal names are followed too.

#include <algorithm>
#include <cstdint>
#include <memory>
#include <numeric>
#include <vector>

#include "datafiles/datafiles.h"
#include "datafiles/datafiles_state.h"

namespace exchange_sort {

inline int compareNoCase(const char* a, const char* b) {
    auto upper = [](char c) {
        const unsigned char byte = static_cast<unsigned char>(c);
        return byte >= 'a' && byte <= 'z' ? byte - ('a' - 'A') : byte;
    };
    for (;; ++a, ++b) {
        const unsigned left = upper(*a), right = upper(*b);
        if (left != right) return left < right ? -1 : 1;
        if (left == 0) return 0;
    }
}

template <class Directory>
std::vector<uint32_t> exchangeSortedStarts(const Directory& directory) {
    std::vector<int32_t> order(static_cast<std::size_t>(directory.count));
    std::iota(order.begin(), order.end(), 0);
    for (std::size_t i = 0; i + 1 < order.size(); ++i)
        for (std::size_t j = i + 1; j < order.size(); ++j)
            if (compareNoCase(directory.names[order[i]], directory.names[order[j]]) > 0) std::swap(order[i], order[j]);
    std::vector<uint32_t> starts;
    for (int32_t index : order) starts.push_back(directory.records[index].entryStart);
    return starts;
}

template <class Directory>
std::vector<uint32_t> startsOf(const Directory& directory) {
    std::vector<uint32_t> starts;
    for (int32_t i = 0; i < directory.count; ++i) starts.push_back(directory.records[i].entryStart);
    return starts;
}

// Puts a scanned directory back into file order (ascending entry start),
// as the scan finds the entries before it sorts them.
template <class Directory>
void restoreFileOrder(Directory& directory) {
    std::vector<int32_t> order(static_cast<std::size_t>(directory.count));
    std::iota(order.begin(), order.end(), 0);
    std::sort(order.begin(), order.end(), [&](int32_t a, int32_t b) {
        return directory.records[a].entryStart < directory.records[b].entryStart;
    });
    auto copy = std::make_unique<Directory>(directory);
    for (std::size_t i = 0; i < order.size(); ++i) {
        std::copy(std::begin(copy->names[order[i]]), std::end(copy->names[order[i]]), directory.names[i]);
        directory.records[i] = copy->records[order[i]];
        if constexpr (requires { directory.kinds[0]; }) directory.kinds[i] = copy->kinds[order[i]];
    }
}

}  // namespace exchange_sort
