#include "framework/CmdTarget.h"

IMPLEMENT_DYNAMIC(CCmdTarget, CObject)

CCmdTarget::CCmdTarget() = default;
CCmdTarget::~CCmdTarget() = default;

const AFX_MSGMAP* CCmdTarget::GetThisMessageMap()
{
    static const AFX_MSGMAP_ENTRY entries[] = {{0, 0, 0, 0, nullptr, nullptr}};
    static const AFX_MSGMAP messageMap = {nullptr, &entries[0]};
    return &messageMap;
}

const AFX_MSGMAP* CCmdTarget::GetMessageMap() const
{
    return GetThisMessageMap();
}

namespace
{
bool IsCommandEntry(UINT nMessage)
{
    return nMessage == WM_COMMAND || nMessage == WM_NOTIFY || nMessage == WM_REFLECT_BASE + WM_COMMAND ||
           nMessage == WM_REFLECT_BASE + WM_NOTIFY;
}

const AFX_MSGMAP* BaseMap(const AFX_MSGMAP* pMap)
{
    return pMap->pfnGetBaseMap != nullptr ? pMap->pfnGetBaseMap() : nullptr;
}
} // namespace

BOOL CCmdTarget::DispatchMessageEntry(UINT nKeyMessage, AFX_MSGPARAMS& params)
{
    for (const AFX_MSGMAP* pMap = GetMessageMap(); pMap != nullptr; pMap = BaseMap(pMap))
    {
        for (const AFX_MSGMAP_ENTRY* pEntry = pMap->lpEntries; pEntry->pfnHandler != nullptr; ++pEntry)
        {
            bool matches;
            if (pEntry->pnRegisteredMessage != nullptr)
                // Registered ids are known only at run time; 0 means "not registered yet".
                matches = *pEntry->pnRegisteredMessage != 0 && *pEntry->pnRegisteredMessage == nKeyMessage;
            else
                matches = pEntry->nMessage == nKeyMessage && !IsCommandEntry(pEntry->nMessage);
            if (matches && pEntry->pfnHandler(this, params))
                return TRUE;
        }
    }
    return FALSE;
}

BOOL CCmdTarget::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo)
{
    UINT nMessage;
    UINT nNotifyCode;
    if (UINT(nCode) == CN_UPDATE_COMMAND_UI)
    {
        nMessage = WM_COMMAND;
        nNotifyCode = CN_UPDATE_COMMAND_UI;
    }
    else
    {
        nMessage = HIWORD(UINT(nCode));
        nNotifyCode = LOWORD(UINT(nCode));
        if (nMessage == 0)
            nMessage = WM_COMMAND;
    }
    bool reflected = nMessage == WM_REFLECT_BASE + WM_COMMAND || nMessage == WM_REFLECT_BASE + WM_NOTIFY;

    for (const AFX_MSGMAP* pMap = GetMessageMap(); pMap != nullptr; pMap = BaseMap(pMap))
    {
        for (const AFX_MSGMAP_ENTRY* pEntry = pMap->lpEntries; pEntry->pfnHandler != nullptr; ++pEntry)
        {
            if (pEntry->pnRegisteredMessage != nullptr || pEntry->nMessage != nMessage)
                continue;
            UINT entryCode = nNotifyCode == CN_UPDATE_COMMAND_UI ? pEntry->nCode : LOWORD(pEntry->nCode);
            if (entryCode != nNotifyCode)
                continue;
            if (!reflected && (nID < pEntry->nID || nID > pEntry->nLastID))
                continue;
            if (pHandlerInfo != nullptr)
            {
                pHandlerInfo->pTarget = this;
                pHandlerInfo->pEntry = pEntry;
                return TRUE;
            }
            AFX_MSGPARAMS params = {nMessage, 0, 0, 0, nID, nNotifyCode, pExtra};
            if (pEntry->pfnHandler(this, params))
                return TRUE;
        }
    }
    return FALSE;
}
