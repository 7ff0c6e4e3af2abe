/*
 * Turns one constraint text into a constraint object in a single pass from left to right, without
 * backtracking. Parse resets the parser, reads the kind word and by it takes either the
 * single-frame branch or the two-operand branch. The Read helpers share the cursor fPos, so their
 * calls must follow the order of the text. Words become numbers by their position in the tables
 * below, so the order of those tables is part of the behaviour. An unknown kind, or an unknown
 * operator or point word in a connection, leaves fConstraint null.
 */
#include "Printing/prtConstraintTexts.h"

#include <array>
#include <string_view>

namespace sy
{

namespace
{

// The position is the kind number: CreateUnary switches on 0 to 5, Parse tests 3 and 4 for the
// alignments, and kFirstConnection splits off 6 and 7. Inserting a kind in the middle shifts all
// of these.
constexpr std::array<std::string_view, 8> kKinds = {"FixedPosition", "FixedSize", "VariableSize", "AlignHorz",
                                                    "AlignVert",     "Aspect",    "ConnectVertices", "ConnectEdges"};
constexpr int kFirstConnection = 6;

constexpr std::array<std::string_view, 4> kVertices = {"TopLeft", "BottomLeft", "BottomRight", "TopRight"};
constexpr std::array<std::string_view, 4> kEdges = {"Left", "Bottom", "Right", "Top"};
constexpr std::array<std::string_view, 2> kSizes = {"Width", "Height"};
constexpr std::array<std::string_view, 10> kRefPoints = {"TopLeft",     "CenterLeft",  "BottomLeft",   "BottomCenter",
                                                         "BottomRight", "CenterRight", "TopRight",     "TopCenter",
                                                         "CenterCenter", "WCSOrigin"};

// Minimum selects the Min constraint classes, SourceRight makes the right operand the source, and
// OneWay is handed on to the constraint unchanged.
struct TOperator
{
    std::string_view Text;
    bool Minimum;
    bool SourceRight;
    bool OneWay;
};

constexpr std::array<TOperator, 6> kOperators = {{
    {"=:", false, false, true},
    {":=:", false, false, false},
    {"-:", true, false, true},
    {":-:", true, false, false},
    {":=", false, true, true},
    {":-", true, true, true},
}};

template <size_t N> int Find(const std::array<std::string_view, N>& table, const std::string& word)
{
    for (size_t i = 0; i < N; ++i)
        if (table[i] == word)
            return int(i);
    return -1;
}

// ASCII letters and digits only, so an underscore, an umlaut or a tab ends a word.
bool IsIdentChar(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
}

std::unique_ptr<TprtConstraint> CreateUnary(int kind)
{
    switch (kind)
    {
    case 0:
        return std::make_unique<TprtFixedPointConstraint>();
    case 1:
        return std::make_unique<TprtFixedSizeConstraint>();
    case 2:
        return std::make_unique<TprtSizeConstraint>();
    case 3:
        return std::make_unique<TprtHorzAlignConstraint>();
    case 4:
        return std::make_unique<TprtVertAlignConstraint>();
    case 5:
        return std::make_unique<TprtAspectConstraint>();
    default:
        return nullptr;
    }
}

} // namespace

int TprtConstraintParser::KindIndex(const std::string& word)
{
    return Find(kKinds, word);
}

int TprtConstraintParser::OperatorIndex(const std::string& op)
{
    for (size_t i = 0; i < kOperators.size(); ++i)
        if (kOperators[i].Text == op)
            return int(i);
    return -1;
}

int TprtConstraintParser::IndexWord(const std::string& word, bool alignment)
{
    // The table matters because the same word has different numbers: "BottomRight" is 4 among the
    // reference points but 2 among the vertices.
    if (alignment)
        return Find(kRefPoints, word);
    for (int i : {Find(kVertices, word), Find(kEdges, word), Find(kSizes, word), Find(kRefPoints, word)})
        if (i >= 0)
            return i;
    return -1;
}

// The parser keeps ownership, so the pointer dies with the next Parse; after TakeConstraint the
// result is null.
TprtConnectedConstraint* TprtConstraintParser::GetConnection() const
{
    return dynamic_cast<TprtConnectedConstraint*>(fConstraint.get());
}

std::string TprtConstraintParser::GetFrameName(int index) const
{
    return index >= 0 && index < fNameCount ? fNames[index] : std::string();
}

void TprtConstraintParser::SkipBlanks()
{
    while (Current() == ' ')
        Step();
}

std::string TprtConstraintParser::ReadIdentifier()
{
    SkipBlanks();
    const size_t start = fPos;
    while (!AtEnd() && IsIdentChar(fText[fPos]))
        ++fPos;
    return fText.substr(start, fPos - start);
}

// Takes the whole run up to a blank or a word character, so the operator must stand apart from
// other punctuation to match the table.
std::string TprtConstraintParser::ReadOperator()
{
    SkipBlanks();
    const size_t start = fPos;
    while (!AtEnd() && !IsIdentChar(fText[fPos]) && fText[fPos] != ' ')
        ++fPos;
    return fText.substr(start, fPos - start);
}

std::string TprtConstraintParser::ReadMode()
{
    // No blanks are skipped before the bracket. In "A.TopLeft (resize) := ..." the mode stays
    // empty, ReadOperator then yields "(" and no constraint is built.
    if (Current() != '(')
        return {};
    Step();
    SkipBlanks();
    const size_t start = fPos;
    while (!AtEnd() && fText[fPos] != ')')
        ++fPos;
    std::string mode = fText.substr(start, fPos - start);
    Step();
    return mode;
}

void TprtConstraintParser::Parse(const std::string& text)
{
    fText = text;
    fPos = 0;
    // Destroys a constraint of the previous text that was not taken, so one parser can serve many
    // texts.
    fConstraint.reset();
    fNameCount = 0;
    fNames[0].clear();
    fNames[1].clear();
    fReversed = false;

    fKind = KindIndex(ReadIdentifier());
    Step();
    // An unknown kind is -1 and lands here too: CreateUnary returns null, yet the name is still
    // read and counted.
    if (fKind < kFirstConnection)
    {
        fConstraint = CreateUnary(fKind);
        fNames[0] = ReadIdentifier();
        fNameCount = 1;
        // Without a dot the constraint keeps the kind it was constructed with.
        if (fConstraint && Current() == '.')
        {
            Step();
            const std::string word = ReadIdentifier();
            Step();
            fConstraint->SetKind(IndexWord(word, fKind == 3 || fKind == 4));
        }
        return;
    }

    const std::string leftName = ReadIdentifier();
    Step();
    const std::string leftWord = ReadIdentifier();
    const std::string leftMode = ReadMode();
    const int op = OperatorIndex(ReadOperator());
    const std::string rightName = ReadIdentifier();
    Step();
    const std::string rightWord = ReadIdentifier();
    const std::string rightMode = ReadMode();

    const int left = IndexWord(leftWord, false);
    const int right = IndexWord(rightWord, false);
    // Leaves before the names are stored, so a failed connection reports a name count of 0.
    if (op < 0 || left < 0 || right < 0)
        return;
    const TOperator& o = kOperators[size_t(op)];
    std::unique_ptr<TprtConnectedConstraint> c;
    if (fKind == kFirstConnection)
        c = o.Minimum ? std::make_unique<TprtMinVertexConstraint>() : std::make_unique<TprtVertexConstraint>();
    else
        c = o.Minimum ? std::make_unique<TprtMinEdgeConstraint>() : std::make_unique<TprtEdgeConstraint>();
    fNames[0] = leftName;
    fNames[1] = rightName;
    fNameCount = 2;
    fReversed = o.SourceRight;
    const bool leftResize = leftMode == "resize";
    const bool rightResize = rightMode == "resize";
    // Source and target swap together with their resize flags. "Model.TopLeft(resize) :=
    // Paper.BottomLeft(shift)" gives source 1 without resize and target 0 with resize; the frame
    // names keep the order of the text, which is why fReversed is recorded.
    if (fReversed)
    {
        c->SourceIndex = right;
        c->TargetIndex = left;
        c->ResizeSource = rightResize;
        c->ResizeTarget = leftResize;
    }
    else
    {
        c->SourceIndex = left;
        c->TargetIndex = right;
        c->ResizeSource = leftResize;
        c->ResizeTarget = rightResize;
    }
    c->OneWay = o.OneWay;
    fConstraint = std::move(c);
}

} // namespace sy
