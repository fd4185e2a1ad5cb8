// Shared by the status-page tests: a configuration file whose write of one
// key fails, as a full disk or a read-only file would make it.
#pragma once

#include <wx/fileconf.h>

#include <vector>

class FailingConfig : public wxFileConfig
{
public:
    FailingConfig(const wxString& strPath, const wxString& strFailingKey)
        : wxFileConfig(wxEmptyString, wxEmptyString, strPath, wxEmptyString,
                       wxCONFIG_USE_LOCAL_FILE),
          m_strFailingKey(strFailingKey)
    {
    }

    // Full paths of the keys written, in order.
    std::vector<wxString> m_astrWritten;

protected:
    bool DoWriteString(const wxString& strKey, const wxString& strValue) override
    {
        return Written(strKey) && wxFileConfig::DoWriteString(strKey, strValue);
    }
    bool DoWriteLong(const wxString& strKey, long nValue) override
    {
        return Written(strKey) && wxFileConfig::DoWriteLong(strKey, nValue);
    }

private:
    bool Written(const wxString& strKey)
    {
        if (strKey == m_strFailingKey)
            return false;
        m_astrWritten.push_back(GetPath() + "/" + strKey);
        return true;
    }

    wxString m_strFailingKey;
};
