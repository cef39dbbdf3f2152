#pragma once
// The code page of a fuzz input, drawn from every one the settings accept on
// this system and read as the program reads it: key CodePage of a version's
// section, through the settings reader (LoadCodePage).
#include <cctype>
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "codepage/VersionCodePage.h"

namespace fuzz {

// choice % n picks one of the n code pages of TCodePage::Available() in its
// order (0 1250, 1 1251, 2 1252, ... 9 KOI8-R, 10 KOI8-U, 11 ISO-8859-1, ...);
// choice / n picks how the key spells it: as the settings keep it, in lower
// case between blanks, or under another of its names (windows-1251, cp1251,
// iso8859-5, koi8r is none: KOI8 keys stay as they are).
inline TCodePage SettingsCodePage(unsigned choice)
{
    static const std::vector<std::string> keys = TCodePage::Available();
    static const std::string settings = ScratchName("codepage.ini");
    Check(!keys.empty(), "the system has code pages");
    const std::string& key = keys[choice % keys.size()];
    std::string spelled = key;
    switch (choice / keys.size() % 3) {
    case 1:
        spelled.clear();
        for (char c : key)
            spelled += char(std::tolower(static_cast<unsigned char>(c)));
        spelled = "  " + spelled + " ";
        break;
    case 2:
        if (std::isdigit(static_cast<unsigned char>(key[0])))
            spelled = (choice % 2 ? "cp" : "windows-") + key;
        else if (key.rfind("ISO-8859-", 0) == 0)
            spelled = "iso8859-" + key.substr(9);
        break;
    default: break;
    }
    const std::string text = "[General]\nCodePage=1250\n[Fuzz]\nCodePage=" + spelled + "\n";
    WriteScratch(settings, reinterpret_cast<const uint8_t*>(text.data()), text.size());
    const TCodePage page = LoadCodePage(settings, "Fuzz");
    Check(page.Key() == key, "the settings reader names the code page drawn");
    return page;
}

}  // namespace fuzz
