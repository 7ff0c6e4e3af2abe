#include "App/syStartModules.h"

#include "App/syApp.h"
#include "App/syNavigation.h"
#include "App/syRuleQueries.h"
#include "Blocks/Plans/blkPlanOptions.h"
#include "Blocks/Plans/rptBlockEnumerators.h"
#include "Blocks/blkModule.h"
#include "Calculation/clcCache.h"
#include "Calculation/clcRegistration.h"
#include "Calculation/cmbWallCombinations.h"
#include "Clipboard/Store/clpClipboard.h"
#include "Clipboard/clpObjects.h"
#include "Clipboard/clpRenumbering.h"
#include "CmdStacks/cmdStacks.h"
#include "Controllers/ctrlRegistration.h"
#include "Controllers/ctrlSeams.h"
#include "Deprecated/wBrickJoints.h"
#include "Deprecated/wPolygons.h"
#include "Dimensions/dimModule.h"
#include "Geometry2D/geoInterlocks2D.h"
#include "Geometry2D/geoLevels.h"
#include "Geometry3D/ACIS/satEntities.h"
#include "Geometry3D/geoPlacement3D.h"
#include "Geometry3D/geoWingedEdges3D.h"
#include "Groups/grpDeliveryLots.h"
#include "Groups/grpGroups.h"
#include "Material/matDatabase.h"
#include "Material/matFilers.h"
#include "Material/matPlants.h"
#include "Model/Figures/figOverlayPropHolders.h"
#include "Model/Figures/modAnnotations.h"
#include "Model/Figures/modBlocks2D.h"
#include "Model/Figures/modDrawingFigures.h"
#include "Model/Figures/modHeightIndications.h"
#include "Model/Figures/modHelpLines.h"
#include "Model/Figures/modTextUtils.h"
#include "Model/Figures/modTexts2D.h"
#include "Model/Segments/WallPaintersSegments.h"
#include "Model/Segments/sgmBrickCutPositions.h"
#include "Model/Segments/sgmBrickJoints.h"
#include "Model/Segments/sgmBrickLoad.h"
#include "Model/Segments/sgmBrickPainters.h"
#include "Model/Segments/sgmBrickedAreas.h"
#include "Model/Segments/sgmBricks.h"
#include "Model/Segments/sgmDepictions.h"
#include "Model/Segments/sgmElementJoints.h"
#include "Model/Segments/sgmLayers.h"
#include "Model/Segments/sgmLintels.h"
#include "Model/Segments/sgmOpeningPainters.h"
#include "Model/Segments/sgmOpenings.h"
#include "Model/Segments/sgmPartPainters.h"
#include "Model/Segments/sgmPrefabParts.h"
#include "Model/Segments/sgmPropertyHolder.h"
#include "Model/Segments/sgmRolePages.h"
#include "Model/Segments/sgmSegmentFilers.h"
#include "Model/Segments/sgmSlots.h"
#include "Model/WallPainters.h"
#include "Model/modExpansionJointPainter.h"
#include "Model/modFramePainter.h"
#include "Model/modWallNumbers.h"
#include "Model/modFrames.h"
#include "Model/modModel.h"
#include "Model/modShellDepictions.h"
#include "Model/modShellViewports.h"
#include "Model/modSiteAxes.h"
#include "Model/modViewBuilders.h"
#include "Model/modViewContexts.h"
#include "Model/modViewerFile.h"
#include "Model/modWall.h"
#include "Model/modWallAttribPainters.h"
#include "Model/modWallNumbering.h"
#include "ModelProperties/wModelProperties.h"
#include "ModelProperties/wVisualPropHolder.h"
#include "NameProviders/grpNameProviders.h"
#include "NameProviders/wObjectNameProviders.h"
#include "Options/optAccessControls.h"
#include "Options/optClusterFilers.h"
#include "Options/optClusters.h"
#include "Options/optParameterFilers.h"
#include "Options/optPathSettings.h"
#include "Options/optPresetOptions.h"
#include "Plans/prtPlanModule.h"
#include "Options/optTranslation.h"
#include "PaperSpace/psLayouters.h"
#include "PaperSpace/psModule.h"
#include "Parquetry/pqtStrategies.h"
#include "Persistence/spFilers.h"
#include "Persistence/spManagedObjects.h"
#include "Persistence/utlParams.h"
#include "Printing/prtModule.h"
#include "ProjectData/modProjectData.h"
#include "Properties/propRegistration.h"
#include "Relations/WallReferences/relWallReferences.h"
#include "Relations/relAssociations.h"
#include "Relations/relPolygons.h"
#include "Relations/relRegistration.h"
#include "Remarks/remDataFields.h"
#include "Reports/rptModule.h"
#include "Root/wCapabilities.h"
#include "Root/wModelParts.h"
#include "Root/wRoot.h"
#include "Shell/syFileLock.h"
#include "Tools/tlMeasureTools.h"
#include "Tools/tlRegistration.h"
#include "Tools/tlSelectionTool.h"
#include "Users/usrRights.h"
#include "Users/usrUserFilers.h"
#include "Utils/Rules/utlFunctions.h"
#include "Utils/Rules/utlRuleEvaluators.h"
#include "Utils/utlServices.h"
#include "Utils/utlTranslation.h"
#include "Velto/Printing/prtVeltoModule.h"
#include "ViewContexts/syNodeViews.h"
#include "Views/dimDepictions.h"
#include "Views/visDepictions.h"
#include "Views/visColorOptions.h"
#include "Views/visModule.h"
#include "v2d/v2dModule.h"
#include "v2d/v2dNewTexts.h"
#include "v3d/ViewerModelControllers.h"
#include "v3d/v3dRegistration.h"
#include "v3d/v3dWallRefPainters.h"

