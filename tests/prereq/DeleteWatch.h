// Counts how often given heap objects are deleted. The test program replaces
// the global operator new and delete (plain malloc and free underneath), so
// every delete that code of this program runs is seen. A watched object's
// memory is never handed back once deleted, so no later object takes its
// address and a stray second delete does not corrupt the heap.
#pragma once

namespace deletewatch
{
// Starts counting the deletes of the object at this address.
void Watch(const void* object);
// Deletes of the watched address since Watch; -1 for an address not watched.
int DeleteCount(const void* object);
} // namespace deletewatch
