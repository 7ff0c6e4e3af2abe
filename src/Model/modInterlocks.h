#pragma once
// Layer interlocks: where two walls meet, their courses alternate in the zone
// where the shells cross, like a masonry bond. A TmodInterlock takes one
// geometric interlock, cuts the courses of both walls to the height of the
// crossing, pairs the overlapping courses of the two sides, decides which
// courses of the first side run through and which yield, and from that the
// heights at which the other wall occupies the first one's crossing zone.
// The elevation painter draws an interlock's faces only within those heights.

#include "Model/modShellObjects.h"

#include <array>
#include <memory>
#include <vector>

namespace sy
{

class TgeoInterlock2D;
class TgeoIntervall2D;
class TgeoIntervallList2D;
class TgeoLevel;
class TgeoShell2D;
class TWall;
class TWallLayerList;

class TmodInterlockedLayer
{
public:
    explicit TmodInterlockedLayer(const TgeoIntervall2D& interval);
    ~TmodInterlockedLayer();
    TmodInterlockedLayer(const TmodInterlockedLayer&) = delete;
    TmodInterlockedLayer& operator=(const TmodInterlockedLayer&) = delete;

    // Appended when the layers overlap or have the same bounds, kept sorted
    // by ascending lower bound (an equal bound stays behind).
    void AddPartner(TmodInterlockedLayer* layer, double tol);
    TmodInterlockedLayer* GetPartner(int i) const { return fPartners.at(static_cast<size_t>(i)); }
    int GetPartnerCount() const { return static_cast<int>(fPartners.size()); }
    bool HasNoPartners() const { return fPartners.empty(); }
    void MarkYielding() { State = 0; }
    void MarkRunning() { State = 1; }
    // The partners that take space from this layer: all of them while it
    // yields, only the running ones while undecided.
    std::unique_ptr<TgeoIntervallList2D> PartnerIntervals() const;
    void SubtractPartners(const TgeoIntervallList2D& cutters, TgeoIntervallList2D& out, double tol) const;
    // The parts of the layer that remain its own.
    void CollectFree(TgeoIntervallList2D& out, double tol) const;

    const TgeoIntervall2D& Interval() const { return *fInterval; }
    // -1 undecided, 0 yields to its partners, 1 runs through.
    int State = -1;

private:
    std::unique_ptr<TgeoIntervall2D> fInterval;
    std::vector<TmodInterlockedLayer*> fPartners;
};

class TmodInterlock
{
public:
    // Computes everything at once; read-only afterwards.
    TmodInterlock(TgeoInterlock2D& interlock, double tol);
    ~TmodInterlock();
    TmodInterlock(const TmodInterlock&) = delete;
    TmodInterlock& operator=(const TmodInterlock&) = delete;

    // The heights at which the interlock's second object occupies the first
    // object's crossing zone, relative to the first object's level unless
    // absolute. A new list, sorted ascending.
    static std::unique_ptr<TgeoIntervallList2D> GetInterlockZones(TgeoInterlock2D& interlock, bool absolute,
                                                                  double tol);

    // Each answers nil for a side without object or a dead one.
    TObject* GetObject(int side) const;
    TgeoShell2D* GetShell(int side) const;
    TgeoLevel* GetLevel(int side) const;
    TWall* GetWall(int side) const;
    TWallLayerList* GetWallLayers(int side) const;
    int GetLayerCount(int side) const;
    TmodInterlockedLayer* GetLayer(int side, int i) const;

    // The height range of side's shell over the crossing area, relative to
    // that side's level; none without a crossing.
    std::unique_ptr<TgeoIntervall2D> InterlockZone(int side) const;
    void BuildLayers(double tol);
    void Link(double tol);

    // -1 no layer states; 0 side 0 yields wherever side 1 overlaps it;
    // 1 side 0 alternates, starting with a running layer.
    int Mode = -1;
    TgeoInterlock2D* Interlock = nullptr;

private:
    static size_t Idx(int side) { return side == 0 ? 0 : 1; }
    void Init(TgeoInterlock2D& interlock, double tol);

    std::array<TmodWeakRef, 2> fObjects;
    std::array<std::vector<std::unique_ptr<TmodInterlockedLayer>>, 2> fLayers;
};

} // namespace sy
