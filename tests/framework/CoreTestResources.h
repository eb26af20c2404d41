// Resource ids of the core framework test programs.
#pragma once

#define IDS_CORE_GREETING 1001
#define IDS_CORE_LAST_IN_BLOCK 1007
#define IDS_CORE_OTHER_BLOCK 1040
#define IDS_CORE_MISSING 1002
