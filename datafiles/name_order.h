#pragma once
// How directories order their names: archives and the unit database alike.

#include <cstdint>
#include <functional>
#include <vector>

// Byte by byte after mapping a-z to upper case, unsigned; a shorter name
// before a longer one that begins with it.
int compareNamesNoCase(const char* a, const char* b);

// The order the directories' exchange sort gives names 0 to count - 1: for
// every i, for every j after it, i and j are exchanged when name i compares
// greater. Lookups take the first of equal names, so their order matters.
std::vector<int32_t> exchangeSortOrder(int32_t count, const std::function<const char*(int32_t)>& nameOf);
