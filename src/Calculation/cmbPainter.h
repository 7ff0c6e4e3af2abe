#pragma once
// Wall combinations in the floor plan: the highlighted area, the connection
// line between the wall numbers of a two-wall combination, and the crane's
// circles, boom and standing areas. What is drawn, and with which crayons,
// is set in "Depiction.WallCombinations"; the combination's name chooses
// the variant.

#include "Geometry2D/geoPoint2D.h"
#include "Views/visDepictions.h"
#include "Views/visPainters.h"

#include <string>
#include <vector>

namespace sy
{

class TcmbWallCombination;
class Tv2dObject;

class TcmbWallCombinationDepictions : public TDepictions
{
    SY_CLASS(TcmbWallCombinationDepictions, TDepictions)

public:
    TcmbWallCombinationDepictions();
    ~TcmbWallCombinationDepictions() override;
    static TcmbWallCombinationDepictions& Instance();
    static bool Exists() noexcept;
    // Takes the cluster out of the option base and frees it (module end).
    static void Release();

    void DefineEntries() override;
    void FillDepictionPage(ToptPageDescription& page) override;

    bool GetDepictOutline(const std::string& variant) { return Switch(variant, "DepictOutline"); }
    bool GetDepictConnection(const std::string& variant) { return Switch(variant, "DepictConnection"); }
    bool GetDepictCraneRadius(const std::string& variant) { return Switch(variant, "DepictCraneRadius"); }
    bool GetDepictCraneLocation(const std::string& variant) { return Switch(variant, "DepictCraneLocation"); }
    bool GetDepictCraneSwivel(const std::string& variant) { return Switch(variant, "DepictCraneSwivel"); }
    bool GetDepictCraneBoom(const std::string& variant) { return Switch(variant, "DepictCraneBoom"); }
    bool GetDepictInvalid(const std::string& variant) { return Switch(variant, "DepictInvalid"); }

    // The named crayon of the variant, through the line or fill list.
    void ApplyLineCrayon(const std::string& variant, const char* key, Tv2dObject& object);
    void ApplyFillCrayon(const std::string& variant, const char* key, Tv2dObject& object);

    static constexpr const char* InvalidFillName = "Füllung ungültige Wandkombinationen";

private:
    bool Switch(const std::string& variant, const char* key) { return SelectDepiction(variant).GetBoolean(key); }
};

class TcmbWallCombinationPainter : public TvisPainter
{
    SY_CLASS(TcmbWallCombinationPainter, TvisPainter)

public:
    // Exclusive.
    explicit TcmbWallCombinationPainter(const TClassInfo& modelClass) : TvisPainter(modelClass, true) {}
    void PaintObject(TObject* object, Tv2dViewManager& viewManager, TObject* owner,
                     TvisPainterList& list) override;
    // The connection line ends where the wall-number labels, laid out in
    // pixels, end at the scale of the paint.
    bool PlacesByScale() const override { return true; }

    void PaintOutline(TcmbWallCombination& combination, Tv2dViewManager& viewManager, TObject* owner);
    void PaintConnection(TcmbWallCombination& combination, Tv2dViewManager& viewManager, TObject* owner);
    void PaintCrane(TcmbWallCombination& combination, Tv2dViewManager& viewManager, TObject* owner);

    static constexpr int32_t OutlineLevel = 11;
    static constexpr int32_t AreaLevel = 10;
    static constexpr int32_t CraneLocationLevel = 9;
    static constexpr int32_t CraneCircleLevel = 94;
    static constexpr int32_t CraneBoomLevel = 95;
};

// The points of the connection line between two label ends E0, E1 whose
// leaders run in the unit directions d0, d1 (see the painter).
std::vector<TgeoPoint2D> ConnectionPoints(const TgeoPoint2D& e0, const TgeoPoint2D& d0, const TgeoPoint2D& e1,
                                          const TgeoPoint2D& d1);

// "Füllung ungültige Wandkombinationen" in the fill list, unless defined.
void RegisterInvalidFillCrayon();

} // namespace sy
