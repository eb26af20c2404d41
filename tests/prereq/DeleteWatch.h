// Counts how often given heap objects are deleted. The test program replaces
// the global operator new and delete (plain malloc and free underneath), so
// every delete that code of this program runs is seen, and a second delete of
// the same object shows as a count of 2.
#pragma once

namespace deletewatch
{
// Starts counting the deletes of the object at this address.
void Watch(const void* object);
// Deletes of the watched address since Watch, up to the moment a new object
// took the address again.
int DeleteCount(const void* object);
} // namespace deletewatch
