/*
 * Lets code ask for help by a named number and turns that number into the HTML page to show. The
 * enumerators name the numbers, HelpPages pairs them with page files, and HelpPageForContext scans
 * those pairs from the top. An enumerator on its own therefore opens nothing: until it has a row
 * in HelpPages, the lookup gives nullptr for it.
 */
#pragma once

// The context numbers of the help file Orvix.chm and the page each opens.
// The build reads this table to write the help project's context map, so a
// number and its page are named here only. Keep one entry per line.

namespace orvix::core {

// Unscoped with an int base, so an enumerator converts to int by itself, both in a HelpPages row
// and as the argument of HelpPageForContext. The numbers have gaps (4807 is followed by 4816), so
// they cannot serve as array indexes.
enum HelpContext : int {
    HelpDefaultTopic = 0,
    HelpIdeMain = 4801,
    HelpEngine = 4802,
    HelpVerify = 4803,
    HelpKeyChange = 4804,
    HelpStatusWindow = 4805,
    HelpAdventureType = 4806,
    HelpMarkup = 4807,
    HelpFlagEditor = 4816,
    HelpLocationEditor = 4826,
    HelpTextEditor = 4828,
    HelpObjectEditor = 4833,
    HelpProcessEntryEditor = 4843,
    HelpSettingsSound = 4849,
    HelpVocabularyEditor = 4857,
    HelpDecompilers = 4863,
    HelpPackage = 4864,
    HelpPrintOptions = 4865,
    HelpPrintPreview = 4866,
    HelpDiagnostics = 4867,
    HelpGlyphEditor = 4868,
    HelpColourPicker = 4870,
    HelpFinalLocations = 4871,
    HelpCharSetLoad = 4872,
    HelpCharSetSave = 4873,
    HelpImportGraphic = 4874,
    HelpImport = 4875,
    HelpPictureEditor = 4876,
    HelpExport = 4877,
    HelpSettingsType = 4878,
    HelpSettingsStart = 4879,
    HelpSettingsFonts = 4880,
    HelpSettingsPictures = 4881,
    HelpSettingsAbout = 4882,
    HelpWalkthroughs = 4883,
    HelpMap = 4884,
};

// `context` is a plain int so that it compares directly with the number passed to the lookup.
struct HelpPage
{
    int context;
    const char *page;
};

// Two contexts may share a page, as the loading and saving of character sets do, but a context
// repeated in a second row would never reach that row.
inline constexpr HelpPage HelpPages[] = {
    {HelpDefaultTopic, "index.html"},
    {HelpIdeMain, "ide.html"},
    {HelpEngine, "engine.html"},
    {HelpVerify, "verify.html"},
    {HelpKeyChange, "key-change.html"},
    {HelpStatusWindow, "status.html"},
    {HelpAdventureType, "adventure-type.html"},
    {HelpMarkup, "markup.html"},
    {HelpFlagEditor, "flags.html"},
    {HelpLocationEditor, "locations.html"},
    {HelpTextEditor, "messages.html"},
    {HelpObjectEditor, "objects.html"},
    {HelpProcessEntryEditor, "process-entries.html"},
    {HelpSettingsSound, "settings-sound.html"},
    {HelpVocabularyEditor, "vocabulary.html"},
    {HelpDecompilers, "decompilers.html"},
    {HelpPackage, "package.html"},
    {HelpPrintOptions, "print.html"},
    {HelpPrintPreview, "print-preview.html"},
    {HelpDiagnostics, "diagnostics.html"},
    {HelpGlyphEditor, "glyph-editor.html"},
    {HelpColourPicker, "colours.html"},
    {HelpFinalLocations, "final-locations.html"},
    {HelpCharSetLoad, "charset-files.html"},
    {HelpCharSetSave, "charset-files.html"},
    {HelpImportGraphic, "import-graphics.html"},
    {HelpImport, "import.html"},
    {HelpPictureEditor, "picture-editor.html"},
    {HelpExport, "export.html"},
    {HelpSettingsType, "settings-adventure.html"},
    {HelpSettingsStart, "settings-start.html"},
    {HelpSettingsFonts, "settings-fonts.html"},
    {HelpSettingsPictures, "settings-pictures.html"},
    {HelpSettingsAbout, "settings-about.html"},
    {HelpWalkthroughs, "walkthroughs.html"},
    {HelpMap, "map.html"},
};

// The page of a context number, or nullptr when none is defined.
constexpr const char *HelpPageForContext(int context)
{
    // The first match wins: 4803 passes three rows and returns "verify.html" from the fourth.
    for (const HelpPage &p : HelpPages) {
        if (p.context == context)
            return p.page;
    }
    // 4808, which lies in a gap, ends here, while 0 is a real entry and gives "index.html".
    return nullptr;
}

} // namespace orvix::core
