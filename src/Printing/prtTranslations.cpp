/*
 * Holds the texts printed on plans, looked up by numeric id and language code. The table starts
 * empty: FillDefaults copies the built-in labels into it, entries first and translations second,
 * because a translation can be added only to an existing entry. Lookup then gives the text for the
 * language, falls back to the default text, and yields an empty string for an unknown id. One
 * shared table lives in a singleton slot, made on first use.
 */
#include "Printing/prtTranslations.h"

#include "Utils/utlAssert.h"
#include "Utils/utlSingleton.h"

namespace sy
{

namespace
{

TSingletonSlot<TprtTranslationTable> gTable;

// One row of the built-in labels, held as plain pointers to literals until FillDefaults copies
// them into a table.
struct TLabel
{
    // Has to be unique within kLabels: for a repeated id the first default text would stay, while
    // later translations would overwrite earlier ones.
    uint32_t Id;
    // Must not be null, as FillDefaults turns it into a std::string without a test.
    const char* Default;
    // Null means no translation, so Lookup falls back to Default; the same holds for Dutch.
    const char* German;
    const char* Dutch;
};

// The two disclaimers have German default texts and no translations, so they come out in German
// for every language code. The %s marks in the first are filled by the page template layout,
// reference number first and date second; a changed text must keep that order. Equal texts under
// several ids are separate labels and can be translated independently.
const TLabel kLabels[] = {
    {0x1, "Plan gilt nur in Verbindung mit Werkplan Nr. %s vom %s. Alle Angaben nach bestem Wissen und Gewissen, jedoch ohne Gewähr. Alle Maße sind bauseits zu prüfen", nullptr, nullptr},
    {0x2, "Alle Angaben nach bestem Wissen und Gewissen, jedoch ohne Gewähr. Alle Maße sind bauseits zu prüfen", nullptr, nullptr},
    {0x10000001, "pieces", "Stück", "stuks"},
    {0x10000002, "cut length", "Schnittmeter", "zaag m"},
    {0x10000003, "area m²", "Fläche m²", "opp m²"},
    {0x10000004, "bwf", "BWF", "bwf"},
    {0x10000005, "AMOUNT", "ANZAHL", "AANTAL"},
    {0x10000006, "WALLCODE", "Nummer", "WANDCODE"},
    {0x10000007, "Name", "Bezeichnung", "merk"},
    {0x10000008, "Thickness", "Dicke", "dikte"},
    {0x10000009, "Height x Length", "Höhe x Länge", "hoogte x lengte"},
    {0x1000000a, "Low level gap", "Kimmfuge", "kim stellen op circa"},
    {0x1000000b, "Joint gaps", "Fugenmaß", "stootvoegdikte"},
    {0x1000000c, "Machine time", "Sägezeit", "zaagtijd"},
    {0x1000000d, "DATE", "DATUM", "DATUM"},
    {0x1000000e, "AMOUNT", "ANZAHL", "AANTAL"},
    {0x1000000f, "SCALE", "MAßSTAB", "SCHAAL"},
    {0x10000010, "PROJECT", "PROJEKT", "PROJECT"},
    {0x10000011, "Whole elements", "Sortimentsteine", "hele elementen"},
    {0x10000012, "Cut elements", "Schnittsteine", "passtuken"},
    {0x10000013, "Carry-over", "Übertrag", "subtotaal"},
    {0x10000014, "Low level stripes", "Kimmstreifen", "kimstroken"},
    {0x10000015, "Low level blocks", "Kimmblöcke", "kimblokken"},
    {0x10000016, "Total of wall", "Gesamt", "totaal per wand"},
    {0x10000017, "PROJECT NO.", "PROJEKT", "PROJECT"},
    {0x10000018, "DATE", "DATUM", "DATUM"},
    {0x10000019, "yy-mm-dd", "dd.mm.yy", "dd-mm-yy"},
    {0x100000a0, "DRAFT.", "GEZ.", "TEK."},
    {0x100000a1, "FLOOR", "GESCHOSS", "ONDERDEEL"},
    {0x100000a2, "PROJECT", "PROJEKT", "PROJECT"},
    {0x100000a3, "PAGE", "BLATT", "PAGINA"},
    {0x100000a4, "Delivering", "Lieferung", "Levering:"},
    {0x100000a5, "Delivery", "Lieferplanung:", "Planning leveringen:"},
    {0x100000a6, "Drafting:", "Zeichenabteilung:", "Tekenafdeling:"},
    {0x100000a7, "Phone:", "Tel:", "Tel:"},
    {0x100000a8, "Fax:", "Fax:", "Fax:"},
    {0x100000a9, "Site section", "Bauabschnitt:", "Onderdeel:"},
    {0x100000aa, "Description:", "Beschreibung:", "Omschrijving:"},
    {0x100000ab, "Site:", "Baustelle:", "Bouwplaats:"},
    {0x100000ac, "Delivering adress:", "Lieferadresse:", "Leveradres:"},
    {0x100000ad, "", nullptr, nullptr},
    {0x100000ae, "Company:", "Bauuntern.:", "Bouwbedrijf:"},
    {0x100000af, "Contact", "Kontaktperson", "Contactpersoon:"},
    {0x100000b0, "Telephone:", "Telefon:", "Telefoon:"},
    {0x100000b1, "Chief:", "Polier:", "Uitvoerder:"},
    {0x100000b2, "Telephone:", "Telefon:", "Telefoon:"},
    {0x100000b3, "Project No.:", "Projektnr.:", "Projectnummer:"},
    {0x100000b4, "Drafter:", "Zeichner:", "Projecttekenaar:"},
    {0x100000b5, "Drafting date:", "Zeichnungdatum:", "Datum tekening:"},
    {0x100000b6, "Return date:", "Rückgabedatum:", "Datum retour:"},
    {0x100000b7, "Revision date:", "Änderungsdatum:", "Datum wijziging:"},
    {0x100000b8, "Remarks", "Anmerkungen", "Opmerkingen:"},
    {0x100000b9, "Acknowledged:", "Geprüft:", "Voor akkoord:"},
    {0x100000ba, "Date:", "Datum:", "Datum:"},
    {0x100000bb, "Phone:", "Telefon:", "Telefoon:"},
    {0x100000bc, "Fax:", "Fax:", "Fax:"},
    {0x100000bd, "State:", "Status:", "Status:"},
    {0x100000be, "Project:", "Projekt:", "Project:"},
    {0x100000bf, "Reference:", "Referenz:", "Ref.nr. aannemer:"},
    {0x100000c0, "Phone:", "Telefon:", "Telefoon:"},
    {0x100000c1, "Fax:", "Fax:", "Fax:"},
    {0x100000c2, "e-mail:", "E-Mail:", "Email:"},
    {0x100000c3, "Mobile:", "Handy:", "Mobiel:"},
    {0x100000c4, "Planning:", "Planung:", "Planning:"},
    {0x100000c5, "Preparation:", "Projektvorbereitung:", "Projectvoorbereider:"},
    {0x100000c6, "Email:", "E-Mail:", "Email:"},
    {0x100000c7, "Reference Drawings:", "Zeichnungsvorlagen:", "Werktekeningen:"},
    {0x100000d2, "All floors", "Alle Geschosse", "Alle bouwlagen"},
    {0x100000d3, "Subtotal", "Zwischensumme", "Subtotaal"},
    {0x100000d4, "Total", "Summe", "Totaal"},
    {0x100000d5, "Wall combinations", "Wandkombinationen", "Palletcombinaties"},
    {0x100000e0, "Date preliminary:", "Datum vorläufig:", "Datum voorlopig:"},
    {0x100000e1, "Date final:", "Datum endgültig:", "Datum definitief:"},
};

} // namespace

TprtTranslationTable& TprtTranslationTable::Instance()
{
    // A table made here has no labels yet; until FillDefaults or AddEntry has run, every Lookup
    // gives an empty string.
    if (!gTable)
        gTable.Set(std::make_unique<TprtTranslationTable>());
    return *gTable.Get();
}

bool TprtTranslationTable::Exists()
{
    return bool(gTable);
}

void TprtTranslationTable::Release()
{
    gTable.Release();
}

TprtTranslationTable::TprtTranslationTable()
{
    // Makes room for 16384 entries up front, so the map does not rehash while it grows to that
    // size.
    fEntries.reserve(16384);
}

TprtTranslationTable::~TprtTranslationTable()
{
    // The shared table may be destroyed only through its slot's release. A separate table, such as
    // a local one, passes because the slot does not point to it.
    SY_ASSERT_NOTHROW(gTable.Get() != this || gTable.Releasing(), "TprtTranslationTable is singleton");
}

void TprtTranslationTable::AddEntry(uint32_t id, const std::string& defaultText)
{
    // The check must precede the next line, since operator[] would quietly return the existing
    // entry and overwrite its default text.
    SY_ASSERT(fEntries.find(id) == fEntries.end(), "PRE: label id not yet in the table");
    fEntries[id].DefaultText = defaultText;
}

void TprtTranslationTable::AddTranslation(uint32_t id, const std::string& language, const std::string& text)
{
    auto it = fEntries.find(id);
    SY_ASSERT(it != fEntries.end(), "PRE: label id in the table");
    for (auto& t : it->second.Translations)
        if (t.Language == language)
        {
            // Replacing in place keeps at most one text per language, which Lookup relies on when
            // it stops at the first match.
            t.Text = text;
            return;
        }
    it->second.Translations.push_back({language, text});
}

// The output is overwritten on every path, so no earlier text survives. For 0x1000000f, "NLD"
// gives "SCHAAL"; "ENG" and also "nld" give the default "SCALE", since codes must match exactly.
void TprtTranslationTable::Lookup(uint32_t id, const std::string& language, std::string& text) const
{
    auto it = fEntries.find(id);
    if (it == fEntries.end())
    {
        text.clear();
        return;
    }
    for (const auto& t : it->second.Translations)
        if (t.Language == language)
        {
            text = t.Text;
            return;
        }
    text = it->second.DefaultText;
}

void TprtTranslationTable::FillDefaults()
{
    // Ids already present are skipped, which keeps their default text and lets this run more than
    // once without failing AddEntry's assertion.
    for (const TLabel& l : kLabels)
        if (fEntries.find(l.Id) == fEntries.end())
            AddEntry(l.Id, l.Default);
    // Translations are not guarded in that way: a "GER" or "NLD" text set earlier for a built-in
    // id is replaced. Custom texts for these languages therefore belong after this call.
    for (const TLabel& l : kLabels)
        if (l.German)
            AddTranslation(l.Id, "GER", l.German);
    for (const TLabel& l : kLabels)
        if (l.Dutch)
            AddTranslation(l.Id, "NLD", l.Dutch);
}

} // namespace sy
