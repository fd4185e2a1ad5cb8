// Nothing the Status, Version and Performance pages show is cut off: each
// value filled with the longest text its record can give, the page laid out,
// every text fits its control, no control runs into another or out of its
// group box, and values within the record widths fit the room the page gave
// them when it was built (so the page does not jump when values arrive).

#include <gtest/gtest.h>

#include <wx/frame.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>

#include <climits>
#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <vector>

#include "Device.h"
#include "GuiTestSupport.h"
#include "PerformanceTab.h"
#include "StatusTab.h"
#include "VersionTab.h"

namespace
{
const float NaN = std::numeric_limits<float>::quiet_NaN();

// Every valid flag the Status page reads, with a receiver that tracks
// Galileo, so that every value is filled.
void StatusRecordsValid(Device& d)
{
    d.m_bPositionLockValid = d.m_bPositionLearnValid = d.m_bDeviceTimeValid = true;
    d.m_bTimeQualityValid = d.m_bAccuracyConfidenceFactorValid = true;
    d.m_bPowerSupplyValid = d.m_bPowerSupplyVoltageValid = true;
    d.m_bAntennaStatusValid = d.m_bAntennaVoltageValid = true;
    d.m_bPositionValid = d.m_bSignalToNoiseValid = d.m_bGNSSSourceValid = true;
    d.m_ui8PowerSupply = 3;
    d.m_GNSSSource.ui8Mask = 0x0F;
    std::memset(&d.m_GNSSReceiverInfo, 0, sizeof(d.m_GNSSReceiverInfo));
    std::strcpy(d.m_GNSSReceiverInfo.Text.szFirmwareVersion, "3.01");
    d.m_bGNSSReceiverInfoValid = true;
    d.m_DeviceDateTime = DeviceDateTime{};
    d.m_DeviceDateTime.ui16Year = 2147;   // the last year a 32-bit clock time reaches
    d.m_DeviceDateTime.ui8Month = 12;
    d.m_DeviceDateTime.ui8Day = 28;
    d.m_DeviceDateTime.ui8Hour = 23;
    d.m_DeviceDateTime.ui8Minute = 58;
    d.m_DeviceDateTime.ui8Second = 58;
}

void Figures(Device& d, uint8_t ui8Figure)
{
    d.m_Position.ui8SatellitesGPS = d.m_Position.ui8SatellitesGLONASS = ui8Figure;
    d.m_Position.ui8SatellitesGalileo = d.m_Position.ui8SatellitesBeiDou = ui8Figure;
    d.m_SignalToNoise = {0, ui8Figure, ui8Figure, ui8Figure, ui8Figure};
}

// A text of the clock's record filled to nChars with ch, without a NUL when
// it fills the field.
void ClockText(char* pField, size_t nField, size_t nChars, char ch)
{
    std::memset(pField, 0, nField);
    std::memset(pField, ch, std::min(nChars, nField));
}

void VersionRecordsValid(Device& d)
{
    d.m_bModelValid = d.m_bModelVersionValid = d.m_bSerialNumberValid = true;
    d.m_bFirmwareVersionValid = d.m_bVersionDateValid = true;
    d.m_bPrimaryFirmwareVersionValid = d.m_bSecondaryFirmwareVersionValid = true;
    d.m_bGNSSReceiverInfoValid = true;
}

void Versions(Device& d, uint8_t ui8Byte)
{
    d.m_FirmwareVersion = d.m_PrimaryFirmwareVersion = d.m_SecondaryFirmwareVersion =
        FirmwareVersion{ui8Byte, ui8Byte, ui8Byte};
}

// Fixed-field receiver with every field full.
void FixedReceiver(Device& d, char ch)
{
    GNSSReceiverInfo& info = d.m_GNSSReceiverInfo;
    info.ui8Kind = 2;
    ClockText(info.Fixed.achFirmwareVersion, sizeof(info.Fixed.achFirmwareVersion), 99, ch);
    ClockText(info.Fixed.achFirmwareRevision, sizeof(info.Fixed.achFirmwareRevision), 99, ch);
    ClockText(info.Fixed.achModelNumber, sizeof(info.Fixed.achModelNumber), 99, ch);
    ClockText(info.Fixed.achSerialNumber, sizeof(info.Fixed.achSerialNumber), 99, ch);
}

// Kind-0 receiver: the firmware text fills its field up to the NUL at its
// end, the hardware text likewise.
void TextReceiver(Device& d, char ch)
{
    GNSSReceiverInfo& info = d.m_GNSSReceiverInfo;
    info.ui8Kind = 0;
    ClockText(info.Text.szFirmwareVersion, sizeof(info.Text.szFirmwareVersion),
              sizeof(info.Text.szFirmwareVersion) - 1, ch);
    ClockText(info.Text.szHardwareVersion, sizeof(info.Text.szHardwareVersion),
              sizeof(info.Text.szHardwareVersion) - 1, ch);
}

enum PageKind
{
    eSTATUS,
    eVERSION,
    ePERFORMANCE
};

struct LayoutCase
{
    const char* pszName;
    PageKind ePage;
    std::function<void(Device&)> fill;
    // Whether the values lie beyond the room the page was built with: only
    // measurements of absurd size, and a receiver text without its NUL.
    bool bGrows;
};

const LayoutCase CASES[] = {
    {"status: longest mode, lock state and antenna status, dashed position", eSTATUS,
     [](Device& d) {
         StatusRecordsValid(d);
         d.m_PositionLock = {3, 0};   // Demo Position Hold Off, Acquiring Time
         d.m_PositionLearn = {4, UINT32_MAX, UINT32_MAX};
         d.m_fTimeQuality = -99999.99f;
         d.m_fAccuracyConfidenceFactor = -999.99f;
         d.m_afPowerSupplyVoltage[0] = d.m_afPowerSupplyVoltage[1] = -999.9f;
         d.m_AntennaStatus = {4, -999.99f, -9999.99f};   // Voltage High
         Figures(d, 255);
     },
     false},
    {"status: westmost, southmost and lowest position", eSTATUS,
     [](Device& d) {
         StatusRecordsValid(d);
         d.m_PositionLock = {1, 2};
         d.m_PositionLearn = {1, 888888888, 4000000000u};
         d.m_Position.i32Longitude = INT32_MIN;
         d.m_Position.i32Latitude = INT32_MIN;
         d.m_Position.i32Elevation = INT32_MIN;
         d.m_AntennaStatus = {5, NaN, NaN};
         Figures(d, 188);
     },
     false},
    {"status: eastmost and northmost position, readings unknown", eSTATUS,
     [](Device& d) {
         StatusRecordsValid(d);
         d.m_PositionLock = {5, 1};
         d.m_Position.i32Longitude = INT32_MAX;
         d.m_Position.i32Latitude = INT32_MAX;
         d.m_Position.i32Elevation = INT32_MAX;
         d.m_fTimeQuality = NaN;
         d.m_afPowerSupplyVoltage[0] = d.m_afPowerSupplyVoltage[1] = NaN;
     },
     false},
    {"status: readings far beyond any clock's", eSTATUS,
     [](Device& d) {
         StatusRecordsValid(d);
         d.m_PositionLock = {2, 2};
         d.m_fTimeQuality = -3.0e12f;
         d.m_fAccuracyConfidenceFactor = 1.0e9f;
         d.m_afPowerSupplyVoltage[0] = d.m_afPowerSupplyVoltage[1] = -1.0e10f;
         d.m_AntennaStatus = {1, 1.0e10f, -1.0e12f};
     },
     true},
    {"version: full serial number and date, fixed-field receiver", eVERSION,
     [](Device& d) {
         VersionRecordsValid(d);
         d.m_ui8ModelVersion = 0;
         ClockText(d.m_szSerialNumber, sizeof(d.m_szSerialNumber), 99, 'W');
         ClockText(d.m_szVersionDate, sizeof(d.m_szVersionDate), 99, 'M');
         Versions(d, 255);
         FixedReceiver(d, 'W');
     },
     false},
    {"version: a serial number as the clock writes it, kind-0 receiver", eVERSION,
     [](Device& d) {
         VersionRecordsValid(d);
         d.m_ui8ModelVersion = 1;
         std::memcpy(d.m_szSerialNumber, "SN47112369", 10);
         std::memcpy(d.m_szVersionDate, "28 Sept 2147", 12);
         Versions(d, 188);
         TextReceiver(d, '@');
     },
     false},
    {"version: kind-0 firmware text running on to the record's end", eVERSION,
     [](Device& d) {
         VersionRecordsValid(d);
         d.m_ui8ModelVersion = 1;
         GNSSReceiverInfo& info = d.m_GNSSReceiverInfo;
         info.ui8Kind = 0;
         std::memset(info.Text.szFirmwareVersion, 'W', sizeof(info.Text) - 1);
         reinterpret_cast<char*>(&info)[sizeof(info) - 1] = 'W';
     },
     true},
    {"performance: longest run times and power cycles, holdover in every unit", ePERFORMANCE,
     [](Device& d) {
         d.m_RunTime = RunTimeRecord{UINT16_MAX, UINT32_MAX, 88888888, UINT32_MAX, {}};
         d.m_bRunTimeValid = true;
         d.m_fTimeQuality = -99999.99f;
         d.m_fAccuracyConfidenceFactor = 1.0f;
         d.m_bTimeQualityValid = d.m_bAccuracyConfidenceFactorValid = true;
         d.m_ui8OscillatorType = 2;
         for (int n = 0; n < 13; ++n)
             d.m_afHoldoverTable[n] = 999.0f * std::pow(1000.0f, static_cast<float>(n % 4));
         d.m_afHoldoverTable[13] = 0.0f;
         d.m_bHoldoverTableValid = true;
     },
     false},
    {"performance: holdover figures far beyond any clock's", ePERFORMANCE,
     [](Device& d) {
         d.m_fAccuracyConfidenceFactor = 1.0f;
         d.m_bAccuracyConfidenceFactorValid = true;
         for (int n = 0; n < 13; ++n)
             d.m_afHoldoverTable[n] = (n % 2 == 0 ? -1.0e12f : 1.0e20f);
         d.m_afHoldoverTable[13] = 0.0f;
         d.m_bHoldoverTableValid = true;
     },
     true},
};

// The page of the kind, built on the device.
wxPanel* NewPage(PageKind ePage, wxWindow* pParent, Device* pDevice)
{
    switch (ePage)
    {
    case eSTATUS:
        return new StatusTab(pParent, wxID_ANY, wxDefaultPosition, wxDefaultSize, pDevice);
    case eVERSION:
        return new VersionTab(pParent, wxID_ANY, wxDefaultPosition, wxDefaultSize, pDevice);
    case ePERFORMANCE:
        return new PerformanceTab(pParent, wxID_ANY, wxDefaultPosition, wxDefaultSize, pDevice);
    }
    return nullptr;
}

void ShowValues(PageKind ePage, wxPanel* pPage)
{
    switch (ePage)
    {
    case eSTATUS:
        static_cast<StatusTab*>(pPage)->SetDialogValues();
        break;
    case eVERSION:
        static_cast<VersionTab*>(pPage)->SetDialogValues();
        break;
    case ePERFORMANCE:
        static_cast<PerformanceTab*>(pPage)->SetDialogValues();
        break;
    }
}

class ValueLayoutTest : public GuiTest::GuiTestBase
{
};

// Where a window lies in its page's coordinates.
wxRect RectInPage(wxWindow* pWindow, wxWindow* pPage)
{
    return wxRect(pPage->ScreenToClient(pWindow->GetScreenPosition()), pWindow->GetSize());
}

TEST_F(ValueLayoutTest, NoValueIsCutOffOrRunsIntoItsNeighbours)
{
    for (const LayoutCase& c : CASES)
    {
        SCOPED_TRACE(c.pszName);
        // The records are in place before the page is built, as they are
        // when the window starts after a read: the Galileo row is then there
        // from the start, and the page's room is only the values' business.
        Device device;
        c.fill(device);
        wxFrame* pFrame = new wxFrame(nullptr, wxID_ANY, "Layout");
        wxPanel* pPage = NewPage(c.ePage, pFrame, &device);
        wxBoxSizer* pSizer = new wxBoxSizer(wxVERTICAL);
        pSizer->Add(pPage, 1, wxEXPAND);
        pFrame->SetSizerAndFit(pSizer);
        pFrame->Show();
        GuiTest::PumpEvents(5);
        const wxSize builtSize = pPage->GetBestSize();

        ShowValues(c.ePage, pPage);
        GuiTest::PumpEvents(5);

        // The values of the record widths fit the room built for them.
        const wxSize filledSize = pPage->GetBestSize();
        EXPECT_EQ(c.bGrows, filledSize != builtSize)
            << builtSize.x << "x" << builtSize.y << " -> " << filledSize.x << "x" << filledSize.y;

        const wxRect pageRect(wxPoint(0, 0), pPage->GetClientSize());
        std::vector<wxWindow*> apShown;
        std::vector<wxStaticBox*> apBoxes;
        for (wxWindow* pChild : pPage->GetChildren())
        {
            if (!pChild->IsShown())
                continue;
            if (wxStaticBox* pBox = dynamic_cast<wxStaticBox*>(pChild))
                apBoxes.push_back(pBox);
            else
                apShown.push_back(pChild);
        }

        // Every text of the page, captions and values alike.
        for (wxWindow* pChild : apShown)
        {
            wxStaticText* pText = dynamic_cast<wxStaticText*>(pChild);
            if (pText == nullptr)
                continue;
            const wxString strName = pText->GetName();
            const wxString strLabel = pText->GetLabel();
            int nWidth = 0;
            int nHeight = 0;
            pText->GetTextExtent(strLabel, &nWidth, &nHeight);
            EXPECT_LE(nWidth, pText->GetSize().x) << strName << " \"" << strLabel << "\"";
            EXPECT_LE(nHeight, pText->GetSize().y) << strName << " \"" << strLabel << "\"";
            const wxRect rect = RectInPage(pText, pPage);
            EXPECT_TRUE(pageRect.Contains(rect)) << strName << " \"" << strLabel << "\"";
            // Inside its group box, or clear of it.
            for (wxStaticBox* pBox : apBoxes)
            {
                const wxRect boxRect = RectInPage(pBox, pPage);
                EXPECT_TRUE(boxRect.Contains(rect) || !boxRect.Intersects(rect))
                    << strName << " \"" << strLabel << "\" and box " << pBox->GetLabel();
            }
            for (wxWindow* pOther : apShown)
            {
                if (pOther == pText)
                    continue;
                EXPECT_FALSE(rect.Intersects(RectInPage(pOther, pPage)))
                    << strName << " \"" << strLabel << "\" and " << pOther->GetName();
            }
        }
        pFrame->Destroy();
        GuiTest::PumpEvents(5);
    }
}
} // namespace
