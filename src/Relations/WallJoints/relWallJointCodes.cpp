/*
 * Translates joint codes 0 to 18 into the text seen from either wall, into a connector kind and
 * into a stored pair of kind and side, and back again. One table answers the questions that start
 * from a code. The way back from a text also needs the meeting, since the same text stands for
 * different codes at an end, a T and an X.
 */
#include "Relations/WallJoints/relWallJointCodes.h"

#include <array>

namespace sy
{

namespace
{
constexpr const char* kUndetermined = "Unbestimmt";
constexpr const char* kTorpidClear = "Stumpf licht";
constexpr const char* kTorpidThrough = "Stumpf durchgehend";
constexpr const char* kThrough = "Durchgehend";
constexpr const char* kMidAxis = "Mittenhalbierende";
constexpr const char* kFirstLayer = "1. Lage verzahnt";
constexpr const char* kSecondLayer = "2. Lage verzahnt";
constexpr const char* kNoConnection = "Kein Anschluß";

struct TCodeRow
{
    const char* Side0;
    const char* Side1;
    int Kind;
};

// Codes 0 to 18.
constexpr std::array<TCodeRow, 19> kCodes = {{
    {kUndetermined, kUndetermined, 19}, // 0
    {kMidAxis, kMidAxis, 2},            // 1
    {kUndetermined, kUndetermined, 19}, // 2
    {kUndetermined, kUndetermined, 19}, // 3
    {kUndetermined, kUndetermined, 19}, // 4
    {kTorpidClear, kThrough, 0},        // 5
    {kThrough, kTorpidClear, 1},        // 6
    {kTorpidClear, kThrough, 0},        // 7
    {kThrough, kTorpidClear, 1},        // 8
    {kTorpidClear, kTorpidThrough, 0},  // 9
    {kTorpidThrough, kTorpidClear, 1},  // 10
    {kFirstLayer, kSecondLayer, 3},     // 11
    {kSecondLayer, kFirstLayer, 4},     // 12
    {kFirstLayer, kSecondLayer, 3},     // 13
    {kSecondLayer, kFirstLayer, 4},     // 14
    {kFirstLayer, kSecondLayer, 3},     // 15
    {kSecondLayer, kFirstLayer, 4},     // 16
    {kTorpidClear, kNoConnection, 0},   // 17
    {kNoConnection, kTorpidClear, 1},   // 18
}};

// Guards the index into kCodes. A code outside the table, such as kJointUndetermined, gets the
// undetermined text and kind 19.
bool Known(int code)
{
    return code >= 0 && code <= 18;
}

// Any meeting other than 0 and 1 counts as a crossing.
int ByMeeting(int meeting, int end, int tee, int cross)
{
    return meeting == 0 ? end : meeting == 1 ? tee : cross;
}
} // namespace

std::string JointCodeText(int side, int code)
{
    if (!Known(code))
        return kUndetermined;
    const TCodeRow& row = kCodes[static_cast<size_t>(code)];
    return side != 0 ? row.Side1 : row.Side0;
}

// Inverts the table for one wall: "Stumpf licht" seen from wall 1 at a T gives 6, whose Side1
// holds that text.
int JointCodeFromText(int side, int meeting, const std::string& text)
{
    if (text == kMidAxis)
        return 1;
    if (text == kNoConnection)
        return side != 0 ? 17 : 18;
    // Both through texts are accepted at each meeting, though the table shows one for ends and the
    // other for T and X.
    const bool through = text == kTorpidThrough || text == kThrough;
    if (side != 0)
    {
        if (text == kTorpidClear)
            return ByMeeting(meeting, 10, 6, 8);
        if (through)
            return ByMeeting(meeting, 9, 5, 7);
        if (text == kFirstLayer)
            return ByMeeting(meeting, 12, 14, 16);
        if (text == kSecondLayer)
            return ByMeeting(meeting, 11, 13, 15);
        return -1;
    }
    if (text == kTorpidClear)
        return ByMeeting(meeting, 9, 5, 7);
    if (through)
        return ByMeeting(meeting, 10, 6, 8);
    if (text == kFirstLayer)
        return ByMeeting(meeting, 11, 13, 15);
    if (text == kSecondLayer)
        return ByMeeting(meeting, 12, 14, 16);
    return -1;
}

int JointCodeConnectorKind(int code)
{
    return Known(code) ? kCodes[static_cast<size_t>(code)].Kind : 19;
}

// From 9 on, odd codes have side 0 and even ones side 1. Code 14 gives side (14 - 9) % 2 = 1 and
// kKinds[5] = 3, which JointCodeFromStored(3, 1) turns back into 14.
int JointCodeToStored(int code, int& side)
{
    if (code >= 9 && code <= 16)
    {
        side = (code - 9) % 2;
        static constexpr int kKinds[] = {0, 0, 2, 2, 3, 3, 4, 4};
        return kKinds[code - 9];
    }
    return code;
}

int JointCodeFromStored(int kind, int side)
{
    switch (kind)
    {
    case 0:
        return side == 1 ? 10 : 9;
    case 2:
        return side == 1 ? 12 : 11;
    case 3:
        return side == 1 ? 14 : 13;
    case 4:
        return side == 1 ? 16 : 15;
    default:
        return kind;
    }
}

int JointCodeFromEndRule(const std::string& text)
{
    if (text == "Verzahnt")
        return 11;
    if (text == kMidAxis)
        return 1;
    return 9;
}

// Code 3 counts as a T, and 4 below as an X, although their table rows read as undetermined.
bool IsTShapedCode(int code)
{
    return code == 3 || code == 5 || code == 6 || code == 13 || code == 14;
}

bool IsXShapedCode(int code)
{
    return code == 4 || code == 7 || code == 8 || code == 15 || code == 16;
}

} // namespace sy