namespace sy
{

namespace
{
// Bricks of older files name a joint object of the older records' module;
// the brick joints read its values through this.
bool ReadOldBrickJoint(const TObject& object, TsgmLegacyJointValues& values)
{
    auto* joint = dynamic_cast<const TBrickJoint*>(&object);
    if (!joint)
        return false;
    values = {joint->SystemCode, joint->LeftType, joint->RightType, joint->Flag};
    return true;
}

// What the holder of every visual object asks of the modules above it: the
// foils of the document for the "Folie" choice, and the groups for the
// "Gruppen" row (members are the objects with an outline of their own).
TVisualPropSeams VisualPropertySeams()
{
    TVisualPropSeams seams;
    seams.FoilNames = [](IwFoilFolder& folder, std::vector<std::string>& names)
    {
        if (auto* foils = dynamic_cast<IvisFoilFolder*>(&folder))
            names = foils->GetFoilNames();
    };
    seams.IsGroupMember = [](TwObject& object)
    { return dynamic_cast<IsyOutlinedObject*>(&object) != nullptr; };
    seams.GroupNames = [](TObject& groupTable, TwObject& object)
    {
        std::vector<std::string> names;
        if (auto* table = dynamic_cast<TgrpGroupTable*>(&groupTable))
            table->AddGroupNames(&object, names);
        return names;
    };
    return seams;
}

// The screen colours the document nodes draw their rubber bands with.
ctrl::TColorOptions ScreenColorOptions()
{
    TvisColorOptions* colors = TvisColorOptions::Instance();
    if (!colors)
        return {};
    return {colors->GetSchemaIndex(), colors->GetColor(ciSelection)};
}
} // namespace

void BuildCoreStartList(TStartList& list, TspFilerHierarchy& filers, const TStartSlotFiller& platform)
{
    auto slot = [&](TStartSlot at)
    {
        if (platform)
            platform(at, list);
    };
    slot(TStartSlot::Foundation);
    list.Add(
        "SmallServices", [] { RegisterSmallServices(); }, [] { TTranslationTable::ReleaseInstance(); });
    list.Add("Persistence", [&filers] { RegisterPersistence(filers); });
    // plan files are read under the lock, by the viewer and the tools alike
    list.Add(
        "FileLock", [] { InstallFileLock(); }, [] { UninstallFileLock(); });
    // the rule language: function families, operators, parameter records
    list.Add(
        "RuleFunctions", [] { RegisterRuleFunctions(); }, [] { ReleaseRuleFunctions(); });
    list.Add(
        "RuleOperators", [] { RegisterRuleOperators(); }, [] { ReleaseRuleOperators(); });
    list.Add("ParamFilers", [&filers] { RegisterParamFilers(filers); });
    list.Add(
        "UserRights", [] { RegisterUserRights(); }, [] { UnregisterUserRights(); });
    list.Add("ProgramUsers", [&filers] { RegisterProgramUsers(filers); });
    list.Add(
        "AccessControls",
        []
        {
            RegisterAnonymousAccessControl();
            RegisterProgramAccessControls();
        },
        [] { TAccessControls::ReleaseInstance(); });
    list.Add(
        "UserContainer", [&filers] { RegisterProgramUserContainer(filers); },
        [] { ReleaseUserContainerModule(); });
    list.Add(
        "OptionTranslations", [] { RegisterProgramOptionTranslations(); },
        [] { ToptTranslation::ReleaseInstance(); });
    // the option root goes before the modules that put clusters into it
    list.Add(
        "OptionRoot", [] { ToptAppBase::Instance(); }, [] { ToptAppBase::ReleaseInstance(); });
    list.Add(
        "PathSettings", [] { RegisterPathSettings(); }, [] { UnregisterPathSettings(); });
    list.Add("PresetOptions", [] { RegisterPresetOptions(); });
    list.Add("ClusterFilers", [&filers] { RegisterClusterFilers(filers); });
    list.Add("ParameterFilers", [&filers] { RegisterParameterFilers(filers); });
    list.Add("GeoLevelFilers", [&filers] { RegisterGeoLevelFilers(filers); });
    list.Add("GeoInterlockFilers", [&filers] { RegisterGeoInterlockFilers(filers); });
    list.Add("WingedEdgeFilers", [&filers] { RegisterWingedEdgeFilers(filers); });
    list.Add("PlacementFilers", [&filers] { RegisterPlacementFilers(filers); });
    list.Add(
        "SatEntities", [] { RegisterSatEntities(); }, [] { UnregisterSatEntities(); });
    // the drawing engine's singletons
    list.Add(
        "DrawingEngine", [] { RegisterV2d(); }, [] { UnregisterV2d(); });
    list.Add(
        "DrawingTexts", [] { RegisterNewTextFactories(); }, [] { UnregisterNewTextFactories(); });
    slot(TStartSlot::Drawing);
    // the model: materials and project data below the model root
    list.Add(
        "Material", [&filers] { RegisterMaterial(filers); }, [] { ReleaseMaterial(); });
    list.Add(
        "ProjectData", [&filers] { RegisterProjectData(filers); }, [] { ReleaseProjectData(); });
    list.Add(
        "ModelRoot", [&filers] { RegisterRoot(filers); }, [] { UnregisterRoot(); });
    list.Add(
        "ModelParts", [] { RegisterModelParts(); }, [] { UnregisterModelParts(); });
    // the model's group table with its groups and roles
    list.Add(
        "Groups", [&filers] { RegisterGroups(filers); }, [] { UnregisterGroups(); });
    // delivery batches: the role record and its prototype
    list.Add("DeliveryLots", [&filers] { RegisterDeliveryLots(filers); });
    list.Add(
        "CommandStacks", [] { RegisterCmdStacks(); }, [] { UnregisterCmdStacks(); });
    slot(TStartSlot::ModelFile);
    list.Add(
        "Properties", [] { RegisterProperties(); }, [] { UnregisterProperties(); });
    list.Add(
        "Views", [] { RegisterViews(); }, [] { UnregisterViews(); });
    list.Add(
        "Depictions", [] { RegisterDepictions(); }, [] { UnregisterDepictions(); });
    list.Add(
        "DimDepictions", [] { RegisterDimDepictions(); }, [] { UnregisterDimDepictions(); });
    list.Add(
        "ModelProperties", [] { RegisterModelProperties(); }, [] { UnregisterModelProperties(); });
    list.Add(
        "VisualPropertySeams", [] { SetVisualPropSeams(VisualPropertySeams()); },
        [] { SetVisualPropSeams({}); });
    slot(TStartSlot::PropertyView);
    list.Add(
        "Controllers", [] { RegisterControllers(); }, [] { UnregisterControllers(); });
    list.Add(
        "ScreenColorOptions", [] { ctrl::SetColorOptionsSource(ScreenColorOptions); },
        [] { ctrl::SetColorOptionsSource({}); });
    // the interactive tools of the 2D views and their settings
    list.Add(
        "Tools",
        []
        {
            RegisterTools();
            tl::SetWallTest([](TObject* shown) { return dynamic_cast<TWall*>(shown) != nullptr; });
        },
        [] { UnregisterTools(); });
    // documents show their views through the view contexts
    list.Add(
        "ViewContexts", [] { RegisterViewContexts(); }, [] { UnregisterViewContexts(); });
    list.Add("DeprecatedFilers", [&filers] { RegisterDeprecated(filers); });
    list.Add("FrameFilers", [&filers] { RegisterFrames(filers); });
    list.Add("FramePainters", [] { RegisterFramePainters(); });
    // clipboard objects and the registry of numberers of pasted objects
    list.Add(
        "ClipboardObjects", [&filers] { RegisterClipboardObjects(filers); }, [] { TclpRenumberer::Release(); });
    // the building model
    list.Add(
        "BuildingModel", [&filers] { RegisterModel(filers); }, [] { UnregisterModel(); });
    list.Add(
        "WallNumbering", [] { RegisterWallNumbering(); }, [] { UnregisterWallNumbering(); });
    list.Add(
        "SiteAxes", [] { RegisterSiteAxes(); }, [] { UnregisterSiteAxes(); });
    list.Add("ModelViewContexts", [] { RegisterModelViewContexts(); });
    list.Add(
        "ViewerFileParts",
        [] { SetViewerPartClasses({&TMaterialDatabase::StaticClass(), &TPlantList::StaticClass()}); },
        [] { SetViewerPartClasses({}); });
    // a viewer file's bricks are measured against the material database it brings
    list.Add(
        "ViewerDataMaterials",
        [] {
            ctrl::SetViewerDataMaterials([](TObject& data) -> TObject* {
                auto* additional = dynamic_cast<TViewerAdditionalData*>(&data);
                return additional ? additional->MaterialDatabase.get() : nullptr;
            });
        },
        [] { ctrl::SetViewerDataMaterials({}); });
    list.Add(
        "WallTransitions", [&filers] { RegisterWallStateTransitions(filers); },
        [] { UnregisterWallStateTransitions(); });
    list.Add(
        "Segments", [&filers] { RegisterSegments(filers); }, [] { UnregisterSegments(); });
    list.Add("SegmentDepictions", [] { RegisterSegmentDepictions(); });
    list.Add(
        "ViewBuilders", [] { RegisterViewBuilders(); }, [] { UnregisterViewBuilders(); });
    list.Add(
        "ShellViewports", [] { RegisterShellViewports(); }, [] { UnregisterShellViewports(); });
    // after the shell views, whose section list takes the 2D shells' painter
    list.Add(
        "BuildingModelPainters", [] { RegisterModelPainters(); }, [] { UnregisterModelPainters(); });
    // expansion joints in wall elevations, with the hint's phrases
    list.Add("ExpansionJointPainter", [] { RegisterExpansionJointPainter(); });
    list.Add("ShellDepictions", [] { RegisterShellDepictions(); });
    list.Add(
        "WallPainters", [] { RegisterWallPainters(); }, [] { UnregisterWallPainters(); });
    // the wall attributes' painter stands behind the wall painter of each key
    list.Add("WallAttribPainters", [] { RegisterWallAttribPainters(); });
    list.Add(
        "WallPainterSegmentSeams", [] { RegisterWallPainterSegmentSeams(); }, [] { UnregisterWallPainterSegmentSeams(); });
    list.Add(
        "Openings", [&filers] { RegisterOpenings(filers); }, [] { UnregisterOpenings(); });
    list.Add(
        "OpeningPainters", [] { RegisterOpeningPainters(); }, [] { UnregisterOpeningPainters(); });
    list.Add(
        "Slots", [&filers] { RegisterSlots(filers); }, [] { UnregisterSlots(); });
    list.Add(
        "Bricks", [&filers] { RegisterBricks(filers); }, [] { UnregisterBricks(); });
    list.Add("BrickPainters", [] { RegisterBrickPainters(); }, [] { UnregisterBrickPainters(); });
    list.Add(
        "RuleQueries", [] { RegisterRuleQueries(); }, [] { UnregisterRuleQueries(); });
    list.Add("Layers", [&filers] { RegisterLayers(filers); });
    list.Add(
        "PrefabParts", [&filers] { RegisterPrefabParts(filers); }, [] { UnregisterPrefabParts(); });
    list.Add(
        "SpecialParts", [&filers] { RegisterSpecialParts(filers); }, [] { UnregisterSpecialParts(); });
    list.Add("PartPainters", [] { RegisterPartPainters(); }, [] { UnregisterPartPainters(); });
    list.Add(
        "ElementJoints", [&filers] { RegisterElementJoints(filers); }, [] { UnregisterElementJoints(); });
    list.Add(
        "OldBrickJoints", [&filers] { RegisterOldBrickJoints(filers); }, [] { UnregisterOldBrickJoints(); });
    list.Add(
        "BrickJoints",
        [&filers] { RegisterBrickJoints(filers, &TBrickJoint::StaticClass(), &ReadOldBrickJoint); },
        [] { UnregisterBrickJoints(); });
    list.Add(
        "BrickLoadAttribs", [&filers] { RegisterBrickLoadAttribs(filers); }, [] { UnregisterBrickLoadAttribs(); });
    list.Add("BrickCutPositions", [&filers] { RegisterBrickCutPositions(filers); });
    list.Add("RolePages", [] { RegisterRolePages(); });
    list.Add(
        "SegmentProperties", [] { RegisterSegmentPropertyHolder(); }, [] { UnregisterSegmentPropertyHolder(); });
    // free 2D figures and DXF blocks
    list.Add(
        "Figures",
        [&filers]
        {
            RegisterFigures(filers);
            RegisterFigurePainters();
        },
        [] { UnregisterFigures(); });
    // lines, polylines, circles, dimension lines, splitters and figure objects
    list.Add(
        "DrawingFigures",
        [&filers]
        {
            RegisterDrawingFigures(filers);
            RegisterDrawingFigurePainters();
        },
        [] { UnregisterDrawingFigures(); });
    // construction lines of walls and floors, on screen only
    list.Add(
        "HelpLines", [] { RegisterHelpLines(); }, [] { UnregisterHelpLines(); });
    // the drawing overlays in "Eigenschaften"
    list.Add("OverlayProperties", [] { RegisterOverlayPropertyHolder(); });
    // text wrapping and line stacking of text boxes, multi-line texts and report cells
    list.Add(
        "TextUtils", [] { RegisterTextUtils(); }, [] { UnregisterTextUtils(); });
    // level marks of wall elevations
    list.Add("HeightIndications", [&filers] { RegisterHeightIndications(filers); });
    // free texts of plans and elevations
    list.Add("Texts", [&filers] { RegisterTexts2D(filers); });
    // text boxes with their pointers
    list.Add("Annotations", [&filers] { RegisterAnnotations(filers); });
    // rules between the floors' walls, after the building model and its segments
    list.Add(
        "Relations", [&filers] { RegisterRelations(filers); }, [] { UnregisterRelations(); });
    // calculated values: the model's value queries, cleared with each document
    list.Add(
        "Calculation", [&filers] { RegisterCalculation(filers); }, [] { UnregisterCalculation(); });
    // wall combinations join the number labels of their walls by these leaders
    list.Add(
        "WallNumberLeaders", [] { SetWallNumberLeaderSource(modWallNumbers::WallNumberLeader); },
        [] { SetWallNumberLeaderSource(nullptr); });
    list.Add(
        "CalculationCache",
        [] {
            ctrl::SetDocumentClosing([](TObject&) {
                if (TclcCache::Exists())
                    TclcCache::Instance().Clear();
            });
        },
        [] { ctrl::SetDocumentClosing({}); });
    // the brick-laying engine's strategy registry (empty in the viewer)
    list.Add(
        "Parquetry", [&filers] { RegisterParquetry(filers); }, [] { UnregisterParquetry(); });
    // print documents, pages and their crayons
    list.Add(
        "Printing", [] { RegisterPrinting(); }, [] { UnregisterPrinting(); });
    // report scripts: their element factories and the report database
    list.Add(
        "ReportEntities", [] { RegisterReportEntities(); }, [] { UnregisterReportEntities(); });
    // the data fields of remark lists
    list.Add(
        "RemarkDataFields", [] { RegisterRemarkDataFields(); }, [] { UnregisterRemarkDataFields(); });
    // the model's object link, read and written with the model
    list.Add(
        "Associations", [&filers] { RegisterAssociations(filers); }, [] { UnregisterAssociations(); });
    // polygons borrowed from model objects, and the dimensions that measure them
    list.Add("RelationPolygons", [&filers] { RegisterRelationPolygons(filers); });
    list.Add(
        "Dimensions", [&filers] { RegisterDimensions(filers); }, [] { UnregisterDimensions(); });
    // blocks: their records, the floors' block relation, selectors, options and painters
    list.Add(
        "Blocks",
        [&filers]
        {
            RegisterBlocks(filers);
            RegisterBlockPainters();
            SetNavigationBlocks(BlockPolygonNavigation());
        },
        []
        {
            SetNavigationBlocks({});
            UnregisterBlocks();
        });
    // wall plans for walls and floors, laid out by their report scripts
    list.Add(
        "Plans", [] { RegisterPlans(); }, [] { UnregisterPlans(); });
    // paper-space plans: their records, view tab, painters and print types
    list.Add(
        "PaperSpace",
        [&filers]
        {
            RegisterPaperSpace(filers);
            RegisterPaperSpaceViews();
            RegisterStandardPlans();
        },
        [] { UnregisterPaperSpace(); });
    // the Velto drawing folder, the first floor plan, cut lists of many walls
    list.Add(
        "VeltoPrinting", [] { RegisterVeltoPrinting(); }, [] { UnregisterVeltoPrinting(); });
    // names and owner paths of grouped objects, and the group role markers
    list.Add(
        "NameProviders",
        []
        {
            RegisterNameProviders();
            RegisterWallReferenceNameProvider(TrelWallReference::StaticClass(), [](TObject& reference) -> TwObject*
                                              { return static_cast<TrelWallReference&>(reference).GetReferencedWall(); });
        },
        [] { UnregisterNameProviders(); });
    list.Add(
        "ObjectNameProviders", [] { RegisterObjectNameProviders(); }, [] { UnregisterObjectNameProviders(); });
    // block plans: their options and the report enumerators of blocks, block
    // members and group members
    list.Add(
        "BlockPlans",
        []
        {
            RegisterBlockPlanOptions();
            RegisterBlockReportEnumerators();
        },
        [] { UnregisterBlockPlanOptions(); });
    // the clipboard store with its folder tree, group records and selectors
    list.Add(
        "ClipboardStore", [&filers] { RegisterClipboardStore(filers); }, [] { UnregisterClipboardStore(); });
    // the 3D view's painters, material attributes and children enumerators
    list.Add(
        "View3D",
        []
        {
            RegisterV3d();
            // a double click on a wall or a wall reference opens the wall view
            // in the window of the selection tool that was double-clicked
            SetSelectionToolForm(
                [](TTool* tool) -> IViewerBaseForm*
                {
                    auto* selection = dynamic_cast<TSelectionTool*>(tool);
                    return selection ? selection->Form() : nullptr;
                });
            RegisterWallReferenceController(TrelWallReference::StaticClass(), [](TObject* reference) -> TWall*
                                            { return static_cast<TrelWallReference*>(reference)->GetReferencedWall(); });
            RegisterWallRefPainters3D(TrelWallReference::StaticClass(), [](TObject* reference) -> TWall*
                                      {
                                          auto* r = dynamic_cast<TrelWallReference*>(reference);
                                          return r ? r->GetReferencedWall() : nullptr;
                                      });
        },
        [] { UnregisterV3d(); });
    // the application object: it opens the files
    list.Add(
        "Application", [&filers] { TSYApp::CreateInstance(&filers); }, [] { TSYApp::DestroySingleton(); });
    slot(TStartSlot::Application);
}

} // namespace sy
