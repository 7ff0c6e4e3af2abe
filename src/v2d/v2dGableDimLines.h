#pragma once
// The gable dimension: positions along a horizontal line (the stepped
// stones of a gable), each with a chevron in the direction of its step and
// its distance from the row's base.

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace sy
{

class Tv2dCanvas;
class Tv2dList;
class Tv2dViewManager;
class TgeoBoundingBox2D;
class TObject;

class Tv2dGableDimPoints
{
public:
    int32_t Direction = 0;
    double Base = 0;
    std::vector<double> Positions;
};

class Tv2dGableDimPointList
{
public:
    // A position occurs in at most one row (within 0.001).
    void AddPosition(int32_t direction, double base, double x);
    void Assign(const Tv2dGableDimPointList& other) { fRows = other.fRows; }
    // A row as it stands, for readers and conversions that keep the rule of
    // one row per position themselves.
    void AppendRow(Tv2dGableDimPoints row) { fRows.push_back(std::move(row)); }
    void RemovePosition(double x);
    bool Contains(double x) const;
    void RemoveEmptyRows();
    double GetMaxPosition() const;
    double GetMinPosition() const;
    int GetPositionCount() const;
    void Clear() { fRows.clear(); }
    int Count() const { return int(fRows.size()); }
    const Tv2dGableDimPoints& GetItem(int index) const { return fRows.at(size_t(index)); }
    bool IsEmpty() const { return fRows.empty(); }

private:
    std::vector<Tv2dGableDimPoints> fRows;
};

class Tv2dGableDimLine
{
public:
    double LineY = 0;
    double MarkSize = 0;
    int32_t Level = 50;
    std::string TextCrayon;
    std::string LineCrayon;
    uint8_t TextBeside = 1;
    Tv2dGableDimPointList Rows;

    void Setup(const std::string& lineCrayon, const std::string& textCrayon, double lineY, double markSize,
               int32_t level);
    void SetTextBeside(uint8_t flag) { TextBeside = flag; }
    std::unique_ptr<Tv2dList> BuildObjects(bool withSpine, bool withCross);
    void AddToView(Tv2dViewManager& viewManager, TObject* owner, bool withSpine, bool withCross,
                   int viewList);
    void AddObjectBounds(TgeoBoundingBox2D& box, bool withSpine, bool withCross, Tv2dCanvas* canvas);
};

} // namespace sy
