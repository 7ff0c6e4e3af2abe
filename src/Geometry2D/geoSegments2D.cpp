/*
 * Records where segments, each cut out by a pair of lines, cross the two face lines of a shell,
 * and tests whether their order on both faces fits together. Rebuild takes the face lines and
 * their extents from the shell. Each added owner then gets one entry and, per face it crosses, an
 * interval in that face's tree. HasConflicts numbers both trees in order, copies the positions
 * into the entries and asks each entry whether it is consistent.
 */
#include "Geometry2D/geoSegments2D.h"

#include "Geometry2D/geoLine2D.h"
#include "Geometry2D/geoShells2D.h"

#include <algorithm>

namespace sy
{

// --- entries ---

TgeoSegmentIndex2D* TgeoSegmentIndexList2D::Add(const TObject* owner)
{
    // Does not look for duplicates; AddSegment calls Find first to keep one entry per owner.
    fItems.push_back(std::make_unique<TgeoSegmentIndex2D>(owner));
    return fItems.back().get();
}

TgeoSegmentIndex2D* TgeoSegmentIndexList2D::Find(const TObject* owner) const
{
    for (const auto& item : fItems)
        if (item->Owner == owner)
            return item.get();
    return nullptr;
}

void TgeoSegmentIndexList2D::SetLeftPosition(const TObject* owner, int position)
{
    if (TgeoSegmentIndex2D* entry = Find(owner))
        entry->LeftPosition = position;
}

void TgeoSegmentIndexList2D::SetRightPosition(const TObject* owner, int position)
{
    if (TgeoSegmentIndex2D* entry = Find(owner))
        entry->RightPosition = position;
}

TgeoSegmentIndex2D* TgeoSegmentIndexList2D::GetItem(int index) const
{
    // The range is tested before the cast, since a negative index would turn into a huge size_t.
    return index < 0 || index >= Count() ? nullptr : fItems[static_cast<size_t>(index)].get();
}

// --- tree ---

namespace
{

// Walks down by comparing [lo, hi] with each node's interval, widened by tol. With tol 0.1 and a
// node [0, 2], [2.2, 3] goes right because 2.1 < 2.2, while [2.05, 3] counts as overlapping. Needs
// lo <= hi, which Insert provides.
void InsertBelow(std::unique_ptr<TgeoSegmentNode2D>& slot, const TObject* owner, double tol, double lo,
                 double hi)
{
    if (!slot)
    {
        slot = std::make_unique<TgeoSegmentNode2D>(owner, lo, hi);
        return;
    }
    TgeoSegmentNode2D& node = *slot;
    if (node.Lower - tol > hi)
        InsertBelow(node.Left, owner, tol, lo, hi);
    else if (node.Upper + tol < lo)
        InsertBelow(node.Right, owner, tol, lo, hi);
    else
    {
        // Overlapping intervals lose their owner; the newcomer goes on below.
        node.Owner = nullptr;
        // Only existing children are entered, so overlapping a node without children adds no node,
        // and the node keeps its own bounds.
        if (node.Left)
            InsertBelow(node.Left, owner, tol, lo, hi);
        if (node.Right)
            InsertBelow(node.Right, owner, tol, lo, hi);
    }
}

// In-order numbering, so positions rise along the face. Nodes without an owner take a number too.
void NumberNode(TgeoSegmentNode2D* node, int& next)
{
    if (!node)
        return;
    NumberNode(node->Left.get(), next);
    node->Position = next++;
    NumberNode(node->Right.get(), next);
}

} // namespace

void TgeoSegmentTree2D::Insert(const TObject* owner, double tol, double a, double b)
{
    InsertBelow(fRoot, owner, tol, std::min(a, b), std::max(a, b));
}

void TgeoSegmentTree2D::Number()
{
    int next = 0;
    NumberNode(fRoot.get(), next);
}

// --- TgeoSegments2D ---

TgeoSegments2D::TgeoSegments2D(const TgeoShell2D* shell)
{
    Rebuild(shell);
}

TgeoSegments2D::~TgeoSegments2D() = default;

void TgeoSegments2D::Clear()
{
    // An inverted range: until a real extent is set, InsideFace refuses ordinary parameters. The
    // shell and face lines stay, so segments can be added again after Clear.
    fExtents = {{{1e10, -1e10}, {1e10, -1e10}}};
    fEntries.Clear();
    fTrees[0].Clear();
    fTrees[1].Clear();
}

void TgeoSegments2D::Rebuild(const TgeoShell2D* shell)
{
    Clear();
    fShell = shell;
    if (!shell)
    {
        fFaces[0].reset();
        fFaces[1].reset();
        return;
    }
    fFaces[0] = shell->GetLeftFaceLine(true);
    fFaces[1] = shell->GetRightFaceLine(true);
    auto start = shell->GetStartLine(false);
    auto end = shell->GetEndLine(false);
    for (size_t f = 0; f < 2; ++f)
    {
        double t = 0, other = 0;
        // An end line that misses the face leaves its inverted default in place.
        if (fFaces[f]->GetIntersectionParams(*start, t, 1e-6, other))
            fExtents[f][0] = t;
        if (fFaces[f]->GetIntersectionParams(*end, t, 1e-6, other))
            fExtents[f][1] = t;
    }
}

bool TgeoSegments2D::CrossesFace(int face, const TgeoLine2D& lineA, const TgeoLine2D& lineB, double tol,
                                 double& pa, double& pb) const
{
    const TgeoLine2D* line = fFaces[static_cast<size_t>(face)].get();
    if (!line)
        return false;
    double other = 0;
    // The second line is not tried when the first misses, so pa and pb are meaningful only on
    // true.
    return line->GetIntersectionParams(lineA, pa, tol, other) &&
           line->GetIntersectionParams(lineB, pb, tol, other);
}

bool TgeoSegments2D::CrossesLeftFace(const TgeoLine2D& lineA, const TgeoLine2D& lineB, double tol, double& pa,
                                     double& pb) const
{
    return CrossesFace(0, lineA, lineB, tol, pa, pb);
}

bool TgeoSegments2D::CrossesRightFace(const TgeoLine2D& lineA, const TgeoLine2D& lineB, double tol,
                                      double& pa, double& pb) const
{
    return CrossesFace(1, lineA, lineB, tol, pa, pb);
}

bool TgeoSegments2D::InsideFace(int face, double tol, double a, double b) const
{
    const auto& extent = fExtents[static_cast<size_t>(face)];
    // The order of a and b does not matter. With extent 0 to 10 and tol 0.1, a low end of -0.1 is
    // refused but a high end of 10.1 is accepted.
    return std::min(a, b) > extent[0] - tol && std::max(a, b) <= extent[1] + tol;
}

void TgeoSegments2D::AddSegment(const TgeoLine2D& lineA, const TgeoLine2D& lineB, double tol, bool insideOnly,
                                const TObject* owner)
{
    // The first segment of an owner wins; later ones are ignored even if their lines differ.
    if (fEntries.Find(owner))
        return;
    TgeoSegmentIndex2D* entry = fEntries.Add(owner);
    for (int face : {0, 1})
    {
        double pa = 0, pb = 0;
        // Missing one face deactivates the entry, yet the other face may still take its interval.
        // An interval refused by insideOnly is left out without deactivating.
        if (!CrossesFace(face, lineA, lineB, tol, pa, pb))
            entry->Deactivate();
        else if (!insideOnly || InsideFace(face, tol, pa, pb))
            fTrees[static_cast<size_t>(face)].Insert(owner, tol, pa, pb);
    }
}

void TgeoSegments2D::AddAtStart(const TgeoLine2D& line, const TObject* owner, double tol, bool insideOnly)
{
    if (fShell)
        AddSegment(*fShell->GetStartLine(true), line, tol, insideOnly, owner);
}

void TgeoSegments2D::AddAtEnd(const TgeoLine2D& line, const TObject* owner, double tol, bool insideOnly)
{
    if (fShell)
        AddSegment(*fShell->GetEndLine(true), line, tol, insideOnly, owner);
}

void TgeoSegments2D::AddShell(const TgeoShell2D& shell, bool insideOnly, double tol)
{
    if (Contains(shell.GetOwner()))
        return;
    AddSegment(*shell.GetLeftFaceLine(true), *shell.GetRightFaceLine(true), tol, insideOnly,
               shell.GetOwner());
}

bool TgeoSegments2D::HasConflicts()
{
    // Numbering must precede the walks, which hand out these positions; repeating it on each call
    // takes in segments added since.
    fTrees[0].Number();
    fTrees[1].Number();
    fTrees[0].Walk(
        [this](const TObject* owner, int position)
        {
            if (owner)
                fEntries.SetLeftPosition(owner, position);
        });
    fTrees[1].Walk(
        [this](const TObject* owner, int position)
        {
            if (owner)
                fEntries.SetRightPosition(owner, position);
        });
    for (int i = 0; i < fEntries.Count(); ++i)
        if (!fEntries.GetItem(i)->IsConsistent())
            return true;
    return false;
}

} // namespace sy
