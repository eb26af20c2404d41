// Import/export decoration of the framework DLL, and the few markers that
// framework-style code uses in its declarations.
#pragma once

#ifdef FRAMEWORK_BUILD
#define FRAMEWORK_API __declspec(dllexport)
#else
#define FRAMEWORK_API __declspec(dllimport)
#endif

// Marks message handlers in class declarations; expands to nothing.
#ifndef afx_msg
#define afx_msg
#endif
