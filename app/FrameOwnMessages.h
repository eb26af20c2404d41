// The messages that the main frame handles itself, whatever a plug-in asks to
// have forwarded.
#pragma once

#include <windows.h>

// True for the frame's view switch, the plug-in library's registered
// messages, painting, and the messages of the frame's own creation and
// destruction: forwarded, they would stop the switch, keep the frame from
// ever being validated, or take its life cycle out of its hands.
bool IsFrameOwnMessage(UINT message);
