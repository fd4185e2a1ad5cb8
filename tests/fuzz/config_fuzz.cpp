// Fuzz entry point: a configuration file saved over, and a settings file
// written back at close.
//
// The bytes are read as the program reads a file it is about to save over;
// the groups the program writes are written with texts of every kind the
// store escapes (the file's own bytes among them); the result is read back.
// It must hold exactly what was written, the file's other groups exactly as
// a plain read of the file gave them, and save again to the same bytes.  The
// same bytes read as a settings file must keep every value through a write
// of the program's keys.
#include "Config.h"
#include "Cp1252.h"

#include <wx/fileconf.h>
#include <wx/init.h>
#include <wx/debug.h>
#include <wx/log.h>

#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace
{
// The groups the program writes into a configuration file.
const char* const OWNED_GROUPS[] = {
    "General", "Faults", "DeviceInfo", "Receiver", "COM1", "COM2", "Miscellaneous", "DST",
    "ProgrammablePulse", "IRIG-B", "Relay", "FrontPanel", "Antenna", "EventInput", "GNSSSource",
    "AuxBoard", "Spoof"};

bool IsOwned(const wxString& strGroup)
{
    for (const char* pszGroup : OWNED_GROUPS)
        if (strGroup.CmpNoCase(pszGroup) == 0)
            return true;
    return false;
}

typedef std::vector<std::pair<wxString, wxString>> Entries;
typedef std::map<wxString, Entries> Snapshot;

// Every group below strPath (the top-level groups the program owns left out
// when bSkipOwned) with its entries and their values, in the store's order.
void TakeSnapshot(wxFileConfig& config, const wxString& strPath, bool bSkipOwned,
                  Snapshot& snapshot)
{
    config.SetPath(strPath.empty() ? wxString("/") : strPath);
    Entries& entries = snapshot[strPath];
    wxString strName;
    long lIndex = 0;
    for (bool bMore = config.GetFirstEntry(strName, lIndex); bMore;
         bMore = config.GetNextEntry(strName, lIndex))
    {
        wxString strValue;
        // A name holding a '/' is taken for a path by every reader: only
        // its presence counts.
        if (strName.find('/') == wxString::npos && !strName.empty())
            config.Read(strName, &strValue);
        entries.emplace_back(strName, strValue);
    }
    std::vector<wxString> astrGroups;
    lIndex = 0;
    for (bool bMore = config.GetFirstGroup(strName, lIndex); bMore;
         bMore = config.GetNextGroup(strName, lIndex))
        if (!(bSkipOwned && strPath.empty() && IsOwned(strName)))
            astrGroups.push_back(strName);
    for (const wxString& strGroup : astrGroups)
    {
        TakeSnapshot(config, strPath + "/" + strGroup, bSkipOwned, snapshot);
        config.SetPath(strPath.empty() ? wxString("/") : strPath);
    }
}

Snapshot SnapshotOf(wxFileConfig& config, bool bSkipOwned)
{
    Snapshot snapshot;
    TakeSnapshot(config, wxString(), bSkipOwned, snapshot);
    config.SetPath("/");
    return snapshot;
}

void Check(bool bTrue)
{
    if (!bTrue)
        std::abort();
}

// Texts of every kind the store must carry: blanks at either end, quotes,
// backslashes before every letter, line breaks, tabs, the code page's own
// characters and one beyond the first plane.
wxString Awkward()
{
    wxString strText = " \"%Y\\%m\\d\" C:\\data\\new\\\ttab\r\nline \\\\ \\\" ";
    strText += wxUniChar(0x20AC);
    strText += wxUniChar(0x2026);
    strText += wxUniChar(0x85);
    strText += wxUniChar(0x1F552);
    strText += "\\ ";
    return strText;
}

void SaveOver(const std::string& strBytes)
{
    const std::vector<wxString> astrOwned(std::begin(OWNED_GROUPS), std::end(OWNED_GROUPS));
    Config::StoreFileState eState = Config::StoreFileState::eMISSING;
    std::unique_ptr<wxFileConfig> pOver = Config::ReadStoreText(
        strBytes, Config::StoreKind::eCONFIGURATION, &eState, nullptr, astrOwned);
    if (eState != Config::StoreFileState::eREAD)
        return;
    std::unique_ptr<wxFileConfig> pPlain =
        Config::ReadStoreText(strBytes, Config::StoreKind::eCONFIGURATION, &eState);
    Check(eState == Config::StoreFileState::eREAD);

    // The file's bytes as a text, NULs left out.
    wxString strOwn = DecodeCp1252(reinterpret_cast<const uint8_t*>(strBytes.data()),
                                   strBytes.size());
    strOwn.Replace(wxString(wxUniChar(0)), "");

    const std::map<wxString, Entries> written = {
        {"General",
         {{"ConfigFileVersion", "3"}, {"UtilityVersion", "1.13"},
          {"FileWriteDate", "2024-05-06 07:08:09 CEST"}}},
        {"COM1", {{"Parity", "Odd "}, {"CustomMessageFormat", Awkward()}}},
        {"COM2", {{"CustomMessageFormat", strOwn}, {"Parity", ""}}},
        {"Miscellaneous", {{"LocalOffset", "-05:00"}, {"PowerSupply", "A only"}}},
        {"Spoof", {{"Threshold", "90"}, {"Enable", "Enable"}}},
    };
    for (const auto& group : written)
    {
        pOver->SetPath("/" + group.first);
        for (const auto& entry : group.second)
            Check(pOver->Write(entry.first, entry.second));
    }
    for (const wxString& strGroup : astrOwned)
    {
        pOver->SetPath("/" + strGroup);
        const bool bEmpty =
            pOver->GetNumberOfEntries() == 0 && pOver->GetNumberOfGroups() == 0;
        pOver->SetPath("/");
        if (bEmpty)
            pOver->DeleteGroup("/" + strGroup);
    }

    std::string strSaved;
    wxString strReason;
    if (!Config::StoreBytes(*pOver, strSaved, strReason))
        return;   // more than the program reads: not written at all
    std::unique_ptr<wxFileConfig> pBack =
        Config::ReadStoreText(strSaved, Config::StoreKind::eCONFIGURATION, &eState);
    Check(eState == Config::StoreFileState::eREAD);

    // The file's own groups, as they were.
    Check(SnapshotOf(*pPlain, true) == SnapshotOf(*pBack, true));

    // The groups written, each once, with exactly what was written.
    for (const char* pszGroup : OWNED_GROUPS)
    {
        const auto it = written.find(pszGroup);
        if (it == written.end())
        {
            Check(!pBack->HasGroup(wxString("/") + pszGroup));
            continue;
        }
        pBack->SetPath(wxString("/") + pszGroup);
        Check(pBack->GetNumberOfGroups() == 0);
        Check(pBack->GetNumberOfEntries() == it->second.size());
        for (const auto& entry : it->second)
        {
            wxString strValue;
            Check(pBack->Read(entry.first, &strValue));
            Check(strValue == entry.second);
        }
        pBack->SetPath("/");
    }

    // Read and written again without a change: the same bytes.
    std::string strAgain;
    Check(Config::StoreBytes(*pBack, strAgain, strReason));
    Check(strAgain == strSaved);
}

void WriteSettings(const std::string& strBytes)
{
    Config::StoreFileState eState = Config::StoreFileState::eMISSING;
    std::unique_ptr<wxFileConfig> pStore =
        Config::ReadStoreText(strBytes, Config::StoreKind::eSETTINGS, &eState);
    if (eState != Config::StoreFileState::eREAD)
        return;
    const Snapshot before = SnapshotOf(*pStore, false);

    // Keys at the top, as the program writes its settings.  A key the file
    // marks with a leading '!' keeps the file's value: the format's way of
    // pinning a setting.
    pStore->SetPath("/");
    Check(pStore->Write(Config::KEY_FILE_SAVE_PATH, Awkward()));
    Check(pStore->Write(Config::KEY_WINDOW_WIDTH, "800"));
    const wxString strPath = pStore->Read(Config::KEY_FILE_SAVE_PATH, wxString());
    const wxString strWidth = pStore->Read(Config::KEY_WINDOW_WIDTH, wxString());
    std::string strSaved;
    wxString strReason;
    if (!Config::StoreBytes(*pStore, strSaved, strReason))
        return;
    std::unique_ptr<wxFileConfig> pBack =
        Config::ReadStoreText(strSaved, Config::StoreKind::eSETTINGS, &eState);
    Check(eState == Config::StoreFileState::eREAD);
    pBack->SetPath("/");
    wxString strValue;
    Check(pBack->Read(Config::KEY_FILE_SAVE_PATH, &strValue) && strValue == strPath);
    Check(pBack->Read(Config::KEY_WINDOW_WIDTH, &strValue) && strValue == strWidth);

    // Everything else as it was.
    Snapshot after = SnapshotOf(*pBack, false);
    Snapshot expected = before;
    for (Snapshot* pSnapshot : {&after, &expected})
    {
        Entries& top = (*pSnapshot)[wxString()];
        Entries kept;
        for (const auto& entry : top)
            if (entry.first.CmpNoCase(Config::KEY_FILE_SAVE_PATH) != 0 &&
                entry.first.CmpNoCase(Config::KEY_WINDOW_WIDTH) != 0)
                kept.push_back(entry);
        top = kept;
    }
    Check(after == expected);
}
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    static wxInitializer init;
    // The toolkit reports every oddity of a file to its log, and a group
    // header given twice to its debug checks; the program keeps both off.
    wxLog::EnableLogging(false);
    wxSetAssertHandler(nullptr);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize)
{
    const std::string strBytes(reinterpret_cast<const char*>(pData), nSize);
    SaveOver(strBytes);
    WriteSettings(strBytes);
    return 0;
}
