/*
 * Names the axes of a site, shows them on floors, cuts them in elevations and holds the settings
 * for drawing them. An axis is a master that owns the line and the name; the refs on floors are
 * slaves that reach both through it. Giving an axis a site as owner, or putting a pending ref on a
 * floor of a site, calls the name service, which queries the site for parallel axes and continues
 * their highest name. The refs join one shared depictions object as clients, which
 * RegisterSiteAxes creates.
 */
#include "Model/modSiteAxes.h"

#include "Geometry2D/geoLine2D.h"
#include "Geometry2D/geoPolygon2D.h"
#include "Geometry2D/geoShells2D.h"
#include "Geometry2D/geoTransform2D.h"
#include "Model/modFloor.h"
#include "Model/modSite.h"
#include "Options/optObjects.h"
#include "Options/optPageDescriptions.h"
#include "Options/optWorkList.h"
#include "Root/wSpatial.h"
#include "Utils/utlBoxed.h"
#include "Utils/utlFormat.h"
#include "Utils/utlTokens.h"
#include "Views/visCrayons.h"
#include "v2d/v2dObjects.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace sy
{

namespace
{
// Parallel axes continue each other's names.
constexpr double kParallelTol = 0.0172;
// A difference in Y between the end points, not an angle like kParallelTol, which is in radians
// and comes to about 0.99 degrees.
constexpr double kHorizontalTol = 1e-6;
constexpr double kCutTol = 1e-6;

constexpr const char* kFloorAxisCircle = "FloorAxisCircle";
constexpr const char* kFloorAxisText = "FloorAxisText";
constexpr const char* kFloorAxisLine = "FloorAxisLine";
constexpr const char* kFloorDiameter = "FloorDiameter";
constexpr const char* kElevationAxisCircle = "ElevationAxisCircle";
constexpr const char* kElevationAxisText = "ElevationAxisText";
constexpr const char* kElevationAxisLine = "ElevationAxisLine";
constexpr const char* kElevationDiameter = "ElevationDiameter";
constexpr const char* kAxisHelpLine = "AxisHelpLine";
constexpr const char* kPerpInElevation = "PerpInElevation";

std::unique_ptr<TmodSiteAxis2DNameService> gNameService;

// The unit direction; false for a degenerate line.
bool UnitDirection(const TgeoLine2D& line, double& dx, double& dy)
{
    dx = line.P2.X - line.P1.X;
    dy = line.P2.Y - line.P1.Y;
    const double length = std::hypot(dx, dy);
    // Written as a negation so that a NaN length is turned down along with zero.
    if (!(length > 0) || !std::isfinite(length))
        return false;
    dx /= length;
    dy /= length;
    return true;
}

// The angle between the two lines' directions, in [0, pi/2].
double AngleBetween(const TgeoLine2D& a, const TgeoLine2D& b)
{
    double ax, ay, bx, by;
    // A line without direction counts as perpendicular, so it is not taken as parallel to another
    // axis, yet it passes the right-angle test in GetElevationCut.
    if (!UnitDirection(a, ax, ay) || !UnitDirection(b, bx, by))
        return std::numbers::pi / 2;
    // The absolute value makes opposite directions equal: (1,0) and (-1,0) give 1 and so the angle
    // 0. The clamp catches rounding just above 1, for which acos would return NaN.
    const double dot = std::clamp(std::fabs(ax * bx + ay * by), 0.0, 1.0);
    return std::acos(dot);
}

// Compares without converting to a number, so long digit runs cannot overflow. Leading zeros are
// cut, then the longer text is the greater, and equal lengths compare digit by digit: 007 and 12
// become 7 and 12, giving -1. Two texts of zeros alone are equal.
int SiteAxesCompareDigitValues(const std::string& a, const std::string& b)
{
    const size_t ia = a.find_first_not_of('0'), ib = b.find_first_not_of('0');
    const std::string va = ia == std::string::npos ? std::string() : a.substr(ia);
    const std::string vb = ib == std::string::npos ? std::string() : b.substr(ib);
    if (va.size() != vb.size())
        return va.size() < vb.size() ? -1 : 1;
    const int c = va.compare(vb);
    return (c > 0) - (c < 0);
}

// Adds one from the right with a carry: 129 becomes 130, while 99 turns into 00 and gets a 1 in
// front. An empty text gives 1.
std::string IncrementDecimal(std::string digits)
{
    for (size_t i = digits.size(); i-- > 0;)
    {
        if (digits[i] != '9')
        {
            ++digits[i];
            return digits;
        }
        digits[i] = '0';
    }
    return "1" + digits;
}

// Closes the bracket on an exception too, as BeginChange would otherwise be left without its
// EndChange.
template <class F> void SiteAxesInBracket(TwObject& o, F&& body)
{
    o.BeginChange(0);
    try
    {
        body();
    }
    catch (...)
    {
        o.EndChange();
        throw;
    }
    o.EndChange();
}
} // namespace

// --- the axis ----------------------------------------------------------------------------

TmodSiteAxis2D::TmodSiteAxis2D()
    : fLine(std::make_unique<TgeoLine2D>()), fValues(std::make_unique<TBoxedDoubleArray>())
{
}

TmodSiteAxis2D::~TmodSiteAxis2D() = default;

void TmodSiteAxis2D::SetName(const std::string& name)
{
    if (name == fName)
        return;
    SiteAxesInBracket(*this, [&] { fName = name; });
}

bool TmodSiteAxis2D::IsHorizontal(double tol) const
{
    return std::fabs(fLine->P2.Y - fLine->P1.Y) <= tol;
}

bool TmodSiteAxis2D::IsParallelTo(const TmodSiteAxis2D& other, double tol) const
{
    return AngleBetween(*fLine, *other.fLine) <= tol;
}

void TmodSiteAxis2D::PlaceInSite(TSite* site)
{
    TmodSiteAxis2DNameService::Instance().AssignName(*this, site);
}

std::unique_ptr<TwObject> TmodSiteAxis2D::CreateSlave()
{
    auto slave = wCreate<TmodSiteAxisRef2D>();
    slave->SetMaster(this);
    return slave;
}

// The owner is set first and the name second. An owner that is no site arrives in AssignName as
// null and changes nothing; setting the same owner again does not reach the naming at all.
void TmodSiteAxis2D::SetOwner(TwObject* owner)
{
    if (owner == GetOwner())
        return;
    TwMasterObject::SetOwner(owner);
    PlaceInSite(dynamic_cast<TSite*>(owner));
}

// The copy takes the name unchecked. A clash with a parallel axis is settled only when the copy is
// placed in a site.
void TmodSiteAxis2D::AssignFrom(TwObject* source)
{
    TwMasterObject::AssignFrom(source);
    if (auto* s = dynamic_cast<TmodSiteAxis2D*>(source))
    {
        fName = s->fName;
        fLine->AssignPoints(*s->fLine);
        fValues->Assign(*s->fValues);
    }
}

// --- the axis shown on a floor -------------------------------------------------------------

TmodSiteAxisRef2D::TmodSiteAxisRef2D() : fFlags(std::make_unique<TBoxedBooleanArray>())
{
    // the depictions learn of their clients only when they exist
    if (TSiteAxisDepictions* d = TSiteAxisDepictions::Current())
        d->AddClient(this);
}

// Asks for Current() as the constructor does, so nothing is done when the depictions are already
// gone.
TmodSiteAxisRef2D::~TmodSiteAxisRef2D()
{
    if (TSiteAxisDepictions* d = TSiteAxisDepictions::Current())
        d->RemoveClient(this);
}

TmodSiteAxis2D* TmodSiteAxisRef2D::GetSiteAxis() const
{
    return dynamic_cast<TmodSiteAxis2D*>(GetMaster());
}

bool TmodSiteAxisRef2D::CanMoveTo(TwObject* newOwner)
{
    return dynamic_cast<TFloor*>(newOwner) != nullptr;
}

TObject* TmodSiteAxisRef2D::QueryFacet(int kind, TObject*)
{
    switch (kind)
    {
    case 1:
    case 2:
    case 3:
    case 10:
    case 15:
    case 16:
    case 17:
        return this;
    default:
        return nullptr;
    }
}

void TmodSiteAxisRef2D::GetDescription(std::string& text)
{
    TmodSiteAxis2D* axis = GetSiteAxis();
    text = Format("Gebäudeachse %s", {axis ? axis->GetName() : std::string()});
}

std::unique_ptr<TwMasterObject> TmodSiteAxisRef2D::CreateMaster()
{
    return wCreate<TmodSiteAxis2D>();
}

bool TmodSiteAxisRef2D::IsValid()
{
    return TwVisualSlaveObject::IsValid() && HasMaster() && GetSiteAxis() != nullptr;
}

void TmodSiteAxisRef2D::AddSpatialEntries(TwSpatialObjectLocation& location, TwVisual* root)
{
    TmodSiteAxis2D* axis = GetSiteAxis();
    if (root != GetOwner() || !axis)
        return;
    location.AddEntry(new TwSpatialLinearEntry(this, axis->Line()));
}

void TmodSiteAxisRef2D::SetOwner(TwObject* owner)
{
    TwVisualSlaveObject::SetOwner(owner);
    // a slave put on a floor of a site names its master for that site
    TmodSiteAxis2D* axis = GetSiteAxis();
    auto* floor = dynamic_cast<TFloor*>(owner);
    if (axis && floor && GetState() == osPending)
        if (auto* site = dynamic_cast<TSite*>(floor->GetOwner()))
            axis->PlaceInSite(site);
}

void TmodSiteAxisRef2D::AssignFrom(TwObject* source)
{
    TwVisualSlaveObject::AssignFrom(source);
    if (auto* s = dynamic_cast<TmodSiteAxisRef2D*>(source))
    {
        fFlags->Assign(*s->fFlags);
        DepictionName = s->DepictionName;
    }
}

// The line belongs to the master, so a move on one floor changes it for every ref of that axis,
// while the bracket is opened on this ref. Without an axis nothing happens, not even a bracket.
template <class F> void TmodSiteAxisRef2D::ChangeLine(F&& change)
{
    TmodSiteAxis2D* axis = GetSiteAxis();
    if (!axis)
        return;
    SiteAxesInBracket(*this, [&] { change(axis->Line()); });
}

void TmodSiteAxisRef2D::ApplyTransform(const TgeoTransform2D& transform)
{
    ChangeLine([&](TgeoLine2D& line) { line.Transform(transform); });
}

void TmodSiteAxisRef2D::MirrorAtLine(const TgeoLine2D& mirror)
{
    ChangeLine([&](TgeoLine2D& line) { line.MirrorAt(mirror); });
}

void TmodSiteAxisRef2D::Rotate(const TgeoPoint2D* centre, double angle)
{
    ChangeLine([&](TgeoLine2D& line)
               { line.Rotate(angle, centre ? centre->X : 0.0, centre ? centre->Y : 0.0); });
}

void TmodSiteAxisRef2D::MoveBy(double dx, double dy)
{
    ChangeLine([&](TgeoLine2D& line) { line.Translate(dx, dy); });
}

// Finds where the axis crosses the shell's middle line and returns that one point, transformed, as
// a polygon. The result is null for a kind other than 1, without an axis or a middle line, at a
// wrong angle or without a crossing.
std::unique_ptr<TgeoPolygon2D> TmodSiteAxisRef2D::GetElevationCut(int kind, const TgeoShell2D& shell,
                                                                  const TgeoTransform2D& transform)
{
    TmodSiteAxis2D* axis = GetSiteAxis();
    if (kind != 1 || !axis)
        return nullptr;
    std::unique_ptr<TgeoLine2D> mid = shell.GetMidLine(true);
    if (!mid)
        return nullptr;
    const bool perpOnly = TSiteAxisDepictions::Instance().GetPerpInElevation(DepictionName);
    // Right angles are taken with a tolerance of 0.0172: an axis at 1.56 to the middle line is off
    // by about 0.011 and passes, one at 1.5 is off by about 0.071 and is left out.
    if (perpOnly && std::fabs(AngleBetween(*mid, axis->Line()) - std::numbers::pi / 2) >= kParallelTol)
        return nullptr;
    std::unique_ptr<TgeoLine2D> unbounded = axis->Line().CreateStraightLine();
    std::unique_ptr<TgeoPoint2D> point = mid->CreateIntersectionPoint(*unbounded, kCutTol);
    if (!point)
        return nullptr;
    double x = point->X, y = point->Y;
    transform.TransformPoint(x, y);
    auto polygon = std::make_unique<TgeoPolygon2D>();
    polygon->AddPoint(x, y, -1);
    return polygon;
}

// --- the query -----------------------------------------------------------------------------

void TmodSiteAxis2DQuery::Run(TSite* site, const TmodSiteAxis2D* reference, bool flag)
{
    // Both must be set before the base runs, because Accepts reads them. The reference is not
    // owned and must outlive the run.
    fReference = reference;
    fFlag = flag;
    TrtoChildrenQuery::Run(site);
}

// With a reference the query finds its parallels, leaving out the reference itself, and the flag
// has no effect. Without one it finds every axis, or with the flag set those that are not
// horizontal.
bool TmodSiteAxis2DQuery::Accepts(TObject* object)
{
    auto* axis = dynamic_cast<TmodSiteAxis2D*>(object);
    if (!axis || axis == fReference)
        return false;
    if (fReference)
        return axis->IsParallelTo(*fReference, kParallelTol);
    return !fFlag || !axis->IsHorizontal(kHorizontalTol);
}

TmodSiteAxis2D* TmodSiteAxis2DQuery::GetAxis(int index) const
{
    if (index < 0 || index >= Count())
        return nullptr;
    return dynamic_cast<TmodSiteAxis2D*>(GetItem(index));
}

// Null when nothing was found; among equal names the first one stays.
TmodSiteAxis2D* TmodSiteAxis2DQuery::GetHighest() const
{
    const TmodSiteAxis2DNameService& names = TmodSiteAxis2DNameService::Instance();
    TmodSiteAxis2D* best = nullptr;
    for (int i = 0; i < Count(); ++i)
        if (TmodSiteAxis2D* a = GetAxis(i))
            if (!best || names.CompareNames(a->GetName(), best->GetName()) > 0)
                best = a;
    return best;
}

// --- names ---------------------------------------------------------------------------------

TmodSiteAxis2DNameService& TmodSiteAxis2DNameService::Instance()
{
    if (!gNameService)
        gNameService = std::make_unique<TmodSiteAxis2DNameService>();
    return *gNameService;
}

void TmodSiteAxis2DNameService::Release()
{
    gNameService.reset();
}

// A name with fewer tokens comes first whatever it says, and this is decided before any text is
// compared. Two numeric tokens compare by value, so 9 comes before 10; other pairs compare as
// plain text.
int TmodSiteAxis2DNameService::CompareNames(const std::string& a, const std::string& b) const
{
    const TutlStringTokenizer ta(a), tb(b);
    if (ta.Count() != tb.Count())
        return ta.Count() < tb.Count() ? -1 : 1;
    for (int i = 0; i < ta.Count(); ++i)
    {
        int c;
        if (ta.IsNumeric(i) && tb.IsNumeric(i))
            c = SiteAxesCompareDigitValues(ta.Token(i), tb.Token(i));
        else
        {
            const int s = ta.Token(i).compare(tb.Token(i));
            c = (s > 0) - (s < 0);
        }
        if (c != 0)
            return c;
    }
    return 0;
}

// Counts up the first run of digits if there is one and keeps the text around it: A09b becomes
// A10b. Leading zeros are dropped, so A007 gives A8. Without digits the letters count up from the
// end: B becomes C, and AZ becomes BA.
std::string TmodSiteAxis2DNameService::NextName(const std::string& name) const
{
    const size_t start = name.find_first_of("0123456789");
    if (start != std::string::npos)
    {
        size_t end = start;
        while (end < name.size() && IsDigit(name[end]))
            ++end;
        std::string digits = name.substr(start, end - start);
        const size_t nz = digits.find_first_not_of('0');
        digits = nz == std::string::npos ? "0" : digits.substr(nz);
        return name.substr(0, start) + IncrementDecimal(digits) + name.substr(end);
    }
    std::string s = name;
    for (size_t i = s.size(); i-- > 0;)
    {
        char& c = s[i];
        if (!IsLetter(c))
            return s; // the carry stops here
        if (c != 'z' && c != 'Z')
        {
            ++c;
            return s;
        }
        c = c == 'z' ? 'a' : 'A';
        // The carry has run through the whole name, which now grows by one letter in the case of
        // its first: Z gives AA, zz gives aaa.
        if (i == 0)
            return std::string(1, c) + s;
    }
    return s;
}

// Names are compared among parallel axes only. The first axis of a direction gets A if horizontal
// and 1 otherwise; a later one continues the highest, so after parallels 1, 2 and 5 comes 6.
std::string TmodSiteAxis2DNameService::SuggestName(const TmodSiteAxis2D& axis, TSite& site) const
{
    TmodSiteAxis2DQuery parallel;
    parallel.Run(&site, &axis, false);
    std::string suggestion;
    if (TmodSiteAxis2D* highest = parallel.GetHighest())
        suggestion = NextName(highest->GetName());
    else
        suggestion = axis.IsHorizontal(kHorizontalTol) ? "A" : "1";
    for (int i = 0; i < parallel.Count(); ++i)
        if (parallel.GetAxis(i)->GetName() == suggestion)
        {
            // A parallel axis already has the suggested name, so the highest name of the whole
            // site is continued instead. Without a reference the query no longer leaves out the
            // axis itself.
            TmodSiteAxis2DQuery all;
            all.Run(&site, nullptr, false);
            TmodSiteAxis2D* highest = all.GetHighest();
            return highest ? NextName(highest->GetName()) : std::string();
        }
    return suggestion;
}

// Keeps a name that no parallel axis uses, so a name given beforehand survives the move into a
// site. A locked name is left alone even when it is taken.
void TmodSiteAxis2DNameService::AssignName(TmodSiteAxis2D& axis, TSite* site) const
{
    if (axis.NameLocked || !site)
        return;
    if (!axis.GetName().empty())
    {
        TmodSiteAxis2DQuery parallel;
        parallel.Run(site, &axis, false);
        bool taken = false;
        for (int i = 0; i < parallel.Count() && !taken; ++i)
            taken = parallel.GetAxis(i)->GetName() == axis.GetName();
        if (!taken)
            return;
    }
    axis.SetName(SuggestName(axis, *site));
}

// --- depictions ----------------------------------------------------------------------------

TSiteAxisDepictions::TSiteAxisDepictions(TAccessControl* control)
    : TDepictions(DepictionClusterPath("SiteAxes", "Gebäudeachsen"), control), TCurrentDepictions(this)
{
}

// Crayon settings hold names, which ResolveCrayon looks up when they are applied; the diameters
// are in metres, the unit shown on the option page.
void TSiteAxisDepictions::DefineEntries()
{
    AddString(kFloorAxisCircle, "Achsenkopf");
    AddString(kFloorAxisText, "Achsbezeichnung Geschoss");
    AddString(kFloorAxisLine, "Achsenlinie");
    AddDouble(kFloorDiameter, 0.4);
    AddString(kElevationAxisCircle, "Achsenkopf");
    AddString(kElevationAxisText, "Achbezeichnung Ansicht");
    AddString(kElevationAxisLine, "Achsenlinie");
    AddDouble(kElevationDiameter, 0.2);
    AddString(kAxisHelpLine, "Achshilfslinie");
    AddBoolean(kPerpInElevation, true);
    TDepictions::DefineEntries();
}

void TSiteAxisDepictions::FillDepictionPage(ToptPageDescription& page)
{
    std::vector<std::string> lineNames, textNames;
    TvisLineCrayonList::Instance().AddCrayonNames(lineNames);
    TvisTextCrayonList::Instance().AddCrayonNames(textNames);
    // Returns a pointer into page.Options, so it must be used before the next add, when the vector
    // may move its elements.
    auto add = [&page](ToptEditorKind editor, const char* entry, const char* caption, const char* group,
                       const char* sheet)
    {
        ToptOptionDescription o;
        o.Editor = editor;
        o.Entry = entry;
        o.Caption = caption;
        o.Group = group;
        o.Sheet = sheet;
        page.Options.push_back(std::move(o));
        return &page.Options.back();
    };
    auto diameter = [&](const char* entry, const char* sheet)
    {
        ToptOptionDescription* d =
            add(ToptEditorKind::Metric, entry, "Durchmesser", "Kreis um Achsbezeichner", sheet);
        d->Step = 0.1;
        d->Min = 0;
        d->Max = 5;
        d->Decimals = 2;
        d->Unit.assign(1, 'm');
    };
    // One round per view sets up the same four settings, first with the keys of the floor plan,
    // then with those of the elevation. The two settings after the loop exist only once.
    for (const bool floor : {true, false})
    {
        const char* sheet = floor ? "Grundriss" : "Ansicht";
        add(ToptEditorKind::LineCrayon, floor ? kFloorAxisLine : kElevationAxisLine, "Linie", "Achsenlinie",
            sheet)
            ->Items = lineNames;
        add(ToptEditorKind::LineCrayon, floor ? kFloorAxisCircle : kElevationAxisCircle, "Linie",
            "Kreis um Achsbezeichner", sheet)
            ->Items = lineNames;
        diameter(floor ? kFloorDiameter : kElevationDiameter, sheet);
        add(ToptEditorKind::TextCrayon, floor ? kFloorAxisText : kElevationAxisText, "Schrift",
            "Bezeichnertext", sheet)
            ->Items = textNames;
    }
    add(ToptEditorKind::CheckBox, kPerpInElevation, "Nur rechtwinklige Achsen", "Darstellung", "Ansicht");
    add(ToptEditorKind::LineCrayon, kAxisHelpLine, "Linie", "Parallele Hilfslinien", "Parallele Hilfslinien")
        ->Items = lineNames;
}

// The depiction chosen by the variant supplies the name, and the line argument decides whether it
// is resolved among line or text crayons, so it must fit the kind of the entry.
std::string TSiteAxisDepictions::ResolveCrayon(const std::string& variant, const char* entry, bool line)
{
    TvisCrayonList& list = line ? static_cast<TvisCrayonList&>(TvisLineCrayonList::Instance())
                                : static_cast<TvisCrayonList&>(TvisTextCrayonList::Instance());
    std::string name;
    SelectDepiction(variant).GetString(entry, name);
    return list.ResolveCrayonName(name);
}

void TSiteAxisDepictions::ApplyLineCrayon(const std::string& variant, bool floor, Tv2dObject& object)
{
    object.SetCrayon(ResolveCrayon(variant, floor ? kFloorAxisLine : kElevationAxisLine, true));
}

void TSiteAxisDepictions::ApplyTextCrayon(const std::string& variant, bool floor, Tv2dObject& object)
{
    object.SetCrayon(ResolveCrayon(variant, floor ? kFloorAxisText : kElevationAxisText, false));
}

void TSiteAxisDepictions::ApplyCircleCrayon(const std::string& variant, bool floor, Tv2dObject& object)
{
    object.SetCrayon(ResolveCrayon(variant, floor ? kFloorAxisCircle : kElevationAxisCircle, true));
}

double TSiteAxisDepictions::GetFloorDiameter(const std::string& variant)
{
    return SelectDepiction(variant).GetDouble(kFloorDiameter);
}

double TSiteAxisDepictions::GetElevationDiameter(const std::string& variant)
{
    return SelectDepiction(variant).GetDouble(kElevationDiameter);
}

bool TSiteAxisDepictions::GetPerpInElevation(const std::string& variant)
{
    return SelectDepiction(variant).GetBoolean(kPerpInElevation);
}

void RegisterSiteAxes()
{
    TwClassFactories::Register<TmodSiteAxis2D>();
    TwClassFactories::Register<TmodSiteAxisRef2D>();
    // Creates the depictions now, because the refs only look for existing ones and would otherwise
    // not be entered as clients.
    TSiteAxisDepictions::Instance();
}

void UnregisterSiteAxes()
{
    TmodSiteAxis2DNameService::Release();
    // the cluster belongs to the option base, which frees it
    TSiteAxisDepictions::Forget();
}

} // namespace sy
