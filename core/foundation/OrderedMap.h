#pragma once

#include <cstdint>
#include <map>
#include <utility>

namespace mireo {

// Records kept in ascending order of a unique key (a balanced search tree).
// Erasing or clearing destroys the values, which release what they hold.
template <typename V, typename K = uint32_t>
class OrderedMap {
public:
    using Map = std::map<K, V>;
    using iterator = typename Map::iterator;
    using const_iterator = typename Map::const_iterator;

    uint32_t Count() const { return uint32_t(map_.size()); }
    bool IsEmpty() const { return map_.empty(); }

    // The value under key, default-made when absent.
    V& operator[](const K& key) { return map_[key]; }
    // Inserts or replaces; returns the stored value.
    template <typename Value>
    V& Set(const K& key, Value&& value) {
        return map_.insert_or_assign(key, std::forward<Value>(value)).first->second;
    }
    V* Find(const K& key) {
        auto it = map_.find(key);
        return it == map_.end() ? nullptr : &it->second;
    }
    const V* Find(const K& key) const {
        auto it = map_.find(key);
        return it == map_.end() ? nullptr : &it->second;
    }
    bool Contains(const K& key) const { return map_.find(key) != map_.end(); }
    // First entry whose key is not less than key.
    iterator LowerBound(const K& key) { return map_.lower_bound(key); }
    const_iterator LowerBound(const K& key) const { return map_.lower_bound(key); }

    bool Erase(const K& key) { return map_.erase(key) != 0; }
    iterator Erase(iterator it) { return map_.erase(it); }
    iterator Erase(iterator first, iterator last) { return map_.erase(first, last); }
    void Clear() { map_.clear(); }

    iterator begin() { return map_.begin(); }
    iterator end() { return map_.end(); }
    const_iterator begin() const { return map_.begin(); }
    const_iterator end() const { return map_.end(); }

private:
    Map map_;
};

}  // namespace mireo
