/*
 * Holds the process-wide state shared by the wrappers: GDI handle counts and the maps of temporary
 * wrappers. The counts change only when the handle set does, so repeated reports of one handle are
 * not counted twice.
 */
#include "framework/ProcessState.h"

#include "framework/Framework.h"

AFX_PROCESS_STATE& AfxGetProcessState()
{
    // Never destroyed: objects destroyed during process exit (the
    // executable's application object, windows) still reach it.
    static AFX_PROCESS_STATE* state = new AFX_PROCESS_STATE;
    return *state;
}

void AfxCountGdiCreated(HANDLE h)
{
    AFX_PROCESS_STATE& state = AfxGetProcessState();
    // The insert result is true only for a handle not already in the set.
    if (h != nullptr && state.gdiHandles.insert(h).second)
        ++state.gdiCreated;
}

void AfxCountGdiDeleted(HANDLE h)
{
    AFX_PROCESS_STATE& state = AfxGetProcessState();
    if (h != nullptr && state.gdiHandles.erase(h) != 0)
        ++state.gdiDeleted;
}

AFX_GDI_OBJECT_COUNTS AfxGetGdiObjectCounts()
{
    const AFX_PROCESS_STATE& state = AfxGetProcessState();
    return {state.gdiCreated, state.gdiDeleted, long(state.gdiHandles.size())};
}

void AfxDeleteTempObjects()
{
    CWnd::DeleteTempMap();

    AFX_PROCESS_STATE& state = AfxGetProcessState();
    // Emptying the shared map first means no entry there points to a wrapper being deleted.
    auto gdiObjects = std::move(state.temporaryGdiObjects);
    state.temporaryGdiObjects.clear();
    for (auto& entry : gdiObjects)
    {
        // Without Detach, the wrapper's destructor would delete a handle it does not own.
        entry.second->Detach();
        delete entry.second;
    }
    auto dcs = std::move(state.temporaryDCs);
    state.temporaryDCs.clear();
    for (auto& entry : dcs)
    {
        entry.second->Detach();
        delete entry.second;
    }
    auto menus = std::move(state.temporaryMenus);
    state.temporaryMenus.clear();
    for (auto& entry : menus)
    {
        entry.second->Detach();
        delete entry.second;
    }
}
