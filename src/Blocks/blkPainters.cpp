/*
 * Draws blocks in the floor plan and in block printouts, and keeps the crayons and settings used
 * for this. The floor painter adds outline, axes and label to the view, and grips when the block
 * is painted on screen as its own owner. The printout painter sorts the objects on a block into
 * members and others, hands both to the floor's painter list and may fade the others. Both ask the
 * block for its depiction name and look up the settings of that variant. Layers and colour blends
 * set on the view manager are shared state, so they are taken back on the error paths too.
 */
#include "Blocks/blkPainters.h"

#include "Blocks/blkGeometry.h"
#include "Blocks/blkPolygons.h"
#include "Geometry2D/geoPolygon2D.h"
#include "Geometry2D/geoTransform2D.h"
#include "Groups/grpGroups.h"
#include "Options/optPageDescriptions.h"
#include "Root/wCapabilities.h"
#include "Views/visColorOptions.h"
#include "Views/visCrayons.h"
#include "v2d/Attribs/v2dColors.h"
#include "v2d/Attribs/v2dCrayons.h"
#include "v2d/Attribs/v2dExtLineAttribs.h"
#include "v2d/Attribs/v2dExtTextAttribs.h"
#include "v2d/Render/v2dCanvas.h"
#include "v2d/v2dNewTexts.h"
#include "v2d/v2dPoints.h"
#include "v2d/v2dPolygons.h"
#include "v2d/v2dSymbols.h"
#include "v2d/v2dViewManager.h"

#include <cmath>

