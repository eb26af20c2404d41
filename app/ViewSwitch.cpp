#include "app/ViewSwitch.h"

#include "framework/Framework.h"
#include "res/resource.h"

void RequestViewSwitch(UINT nViewId, SwitchDelivery delivery)
{
    CWnd* pMainWnd = AfxGetMainWnd();
    if (pMainWnd == nullptr)
        return;
    if (delivery == SwitchDelivery::Sent)
        pMainWnd->SendMessage(WM_APP_SWITCHVIEW, 0, nViewId);
    else
        pMainWnd->PostMessage(WM_APP_SWITCHVIEW, 0, nViewId);
}
