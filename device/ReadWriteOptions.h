// ReadWriteOptions: the two user preferences that the read and write worker
// bodies consult while they run.
//
// The preferences live in the main frame, but device/ must not depend on the
// GUI; the frame (or a test's event handler) implements this interface next
// to wxEvtHandler, and the bodies find it through the event handler they are
// given.  A handler without it runs the bodies with every option off.
#pragma once

class ReadWriteOptions
{
public:
    virtual ~ReadWriteOptions() = default;

    // Read: a request the clock does not answer is skipped, and the read goes
    // on with the next one.
    virtual bool GetIgnoreSecondaryFirmwareReadErrors() const = 0;

    // Write: after the administrator password was changed, the session goes
    // on with the password it began with (changing many clocks to one new
    // password in turn).
    virtual bool GetRememberPreviousAdministratorPassword() const = 0;
};
