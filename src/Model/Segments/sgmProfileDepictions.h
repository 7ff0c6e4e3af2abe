#pragma once
// How the marks of joint profiles are drawn: the crayons of groove, tongue
// and milled point marks and of normal and inverted profile lines, the
// radius of point marks and the edge distance of profile lines. One cluster,
// "Depiction.Segments.Profiles".

#include "Options/optPageDescriptions.h"
#include "Views/visDepictions.h"

#include <string>

namespace sy
{

class Tv2dObject;

// A depiction cluster of its own default group only: its page edits the
// defaults, and its changes redraw every view like those of the others.
class TsgmBrickJointDepictions : public TDepictions
{
    SY_CLASS(TsgmBrickJointDepictions, TDepictions)
public:
    static constexpr const char* Key = "Depiction.Segments.Profiles";

    explicit TsgmBrickJointDepictions(TAccessControl* control = nullptr);
    ~TsgmBrickJointDepictions() override;

    // Created on first use under the application's option base.
    static TsgmBrickJointDepictions& Instance();
    static TsgmBrickJointDepictions* Current() noexcept;

    void DefineEntries() override;
    // One page for the default group: the distance, the profile crayons,
    // the radius and the crayons of the three point marks.
    void BuildPages(ToptPageDescriptions& pages) override;

    // "Radius" and "Distance" are millimetres; these are metres.
    double GetRadius() const;
    double GetDistance() const;
    // kind 0 groove, 1 tongue, any other milled: the line crayon, then the
    // fill crayon of that kind, through the crayon lists.
    void ApplyMarkCrayons(int kind, Tv2dObject& object) const;
    // "Profile" and "Inverted" resolved through the line crayon list.
    void GetProfileCrayon(std::string& name) const;
    void GetInvertedCrayon(std::string& name) const;
};

// The eight crayons the cluster names by default ("Nuten", "Federn",
// "Gefräste Federn" as line and fill crayons, "Profile" and "Umgedrehte
// Profile" as line crayons); names a list holds already are kept.
void DefineJointCrayons();

// Start code of the profile depictions: the default crayons, then the
// cluster and the caption "Elementprofile" of its key component "Profiles".
void RegisterProfileDepictions();

} // namespace sy
