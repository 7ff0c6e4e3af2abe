#pragma once
// Arrow heads of lines, polylines and figure outlines: "Depiction.Arrows",
// whose variants give the outline and fill crayons of a head, its length and
// its full opening angle. A figure names the variant by a String; an empty
// name draws no arrow, an unknown one the defaults.

#include "Options/optPageDescriptions.h"
#include "Views/visDepictions.h"

#include <string>
#include <vector>

namespace sy
{

class ToptGroup;
class Tv2dArrow;

class TArrowDepictions : public TDepictions
{
    SY_CLASS(TArrowDepictions, TDepictions)

public:
    TArrowDepictions();
    ~TArrowDepictions() override;
    static TArrowDepictions& Instance();
    static bool Exists() noexcept;
    // Takes the cluster out of the option base and frees it (module end).
    static void Release();

    void DefineEntries() override;
    void FillDepictionPage(ToptPageDescription& page) override;

    // The variant's outline crayon on the arrow, and its world size; the
    // crayon name drawn ("Standard" for one the list lacks) is written back.
    void ApplyLineArrow(const std::string& variant, Tv2dArrow& arrow);
    // The variant's fill crayon on the arrow, and its world size (and the
    // name written back as above).
    void ApplyFillArrow(const std::string& variant, Tv2dArrow& arrow);

    // The handle names of the variant's outline and fill crayons ("Standard"
    // and unknown names give the list's default crayon).
    std::string GetBoundaryCrayon(const std::string& variant);
    std::string GetFillingCrayon(const std::string& variant);
    // The head of the variant: its length and the half width at the base
    // (tan(angle / 2) x length), as stored; a value that gives no head
    // (no number, negative, an angle of half a turn or more) gives the
    // default.
    double GetLength(const std::string& variant);
    double GetAngle(const std::string& variant);
    double GetHalfWidth(const std::string& variant);

    static constexpr double DefaultAngle = 0.5235987755982989;
    static constexpr double DefaultLength = 0.3;

private:
    void ApplySize(const std::string& variant, Tv2dArrow& arrow);
};

// The choice of an arrow depiction variant for a String entry of the edited
// group: "Standard" and the stored variants, chosen from a list.
class TArrowDepictionOption
{
public:
    TArrowDepictionOption(std::string entry, std::string caption)
        : fEntry(std::move(entry)), fCaption(std::move(caption))
    {
    }
    void FillItems(std::vector<std::string>& items) const;
    // The String entry's value; empty without group, entry or for another type.
    std::string GetValue(const ToptGroup* group) const;
    void SetValue(ToptGroup* group, const std::string& text) const;
    // The item the editor shows for the value: the first equal item, else
    // the first ("Standard").
    int ItemIndexOf(const ToptGroup* group) const;
    ToptOptionDescription Describe(const std::string& group, const std::string& sheet) const;

private:
    std::string fEntry;
    std::string fCaption;
};

// Start code: the caption of "Arrows" and the cluster.
void RegisterArrowDepictions();
void UnregisterArrowDepictions();

} // namespace sy
