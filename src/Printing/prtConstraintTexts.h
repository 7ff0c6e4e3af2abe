#pragma once
// Constraint texts: one line such as
//   "ConnectVertices: Model.TopLeft(resize) := Paper.TopLeft(shift)"
// turned into one constraint and the names of the frames it refers to. The
// numbers never stand in the text; callers pass them beside it. Texts come
// from layout scripts, so the parser reads nothing past the end and reports
// a malformed text only by building no constraint.

#include "Printing/prtFrames.h"

#include <memory>
#include <string>

namespace sy
{

class TprtConstraintParser
{
public:
    TprtConstraintParser() = default;

    void Parse(const std::string& text);

    TprtConstraint* GetConstraint() const { return fConstraint.get(); }
    // The caller attaches the constraint or lets it go.
    std::unique_ptr<TprtConstraint> TakeConstraint() { return std::move(fConstraint); }
    bool IsConnection() const { return GetConnection() != nullptr; }
    TprtConnectedConstraint* GetConnection() const;
    // Empty outside 0 .. name count - 1.
    std::string GetFrameName(int index) const;
    int GetNameCount() const { return fNameCount; }
    int GetKind() const { return fKind; }
    // The operator made the right operand the source.
    bool IsReversed() const { return fReversed; }

    // Table look-ups, -1 when the word is absent (exact, case-sensitive).
    static int KindIndex(const std::string& word);
    static int OperatorIndex(const std::string& op);
    // The reference-point table for the alignment kinds; otherwise vertex,
    // edge, size and reference-point names in that order, first hit wins.
    static int IndexWord(const std::string& word, bool alignment);

private:
    bool AtEnd() const { return fPos >= fText.size(); }
    char Current() const { return AtEnd() ? '\0' : fText[fPos]; }
    void Step()
    {
        if (!AtEnd())
            ++fPos;
    }
    void SkipBlanks();
    std::string ReadIdentifier();
    std::string ReadOperator();
    std::string ReadMode();

    std::string fText;
    size_t fPos = 0;
    int fKind = -1;
    std::string fNames[2];
    int fNameCount = 0;
    std::unique_ptr<TprtConstraint> fConstraint;
    bool fReversed = false;
};

} // namespace sy
