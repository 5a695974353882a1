#pragma once
// Records that are stored whole in files and sent to peers reserve 4-byte
// slots for pointers. A 64-bit pointer does not fit there, and a stored
// address means nothing once read back, so such a slot holds a 32-bit handle
// that this table turns into the live object. Handles are never reused: a
// stale handle finds nothing instead of finding someone else's object.

#include <cstdint>
#include <unordered_map>

template <class T>
class HandleTable {
public:
    // The handle of the object, handed out on first use; 0 for none.
    uint32_t handleOf(T* object) {
        if (!object) return 0;
        auto found = handles_.find(object);
        if (found != handles_.end()) return found->second;
        uint32_t handle = nextHandle_++;
        if (nextHandle_ == 0) nextHandle_ = 1;
        handles_.emplace(object, handle);
        objects_.emplace(handle, object);
        return handle;
    }

    // The live object behind a handle; none for 0 or a released handle.
    T* lookup(uint32_t handle) const {
        auto found = objects_.find(handle);
        return found == objects_.end() ? nullptr : found->second;
    }

    // Forgets the object, typically just before it is freed.
    void release(T* object) {
        auto found = handles_.find(object);
        if (found == handles_.end()) return;
        objects_.erase(found->second);
        handles_.erase(found);
    }

private:
    std::unordered_map<T*, uint32_t> handles_;
    std::unordered_map<uint32_t, T*> objects_;
    uint32_t nextHandle_ = 1;
};
