#pragma once
// Layout frames of printed views and the constraints that place them.
//
// A frame is a named, axis-parallel rectangle in page coordinates (paper
// centimetres, origin at the top left of the printable area, y downwards).
// Solving is local propagation: a frame that changes re-applies its own
// constraints and then pushes the change through its connections to the
// neighbouring frames, depth first. There is no global solver: the order in
// which constraints were added decides, and contradictions are not detected.

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

namespace sy
{

// Vertex numbers as constraint texts produce them.
namespace prtVertex
{
constexpr int TopLeft = 0;
constexpr int BottomLeft = 1;
constexpr int BottomRight = 2;
constexpr int TopRight = 3;
} // namespace prtVertex

// Edge numbers as constraint texts produce them.
namespace prtEdge
{
constexpr int Left = 0;
constexpr int Bottom = 1;
constexpr int Right = 2;
constexpr int Top = 3;
} // namespace prtEdge

// Alignment reference points, offsets from the top-left vertex.
namespace prtRefPoint
{
constexpr int TopLeft = 0;
constexpr int CenterLeft = 1;
constexpr int BottomLeft = 2;
constexpr int BottomCenter = 3;
constexpr int BottomRight = 4;
constexpr int CenterRight = 5;
constexpr int TopRight = 6;
constexpr int TopCenter = 7;
constexpr int CenterCenter = 8;
constexpr int WCSOrigin = 9;
} // namespace prtRefPoint

// Every satisfaction test compares with this (paper units).
constexpr double prtTolerance = 0.001;

// A chain of frames pushed through deeper than this stops propagating: the
// frames beyond keep their values. Layout scripts come from outside, and a
// long chain must not exhaust the stack.
constexpr int prtMaxPropagationDepth = 400;

class TprtFrame;

class TprtConstraint
{
public:
    virtual ~TprtConstraint() = default;
    // Re-establishes the constraint after the given frame changed.
    virtual void Apply(TprtFrame& frame) = 0;
    virtual bool IsSatisfied(TprtFrame& frame) = 0;
    // Takes the numeric parameters (callers pass two). Non-finite values
    // are refused: the constraint keeps what it had, and the answer is false.
    virtual bool SetValues(const double* values, size_t count);
    // The index the constraint text named; empty in the base.
    virtual void SetKind(int index);

protected:
    virtual void DoSetValues(double first, double second) = 0;
};

// Unary constraints: owned by one frame.

class TprtFixedPointConstraint : public TprtConstraint
{
public:
    TprtFixedPointConstraint() = default;
    // At the top-left vertex.
    TprtFixedPointConstraint(double x, double y) : fX(x), fY(y) {}
    void Apply(TprtFrame& frame) override;
    bool IsSatisfied(TprtFrame& frame) override;
    void SetKind(int index) override { fVertex = index; }
    int GetVertex() const { return fVertex; }
    double GetX() const { return fX; }
    double GetY() const { return fY; }

protected:
    void DoSetValues(double first, double second) override;

private:
    int fVertex = prtVertex::TopLeft;
    double fX = 0, fY = 0;
};

class TprtFixedSizeConstraint : public TprtConstraint
{
public:
    TprtFixedSizeConstraint() = default;
    static std::unique_ptr<TprtFixedSizeConstraint> CreateWidth(double value);
    static std::unique_ptr<TprtFixedSizeConstraint> CreateHeight(double value);
    void Apply(TprtFrame& frame) override;
    bool IsSatisfied(TprtFrame& frame) override;
    // 0 width, any other value height.
    void SetKind(int index) override { fKind = index; }
    int GetKind() const { return fKind; }
    double GetValue() const { return fValue; }

protected:
    void DoSetValues(double first, double second) override;

private:
    int fKind = 0;
    double fValue = 0;
};

class TprtSizeConstraint : public TprtConstraint
{
public:
    void Apply(TprtFrame& frame) override;
    bool IsSatisfied(TprtFrame& frame) override;
    void SetKind(int index) override { fKind = index; }
    int GetKind() const { return fKind; }
    double GetMin() const { return fMin; }
    double GetMax() const { return fMax; }

protected:
    void DoSetValues(double first, double second) override;

private:
    int fKind = 0;
    double fMin = 0, fMax = 0;
};

class TprtAspectConstraint : public TprtConstraint
{
public:
    void Apply(TprtFrame& frame) override;
    bool IsSatisfied(TprtFrame& frame) override;
    // 1 height follows width; any other value width follows height.
    void SetKind(int index) override { fKind = index; }
    int GetKind() const { return fKind; }

protected:
    void DoSetValues(double first, double second) override;

private:
    int fKind = 0;
    double fRatio = 0;
};

class TprtAlignConstraint : public TprtConstraint
{
public:
    void SetKind(int index) override { fRefPoint = index; }
    int GetRefPoint() const { return fRefPoint; }
    double GetValue() const { return fValue; }

protected:
    void DoSetValues(double first, double second) override;
    // Offset of the reference point from the top-left vertex; false for a
    // reference point outside 0..9.
    bool GetOffset(const TprtFrame& frame, double& dx, double& dy) const;

