// Device: the firmware image list, filled from Intel HEX and raw images and
// from firmware archives, and the questions the upload asks of it.
#include "Device.h"
#include "Cp1252.h"

#include <wx/intl.h>
#include <wx/log.h>
#include <wx/wfstream.h>
#include <wx/zipstrm.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string.h>
#include <vector>

// ---------------------------------------------------------------------------
// Image list

bool Device::AppendFirmwareImage(std::unique_ptr<FirmwareImage> pImage, wxString& strError)
{
    if (!ValidateFirmwareTag(pImage.get()))
    {
        strError = _("Invalid firmware image");
        return false;
    }
    // A secondary image without data would have the board erased and then
    // nothing written, and still be reported as a success.
    if (pImage->ui8Type == eFIRMWARE_SECONDARY && pImage->ui32DataSize == 0)
    {
        strError = _("Firmware image contains no data");
        return false;
    }
    pImage->ui32PaddedDataSize = RoundUpFirmwareSize(
        pImage->ui32DataSize, pImage->ui8Type == eFIRMWARE_PRIMARY ? kPrimaryPadding : kSecondaryPadding);
    m_aFirmwareImages.push_back(std::move(pImage));
    return true;
}

bool Device::LoadFirmwareFromHexFile(wxInputStream* pStream, const wxString& strEntryName, wxString& strError)
{
    if (!pStream)
    {
        strError = _("Invalid input stream");
        return false;
    }
    std::unique_ptr<FirmwareImage> pImage(new FirmwareImage);
    pImage->ui8Type = FirmwareTypeFromEntryName(strEntryName, m_ui16ModelNumber);
    if (pImage->ui8Type == eFIRMWARE_NONE)
    {
        strError = _("Failed to load firmware");
        return false;
    }
    if (!ParseIntelHex(*pStream, *pImage, strError))
        return false;
    return AppendFirmwareImage(std::move(pImage), strError);
}

bool Device::LoadFirmwareFromBinaryFile(wxInputStream* pStream, const wxString& strEntryName, wxString& strError)
{
    if (!pStream || strEntryName.empty())
    {
        strError = _("Empty input stream");
        return false;
    }
    std::unique_ptr<FirmwareImage> pImage(new FirmwareImage);
    pImage->ui8Type = FirmwareTypeFromEntryName(strEntryName, m_ui16ModelNumber);
    if (pImage->ui8Type == eFIRMWARE_NONE)
    {
        strError = _("Failed to load firmware");
        return false;
    }
    // Read in chunks: the length of a zip entry's stream need not be known,
    // and a stream longer than any image is refused without reading it all.
    std::vector<uint8_t> aData;
    uint8_t aChunk[8192];
    for (;;)
    {
        pStream->Read(aChunk, sizeof(aChunk));
        const size_t nRead = pStream->LastRead();
        if (nRead == 0)
            break;
        if (aData.size() + nRead > kFirmwareImageSizeLimit)
        {
            strError = _("Failed to load firmware");
            return false;
        }
        aData.insert(aData.end(), aChunk, aChunk + nRead);
    }
    const wxStreamError err = pStream->GetLastError();
    if ((err != wxSTREAM_NO_ERROR && err != wxSTREAM_EOF) || aData.empty())
    {
        strError = _("Failed to load firmware");
        return false;
    }
    const uint32_t ui32Size = RoundUpFirmwareSize(uint32_t(aData.size()), kPrimaryPadding);
    pImage->pui8Data = new uint8_t[ui32Size];
    std::memset(pImage->pui8Data, 0xFF, ui32Size);
    std::memcpy(pImage->pui8Data, aData.data(), aData.size());
    pImage->ui32DataSize = uint32_t(aData.size());
    pImage->ui32PaddedDataSize = ui32Size;
    if (!ValidateFirmwareTag(pImage.get()))
    {
        strError = _("Invalid firmware image");
        return false;
    }
    m_aFirmwareImages.push_back(std::move(pImage));
    return true;
}