namespace sy
{

namespace
{
// True for painting on a screen canvas; printing, a missing canvas and other devices all count as
// not on screen. Axes and grips depend on it.
bool OnScreen(const Tv2dViewManager& viewManager, TvisPainterList& list)
{
    return !list.Definition().Printing && viewManager.Canvas != nullptr &&
           viewManager.Canvas->GetDeviceKind() == dkScreen;
}

// Gives a colour its three variants (normal, selected, third) for two named schemas, so outline
// and label change together when the schema changes.
void SetBlockColors(Tv2dColor& color)
{
    color.UseSchemas(true);
    color.SetColors(0x800000, kvisDefaultSelectionColor, 0x808080, "Stavoryn", true);
    color.SetColors(0xFFFF00, kvisDefaultSelectionColor, 0xC0C0C0, "CAD", false);
}
} // namespace

void DefineBlockCrayons()
{
    // The crayon is made without a name and gets it when the list takes it over. After the move
    // the pointer is empty, so everything must be set before AddCrayon.
    auto line = std::make_unique<Tv2dPrintLineAttrib>("");
    SetBlockColors(*line->Color);
    line->PrintColor->SetColors(0x800000, kvisDefaultSelectionColor, 0x808080);
    line->ScreenStyle->SetAll(1, psDashDot);
    line->PrintStyle->SetAll(psDashDot, 0.35);
    TvisLineCrayonList::Instance().AddCrayon(std::move(line), kblkOutlineCrayon);

    auto text = std::make_unique<Tv2dExtTextAttrib>("");
    SetBlockColors(*text->Color);
    text->FontStyle = std::make_unique<Tv2dFontStyle>();
    for (int variant = 0; variant < 3; ++variant)
    {
        text->FontStyle->SetFontName(variant, "Arial");
        // the selected variant is bold
        text->FontStyle->SetStyle(variant, variant == 1 ? 1 : 0);
    }
    auto height = std::make_unique<Tv2dVectorFontHeight>();
    height->SetHeights(0.35, 0.35, 0.35);
    text->SetFontHeight(std::move(height));
    TvisTextCrayonList::Instance().AddCrayon(std::move(text), kblkLabelCrayon);

    Tv2dCrayons& crayons = Tv2dCrayons::Instance();
    // This outline is the red one for blocks without a group, so a colour value holds its red part
    // in the lowest byte. The fourth argument is the variant; variant 1 takes the selection
    // colour, as in the label's font styles above.
    crayons.DefineLineCrayon(kblkUnassignedCrayon, 0x0000FF, 3, 0, psSolid);
    crayons.DefineLineCrayon(kblkUnassignedCrayon, kvisDefaultSelectionColor, 3, 1, psSolid);
    crayons.DefineLineCrayon(kblkUnassignedCrayon, 0x0000FF, 3, 2, psSolid);
}

// ---------------------------------------------------------------- depictions

TblockPolygonDepictions::TblockPolygonDepictions(TAccessControl* control)
    : TDepictions(DepictionClusterPath("BlockPolygons", "Blockpolygone"), control), TCurrentDepictions(this)
{
}

void TblockPolygonDepictions::DefineEntries()
{
    // The entry names are the link between this list, the option page and the getters below, which
    // look values up by the same text. Renaming one means renaming it in all three places.
    AddString("PolygonCrayon", kblkOutlineCrayon);
    AddString("TextCrayon", kblkLabelCrayon);
    AddString("AxesCrayon", "Standard");
    AddDouble("AxesSize", 0.2);
    AddEntry(std::make_unique<Tv2dColorEntry>("BlendColor", 0x808080));
    AddInteger("Transparency", 0);
    AddBoolean("DoBlendNonMembers", false);
    AddBoolean("DepictEmbedded", false);
    TDepictions::DefineEntries();
}

void TblockPolygonDepictions::FillDepictionPage(ToptPageDescription& page)
{
    std::vector<std::string> lineNames, textNames;
    TvisLineCrayonList::Instance().AddCrayonNames(lineNames);
    TvisTextCrayonList::Instance().AddCrayonNames(textNames);
    // Adds one option to the page and returns a pointer to it for the settings that only some
    // editors need. The pointer leads into the Options vector and may dangle as soon as the next
    // option is added, so each result is used up before the next call.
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
    add(ToptEditorKind::LineCrayon, "PolygonCrayon", "Linie", "Umrandung", "Darstellung")->Items = lineNames;
    add(ToptEditorKind::LineCrayon, "AxesCrayon", "Linie", "Achsen", "Darstellung")->Items = lineNames;
    // Lets the size run from 0 to 10 m in steps of 0.05; the value is a length in the drawing, as
    // the painter also uses it to place a grip.
    ToptOptionDescription* size = add(ToptEditorKind::Metric, "AxesSize", "Darstellungsgrösse", "Achsen", "Darstellung");
    size->Step = 0.05;
    size->Min = 0;
    size->Max = 10;
    size->Decimals = 2;
    size->Unit.assign(1, 'm');
    add(ToptEditorKind::TextCrayon, "TextCrayon", "Schrift", "Beschriftung", "Darstellung")->Items = textNames;
    add(ToptEditorKind::CheckBox, "DepictEmbedded", "Eingeschachtelte Blöcke darstellen", "Allgemein",
        "Blockausdrucke");
    const char* masked = "Enthaltene Objekte, die nicht im Block sind";
    add(ToptEditorKind::CheckBox, "DoBlendNonMembers", "Maskieren", masked, "Blockausdrucke");
    add(ToptEditorKind::Color, "BlendColor", "Farbe", masked, "Blockausdrucke");
    // The same 0 to 100 percent that CreateNonMemberBlend passes on as the share of the object's
    // own colour.
    ToptOptionDescription* t = add(ToptEditorKind::Integer, "Transparency", "Transparenz", masked, "Blockausdrucke");
    t->Min = 0;
    t->Max = 100;
    t->Unit = "%";
}

void TblockPolygonDepictions::ApplyPolygonCrayon(const std::string& variant, Tv2dObject& object)
{
    std::string name;
    SelectDepiction(variant).GetString("PolygonCrayon", name);
    TvisLineCrayonList::Instance().ApplyCrayon(name, object);
}

void TblockPolygonDepictions::ApplyAxesCrayon(const std::string& variant, Tv2dObject& object)
{
    std::string name;
    SelectDepiction(variant).GetString("AxesCrayon", name);
    TvisLineCrayonList::Instance().ApplyCrayon(name, object);
}

void TblockPolygonDepictions::ApplyTextCrayon(const std::string& variant, Tv2dObject& object)
{
    std::string name;
    SelectDepiction(variant).GetString("TextCrayon", name);
    TvisTextCrayonList::Instance().ApplyCrayon(name, object);
}

double TblockPolygonDepictions::GetAxesSize(const std::string& variant)
{
    return SelectDepiction(variant).GetDouble("AxesSize");
}

bool TblockPolygonDepictions::GetDepictEmbedded(const std::string& variant)
{
    return SelectDepiction(variant).GetBoolean("DepictEmbedded");
}

std::unique_ptr<Tv2dColorBlend> TblockPolygonDepictions::CreateNonMemberBlend(const std::string& variant)
{
    ToptWorkList& work = SelectDepiction(variant);
    if (!work.GetBoolean("DoBlendNonMembers"))
        return nullptr;
    // Without a colour entry of the expected type there is no fading at all, just as when the
    // option is off; callers must expect null.
    auto* color = dynamic_cast<Tv2dColorEntry*>(work.FindEntry("BlendColor"));
    if (!color)
        return nullptr;
    auto blend = std::make_unique<Tv2dColorBlend>();
    blend->SetFade(color->Value, work.GetInteger("Transparency"));
    return blend;
}

// ---------------------------------------------------------------- block painter

TblockPolygonPainter::TblockPolygonPainter() : TvisPainter(TblockPolygon::StaticClass(), true) {}

// Adds the parts of one block to the layer "Blockpolygone", using the settings of the block's own
// depiction variant. Objects that are not blocks are passed over before the view manager is
// touched.
void TblockPolygonPainter::PaintObject(TObject* object, Tv2dViewManager& viewManager, TObject* owner,
                                       TvisPainterList& list)
{
    auto* block = dynamic_cast<TblockPolygon*>(object);
    if (!block)
        return;
    TblockPolygonDepictions& depictions = TblockPolygonDepictions::Instance();
    std::string variant;
    block->GetDepictionName(variant);
    const bool screen = OnScreen(viewManager, list);
    const int viewList = viewManager.DefaultViewList;
    viewManager.SetCurrentLayer(list.QualifyLayerName("Blockpolygone"));
    try
    {
        auto outline = std::make_unique<Tv2dPolyline>(block->GetPolygon(), true, true);
        outline->SetLevel(90);
        // A block whose group is missing or has been deleted gets the registry crayon instead of
        // the one chosen in the settings, so it stands out.
        if (block->GetGroup())
            depictions.ApplyPolygonCrayon(variant, *outline);
        else
            outline->SetCrayon(kblkUnassignedCrayon);
        viewManager.AddObject(std::move(outline), owner, std::string(), 3, viewList);

        const TgeoSystem2D& system = block->GetSystem();
        if (screen)
        {
            auto axes = std::make_unique<Tv2dUCSSymbol>(true);
            axes->Origin = system.Origin;
            // The symbol is turned back a quarter against the first axis: with Axis1 pointing
            // along +Y, GetAngle gives pi/2 and the symbol gets angle 0.
            axes->Angle = block->GetAngle() - M_PI / 2;
            axes->Size = depictions.GetAxesSize(variant);
            axes->SetLevel(92);
            depictions.ApplyAxesCrayon(variant, *axes);
            viewManager.AddObject(std::move(axes), owner, std::string(), 3, viewList);
        }

        // Without a group the label text is empty; the text object is added all the same.
        auto label = std::make_unique<Tv2dNewText>(true);
        label->SetText(block->GetLabel(), block->GetLabelPosition().X, block->GetLabelPosition().Y,
                       block->LabelAngle, -1);
        label->SetVertAlign(block->LabelVertAlign);
        label->SetHorzAlign(block->LabelHorzAlign);
        label->SetLevel(91);
        depictions.ApplyTextCrayon(variant, *label);
        viewManager.AddObject(std::move(label), owner, std::string(), 3, viewList);

        // Grips are for editing, so they are left out when the block is drawn for another owner,
        // on paper or on any device that is not a screen.
        if (owner == block && screen)
        {
            const double size = depictions.GetAxesSize(variant);
            const TgeoPoint2D& l = block->GetLabelPosition();
            // The index in this array becomes the grip's number: 0 axes origin, 1 end of the first
            // axis, 2 label position, 3 a point one unit along the label's direction. With the
            // label at (2, 3) and angle 0, grip 3 stands at (3, 3).
            const TgeoPoint2D grips[] = {
                system.Origin,
                TgeoPoint2D(system.Origin.X + size * system.Axis1.X, system.Origin.Y + size * system.Axis1.Y),
                l,
                TgeoPoint2D(l.X + std::cos(block->LabelAngle), l.Y + std::sin(block->LabelAngle)),
            };
            for (int i = 0; i < 4; ++i)
                viewManager.AddSelectionObject(std::make_unique<Tv2dGrip>(i, grips[i].X, grips[i].Y), owner,
                                               "BASEGRIP_CRAYON", -1, viewList, 1000);
            const TgeoPolygon2D& polygon = block->GetPolygon();
            // Vertex grips start at 1000, which keeps them apart from base grips 0 to 3; vertex 2
            // has number 1002.
            for (int i = 0; i < polygon.GetCount(); ++i)
                viewManager.AddSelectionObject(
                    std::make_unique<Tv2dGrip>(1000 + i, polygon.GetPoint(i)->X, polygon.GetPoint(i)->Y), owner,
                    "GRIP_CRAYON", -1, viewList, 1000);
            if (block->IsSelected())
                viewManager.SelectOwner(owner);
        }
    }
    catch (...)
    {
        // The current layer outlasts this call, so it is cleared before the error goes on;
        // otherwise later objects would land on the block's layer.
        viewManager.ClearCurrentLayer();
        throw;
    }
    viewManager.ClearCurrentLayer();
}

// ---------------------------------------------------------------- block printouts

TblockCompositePainter::TblockCompositePainter() : TvisCompositePainter(TblockPolygon::StaticClass(), true) {}

// Paints in two passes: first the members and the block itself, then whatever else lies on the
// block, faded if the variant asks for it. Both lists are cleaned first so that no object comes in
// both passes.
void TblockCompositePainter::PaintObject(TObject* object, Tv2dViewManager& viewManager, TObject* owner,
                                         TvisPainterList&)
{
    auto* block = dynamic_cast<TblockPolygon*>(object);
    if (!block)
        return;
    TblockPolygonDepictions& depictions = TblockPolygonDepictions::Instance();
    std::string variant;
    block->GetDepictionName(variant);
    IwDocument* document = block->GetDocument();
    IwFoilFolder* folder = document ? document->GetFoilFolder() : nullptr;

    TwReferenceList members;
    block->CollectMembers(members);
    TwReferenceList others;
    block->CollectObjectsOnBlock(others, depictions.GetDepictEmbedded(variant));
    TgrpGroup* group = block->GetGroup();
    // Runs backwards because deleting an item moves the later ones down.
    for (int i = others.GetCount() - 1; i >= 0; --i)
    {
        TwObject* o = others.GetObject(i);
        if (!o)
            continue;
        // With a group, an entry counts as a member only while the group still holds it. An entry
        // that has left the group stays in others and is painted as a non-member.
        const bool member = members.Contains(o) && (!group || group->Contains(o));
        // Outlined objects the block selectors accept, such as walls, are dropped altogether when
        // this block's group does not hold them. Without a group that applies to each of them not
        // already painted as a member.
        const bool foreignWall = TblockSelectors::Instance().Accepts(o) && dynamic_cast<IsyOutlinedObject*>(o) &&
                                 !(group && group->Contains(o));
        if (member || foreignWall)
            others.Delete(i);
    }
    // Must come after the loop above, which still needs the unfiltered members.
    if (group)
        for (int i = members.GetCount() - 1; i >= 0; --i)
            if (TwObject* o = members.GetObject(i); o && !group->Contains(o))
                members.Delete(i);
    // The block joins after the filter, so it is painted whether or not its group holds it.
    // CollectObjectsOnBlock lists the block too, and without the removal it would be painted
    // twice.
    members.Add(block);
    others.Remove(block);

    TvisPainterList& floor = GetPainterList();
    for (int i = 0; i < members.GetCount(); ++i)
        if (TwObject* o = members.GetObject(i))
            floor.PaintObject(o, viewManager, owner);

    std::unique_ptr<Tv2dColorBlend> blend = depictions.CreateNonMemberBlend(variant);
    // Remembered separately, because the pointer is empty once the blend has been handed over, and
    // push and pop must match.
    const bool blended = blend != nullptr;
    if (blended)
        viewManager.PushColorBlend(std::move(blend));
    try
    {
        for (int i = 0; i < others.GetCount(); ++i)
        {
            auto* v = dynamic_cast<TwVisual*>(others.GetObject(i));
            if (!v)
                continue;
            // Without a foil folder there are no states to ask for, so everything is painted
            // normally.
            if (!folder)
            {
                floor.PaintObject(v, viewManager, owner);
                continue;
            }
            std::string foil;
            v->GetFoilName(foil);
            // State 0 paints normally and state 1 paints on the locked layer "FROZEN"; objects in
            // any other state are left out. An object without a foil name goes by the foil
            // "Standard". The members above are painted without this test.
            const int state = folder->GetFoilState(foil.empty() ? std::string("Standard") : foil);
            if (state == 0)
                floor.PaintObject(v, viewManager, owner);
            else if (state == 1)
            {
                viewManager.SetCurrentLayer("FROZEN");
                try
                {
                    floor.PaintObject(v, viewManager, owner);
                }
                catch (...)
                {
                    // Clears the layer here; the outer handler then takes back the blend, so both
                    // are undone whichever object fails.
                    viewManager.ClearCurrentLayer();
                    throw;
                }
                viewManager.ClearCurrentLayer();
                viewManager.LockLayer("FROZEN");
            }
        }
    }
    catch (...)
    {
        if (blended)
            viewManager.PopColorBlend();
        throw;
    }
    if (blended)
        viewManager.PopColorBlend();
}

} // namespace sy
