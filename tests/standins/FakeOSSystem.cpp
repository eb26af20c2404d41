// FakeOSSystem.dll: answers IsPE as scripted and records every call.
#include "tests/standins/FakeOSSystem.h"

namespace
{
struct FakeState
{
    bool isPE = false;
    std::vector<std::wstring> calls;
};

FakeState& State()
{
    static FakeState state;
    return state;
}
} // namespace

namespace fakeossystem
{
void Reset()
{
    State() = FakeState();
}

void SetIsPE(bool isPE)
{
    State().isPE = isPE;
}

std::vector<std::wstring> Calls()
{
    return State().calls;
}
} // namespace fakeossystem

bool OSSystem::IsPE()
{
    State().calls.push_back(State().isPE ? L"IsPE:true" : L"IsPE:false");
    return State().isPE;
}

void OSSystem::Reboot()
{
    State().calls.push_back(L"Reboot");
}

void OSSystem::Shutdown()
{
    State().calls.push_back(L"Shutdown");
}