bool Device::LoadFirmwareArchive(const wxString& strPath, wxString& strMessage)
{
    ClearFirmwareList();
    strMessage.clear();
    bool bResult = false;
    {
        // The toolkit would log its own reports of a missing or broken file
        // (in the window, as extra message boxes); the message says it all.
        wxLogNull noLog;
        // Opened by the name's own UTF-8 bytes: the toolkit's file-name
        // conversion would turn a character from U+100000 to U+1000FF into
        // a single byte and open another file.  The stream closes it.
        const wxScopedCharBuffer name = strPath.utf8_str();
        FILE* pFile = name.data() != nullptr && name.length() == std::strlen(name.data())
                          ? std::fopen(name.data(), "rb")
                          : nullptr;
        wxFFileInputStream file(pFile);
        const wxString strExtension = strPath.Find('.', true) == wxNOT_FOUND ? wxString() : strPath.AfterLast('.');
        if (strExtension.CmpNoCase("zip") != 0)
        {
            strMessage = _("Unrecognized Firmware File");
        }
        else
        {
            // A file that is not a zip archive shows no entries.
            std::unique_ptr<wxZipInputStream> pZip;
            int nEntries = 0;
            if (file.IsOk())
            {
                pZip.reset(new wxZipInputStream(file));
                nEntries = pZip->GetTotalEntries();
            }
            if (nEntries > 2)
            {
                strMessage = wxString::Format(_("Zip file contains too many files (%d)"), nEntries);
            }
            else if (nEntries < 1)
            {
                strMessage = _("Zip file contains no firmware files");
            }
            else
            {
                // Each entry is read straight from the archive stream: its name
                // only selects the image type and never becomes a location.
                // The count above is only the directory's claim; the entries
                // found in the archive's body are the ones that get loaded, so
                // they are held to the same limit.
                bResult = true;
                int nFound = 0;
                for (std::unique_ptr<wxZipEntry> pEntry(pZip->GetNextEntry()); pEntry;
                     pEntry.reset(pZip->GetNextEntry()))
                {
                    if (++nFound > 2)
                    {
                        while (pEntry.reset(pZip->GetNextEntry()), pEntry)
                            ++nFound;
                        strMessage = wxString::Format(_("Zip file contains too many files (%d)"), nFound);
                        bResult = false;
                        break;
                    }
                    // The entry's own header tells its inflated size; a size it
                    // hides or understates is caught while the text is read.
                    if (pEntry->GetSize() > wxFileOffset(kFirmwareHexTextLimit))
                    {
                        strMessage = FirmwareTextTooLargeMessage();
                        bResult = false;
                        break;
                    }
                    if (!LoadFirmwareFromHexFile(pZip.get(), pEntry->GetName(), strMessage))
                    {
                        bResult = false;
                        break;
                    }
                    // A second image for the same processor would be loaded
                    // and never uploaded: the upload takes the first.
                    const uint8_t ui8Type = m_aFirmwareImages.back()->ui8Type;
                    if (std::count_if(m_aFirmwareImages.begin(), m_aFirmwareImages.end(),
                                      [ui8Type](const std::unique_ptr<FirmwareImage>& p) {
                                          return p->ui8Type == ui8Type;
                                      }) > 1)
                    {
                        strMessage = ui8Type == eFIRMWARE_PRIMARY
                                         ? _("Zip file contains more than one primary firmware image")
                                         : _("Zip file contains more than one secondary firmware image");
                        bResult = false;
                        break;
                    }
                }
                // An archive whose directory promised entries that cannot be
                // read is damaged, whatever was loaded before.
                if (bResult && pZip->GetLastError() == wxSTREAM_READ_ERROR)
                {
                    bResult = false;
                    strMessage = _("Firmware archive file is damaged");
                }
            }
        }
    }
    if (!strMessage.empty())
    {
        ClearFirmwareList();
        return false;
    }
    SortFirmwareImages();
    for (const auto& pImage : m_aFirmwareImages)
    {
        if (pImage->ui8Type == eFIRMWARE_PRIMARY)
            SetOperationKind(eKIND_PRIMARY_FIRMWARE, true);
        else if (pImage->ui8Type == eFIRMWARE_SECONDARY)
            SetOperationKind(eKIND_SECONDARY_FIRMWARE, true);
    }
    if ((GetOperationKind() & eKIND_FIRMWARE_MASK) == 0)
    {
        strMessage = _("Error in firmware archive file");
        ClearFirmwareList();
        return false;
    }
    return bResult;
}

bool Device::ValidateFirmwareTag(FirmwareImage* pImage)
{
    return pImage && ScanFirmwareTag(*pImage, m_ui16ModelNumber);
}

void Device::ClearFirmwareList()
{
    m_aFirmwareImages.clear();
}

void Device::SortFirmwareImages()
{
    std::stable_sort(m_aFirmwareImages.begin(), m_aFirmwareImages.end(),
                     [](const std::unique_ptr<FirmwareImage>& a, const std::unique_ptr<FirmwareImage>& b) {
                         return CompareFirmwareImageTypes(a.get(), b.get()) < 0;
                     });
}

unsigned int Device::GetFirmwareImageCount() const
{
    return static_cast<unsigned int>(m_aFirmwareImages.size());
}

bool Device::HasFirmwareImageTag(unsigned int n) const
{
    wxCHECK_MSG(n < m_aFirmwareImages.size(), false, "firmware image index out of range");
    return m_aFirmwareImages[n]->bTagFound != 0;
}

uint32_t Device::GetFirmwareImageSize(unsigned int n) const
{
    wxCHECK_MSG(n < m_aFirmwareImages.size(), 0, "firmware image index out of range");
    return m_aFirmwareImages[n]->ui32DataSize;
}

FirmwareVersion Device::GetFirmwareImageVersion(unsigned int n) const
{
    wxCHECK_MSG(n < m_aFirmwareImages.size(), FirmwareVersion(), "firmware image index out of range");
    return m_aFirmwareImages[n]->ImageVersion;
}

uint8_t Device::GetFirmwareImageType(unsigned int n) const
{
    wxCHECK_MSG(n < m_aFirmwareImages.size(), eFIRMWARE_NONE, "firmware image index out of range");
    return m_aFirmwareImages[n]->ui8Type;
}

const FirmwareImage* Device::FindFirmwareImage(uint8_t ui8Type) const
{
    for (const auto& pImage : m_aFirmwareImages)
        if (pImage->ui8Type == ui8Type)
            return pImage.get();
    return nullptr;
}