    int fRefPoint = prtRefPoint::TopLeft;
    double fValue = 0;
};

class TprtHorzAlignConstraint : public TprtAlignConstraint
{
public:
    void Apply(TprtFrame& frame) override;
    bool IsSatisfied(TprtFrame& frame) override;
};

class TprtVertAlignConstraint : public TprtAlignConstraint
{
public:
    void Apply(TprtFrame& frame) override;
    bool IsSatisfied(TprtFrame& frame) override;
};

// Connected constraints tie a vertex or an edge of a source frame to the
// same of a target frame. Each is listed by both frames; whichever clears
// its connections first frees it.
class TprtConnectedConstraint : public TprtConstraint
{
public:
    TprtFrame* Source = nullptr;
    TprtFrame* Target = nullptr;
    int SourceIndex = -1;
    int TargetIndex = -1;
    // A change of the target is never pushed back to the source.
    bool OneWay = false;
    // How a moved frame follows: resize keeps the opposite vertex or edge,
    // shift keeps the size.
    bool ResizeSource = false;
    bool ResizeTarget = false;
};

class TprtVertexConstraint : public TprtConnectedConstraint
{
public:
    void Apply(TprtFrame& frame) override;
    bool IsSatisfied(TprtFrame& frame) override;
    double GetDX() const { return fDX; }
    double GetDY() const { return fDY; }

protected:
    void DoSetValues(double first, double second) override;
    void Push(TprtFrame& frame);

    double fDX = 0, fDY = 0;
};

// A lower bound on the target vertex.
class TprtMinVertexConstraint : public TprtVertexConstraint
{
public:
    void Apply(TprtFrame& frame) override;
    bool IsSatisfied(TprtFrame& frame) override;
};

class TprtEdgeConstraint : public TprtConnectedConstraint
{
public:
    void Apply(TprtFrame& frame) override;
    bool IsSatisfied(TprtFrame& frame) override;
    double GetOffset() const { return fOffset; }

protected:
    void DoSetValues(double first, double second) override;

    double fOffset = 0;
};

// Seen from the source of a one-way connection an upper bound on the
// target edge; applied only when not satisfied, never back to the source.
class TprtMinEdgeConstraint : public TprtEdgeConstraint
{
public:
    void Apply(TprtFrame& frame) override;
    bool IsSatisfied(TprtFrame& frame) override;
};

class TprtFrame
{
public:
    explicit TprtFrame(std::string name);
    virtual ~TprtFrame();
    TprtFrame(const TprtFrame&) = delete;
    TprtFrame& operator=(const TprtFrame&) = delete;

    const std::string& GetName() const { return fName; }
    double GetLeft() const { return fLeft; }
    double GetTop() const { return fTop; }
    double GetWidth() const { return fWidth; }
    double GetHeight() const { return fHeight; }
    double GetRight() const { return fLeft + fWidth; }
    double GetBottom() const { return fTop + fHeight; }
    double OriginX = 0;
    double OriginY = 0;

    virtual void SetLeft(double x);
    virtual void SetTop(double y);
    virtual void SetWidth(double w);
    virtual void SetHeight(double h);
    virtual void ApplyConstraints();
    // Every own constraint, then every connection, satisfied for this frame.
    virtual bool IsSatisfied();
    virtual void ScaleSize(double factor);
    virtual void DivideSize(double factor);
    virtual void SetPosition(double x, double y);

    // Resizes even while the frame is pushing its connections.
    void SetBounds(double x, double y, double w, double h);
    // (0, 0) for an index outside 0..3.
    void GetVertex(int index, double& x, double& y) const;
    double GetEdge(int index) const;
    void MoveVertex(int index, double x, double y);
    void MoveEdge(int index, double v);
    void ResizeVertex(int index, double x, double y);
    void ResizeEdge(int index, double v);

    // A connected constraint joins the connections (not owned), any other
    // the own constraints (owned).
    void AddConstraint(std::unique_ptr<TprtConstraint> constraint);
    // Sets source and target and lists the constraint with both frames.
    static void Connect(TprtFrame& source, TprtFrame& target, std::unique_ptr<TprtConnectedConstraint> constraint);
    // Takes the first occurrence out of the own constraints and out of the
    // connections. An own constraint comes back to the caller.
    std::unique_ptr<TprtConstraint> Disconnect(TprtConstraint* constraint);
    void ClearOwnConstraints();
    // Frees every connection after taking it out of the other frame.
    void ClearConnections();

    size_t OwnConstraintCount() const { return fOwn.size(); }
    TprtConstraint* GetOwnConstraint(size_t i) const { return i < fOwn.size() ? fOwn[i].get() : nullptr; }
    size_t ConnectionCount() const { return fConnections.size(); }
    TprtConnectedConstraint* GetConnection(size_t i) const
    {
        return i < fConnections.size() ? fConnections[i] : nullptr;
    }
    bool IsLocked() const { return fFrameLock > 0; }

private:
    enum : unsigned
    {
        lkLeft = 1,
        lkTop = 2,
        lkWidth = 4,
        lkHeight = 8,
        lkAll = 15
    };
    bool AnyLocked(unsigned mask) const;
    void Raise(unsigned mask);
    void Lower(unsigned mask);
    // Steps 3 and 4 of every setter: propagate unless a touched coordinate
    // is already being propagated.
    void Propagate(unsigned mask);
    void RemoveConnection(TprtConnectedConstraint* c);

    std::string fName;
    double fLeft = 0, fTop = 0, fWidth = 0, fHeight = 0;
    int fLeftLock = 0, fTopLock = 0, fWidthLock = 0, fHeightLock = 0;
    int fFrameLock = 0;
    std::vector<std::unique_ptr<TprtConstraint>> fOwn;
    std::vector<TprtConnectedConstraint*> fConnections;
};

} // namespace sy
