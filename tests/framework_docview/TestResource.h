// Resource ids of the document/view test programs.
#pragma once

#define IDR_TESTFRAME 300 // icon, menu, accelerators and document string

// Commands of the accelerator table, each handled by a different link of the
// command route (see DocViewTests.cpp).
#define ID_TEST_VIEW 0x8101     // Ctrl+1: the view
#define ID_TEST_DOC 0x8102      // Ctrl+2: the document
#define ID_TEST_FRAME 0x8103    // Ctrl+3: the frame
#define ID_TEST_APP 0x8104      // Ctrl+4: the application
#define ID_TEST_ALL 0x8105      // Ctrl+5: all four
#define ID_TEST_DOCFRAME 0x8106 // Ctrl+6: the document and the frame
