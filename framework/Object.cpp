/*
 * Implements run-time class information on a linked list of class records. Static AFX_CLASSINIT
 * objects add and remove records, FromName searches the list by name, and IsKindOf follows
 * base-class links from the object's own record.
 */
#include "framework/Object.h"

#include <cstring>

#include "framework/ProcessState.h"

CRuntimeClass CObject::classCObject = {"CObject", int(sizeof(CObject)), 0xFFFF, nullptr, nullptr, nullptr};
static AFX_CLASSINIT _init_CObject(&CObject::classCObject);

CObject::CObject() = default;
CObject::~CObject() = default;

CRuntimeClass* CObject::GetThisClass()
{
    return &CObject::classCObject;
}

CRuntimeClass* CObject::GetRuntimeClass() const
{
    return &CObject::classCObject;
}

BOOL CObject::IsKindOf(const CRuntimeClass* pClass) const
{
    return GetRuntimeClass()->IsDerivedFrom(pClass);
}

CObject* CRuntimeClass::CreateObject()
{
    return m_pfnCreateObject != nullptr ? m_pfnCreateObject() : nullptr;
}

BOOL CRuntimeClass::IsDerivedFrom(const CRuntimeClass* pBaseClass) const
{
    // Starts at the class itself, so a class counts as derived from itself. For CFont the walk
    // visits CFont, CGdiObject, then CObject, whose null base function ends it.
    for (const CRuntimeClass* pClass = this; pClass != nullptr;
         pClass = pClass->m_pfnGetBaseClass != nullptr ? pClass->m_pfnGetBaseClass() : nullptr)
    {
        if (pClass == pBaseClass)
            return TRUE;
    }
    return FALSE;
}

CRuntimeClass* CRuntimeClass::FromName(LPCSTR lpszClassName)
{
    if (lpszClassName == nullptr)
        return nullptr;
    for (CRuntimeClass* pClass = AfxGetProcessState().pFirstClass; pClass != nullptr; pClass = pClass->m_pNextClass)
    {
        if (std::strcmp(pClass->m_lpszClassName, lpszClassName) == 0)
            return pClass;
    }
    return nullptr;
}

CRuntimeClass* CRuntimeClass::FromName(LPCWSTR lpszClassName)
{
    if (lpszClassName == nullptr)
        return nullptr;
    char name[256];
    // The buffer includes the terminator; a name that does not fit makes the conversion fail and
    // yields null.
    if (WideCharToMultiByte(CP_ACP, 0, lpszClassName, -1, name, int(sizeof(name)), nullptr, nullptr) == 0)
        return nullptr;
    return FromName(name);
}

AFX_CLASSINIT::AFX_CLASSINIT(CRuntimeClass* pNewClass) : m_pClass(pNewClass)
{
    AFX_PROCESS_STATE& state = AfxGetProcessState();
    // Inserts at the head, so FromName finds the latest registration of a duplicate name first.
    pNewClass->m_pNextClass = state.pFirstClass;
    state.pFirstClass = pNewClass;
}

AFX_CLASSINIT::~AFX_CLASSINIT()
{
    // Walks the links rather than the records, so removing the head needs no special case.
    for (CRuntimeClass** ppClass = &AfxGetProcessState().pFirstClass; *ppClass != nullptr;
         ppClass = &(*ppClass)->m_pNextClass)
    {
        if (*ppClass == m_pClass)
        {
            *ppClass = m_pClass->m_pNextClass;
            break;
        }
    }
}
