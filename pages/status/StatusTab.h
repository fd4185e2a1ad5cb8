// The "Status" page: what the clock last reported about its state — position
// mode and learn progress, lock state, clock time and time quality, the two
// power supplies, the antenna, the position and the satellites tracked per
// satellite system.  Read only: it writes nothing to the Device, keeps no
// configuration-file group and adds no verify rows.
#pragma once

#include <wx/panel.h>

#include <vector>

class Device;
class wxStaticText;

class StatusTab : public wxPanel
{
public:
    StatusTab(wxWindow* pParent, wxWindowID id, const wxPoint& pos, const wxSize& size,
              Device* pDevice);

    void ClearDialogValues();
    void SetDialogValues();
    void EnableControls(bool bEnable);
    // The Galileo row of the satellite table is shown only for a receiver that
    // tracks Galileo.
    void ShowGalileoControls();

    static const long ID_STATICTEXT1;
    static const long ID_STATICTEXT2;
    static const long ID_STATICTEXT3;
    static const long ID_STATICTEXT4;
    static const long ID_STATICTEXT5;
    static const long ID_STATICTEXT6;
    static const long ID_STATICTEXT7;
    static const long ID_STATICTEXT8;
    static const long ID_STATICTEXT9;
    static const long ID_STATICTEXT10;
    static const long ID_STATICTEXT11;
    static const long ID_STATICTEXT12;
    static const long ID_STATICTEXT13;
    static const long ID_STATICTEXT14;
    static const long ID_STATICTEXT15;
    static const long ID_STATICTEXT16;
    static const long ID_STATICTEXT17;
    static const long ID_STATICTEXT18;
    static const long ID_STATICTEXT19;
    static const long ID_STATICTEXT20;
    static const long ID_STATICTEXT21;
    static const long ID_STATICTEXT22;
    static const long ID_STATICTEXT23;
    static const long ID_STATICTEXT24;
    static const long ID_STATICTEXT25;
    static const long ID_STATICTEXT26;
    static const long ID_STATICTEXT27;
    static const long ID_STATICTEXT28;
    static const long ID_STATICTEXT29;
    static const long ID_STATICTEXT30;
    static const long ID_STATICTEXT31;
    static const long ID_STATICTEXT32;
    static const long ID_STATICTEXT33;
    static const long ID_STATICTEXT34;
    static const long ID_STATICTEXT35;
    static const long ID_STATICTEXT36;

private:
    // Rows of the satellite table, top to bottom.
    enum SatelliteSystem
    {
        eSYSTEM_GPS,
        eSYSTEM_GLONASS,
        eSYSTEM_BEIDOU,
        eSYSTEM_GALILEO,
        eSYSTEM_COUNT
    };
    // Power supplies A and B.
    enum { POWER_SUPPLY_COUNT = 2 };

    wxStaticText* AddText(wxWindow* pParent, long nId, const wxString& strName,
                          const wxString& strText);
    // Fills one column of the satellite table from the figures of the four
    // systems; systems not in the GNSS source mask show "--".
    void FillSatelliteColumn(wxStaticText* const apText[], const uint8_t aui8Figures[]);
    void ShowPowerSupplyRow(int nSupply, bool bShow);
    // Every value text, top to bottom, the satellite table row by row.
    std::vector<wxWindow*> ValueTexts() const;

    Device* m_pDevice;

    wxStaticText* m_pModeText;
    wxStaticText* m_pLockStateText;
    wxStaticText* m_pTimeText;
    wxStaticText* m_pTimeQualityText;
    wxStaticText* m_apPowerSupplyLabel[POWER_SUPPLY_COUNT];
    wxStaticText* m_apPowerSupplyText[POWER_SUPPLY_COUNT];
    wxStaticText* m_pAntennaStatusText;
    wxStaticText* m_pAntennaPowerText;
    wxStaticText* m_pLongitudeText;
    wxStaticText* m_pLatitudeText;
    wxStaticText* m_pElevationText;
    wxStaticText* m_apSystemLabel[eSYSTEM_COUNT];
    wxStaticText* m_apTrackingText[eSYSTEM_COUNT];
    wxStaticText* m_apSignalNoiseText[eSYSTEM_COUNT];
};
