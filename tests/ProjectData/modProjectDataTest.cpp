/*
 * Registers the project data filers with an empty hierarchy and checks that readers and writers
 * cover the same nine signatures, each at level 1. The registration also sets captions in the
 * shared translation table, and ReleaseProjectData has to put the earlier ones back.
 */
#include "ProjectData/modProjectData.h"
#include "Options/optTranslation.h"

#include <gtest/gtest.h>

#include <set>

using namespace sy;

TEST(ProjectDataStart, RegistersEveryRecordAtTheFirstClassLevel)
{
    // The table is a singleton, so the caption is saved before the registration to compare with at
    // the end.
    const std::string before = ToptTranslation::Instance().GetCaption("SpecParameters");
    TspFilerHierarchy hierarchy;
    RegisterProjectData(hierarchy);
    const std::set<std::string> expected = {"CPRJINFO",  "CNTCT",          "ADDR",
                                            "CPROPERTY", "CPROPSET",       "ADDPROPS",
                                            "PRJPROPS",  "TransitionList", "GenTransition"};
    // Sets make the comparison independent of the registration order.
    std::set<std::string> readers, writers;
    for (const TspObjectReader* r : hierarchy.Readers())
    {
        readers.insert(r->Signature());
        EXPECT_EQ(r->Level(), 1) << r->Signature();
    }
    for (const TspObjectWriter* w : hierarchy.Writers())
    {
        writers.insert(w->Signature());
        EXPECT_EQ(w->Level(), 1) << w->Signature();
    }
    EXPECT_EQ(readers, expected);
    EXPECT_EQ(writers, expected);
    EXPECT_EQ(ToptTranslation::Instance().GetCaption("SpecParameters"), "Spezielle Parameter");

    ReleaseProjectData();
    // the caption registered before is back
    EXPECT_EQ(ToptTranslation::Instance().GetCaption("SpecParameters"), before);
}
