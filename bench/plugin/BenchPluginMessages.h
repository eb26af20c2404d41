/* The window messages that the benchmark plug-in asks to have forwarded
   (its plugin.json lists them) and answers with the number of them it has
   received so far. */
#ifndef BENCH_PLUGIN_MESSAGES_H
#define BENCH_PLUGIN_MESSAGES_H

#include <windows.h>

#define BENCH_FIRST_FORWARDED_MESSAGE (WM_APP + 0x100)
#define BENCH_FORWARDED_MESSAGE_COUNT 16

#endif
