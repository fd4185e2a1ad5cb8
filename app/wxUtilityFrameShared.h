// Private to the wxUtilityFrame sources in app/: the constants the frame's
// files share.
#pragma once

// The model this program configures; it appears in the file commands' help.
const int MODEL_NUMBER = 5293;
