// What a page knows of the parts of a record that no control shows: the
// fault words' bits without a row, the daylight-saving rules Off and On
// hide, the pulse outputs' bits, times and widths a mode hides, the GNSS
// source word's parameter and bits without a box, the parameters of the
// antenna voltage and the system delay, the auxiliary board's flags.
#pragma once

// The parts as the clock (read or verified) or a file last gave them.
// bKnown: the page holds a copy of them, which a Save keeps beside the
// values the controls show.  bGiven: that copy is also the parts of the
// clock a Write now goes to.  A Verify that reported the record makes its
// parts both; one that did not leaves the copy known, and given only where
// the same operation's write has just sent the record to that clock.
template <class T> struct GivenParts
{
    bool bKnown = false;
    bool bGiven = false;
    T parts{};

    // Whether the page holds the parts a Write (bSave false) or a Save
    // needs.
    bool Holds(bool bSave) const { return bSave ? bKnown : bGiven; }
    void Take(const T& given)
    {
        bKnown = true;
        bGiven = true;
        parts = given;
    }
    // After a Verify: the parts the verified clock reported (bReported), or
    // what the page still knows of them.  bWritten: this operation's write
    // has just given that clock the record the page holds.
    void TakeVerified(bool bReported, const T& reported, bool bWritten)
    {
        if (bReported)
            Take(reported);
        else
            bGiven = bGiven && bWritten;
    }
};
