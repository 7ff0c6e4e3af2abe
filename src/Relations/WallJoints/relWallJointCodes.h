#pragma once
// Joint codes of wall joints: which wall runs through, which butts with a
// clear gap, mid axis or interlocked in alternating layers; their German
// texts seen from each wall, their connector kinds and the form in which
// plan files store them.

#include <string>

namespace sy
{

constexpr int kJointUndetermined = -1;

// The text of the code seen from wall Side (0 or 1).
std::string JointCodeText(int side, int code);
// The code a text chosen for wall Side means; meeting 0 end, 1 T, 2 X; -1
// for any other text.
int JointCodeFromText(int side, int meeting, const std::string& text);
// 0 first wall cut back, 1 second, 2 mitre, 3 and 4 interlocks, 19 none.
int JointCodeConnectorKind(int code);
// Codes 9 to 16 are stored as a kind and a side; every other code as itself
// with the side left as it is.
int JointCodeToStored(int code, int& side);
int JointCodeFromStored(int kind, int side);
// 11 for "Verzahnt", 1 for "Mittenhalbierende", 9 otherwise.
int JointCodeFromEndRule(const std::string& text);
bool IsTShapedCode(int code);
bool IsXShapedCode(int code);

} // namespace sy
