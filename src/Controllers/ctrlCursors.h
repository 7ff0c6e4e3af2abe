#pragma once
// The program's own mouse cursors: resources 131 to 145 bound to the cursor
// numbers 1 to 15 that tools answer; -2 is the platform's arrow.

namespace sy
{

class IctrlCursorTable;

constexpr int kArrowCursor = -2;
constexpr int kFirstCursorResource = 131;
constexpr int kCursorCount = 15;

void LoadToolCursors(IctrlCursorTable& table);

} // namespace sy
