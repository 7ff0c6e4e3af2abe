#pragma once
// The angle dimension builder: an arc about the vertex running a little
// past both legs, two legs from the vertex out past the arc, and the angle
// in degrees half-way along one leg, turned to stay readable.

#include "Geometry2D/geoCircle2D.h"

#include <cstdint>
#include <memory>
#include <string>

namespace sy
{

class Tv2dArc;
class Tv2dLine;
class Tv2dList;
class Tv2dNewText;
class Tv2dVectorFontHeight;
class Tv2dViewManager;
class TgeoPoint2D;
class TObject;

class Tv2dAngleDim
{
public:
    Tv2dAngleDim();
    ~Tv2dAngleDim();
    Tv2dAngleDim(const Tv2dAngleDim&) = delete;
    Tv2dAngleDim& operator=(const Tv2dAngleDim&) = delete;

    TgeoArc2D Arc;
    double ArcExtension = 0.05;
    double LegExtension = 0.05;
    double Radius = 1.0;
    uint8_t TextAtEnd = 0;
    std::unique_ptr<Tv2dVectorFontHeight> FontHeight;

    void SetRadius(double radius);
    void SetArcExtension(double extension) { ArcExtension = extension; }
    void SetLegExtension(double extension) { LegExtension = extension; }
    void SetTextAtEnd(uint8_t flag) { TextAtEnd = flag; }
    void SetFontHeight(std::unique_ptr<Tv2dVectorFontHeight> height);
    void SetPoints(const TgeoPoint2D& centre, const TgeoPoint2D& startPoint, const TgeoPoint2D& endPoint);

    // "90,0° " for a right angle.
    std::string FormatAngle() const;
    std::unique_ptr<Tv2dArc> CreateArc(bool pickable) const;
    std::unique_ptr<Tv2dLine> CreateStartLeg(bool pickable) const;
    std::unique_ptr<Tv2dLine> CreateEndLeg(bool pickable) const;
    std::unique_ptr<Tv2dNewText> CreateText(bool pickable, int side) const;

    void BuildObjects(Tv2dList& list, const std::string& crayon, const std::string& textCrayon, int side,
                      bool pickable);
    void AddToView(Tv2dViewManager& viewManager, const std::string& crayon, const std::string& textCrayon,
                   int side, int viewList, TObject* owner, bool pickable);

private:
    std::unique_ptr<Tv2dLine> CreateLeg(const TgeoPoint2D& p, bool pickable) const;
};

} // namespace sy
