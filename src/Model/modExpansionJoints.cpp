/*
 * Models an expansion joint as an ordered list of vertical section lines in a wall, together with
 * its settings cluster and the reader and writer of its record. The sections and GapWidth are the
 * stored state, and gap polygons are computed from them on request for the painter and the spatial
 * entries. Move and Mirror change the sections inside a change bracket and send
 * wmShellRegenerated, while insertion, removal and Changed send wmMaterialChanged. On loading, the
 * reader tries the known section layouts until one fits, and Loaded then drops sections of
 * unusable length. RegisterExpansionJoints must run before the options are loaded.
 */
#include "Model/modExpansionJoints.h"

#include "Model/modExpansionJointDepictions.h"
#include "Model/modWall.h"
#include "Options/optClusterSlot.h"
#include "Options/optTranslation.h"
#include "Persistence/spBlocks.h"
#include "Persistence/spInterfaced.h"
#include "Persistence/spWriter.h"
#include "Root/wSpatial.h"

#include <cmath>
#include <functional>

namespace sy
{

// --- sections -------------------------------------------------------------------------

void TmodJointSection::MirrorAtPoint(double x, double y)
{
    // Side is a sign along the X axis, as the painter's marks show: -1 lies at smaller X.
    // Mirroring at a point swaps smaller and larger X, so the sign has to change with the end
    // points.
    TgeoLine2D::MirrorAtPoint(x, y);
    Side = -Side;
}

// The change of sign suits a vertical axis, which is the kind TmodExpansionJoint::Mirror lets
// through.
void TmodJointSection::MirrorAtLine(double x1, double y1, double x2, double y2)
{
    TgeoLine2D::MirrorAtLine(x1, y1, x2, y2);
    Side = -Side;
}

std::unique_ptr<TmodJointSection> TmodJointSection::CloneSection() const
{
    auto s = std::make_unique<TmodJointSection>(Tag, 0, 0, 0, 0);
    s->AssignSection(*this);
    return s;
}

// Tag is not copied here; CloneSection passes it to the constructor instead. A field added to the
// section must be added here as well, or clones and AssignFrom lose it.
void TmodJointSection::AssignSection(const TmodJointSection& source)
{
    P1 = source.P1;
    P2 = source.P2;
    Kind = source.Kind;
    Hidden = source.Hidden;
    Side = source.Side;
    JoinedToNext = source.JoinedToNext;
    Parameter = source.Parameter;
}

// The order must match ReadSection. Kind and Parameter are not part of it: the joint's writer puts
// Kind after each section and the parameters after the last one.
void TmodJointSection::WriteSection(uint32_t tag, IspFieldWriter& writer) const
{
    P1.WriteData(static_cast<int32_t>(tag), writer);
    P2.WriteData(static_cast<int32_t>(tag), writer);
    writer.WriteBoolean(tag, Hidden, IspFieldWriter::DefaultX);
    writer.WriteDouble(tag, Side, IspFieldWriter::DefaultX);
    writer.WriteBoolean(tag, JoinedToNext, IspFieldWriter::DefaultX);
}

bool TmodJointSection::ReadSection(IspDataBlockReader& reader)
{
    // Side goes through a local and is set after the other reads have succeeded. The points and
    // flags are read in place, so a section that fails is partly changed and should be discarded,
    // as TryLayout does.
    double side = 0;
    if (!P1.ReadData(reader) || !P2.ReadData(reader) || !reader.ReadBoolean(Hidden) || !reader.ReadDouble(side) ||
        !reader.ReadBoolean(JoinedToNext))
        return false;
    // Only -1, 0 and +1: a stored value of any other size (or NaN) keeps its sign.
    SetSide(std::isnan(side) ? 0.0 : side);
    return true;
}

// --- joint ----------------------------------------------------------------------------

// A client of the depiction cluster while it lives, so that a change of the
// cluster redraws it and a freed joint is never notified.
TmodExpansionJoint::TmodExpansionJoint()
{
    TmodExpansionJointDepictions::AddJoint(this);
}

TmodExpansionJoint::~TmodExpansionJoint()
{
    TmodExpansionJointDepictions::RemoveJoint(this);
}

void TmodExpansionJoint::InsertInto(TwObject* owner)
{
    // The state is taken before the base call, which may change it. A joint in state osLoaded
    // sends no notification when it is inserted.
    const uint8_t before = GetState();
    TwVisual::InsertInto(owner);
    if (before != osLoaded)
        Notify(wmMaterialChanged);
}

void TmodExpansionJoint::RemoveFromModel(bool takeOutOfOwnerList)
{
    // Sent before the base call, while the joint is still attached to its owner.
    Notify(wmMaterialChanged);
    TwVisual::RemoveFromModel(takeOutOfOwnerList);
}

void TmodExpansionJoint::AssignFrom(TwObject* source)
{
    TwVisual::AssignFrom(source);
    auto* other = dynamic_cast<TmodExpansionJoint*>(source);
    // Assigning a joint to itself must stop here, since clearing fSections below would destroy the
    // very sections to be copied.
    if (!other || other == this)
        return;
    Depiction = other->Depiction;
    FirstFlag = other->FirstFlag;
    GapWidth = other->GapWidth;
    SecondFlag = other->SecondFlag;
    fSections.clear();
    // Each section is cloned, so the two joints share none and can be edited or freed
    // independently.
    for (const auto& s : other->fSections)
        fSections.push_back(s->CloneSection());
}

TObject* TmodExpansionJoint::QueryFacet(int kind, TObject*)
{
    switch (kind)
    {
    case 1:
    case 5:
    case 10:
    case 16:
        return this;
    // The answer for this kind depends on the current relations, so it can change during the
    // joint's life, unlike the fixed answers above.
    case 7:
        return HasInverseRelation("CONNECTOR") ? nullptr : this;
    default:
        return nullptr;
    }
}

void TmodExpansionJoint::Changed()
{
    TwVisual::Changed();
    Notify(wmMaterialChanged);
}

TmodJointSection* TmodExpansionJoint::GetSection(int i) const
{
    // The sign is tested before the cast to size_t, where a negative index would become a huge
    // one. An index out of range gives null.
    return i >= 0 && i < GetSectionCount() ? fSections[static_cast<size_t>(i)].get() : nullptr;
}

TWall* TmodExpansionJoint::GetOwnerWall() const
{
    return dynamic_cast<TWall*>(GetOwner());
}

// Each visible section contributes one rectangle, with its X range from GapLeft and GapRight and
// its Y range from the end points. The result belongs to the caller and is never null, but it has
// no loops when there are no visible sections.
std::unique_ptr<TgeoPolyLoops2D> TmodExpansionJoint::GetGapPolygons() const
{
    auto loops = std::make_unique<TgeoPolyLoops2D>();
    for (const auto& s : fSections)
    {
        if (s->Hidden)
            continue;
        auto rect = std::make_unique<TgeoPolygon2D>();
        rect->SetRect(s->GapLeft(GapWidth), s->P1.Y, s->GapRight(GapWidth), s->P2.Y);
        loops->AddLoop(std::move(rect), 1e-6);
    }
    return loops;
}

// The polygon holds a single point, P1 of the first section. It stays empty when there is no
// section or the first one is hidden; later sections are not tried.
std::unique_ptr<TgeoPolygon2D> TmodExpansionJoint::GetAnchorPolygon() const
{
    auto p = std::make_unique<TgeoPolygon2D>();
    if (TmodJointSection* first = GetFirstSection(); first && !first->Hidden)
        p->AddPoint(first->P1.X, first->P1.Y, -1);
    return p;
}

void TmodExpansionJoint::AddSpatialEntries(TwSpatialObjectLocation& location, TwVisual* root)
{
    // Entries are made just for the visual that directly owns the joint, so a call with another
    // root adds nothing.
    if (root != GetOwner())
        return;
    // A gap with a width occupies an area and is entered as polygons; without one, the visible
    // section lines are entered instead.
    if (GapWidth > 0)
    {
        auto loops = GetGapPolygons();
        for (int i = 0; i < loops->GetCount(); ++i)
            location.AddEntry(new TwSpatialPolygonEntry(this, *loops->GetLoop(i)));
        return;
    }
    for (const auto& s : fSections)
        if (!s->Hidden)
            location.AddEntry(new TwSpatialLinearEntry(this, *s));
}

namespace
{
// Runs body between BeginChange and EndChange. EndChange is called on the exception path too,
// before the exception is passed on, so a failing body does not leave the change open.
template <class F> void ExpansionJointsInBracket(TwObject& o, F&& body)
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

// The second parameter is ignored, since a joint moves along X alone: Move(0.5, 2) shifts the
// sections by 0.5 in X and leaves Y as it is. Shifts of up to 1e-6 return without a change or a
// notification.
void TmodExpansionJoint::Move(double dx, double)
{
    if (std::fabs(dx) <= 1e-6)
        return;
    ExpansionJointsInBracket(*this,
                             [&]
                             {
                                 TranslateSections(dx, 0);
                                 Notify(wmShellRegenerated);
                             });
}

// Shifts the sections without a bracket or a notification; Move adds both around it.
void TmodExpansionJoint::TranslateSections(double dx, double)
{
    for (auto& s : fSections)
        s->Translate(dx, 0);
}

void TmodExpansionJoint::Mirror(const TgeoLine2D& line)
{
    // Accepts just a vertical axis, with X equal to within 1e-6, and otherwise does nothing. The
    // negated comparison also turns away NaN. For an axis at X = 3, a section at X = 2 with side 1
    // ends up at X = 4 with side -1.
    if (!(std::fabs(line.P2.X - line.P1.X) < 1e-6))
        return;
    ExpansionJointsInBracket(*this,
                             [&]
                             {
                                 for (auto& s : fSections)
                                     s->MirrorAtLine(line.P1.X, line.P1.Y, line.P2.X, line.P2.Y);
                                 Notify(wmShellRegenerated);
                             });
}

void TmodExpansionJoint::RemoveDegenerateSections()
{
    // Runs from the back, so that erasing an element does not shift the ones still to be visited.
    // The decrement inside the condition lets the unsigned index stop after 0.
    for (size_t i = fSections.size(); i-- > 0;)
    {
        const double l = fSections[i]->GetLength();
        // Keeps lengths from 0.001 to 1000 inclusive; written as a negated range, the test removes
        // a NaN length as well.
        if (!(l >= 0.001 && l <= 1000))
            fSections.erase(fSections.begin() + static_cast<std::ptrdiff_t>(i));
    }
}

// --- settings -------------------------------------------------------------------------

TmodExpansionJointSettings::TmodExpansionJointSettings(TAccessControl* control)
    : ToptSYCluster("ExpansionJoints.Settings", false, control)
{
}

TmodExpansionJointSettings::~TmodExpansionJointSettings()
{
    ToptClusterInstance<TmodExpansionJointSettings>::Forget(this);
}

TmodExpansionJointSettings& TmodExpansionJointSettings::Instance()
{
    return ToptClusterInstance<TmodExpansionJointSettings>::Instance();
}

// BuildPages refers to these entries by name, so a renamed entry has to be changed there too. The
// three integer distances are in millimetres, as the units of their rows state.
void TmodExpansionJointSettings::DefineEntries()
{
    AddInteger("MinLintelTopDistance", 40);
    AddInteger("MinOpeningTopDistance", 40);
    AddInteger("MinOpeningBottomDistance", 40);
    AddDouble("DefaultJointGap", 0.002);
    AddBoolean("AdjustLintelGaps", false);
    AddBoolean("ShiftSections", true);
    AddString("LintelTypes", "");
    AddBoolean("BendSurround", false);
}

void TmodExpansionJointSettings::BuildPages(ToptPageDescriptions& pages)
{
    using K = ToptEditorKind;
    struct TRow
    {
        const char* Sheet;
        const char* Group;
        const char* Entry;
        K Editor;
        const char* Caption;
        double Min, Max, Step;
        int Decimals;
        const char* Unit;
    };
    // The values are matched to the fields of TRow by position, so a field inserted in the middle
    // of TRow needs a value at the same place in each row.
    static const TRow rows[] = {
        {"Allgemein", "Standardfugenmaß", "DefaultJointGap", K::Double, "Fugenmaß", 0, 1000, 1, 1, "mm"},
        {"Allgemein", "Fugen über Segmenten", "BendSurround", K::CheckBox, "Dehnungsfuge vorbeiführen", 0, 0, 1, 0, ""},
        {"Allgemein", "Fugensegmente an Stürzen", "AdjustLintelGaps", K::CheckBox, "Fugen an Stürzen anpassen", 0, 0, 1,
         0, ""},
        {"Allgemein", "Fugensegmente an Stürzen", "ShiftSections", K::CheckBox, "Fugensegmente verschieben", 0, 0, 1, 0,
         ""},
        {"Allgemein", "Fugensegmente an Stürzen", "LintelTypes", K::Text, "Sturztypen", 0, 0, 1, 0, ""},
        {"Fugensegment einsetzen", "Sturzabstand", "MinLintelTopDistance", K::Integer, "Min. Abstand Oberkante Wand", 0,
         1000, 1, 0, "mm"},
        {"Fugensegment einsetzen", "Öffnungsabstand", "MinOpeningTopDistance", K::Integer,
         "Min. Abstand Oberkante Wand", 0, 1000, 1, 0, "mm"},
        {"Fugensegment einsetzen", "Öffnungsabstand", "MinOpeningBottomDistance", K::Integer,
         "Min. Abstand Unterkante Wand", 0, 1000, 1, 0, "mm"},
    };
    ToptPageDescription page;
    page.ClusterPath = fPath;
    for (const TRow& r : rows)
    {
        ToptOptionDescription o;
        o.Editor = r.Editor;
        o.Entry = r.Entry;
        o.Caption = r.Caption;
        o.Group = r.Group;
        o.Sheet = r.Sheet;
        o.Min = r.Min;
        o.Max = r.Max;
        o.Step = r.Step;
        o.Decimals = r.Decimals;
        o.Unit = r.Unit;
        page.Options.push_back(std::move(o));
    }
    pages.push_back(std::move(page));
}

// --- record ---------------------------------------------------------------------------

TmodExpansionJointReader::TmodExpansionJointReader()
    : TwVisualReader(TmodExpansionJoint::StaticClass(), "MOD_EXPANSION_JOINT", 1, 3)
{
}

namespace
{
using TSections = std::vector<std::unique_ptr<TmodJointSection>>;

// One layout attempt from the start of the item; empty when it does not fit.
TSections TryLayout(TspDataBlock& block, int minor, int layout)
{
    // Starts over, because an earlier attempt may have consumed part of the block. Layout 0 has
    // the kind after each section, layout 1 the kind and the parameter after each section, and
    // layout 2 the kind after each section and the parameters together at the end. Records of
    // minor 0 have no kinds.
    block.Rewind();
    TSections sections;
    int32_t n = 0;
    if (!block.ReadInteger(n) || n <= 0)
        return {};
    // Sections are appended as they are read: the count never pre-sizes.
    for (int32_t i = 0; i < n; ++i)
    {
        auto s = std::make_unique<TmodJointSection>(0, 0, 0, 0, 0);
        if (!s->ReadSection(block))
            return {};
        // A failed read here does not end the attempt: the section keeps its default values, and
        // the checks after the loop still decide whether the layout fits.
        if (minor > 0)
        {
            int32_t kind = 0;
            if (layout == 1)
            {
                double parameter = 0;
                if (block.ReadInteger(kind) && block.ReadDouble(parameter))
                {
                    s->Kind = kind;
                    s->Parameter = parameter;
                }
            }
            else if (block.ReadInteger(kind))
                s->Kind = kind;
        }
        sections.push_back(std::move(s));
    }
    if (layout == 2)
        for (auto& s : sections)
            if (!block.ReadDouble(s->Parameter))
                return {};
    // Joint sections are vertical, so end points more than 5e-4 apart in X, or NaN, show that the
    // values were read with the wrong layout.
    for (const auto& s : sections)
        if (!(std::fabs(s->P2.X - s->P1.X) < 5e-4))
            return {};
    // The layout must use up the block exactly. A record of two sections with parameters at the
    // end, read as layout 0, leaves two doubles over and is rejected.
    if (!block.Eof())
        return {};
    return sections;
}
} // namespace

bool TmodExpansionJointReader::ReadData(TspDataBlock& block, TObject* object)
{
    auto* joint = static_cast<TmodExpansionJoint*>(object);
    switch (block.GetTag())
    {
    case 0x10000000:
        // The order of these four fields must stay the same as in TmodExpansionJointWriter::Write.
        return block.ReadDouble(joint->GapWidth) && block.ReadString(joint->Depiction) &&
               block.ReadBoolean(joint->FirstFlag) && block.ReadBoolean(joint->SecondFlag);
    case 0x10000003:
    {
        const int minor = block.Minor;
        // Records from minor 3 on are read as layout 2 alone; older ones go through layouts 0, 1
        // and 2, and the first that fits wins.
        for (int layout = minor < 3 ? 0 : 2; layout < 3; ++layout)
        {
            TSections sections = TryLayout(block, minor, layout);
            if (sections.empty())
                continue;
            // Sections reach the joint after a whole attempt has succeeded, so rejected attempts
            // leave nothing behind in it.
            for (auto& s : sections)
                joint->AddSection(std::move(s));
            return true;
        }
        return false;
    }
    default:
        return false;
    }
}

void TmodExpansionJointReader::Loaded(TObject* object)
{
    TwVisualReader::Loaded(object);
    // TryLayout does not check lengths, so sections that are too short or too long are accepted
    // while reading and dropped here.
    static_cast<TmodExpansionJoint*>(object)->RemoveDegenerateSections();
}

TmodExpansionJointWriter::TmodExpansionJointWriter()
    : TwVisualWriter(TmodExpansionJoint::StaticClass(), "MOD_EXPANSION_JOINT", 1, 3)
{
}

void TmodExpansionJointWriter::Write(TObject* object)
{
    auto* joint = static_cast<TmodExpansionJoint*>(object);
    TspBlockWriter& w = *BlockWriter;
    constexpr int32_t x = IspFieldWriter::DefaultX;
    w.WriteDouble(0x10000000, joint->GapWidth, x);
    w.WriteString(0x10000000, joint->Depiction, x);
    w.WriteBoolean(0x10000000, joint->FirstFlag, x);
    w.WriteBoolean(0x10000000, joint->SecondFlag, x);
    // Writes what the reader calls layout 2: the count, then each section followed by its Kind,
    // then the parameters in the same section order. Any change to this order needs a new minor
    // version and a matching branch in the reader, since records of minor 3 are tried with this
    // layout alone.
    w.WriteInteger(0x10000003, joint->GetSectionCount(), x);
    for (int i = 0; i < joint->GetSectionCount(); ++i)
    {
        joint->GetSection(i)->WriteSection(0x10000003, w);
        w.WriteInteger(0x10000003, joint->GetSection(i)->Kind, x);
    }
    for (int i = 0; i < joint->GetSectionCount(); ++i)
        w.WriteDouble(0x10000003, joint->GetSection(i)->Parameter, x);
}

void RegisterExpansionJoints(TspFilerHierarchy& hierarchy)
{
    RegisterOptionTranslation("ExpansionJoints", "Dehnungsfugen");
    RegisterOptionTranslation("Settings", "Einstellungen");
    // made now, before the program loads the options: a cluster made on
    // first use would come after the load and never see its stored values
    TmodExpansionJointSettings::Instance();
    hierarchy.RegisterReader(std::make_unique<TmodExpansionJointReader>());
    hierarchy.RegisterWriter(std::make_unique<TmodExpansionJointWriter>());
    TwClassFactories::Register<TmodExpansionJoint>();
}

} // namespace sy
