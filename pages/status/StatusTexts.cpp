/*
 * Turns measured figures into text, with dashes in place of NaN. TimeQualitySamples passes a
 * scratch Device through FormatTimeQuality, so the samples have the form of the real values.
 */
#include "StatusTexts.h"

#include <wx/intl.h>

#include <cmath>

#include "Device.h"
#include "PageHelpers.h"

namespace
{
const char* const DASHES = "-----";
}

wxString FormatMeasurement(double dValue, const wxString& strFormat)
{
    // Tested first, because the format would otherwise print NaN as a word with the unit behind
    // it.
    if (std::isnan(dValue))
        return DASHES;
    return wxString::Format(strFormat, dValue);
}

wxString FormatTimeQuality(const Device& device)
{
    wxString strText;
    if (!device.m_bTimeQualityValid)
        return strText;

    strText = FormatMeasurement(device.m_fTimeQuality, _("%0.2fns"));
    if (device.m_bAccuracyConfidenceFactorValid)
    {
        // FormatMeasurement passes a single value to its format; this one also needs the sigma
        // sign, so NaN is tested here.
        strText += _(", ");
        if (std::isnan(device.m_fAccuracyConfidenceFactor))
            strText += DASHES;
        else
            strText += wxString::Format(_("%0.2f%s"),
                                        static_cast<double>(device.m_fAccuracyConfidenceFactor),
                                        wxString(wxUniChar(0x03C3)));
    }
    else
    {
        strText += DASHES;
    }
    return strText;
}

wxArrayString TimeQualitySamples()
{
    Device sample;
    sample.m_bTimeQualityValid = true;
    sample.m_bAccuracyConfidenceFactorValid = true;
    sample.m_fTimeQuality = -99999.99f;
    sample.m_fAccuracyConfidenceFactor = -999.99f;
    return EveryDigitVariant(FormatTimeQuality(sample));
}
