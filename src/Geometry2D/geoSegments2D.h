/*
 * Keeps one interval tree per face of a shell (index 0 left, 1 right) and one list with an entry
 * per object. Numbering a finished tree turns the order along that face into ranks, Walk hands
 * each owner out with its rank, and an entry has room for one rank per face. Comparing those two
 * ranks tells whether the object sits at the same place in both orders.
 */
#pragma once
// Where other objects cut across a wall shell's two faces, as intervals along
// each face keyed by the object; tells whether every object meets both faces
// in the same order without overlapping another one.

#include "Utils/utlRtti.h"

#include <array>
#include <memory>
#include <vector>

namespace sy
{

class TgeoLine2D;
class TgeoShell2D;

class TgeoSegmentIndex2D : public TObject
{
    SY_CLASS(TgeoSegmentIndex2D, TObject)
public:
    explicit TgeoSegmentIndex2D(const TObject* owner) : Owner(owner) {}

    // An inactive entry counts as consistent whatever its positions say.
    bool Active = true;
    const TObject* Owner;
    // -1 means that no position has been recorded; real ranks start at 0.
    int LeftPosition = -1;
    int RightPosition = -1;

    void Deactivate() { Active = false; }
    // Ranks 2 and 2 pass, 2 and 3 fail. -1 and -1 fail too although they are equal, because an
    // active entry must have been placed on a face.
    bool IsConsistent() const { return !Active || (LeftPosition >= 0 && LeftPosition == RightPosition); }
};

class TgeoSegmentIndexList2D : public TObject
{
    SY_CLASS(TgeoSegmentIndexList2D, TObject)
public:
    TgeoSegmentIndex2D* Add(const TObject* owner);
    TgeoSegmentIndex2D* Find(const TObject* owner) const;
    void SetLeftPosition(const TObject* owner, int position);
    void SetRightPosition(const TObject* owner, int position);
    int Count() const { return static_cast<int>(fItems.size()); }
    TgeoSegmentIndex2D* GetItem(int index) const;
    void Clear() { fItems.clear(); }

private:
    // Entries are held by pointer, so their addresses survive growth of the vector; Clear() ends
    // them.
    std::vector<std::unique_ptr<TgeoSegmentIndex2D>> fItems;
};

class TgeoSegmentNode2D : public TObject
{
    SY_CLASS(TgeoSegmentNode2D, TObject)
public:
    TgeoSegmentNode2D(const TObject* owner, double lower, double upper)
        : Owner(owner), Lower(lower), Upper(upper)
    {
    }

    // Starts at 0 in a new node, so ranks mean nothing until Number() has run over the finished
    // tree.
    int Position = 0;
    std::unique_ptr<TgeoSegmentNode2D> Left;
    std::unique_ptr<TgeoSegmentNode2D> Right;
    // Null once the interval was found to overlap another one.
    const TObject* Owner;
    // Stored as passed: the constructor does not sort the two bounds.
    double Lower;
    double Upper;
};

class TgeoSegmentTree2D : public TObject
{
    SY_CLASS(TgeoSegmentTree2D, TObject)
public:
    void Insert(const TObject* owner, double tol, double a, double b);
    // Gives every node its in-order position, from 0.
    void Number();
    void Clear() { fRoot.reset(); }
    // Hands every node's (owner, position) to visit, in order.
    template <class F> void Walk(F&& visit) const { WalkNode(fRoot.get(), visit); }
    TgeoSegmentNode2D* Root() const { return fRoot.get(); }

private:
    // Left subtree, node, right subtree gives ascending order. The visitor goes down by reference,
    // so one object gathers its state over the whole walk; it must accept a null owner.
    template <class F> static void WalkNode(const TgeoSegmentNode2D* node, F& visit)
    {
        if (!node)
            return;
        WalkNode(node->Left.get(), visit);
        visit(node->Owner, node->Position);
        WalkNode(node->Right.get(), visit);
    }

    std::unique_ptr<TgeoSegmentNode2D> fRoot;
};

class TgeoSegments2D : public TObject
{
    SY_CLASS(TgeoSegments2D, TObject)
public:
    explicit TgeoSegments2D(const TgeoShell2D* shell);
    // Defined out of line because TgeoLine2D is only declared here and the unique_ptr members need
    // the complete type to delete it.
    ~TgeoSegments2D() override;
    TgeoSegments2D(const TgeoSegments2D&) = delete;
    TgeoSegments2D& operator=(const TgeoSegments2D&) = delete;

    void Clear();
    void Rebuild(const TgeoShell2D* shell);
    void AddSegment(const TgeoLine2D& lineA, const TgeoLine2D& lineB, double tol, bool insideOnly,
                    const TObject* owner);
    void AddAtStart(const TgeoLine2D& line, const TObject* owner, double tol, bool insideOnly);
    void AddAtEnd(const TgeoLine2D& line, const TObject* owner, double tol, bool insideOnly);
    void AddShell(const TgeoShell2D& shell, bool insideOnly, double tol);
    bool Contains(const TObject* owner) const { return fEntries.Find(owner) != nullptr; }
    bool HasConflicts();
    bool CrossesLeftFace(const TgeoLine2D& lineA, const TgeoLine2D& lineB, double tol, double& pa,
                         double& pb) const;
    bool CrossesRightFace(const TgeoLine2D& lineA, const TgeoLine2D& lineB, double tol, double& pa,
                          double& pb) const;
    bool InsideLeftFace(double tol, double a, double b) const { return InsideFace(0, tol, a, b); }
    bool InsideRightFace(double tol, double a, double b) const { return InsideFace(1, tol, a, b); }

    const TgeoSegmentIndexList2D& Entries() const { return fEntries; }
    // Any index other than 0 or 1 throws std::out_of_range; a negative one becomes a huge size_t
    // first.
    const TgeoSegmentTree2D& Tree(int face) const { return fTrees.at(static_cast<size_t>(face)); }

private:
    bool CrossesFace(int face, const TgeoLine2D& lineA, const TgeoLine2D& lineB, double tol, double& pa,
                     double& pb) const;
    bool InsideFace(int face, double tol, double a, double b) const;

    const TgeoShell2D* fShell = nullptr;
    TgeoSegmentIndexList2D fEntries;
    std::array<TgeoSegmentTree2D, 2> fTrees;
    // Each pair starts inverted, 1e10 before -1e10, which describes an empty range.
    std::array<std::array<double, 2>, 2> fExtents{{{1e10, -1e10}, {1e10, -1e10}}};
    std::array<std::unique_ptr<TgeoLine2D>, 2> fFaces;
};

} // namespace sy
