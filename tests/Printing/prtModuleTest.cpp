/*
 * Takes the printing module through one start and stop: RegisterPrinting must fill the crayons,
 * label translations, captions and page defaults, and UnregisterPrinting must take the printer,
 * page defaults and translation table away again. The option base is released separately at the
 * end.
 */
#include "Printing/prtModule.h"
#include "Printing/prtPrinters.h"
#include "Printing/prtTranslations.h"

#include "Options/optClusters.h"
#include "Options/optTranslation.h"
#include "Printing/prtDocuments.h"
#include "v2d/Attribs/v2dCrayons.h"
#include "v2d/Attribs/v2dExtTextAttribs.h"
#include "v2d/Attribs/v2dTextAttribs.h"

#include <gtest/gtest.h>

namespace sy
{
namespace
{

TEST(prtModule, StartRegistersCrayonsLabelsAndCaptions)
{
    RegisterPrinting();
    Tv2dCrayons& crayons = Tv2dCrayons::Instance();
    Tv2dAttribNode* text = crayons.Find("PRT_CVK_TEXT");
    ASSERT_NE(text, nullptr);
    auto* plain = dynamic_cast<Tv2dTextAttrib*>(text->Attrib.get());
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(plain->GetFontName(0), "Arial");
    EXPECT_EQ(plain->GetStyle(2), 0);
    Tv2dAttribNode* bold = crayons.Find("PRT_CVK_BOLDTEXT");
    ASSERT_NE(bold, nullptr);
    auto* ext = dynamic_cast<Tv2dExtTextAttrib*>(bold->Attrib.get());
    ASSERT_NE(ext, nullptr);
    ASSERT_NE(ext->FontStyle, nullptr);
    // Bold text has style 1 in the three variants 0 to 2, where the plain crayon above has style
    // 0.
    for (int v = 0; v < 3; ++v)
        EXPECT_EQ(ext->FontStyle->GetStyle(v), 1) << v;
    ASSERT_NE(ext->FontHeight(), nullptr);
    EXPECT_EQ(ext->FontHeight()->PrintHeight[1], 0.4);
    EXPECT_EQ(TprtTranslationTable::Instance().Lookup(prtLabelScale, "GER"), "MAßSTAB");
    EXPECT_EQ(ToptTranslation::Instance().GetCaption("Wallplan"), "Verlegepläne");

    EXPECT_NE(prtGetPageDefaults(), nullptr);

    // Set here so that UnregisterPrinting has a printer to remove; otherwise the null check after
    // it could pass without proving anything.
    prtSetPrinter(std::make_unique<TprtRecordingPrinter>());
    UnregisterPrinting();
    EXPECT_EQ(prtGetPrinter(), nullptr);
    EXPECT_EQ(prtGetPageDefaults(), nullptr);
    EXPECT_FALSE(TprtTranslationTable::Exists());
    // the option base goes without writing to the user's hive
    ToptAppBase::Instance().WriteBack = false;
    ToptAppBase::ReleaseInstance();
}

} // namespace
} // namespace sy
