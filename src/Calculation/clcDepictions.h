#pragma once
// How the explanations of calculated values are drawn: the crayons
// "Kalkulation" of the three crayon lists and "Depiction.Calculation2", the
// settings that name the crayons, the dimension depiction and the distance
// of dimension lines. A text markup becomes a text on a blank patch with a
// box and a leader; a dimension markup a dimension chain beside the edge.

#include "Calculation/clcResults.h"
#include "Views/visDepictions.h"

#include <memory>
#include <string>

namespace sy
{

class Tv2dCanvas;
class Tv2dList;
class Tv2dNewText;
class Tv2dObject;

class TclcDepictions : public TDepictions
{
    SY_CLASS(TclcDepictions, TDepictions)

public:
    TclcDepictions();
    ~TclcDepictions() override;
    static TclcDepictions& Instance();
    static bool Exists() noexcept;
    // Takes the cluster out of the option base and frees it (module end).
    static void Release();

    void DefineEntries() override;
    void FillDepictionPage(ToptPageDescription& page) override;

    // The variant's "LineCrayon" / "TextCrayon" applied to the object.
    Tv2dObject& ApplyLineCrayon(Tv2dObject& object, const std::string& depiction);
    Tv2dNewText& ApplyTextCrayon(Tv2dNewText& text, const std::string& depiction);
    // "DimDistance" in metres (stored in millimetres); 100 mm for a stored
    // value that is no distance.
    double GetDimDistance(const std::string& depiction);
    std::string GetDimensionDepiction(const std::string& depiction);

    // New display objects; the caller owns the list.
    std::unique_ptr<Tv2dList> BuildText(const TclcTextMarkup& markup, const std::string& depiction,
                                        Tv2dCanvas* canvas, int32_t level);
    std::unique_ptr<Tv2dList> BuildDimension(const TclcDimensionMarkup& markup, const std::string& depiction,
                                             Tv2dCanvas* canvas, int32_t level);

    static constexpr const char* CrayonName = "Kalkulation";
    // Grown around a text's outline so that the box does not touch the letters.
    static constexpr double TextBoxMargin = 0.005;
};

// The crayons "Kalkulation" of the line, fill and text lists, unless defined.
void RegisterCalcCrayons();
// Start code: the crayons, then the settings cluster.
void RegisterCalcDepictions();
void UnregisterCalcDepictions();

} // namespace sy
