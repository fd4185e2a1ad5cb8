// Texts that more than one status page shows in the same form.
#pragma once

#include <wx/arrstr.h>
#include <wx/string.h>

class Device;

// A measured value with its format, or five dashes when the clock reported
// NaN (it does so for a figure it cannot measure).  Infinities are formatted.
wxString FormatMeasurement(double dValue, const wxString& strFormat);

// The time quality and the accuracy confidence factor, "1.23ns, 3.00σ".
// Empty when the time quality is not valid; a factor that is not valid
// becomes five dashes right after the time quality, without the separator.
wxString FormatTimeQuality(const Device& device);

// The widest time quality texts a page sizes its field to.  The clock's
// figures are floats of any size: these are generous readings, and a page
// makes room for a wider one when it shows it.
wxArrayString TimeQualitySamples();

// The hold-over table: elements 0..12 are the intervals "15 minutes" to
// "30 days", element 13 the coefficient of the accuracy confidence factor.
// Every uncertainty is coefficient x factor + 15.625 ns + the interval's
// element.
enum
{
    HOLDOVER_INTERVALS = 13,
    HOLDOVER_COEFFICIENT = 13
};
constexpr float HOLDOVER_BASE_NS = 15.625f;
