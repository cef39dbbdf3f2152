#pragma once
// What the PO targets share: the texts of the tree they work on, the
// charsets gettext reads a PO file in, and the run without leak detection.
// Included by one source of each target.
#include <QCoreApplication>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "FuzzCodePage.h"
#include "FuzzSupport.h"
#include "codepage/CodePage.h"
#include "translate/TextsPo.h"

namespace fuzz {

struct TTexts {
    std::unique_ptr<TFirmware> Tree = LoadTree(TreeBytes());
    std::vector<TTextResource*> Texts = TreeTexts(*Tree);
    std::vector<std::vector<uint8_t>> Bodies = Take();

    std::vector<std::vector<uint8_t>> Take() const
    {
        std::vector<std::vector<uint8_t>> bodies;
        for (TTextResource* t : Texts)
            bodies.push_back(Body(*t));
        return bodies;
    }
    bool Unchanged() const { return Take() == Bodies; }
    void Restore()
    {
        for (size_t i = 0; i < Texts.size(); ++i) {
            TMemoryStream body(Bodies[i]);
            Texts[i]->ReadBody(body, uint32_t(Bodies[i].size()));
            Texts[i]->Modified = false;
        }
    }
};

inline void StartQt()
{
    static int argc = 1;
    static char name[] = "fuzz_po";
    static char* argv[] = {name, nullptr};
    static QCoreApplication app(argc, argv);
}

// The code page of the texts: any the settings accept, read through the
// settings reader (FuzzCodePage.h).
inline TCodePage CodePageOf(uint8_t selector)
{
    return SettingsCodePage(selector);
}

// Every charset gettext knows by a portable name, and UTF-8 with a
// byte-order mark: a header declaring one goes before the fuzzer's bytes
// (selector 0: the bytes alone, their own header if any).
inline std::string HeaderOf(unsigned selector)
{
    static const char* const charsets[] = {
        "ASCII",      "ISO-8859-1", "ISO-8859-2",  "ISO-8859-3", "ISO-8859-4", "ISO-8859-5",  "ISO-8859-6",
        "ISO-8859-7", "ISO-8859-8", "ISO-8859-9",  "ISO-8859-13", "ISO-8859-14", "ISO-8859-15", "KOI8-R",
        "KOI8-U",     "KOI8-T",     "CP850",       "CP866",      "CP874",      "CP932",       "CP949",
        "CP950",      "CP1250",     "CP1251",      "CP1252",     "CP1253",     "CP1254",      "CP1255",
        "CP1256",     "CP1257",     "CP1258",      "GB2312",     "EUC-JP",     "EUC-KR",      "EUC-TW",
        "BIG5",       "BIG5-HKSCS", "GBK",         "GB18030",    "SHIFT_JIS",  "JOHAB",       "TIS-620",
        "VISCII",     "GEORGIAN-PS", "UTF-8",      "ISO-8859-16"};
    constexpr unsigned count = sizeof charsets / sizeof charsets[0];
    selector %= count + 2;  // 0 none, then each charset, then UTF-8 with its mark
    if (selector == 0)
        return std::string();
    const bool mark = selector > count;
    const char* charset = mark ? "UTF-8" : charsets[selector - 1];
    return std::string(mark ? "\xEF\xBB\xBF" : "") + "msgid \"\"\nmsgstr \"\"\n\"Content-Type: text/plain; charset=" +
           charset + "\\n\"\n\n";
}

}  // namespace fuzz

// libgettextpo (0.21) leaks on its own: the name of every file it reads,
// kept for the places of its messages, and the strings its parser holds when
// it recovers from a syntax error. With leaks found after every input,
// libFuzzer would scan the whole heap after every run and crawl, and the
// check at exit would report gettext's leaks as a finding: these targets run
// without leak detection (AddressSanitizer's other checks stay), unless the
// command line asks for it.
extern "C" const char* __asan_default_options()
{
    return "detect_leaks=0";
}

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    static std::vector<char*> arguments;
    static char noLeaks[] = "-detect_leaks=0";
    arguments.assign(*argv, *argv + *argc);
    bool asked = false;
    for (char* a : arguments)
        asked = asked || std::string(a).rfind("-detect_leaks=", 0) == 0;
    if (!asked)
        arguments.insert(arguments.begin() + 1, noLeaks);
    arguments.push_back(nullptr);
    *argc = int(arguments.size()) - 1;
    *argv = arguments.data();
    return 0;
}
