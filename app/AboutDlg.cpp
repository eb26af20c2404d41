/*
 * Binds the dialog to its template; CDialog does the rest.
 */
#include "app/AboutDlg.h"

CAboutDlg::CAboutDlg() : CDialog(IDD_ABOUTBOX)
{
}
