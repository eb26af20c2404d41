// CObject and run-time class information: class names readable at run time,
// IsKindOf, and creation of objects from their CRuntimeClass.
#pragma once

#include <windows.h>

#include "framework/Export.h"

class CObject;

// Position in a framework list (documents' views, templates).
struct __POSITION
{
};
typedef __POSITION* POSITION;

struct FRAMEWORK_API CRuntimeClass
{
    LPCSTR m_lpszClassName;
    int m_nObjectSize;
    UINT m_wSchema;
    CObject* (*m_pfnCreateObject)();       // null unless the class is dynamically creatable
    CRuntimeClass* (*m_pfnGetBaseClass)(); // null for CObject
    CRuntimeClass* m_pNextClass;           // process-wide list of registered classes

    // A new object of this class, or null when the class is not creatable.
    CObject* CreateObject();
    BOOL IsDerivedFrom(const CRuntimeClass* pBaseClass) const;
    // The registered class of that name, or null.
    static CRuntimeClass* FromName(LPCSTR lpszClassName);
    static CRuntimeClass* FromName(LPCWSTR lpszClassName);
};

// Registers a run-time class in the process-wide list while its module is
// loaded (done by IMPLEMENT_DYNAMIC).
struct FRAMEWORK_API AFX_CLASSINIT
{
    explicit AFX_CLASSINIT(CRuntimeClass* pNewClass);
    ~AFX_CLASSINIT();
    AFX_CLASSINIT(const AFX_CLASSINIT&) = delete;
    AFX_CLASSINIT& operator=(const AFX_CLASSINIT&) = delete;
    CRuntimeClass* m_pClass;
};

class FRAMEWORK_API CObject
{
public:
    virtual ~CObject();
    virtual CRuntimeClass* GetRuntimeClass() const;
    BOOL IsKindOf(const CRuntimeClass* pClass) const;

    static CRuntimeClass classCObject;
    static CRuntimeClass* GetThisClass();

protected:
    CObject();

private:
    CObject(const CObject&) = delete;
    CObject& operator=(const CObject&) = delete;
};

#define RUNTIME_CLASS(class_name) (class_name::GetThisClass())

// The object as a T when its run-time class is T or derives from it, else null
// (null stays null). The one checked downcast: an IsKindOf test and the cast
// it guards, written once.
template <class T> T* DynamicDowncast(CObject* pObject)
{
    return pObject != nullptr && pObject->IsKindOf(RUNTIME_CLASS(T)) ? static_cast<T*>(pObject) : nullptr;
}

template <class T> const T* DynamicDowncast(const CObject* pObject)
{
    return pObject != nullptr && pObject->IsKindOf(RUNTIME_CLASS(T)) ? static_cast<const T*>(pObject) : nullptr;
}

#define DECLARE_DYNAMIC(class_name)                                                                                    \
public:                                                                                                                \
    static CRuntimeClass class##class_name;                                                                            \
    static CRuntimeClass* GetThisClass();                                                                              \
    static CRuntimeClass* _GetBaseClass();                                                                             \
    CRuntimeClass* GetRuntimeClass() const override;

#define DECLARE_DYNCREATE(class_name)                                                                                  \
    DECLARE_DYNAMIC(class_name)                                                                                        \
    static CObject* CreateObject();

#define _IMPLEMENT_RUNTIMECLASS(class_name, base_class_name, pfnNew)                                                   \
    CRuntimeClass class_name::class##class_name = {#class_name, int(sizeof(class_name)),    0xFFFF,                    \
                                                   pfnNew,      &class_name::_GetBaseClass, nullptr};                  \
    static AFX_CLASSINIT _init_##class_name(&class_name::class##class_name);                                           \
    CRuntimeClass* class_name::GetThisClass()                                                                          \
    {                                                                                                                  \
        return &class_name::class##class_name;                                                                         \
    }                                                                                                                  \
    CRuntimeClass* class_name::_GetBaseClass()                                                                         \
    {                                                                                                                  \
        return RUNTIME_CLASS(base_class_name);                                                                         \
    }                                                                                                                  \
    CRuntimeClass* class_name::GetRuntimeClass() const                                                                 \
    {                                                                                                                  \
        return &class_name::class##class_name;                                                                         \
    }

#define IMPLEMENT_DYNAMIC(class_name, base_class_name) _IMPLEMENT_RUNTIMECLASS(class_name, base_class_name, nullptr)

#define IMPLEMENT_DYNCREATE(class_name, base_class_name)                                                               \
    CObject* class_name::CreateObject()                                                                                \
    {                                                                                                                  \
        return new class_name;                                                                                         \
    }                                                                                                                  \
    _IMPLEMENT_RUNTIMECLASS(class_name, base_class_name, &class_name::CreateObject)
