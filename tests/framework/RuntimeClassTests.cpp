// Run-time class information: names, IsKindOf along the base chain,
// creation by class, lookup by name.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "framework/Framework.h"

namespace
{
// Checks the class information that the DECLARE and IMPLEMENT macros attach to a class, using two
// small window classes in a chain below CWnd. CTestCreatableWnd can be made from its runtime
// class, while CTestMoreDerivedWnd supports only naming and IsKindOf, so the pair covers both
// outcomes of CreateObject. The macros name the direct base, and IsKindOf climbs those links.
class CTestCreatableWnd : public CWnd
{
    DECLARE_DYNCREATE(CTestCreatableWnd)
};
IMPLEMENT_DYNCREATE(CTestCreatableWnd, CWnd)

class CTestMoreDerivedWnd : public CTestCreatableWnd
{
    DECLARE_DYNAMIC(CTestMoreDerivedWnd)
};
IMPLEMENT_DYNAMIC(CTestMoreDerivedWnd, CTestCreatableWnd)
} // namespace

TEST(RuntimeClass, NamesAreReadableAtRunTime)
{
    EXPECT_STREQ(RUNTIME_CLASS(CWnd)->m_lpszClassName, "CWnd");
    EXPECT_STREQ(RUNTIME_CLASS(CObject)->m_lpszClassName, "CObject");
    CTestMoreDerivedWnd wnd;
    CWnd* pWnd = &wnd;
    // Called through a CWnd pointer, so the answer has to come from the object's real class and
    // not from the pointer's type.
    EXPECT_STREQ(pWnd->GetRuntimeClass()->m_lpszClassName, "CTestMoreDerivedWnd");
    EXPECT_EQ(pWnd->GetRuntimeClass(), RUNTIME_CLASS(CTestMoreDerivedWnd));
}

TEST(RuntimeClass, IsKindOfFollowsTheBaseChainOnly)
{
    CTestMoreDerivedWnd wnd;
    EXPECT_TRUE(wnd.IsKindOf(RUNTIME_CLASS(CTestMoreDerivedWnd)));
    EXPECT_TRUE(wnd.IsKindOf(RUNTIME_CLASS(CTestCreatableWnd)));
    EXPECT_TRUE(wnd.IsKindOf(RUNTIME_CLASS(CWnd)));
    EXPECT_TRUE(wnd.IsKindOf(RUNTIME_CLASS(CCmdTarget)));
    EXPECT_TRUE(wnd.IsKindOf(RUNTIME_CLASS(CObject)));
    EXPECT_FALSE(wnd.IsKindOf(RUNTIME_CLASS(CGdiObject)));

    CTestCreatableWnd base;
    EXPECT_FALSE(base.IsKindOf(RUNTIME_CLASS(CTestMoreDerivedWnd))) << "a base is not its derived class";
    CBrush brush;
    EXPECT_TRUE(brush.IsKindOf(RUNTIME_CLASS(CGdiObject)));
    EXPECT_FALSE(brush.IsKindOf(RUNTIME_CLASS(CFont)));
}

TEST(RuntimeClass, CreateObjectMakesTheRightClassOrNothing)
{
    // CreateObject returns a new heap object that the caller owns; the unique_ptr deletes it
    // through CObject.
    std::unique_ptr<CObject> created(RUNTIME_CLASS(CTestCreatableWnd)->CreateObject());
    ASSERT_NE(created, nullptr);
    EXPECT_EQ(created->GetRuntimeClass(), RUNTIME_CLASS(CTestCreatableWnd));
    EXPECT_TRUE(created->IsKindOf(RUNTIME_CLASS(CWnd)));
    EXPECT_EQ(RUNTIME_CLASS(CTestMoreDerivedWnd)->CreateObject(), nullptr) << "DECLARE_DYNAMIC only";
}

TEST(RuntimeClass, RegisteredClassesAreFoundByName)
{
    // The lookup takes narrow and wide names, and an unknown name gives null.
    EXPECT_EQ(CRuntimeClass::FromName("CTestCreatableWnd"), RUNTIME_CLASS(CTestCreatableWnd));
    EXPECT_EQ(CRuntimeClass::FromName(L"CWnd"), RUNTIME_CLASS(CWnd));
    EXPECT_EQ(CRuntimeClass::FromName("CNoSuchClass"), nullptr);
}
