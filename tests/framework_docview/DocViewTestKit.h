// Classes shared by the document/view tests: an application, a document, a
// frame and views that record what happens to them in one event list.
#pragma once

#include <string>
#include <vector>

#include "framework/Framework.h"
#include "tests/support/MessageRecorder.h"
#include "TestResource.h"

namespace docviewtest
{
// The recorder that holds the events: what the classes below note, in order.
testsupport::MessageRecorder& EventRecorder();
// Everything recorded since the recorder was last cleared, in order.
std::vector<std::wstring> Events();
void Record(const std::wstring& event);
// The recorded events that start with prefix.
std::vector<std::wstring> EventsStartingWith(const std::wstring& prefix);

class TestApp : public CWinApp
{
public:
    TestApp();

protected:
    afx_msg void OnAppCommand();
    afx_msg void OnAllCommand();
    DECLARE_MESSAGE_MAP()
};

class TestDoc : public CDocument
{
    DECLARE_DYNCREATE(TestDoc)

public:
    TestDoc();
    ~TestDoc() override;
    BOOL OnNewDocument() override;

    static int s_nAlive;
    // OnNewDocument answers FALSE while set.
    static bool s_bFailNew;

protected:
    afx_msg void OnDocCommand();
    afx_msg void OnAllCommand();
    afx_msg void OnDocFrameCommand();
    DECLARE_MESSAGE_MAP()
};

// A frame as the template makes it: menu, FWS_ADDTOTITLE.
class TestFrame : public CFrameWnd
{
    DECLARE_DYNCREATE(TestFrame)

public:
    ~TestFrame() override;

protected:
    afx_msg void OnFrameCommand();
    afx_msg void OnAllCommand();
    afx_msg void OnDocFrameCommand();
    DECLARE_MESSAGE_MAP()
};

// A frame that drops its menu and the document title, as the shell's does.
class BareFrame : public TestFrame
{
    DECLARE_DYNCREATE(BareFrame)

public:
    BOOL PreCreateWindow(CREATESTRUCT& cs) override;
};

// Records "create <class>", "init <class>" and "destroyed <class>".
class RecordingView : public CView
{
    DECLARE_DYNAMIC(RecordingView)

public:
    ~RecordingView() override;
    void OnInitialUpdate() override;
    void OnDraw(CDC* pDC) override;

protected:
    afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct);
    DECLARE_MESSAGE_MAP()

private:
    // Taken when the window is created: the destructor only sees RecordingView.
    std::wstring m_strClassName;
};

class TestView : public RecordingView
{
    DECLARE_DYNCREATE(TestView)

protected:
    afx_msg void OnViewCommand();
    afx_msg void OnAllCommand();
    DECLARE_MESSAGE_MAP()
};

class LeftPane : public RecordingView
{
    DECLARE_DYNCREATE(LeftPane)
};

class RightPane : public RecordingView
{
    DECLARE_DYNCREATE(RightPane)
};

// A view holding a 1 x 2 splitter whose panes are views of the same
// document; its initial update also initialises the panes.
class SplitterHostView : public RecordingView
{
    DECLARE_DYNCREATE(SplitterHostView)

public:
    void OnInitialUpdate() override;
    CSplitterWnd m_wndSplitter;

protected:
    afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct);
    DECLARE_MESSAGE_MAP()
};
} // namespace docviewtest
