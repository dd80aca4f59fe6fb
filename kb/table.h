#pragma once
// A fixed-capacity table indexed from 1, as every table of the knowledge store is.
// Every access is checked: an index outside 1..Capacity is a programming error and
// stops the program with a message, so nothing is ever read or written past a table.
// A table's counter is kept beside it; the entries past the counter mean nothing.

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <span>

namespace kb {

[[noreturn]] inline void TableIndexError(int index, int capacity)
{
    std::fprintf(stderr, "table index %d outside 1..%d\n", index, capacity);
    std::abort();
}

[[noreturn]] inline void TableCountError(int count, int capacity)
{
    std::fprintf(stderr, "table count %d outside 0..%d\n", count, capacity);
    std::abort();
}

template <typename T, int N>
class TTable {
public:
    static constexpr int Capacity = N;

    T& operator[](int index)
    {
        if (index < 1 || index > N)
            TableIndexError(index, N);
        return Items[static_cast<std::size_t>(index - 1)];
    }
    const T& operator[](int index) const
    {
        if (index < 1 || index > N)
            TableIndexError(index, N);
        return Items[static_cast<std::size_t>(index - 1)];
    }

    // The entries 1..count in use, in order.
    std::span<T> Used(std::int32_t count)
    {
        CheckCount(count);
        return {Items.data(), static_cast<std::size_t>(count)};
    }
    std::span<const T> Used(std::int32_t count) const
    {
        CheckCount(count);
        return {Items.data(), static_cast<std::size_t>(count)};
    }

    // Removes the entry at position of the count in use: the entries behind it move up
    // one place, so the others keep their order, and count drops by one.
    void RemoveAt(std::int32_t& count, int position)
    {
        CheckCount(count);
        if (position < 1 || position > count)
            TableIndexError(position, count);
        const auto behind = Items.begin() + position;
        std::copy(behind, Items.begin() + count, behind - 1);
        --count;
    }

private:
    static void CheckCount(std::int32_t count)
    {
        if (count < 0 || count > N)
            TableCountError(count, N);
    }

    std::array<T, N> Items{};
};

} // namespace kb
