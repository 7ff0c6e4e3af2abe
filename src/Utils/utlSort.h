#pragma once
// In-place heap sort of lists driven by a comparison of positions, and the
// floating-point comparisons that go with it.
//
// The list is any random-access container (std::vector<TObject*>,
// std::vector<std::unique_ptr<T>> ...). The comparison is called with two
// positions (i, j) and answers a positive number when the element now at i
// belongs after the one at j; it looks the elements up itself, typically by
// capturing the list, so it sees the list as it is being sorted.

#include <cstddef>
#include <span>
#include <utility>

namespace sy
{

// -1, 0 or 1 as X is smaller than, equal to or greater than Y (exact).
int CompareFloats(double X, double Y) noexcept;

// Walks the indices common to both arrays from 0: -1 at the first index where
// A[i] < B[i] - tolerance, 1 where A[i] > B[i] + tolerance; 0 when there is no
// such index. The lengths are not compared.
int CompareFloatArrays(std::span<const double> A, std::span<const double> B, double tolerance) noexcept;

namespace detail
{
template <class List, class Compare> void SiftDown(List& list, Compare& compare, size_t s, size_t m)
{
    using std::swap;
    while (s < m / 2)
    {
        size_t c = 2 * s + 1;
        if (c + 1 < m && compare(c + 1, c) > 0)
            ++c;
        if (!(compare(c, s) > 0))
            return;
        swap(list[s], list[c]);
        s = c;
    }
}
} // namespace detail

// Sorts ascending in place with a max-heap over positions; equal elements keep
// no particular order.
template <class List, class Compare> void HeapSortList(List& list, Compare&& compare)
{
    using std::swap;
    const size_t count = list.size();
    if (count < 2)
        return;
    for (size_t s = count / 2; s-- > 0;)
        detail::SiftDown(list, compare, s, count);
    for (size_t e = count - 1; e >= 1; --e)
    {
        swap(list[0], list[e]);
        detail::SiftDown(list, compare, 0, e);
    }
}

template <class List> void ReverseList(List& list)
{
    using std::swap;
    const size_t count = list.size();
    for (size_t i = 0; i < count / 2; ++i)
        swap(list[i], list[count - 1 - i]);
}

// HeapSortList, then ReverseList when `ascending` is false.
template <class List, class Compare> void SortList(List& list, bool ascending, Compare&& compare)
{
    HeapSortList(list, compare);
    if (!ascending)
        ReverseList(list);
}

} // namespace sy
