#pragma once
// "Depiction.ExpansionJoints": how expansion joints are drawn in wall
// elevations (the crayons of the joint line, the support lines and the hint,
// the lengths and angle of those lines) and the three colours that mark the
// sections, from which it defines the shared section crayons.

#include "Views/visColorOptions.h"
#include "Views/visDepictions.h"
#include "v2d/Attribs/v2dColors.h"

#include <memory>
#include <string>

namespace sy
{

class TmodExpansionJointDepictions : public TDepictions, public IvisColorClient
{
    SY_CLASS(TmodExpansionJointDepictions, TDepictions)
public:
    explicit TmodExpansionJointDepictions(TAccessControl* control = nullptr);
    ~TmodExpansionJointDepictions() override;
    // Created on first use under the application's options; a client of the
    // screen colours from then on.
    static TmodExpansionJointDepictions& Instance();
    static TmodExpansionJointDepictions* Current() noexcept;

    void DefineEntries() override;
    void Reload(bool notify) override;
    void FillDepictionPage(ToptPageDescription& page) override;
    // IvisColorClient: the section crayons follow the colour schema.
    void ColorsChanged() override { DefineSectionCrayons(); }

    // "MOD_ACT_SECTION_CRYN", "MOD_SECTION_CRYN" and "MOD_HID_SECTION_CRYN",
    // dashed, in the normal colour of the current schema for all variants.
    void DefineSectionCrayons();

    double GetHintLineLength(const std::string& variant);
    double GetSupportLineLength(const std::string& variant);
    double GetSupportLineAngle(const std::string& variant);
    bool GetShowGapWidth(const std::string& variant);
    std::string GetHintText(const std::string& variant);
    // The crayon handle names of the variant's entries; a name the list does
    // not hold gives the list's default crayon and is written back.
    void ResolveHintLineCrayon(const std::string& variant, std::string& handle);
    void ResolveSupportLineCrayon(const std::string& variant, std::string& handle);
    void ResolveJointLineCrayon(const std::string& variant, std::string& handle);
    void ResolveHintTextCrayon(const std::string& variant, std::string& handle);

    // Joints join at construction and leave when freed.
    static void AddJoint(TObject* joint);
    static void RemoveJoint(TObject* joint);

    const Tv2dColor& ActiveSectionColor() const { return *fActiveSection; }
    const Tv2dColor& SectionColor() const { return *fSection; }
    const Tv2dColor& HiddenSectionColor() const { return *fHiddenSection; }

    static constexpr const char* ActiveSectionCrayon = "MOD_ACT_SECTION_CRYN";
    static constexpr const char* SectionCrayon = "MOD_SECTION_CRYN";
    static constexpr const char* HiddenSectionCrayon = "MOD_HID_SECTION_CRYN";

private:
    void Resolve(const std::string& variant, const char* entry, bool line, std::string& handle);

    std::unique_ptr<Tv2dColor> fActiveSection;
    std::unique_ptr<Tv2dColor> fSection;
    std::unique_ptr<Tv2dColor> fHiddenSection;
};

void RegisterExpansionJointDepictions();
void UnregisterExpansionJointDepictions();

} // namespace sy
