// The order of names in every directory: compared without regard to case,
// and among equal names the order the exchange sort leaves them in.

#include "datafiles/name_order.h"

#include <algorithm>
#include <deque>

namespace {

unsigned upperByte(char c) {
    const unsigned char byte = static_cast<unsigned char>(c);
    return byte >= 'a' && byte <= 'z' ? byte - ('a' - 'A') : byte;
}

// Counts of marked positions over a prefix, in logarithmic time.
class PositionCounter {
public:
    explicit PositionCounter(int32_t size) : tree_(static_cast<std::size_t>(size) + 1, 0) {}
    void mark(int32_t position) {
        for (std::size_t i = static_cast<std::size_t>(position) + 1; i < tree_.size(); i += i & (~i + 1)) ++tree_[i];
    }
    // Marked positions below the given one.
    int32_t below(int32_t position) const {
        int32_t sum = 0;
        for (std::size_t i = static_cast<std::size_t>(position); i > 0; i -= i & (~i + 1)) sum += tree_[i];
        return sum;
    }
    int32_t between(int32_t first, int32_t last) const { return below(last) - below(first); }

private:
    std::vector<int32_t> tree_;
};

}  // namespace

int compareNamesNoCase(const char* a, const char* b) {
    for (;; ++a, ++b) {
        const unsigned left = upperByte(*a);
        const unsigned right = upperByte(*b);
        if (left != right) return left < right ? -1 : 1;
        if (left == 0) return 0;
    }
}

// The exchange sort's order without its quadratic passes. One pass carries
// its first entry right to the next strictly smaller one and so on down to
// the least, which lands in front. Greater names take no part in how a group
// of equal names is permuted, and smaller ones act alike whatever they are:
// walking the group's members in file order, every smaller name that lies
// between two members (or after the last) turns the members gathered so far
// by one, first to last. So a group's order comes from the counts of smaller
// names between its members.
std::vector<int32_t> exchangeSortOrder(int32_t count, const std::function<const char*(int32_t)>& nameOf) {
    std::vector<int32_t> byName(static_cast<std::size_t>(count));
    for (int32_t i = 0; i < count; ++i) byName[static_cast<std::size_t>(i)] = i;
    std::sort(byName.begin(), byName.end(), [&](int32_t a, int32_t b) {
        const int order = compareNamesNoCase(nameOf(a), nameOf(b));
        return order != 0 ? order < 0 : a < b;
    });

    std::vector<int32_t> order;
    order.reserve(static_cast<std::size_t>(count));
    PositionCounter smaller(count);
    std::deque<int32_t> group;
    for (std::size_t first = 0; first < byName.size();) {
        std::size_t end = first + 1;
        while (end < byName.size() && compareNamesNoCase(nameOf(byName[first]), nameOf(byName[end])) == 0)
            ++end;
        group.clear();
        auto turn = [&](int32_t times) {
            const std::size_t steps = static_cast<std::size_t>(times) % group.size();
            std::rotate(group.begin(), group.begin() + static_cast<std::ptrdiff_t>(steps), group.end());
        };
        for (std::size_t member = first; member < end; ++member) {
            if (member > first) turn(smaller.between(byName[member - 1] + 1, byName[member]));
            group.push_back(byName[member]);
        }
        turn(smaller.between(byName[end - 1] + 1, count));
        order.insert(order.end(), group.begin(), group.end());
        for (std::size_t member = first; member < end; ++member) smaller.mark(byName[member]);
        first = end;
    }
    return order;
}

