// The about box on dialog 100: "About Shell", the icon, the version line, OK.
#pragma once

#include "framework/Framework.h"
#include "res/resource.h"

class CAboutDlg : public CDialog
{
public:
    CAboutDlg();
    enum { IDD = IDD_ABOUTBOX };
};
