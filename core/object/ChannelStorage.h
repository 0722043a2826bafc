#pragma once
// The element words of a film channel: owned storage, or borrowed storage
// that someone else keeps (a device film) and that is never freed, grown or
// shrunk here. Copies always own their words.

#include <cstddef>
#include <cstdint>
#include <memory>

namespace mireo {

class ChannelStorage {
public:
    ChannelStorage() = default;
    ChannelStorage(const ChannelStorage& other) { CopyWords(other); }
    ChannelStorage(ChannelStorage&& other) noexcept { Take(other); }
    ChannelStorage& operator=(const ChannelStorage& other)
    {
        if (this != &other) {
            CopyWords(other);
        }
        return *this;
    }
    ChannelStorage& operator=(ChannelStorage&& other) noexcept
    {
        if (this != &other) {
            clear();
            Take(other);
        }
        return *this;
    }
    ~ChannelStorage() = default;

    size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }
    float* data() { return words_; }
    const float* data() const { return words_; }
    float& operator[](size_t i) { return words_[i]; }
    const float& operator[](size_t i) const { return words_[i]; }
    float* begin() { return words_; }
    float* end() { return words_ + size_; }
    const float* begin() const { return words_; }
    const float* end() const { return words_ + size_; }
    bool IsBorrowed() const { return borrowed_; }

    // Frees owned words; borrowed words are only dropped.
    void clear()
    {
        owned_.reset();
        words_ = nullptr;
        size_ = 0;
        borrowed_ = false;
    }
    // Replaces the storage by count owned words, each value; false (and
    // empty) when the memory is not there.
    bool Allocate(size_t count, float value = 0.0f);
    void assign(size_t count, float value) { Allocate(count, value); }
    // Uses someone else's words; they must outlive this storage's use.
    void Borrow(float* words, size_t count)
    {
        clear();
        words_ = words;
        size_ = words != nullptr ? count : 0;
        borrowed_ = size_ != 0;
    }
    // Exchanges two owned storages.
    void Swap(ChannelStorage& other) noexcept;

    friend bool operator==(const ChannelStorage& a, const ChannelStorage& b);

private:
    void CopyWords(const ChannelStorage& other);
    void Take(ChannelStorage& other) noexcept
    {
        owned_ = std::move(other.owned_);
        words_ = other.words_;
        size_ = other.size_;
        borrowed_ = other.borrowed_;
        other.words_ = nullptr;
        other.size_ = 0;
        other.borrowed_ = false;
    }

    std::unique_ptr<float[]> owned_;
    float* words_ = nullptr;
    size_t size_ = 0;
    bool borrowed_ = false;
};

}  // namespace mireo
