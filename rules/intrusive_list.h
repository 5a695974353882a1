#pragma once
// Singly linked lists of fixed records, threaded through a link field of the
// record itself. A record type joins in by providing, next to its own type,
//     T* listNext(const T&)        and        void setListNext(T&, T*)
// Results of the rules depend on list order (the first match wins), so every
// list keeps the same discipline: new records go in at the head.

#include <cstddef>
#include <vector>

template <class T>
void pushFront(T*& head, T* node) {
    setListNext(*node, head);
    head = node;
}

// Takes the node out of the list; false when it was not in it.
template <class T>
bool unlinkNode(T*& head, T* node) {
    if (!node) return false;
    if (head == node) {
        head = listNext(*node);
        setListNext(*node, static_cast<T*>(nullptr));
        return true;
    }
    for (T* prev = head; prev; prev = listNext(*prev)) {
        if (listNext(*prev) == node) {
            setListNext(*prev, listNext(*node));
            setListNext(*node, static_cast<T*>(nullptr));
            return true;
        }
    }
    return false;
}

// The first node, from the head, that the predicate accepts; none otherwise.
template <class T, class Pred>
T* findFirst(T* head, Pred pred) {
    for (T* node = head; node; node = listNext(*node)) {
        if (pred(*node)) return node;
    }
    return nullptr;
}

template <class T>
std::size_t listLength(const T* head) {
    std::size_t count = 0;
    for (const T* node = head; node; node = listNext(*node)) ++count;
    return count;
}

// The nodes from the tail to the head. Readers of stored lists insert each
// record at the head as they read it, so a list written in this order comes
// back in the order it had.
template <class T>
std::vector<T*> nodesTailFirst(T* head) {
    std::vector<T*> nodes;
    for (T* node = head; node; node = listNext(*node)) nodes.push_back(node);
    return {nodes.rbegin(), nodes.rend()};
}

// Frees every node (the link is read before the node goes) and empties the head.
template <class T, class Free>
void clearList(T*& head, Free freeNode) {
    T* node = head;
    head = nullptr;
    while (node) {
        T* next = listNext(*node);
        freeNode(node);
        node = next;
    }
}

// Walks a list in a range-for; the loop body must not free the current node.
template <class T>
class ListRange {
public:
    class Iterator {
    public:
        explicit Iterator(T* node) : node_(node) {}
        T* operator*() const { return node_; }
        Iterator& operator++() {
            node_ = listNext(*node_);
            return *this;
        }
        bool operator!=(const Iterator& other) const { return node_ != other.node_; }

    private:
        T* node_;
    };

    explicit ListRange(T* head) : head_(head) {}
    Iterator begin() const { return Iterator(head_); }
    Iterator end() const { return Iterator(nullptr); }

private:
    T* head_;
};

template <class T>
ListRange<T> listNodes(T* head) {
    return ListRange<T>(head);
}
