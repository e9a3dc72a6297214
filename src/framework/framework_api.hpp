// FRAMEWORK_API marks what the framework's shared library offers to its users: the classes,
// their type information (so that exceptions and dynamic_cast work across libraries) and functions.
#pragma once

#if defined(_WIN32)
#if defined(FRAMEWORK_BUILDING)
#define FRAMEWORK_API __declspec(dllexport)
#else
#define FRAMEWORK_API __declspec(dllimport)
#endif
#else
#define FRAMEWORK_API __attribute__((visibility("default")))
#endif
